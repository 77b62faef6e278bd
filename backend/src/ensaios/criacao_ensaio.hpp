#pragma once
// The one way a session comes into being: the sessions screen, the agenda ("Realizado → criar ensaio") and
// an accepted quote all call `criarEnsaio`.
#include <cstdint>

#include "comum/banco.hpp"
#include "ensaios/ensaio.hpp"

namespace estudix::ensaios {

// Validates `dados` and inserts one session with the status `rascunho`, inside the CALLER's transaction on
// the caller's connection (so the caller's own change and the session commit or roll back together).
// Returns the new id. Refusals are http::ErroHttp 422 with a Portuguese `detail`: an empty title, an unknown
// category or mode, a client or package that does not exist, a package of another category, an invalid date,
// or a negative count or price. The sale settings are made consistent with the mode (`entrega` keeps no
// price; `avulso` keeps only the price per photo).
std::int64_t criarEnsaio(banco::Conexao& conexao, const NovoEnsaio& dados);

// Refuses (422 `categoria_invalida`) a category that is not one of kCategorias: sessions, packages, quotes
// and contracts all take the session's categories.
void exigirCategoria(std::string_view categoria);

// The same rules for a changed sale setting (PATCH of the sale group).
void validarVenda(Venda& venda);

}  // namespace estudix::ensaios
