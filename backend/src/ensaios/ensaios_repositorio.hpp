#pragma once
// Storage of the sessions in the studio database; each function runs on the caller's connection (inside
// its transaction when it writes).
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "comum/banco.hpp"
#include "ensaios/ensaio.hpp"

namespace estudix::ensaios {

struct Resumo {
  std::int64_t rascunhos = 0;
  std::int64_t emProducao = 0;
  std::int64_t publicados = 0;
  std::int64_t aguardandoEntrega = 0;
};

// The sessions changed last come first.
std::vector<Ensaio> listarEnsaios(banco::Conexao& conexao);
std::optional<Ensaio> obterEnsaio(banco::Conexao& conexao, std::int64_t id);
Resumo resumirEnsaios(banco::Conexao& conexao);
// The sessions being worked on (photos imported, in editing or published), changed last first, at most `limite`.
std::vector<Ensaio> listarEmAndamento(banco::Conexao& conexao, int limite);

// Writes the editable fields (status, sale settings, cover) and stamps the last change.
void gravarEnsaio(banco::Conexao& conexao, const Ensaio& ensaio);
void excluirEnsaio(banco::Conexao& conexao, std::int64_t id);

// The status moves the photos make: `fotos_importadas` after the first import, `em_edicao` after the first
// watermark. A session already further along (published, delivered, archived) keeps its status. Stamps the
// last change either way.
void avancarPorFotos(banco::Conexao& conexao, std::int64_t id, std::string_view status);
// The way back: a session whose last photo went returns from the photo stages (`fotos_importadas`,
// `em_edicao`) to `rascunho`; one further along keeps its status.
void recuarSemFotos(banco::Conexao& conexao, std::int64_t id);
// Stamps the session's last change (its photos changed without a status move).
void marcarAlteracao(banco::Conexao& conexao, std::int64_t id);

}  // namespace estudix::ensaios
