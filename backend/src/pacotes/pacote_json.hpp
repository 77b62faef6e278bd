#pragma once
// Packages as they cross the API: amounts travel in reais and are kept in cents. Every field is
// checked as it is read (each one stands on its own), so a partial update cannot store a bad value.
#include "comum/http_json.hpp"
#include "pacotes/pacote.hpp"

namespace estudix::pacotes {

// POST /pacotes/: `nome`, `fotos_incluidas` and `preco` are required.
Pacote lerNovoPacote(const http::Json& corpo);
// PATCH /pacotes/{id}: the fields present replace the stored ones (`ativo` alone included).
void aplicarAlteracao(Pacote& pacote, const http::Json& corpo);

http::Json paraJson(const Pacote& pacote);

}  // namespace estudix::pacotes
