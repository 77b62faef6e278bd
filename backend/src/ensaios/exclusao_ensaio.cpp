#include "ensaios/exclusao_ensaio.hpp"

#include "comum/http_json.hpp"
#include "ensaios/ensaios_repositorio.hpp"
#include "fotos/armazem_previas.hpp"
#include "fotos/travas_ensaio.hpp"
#include "publicacao/estado_publicacao.hpp"
#include "publicacao/publicador.hpp"

namespace estudix::ensaios {

using http::ErroHttp;

void excluirEnsaioComArquivos(banco::Banco& estudio, const std::filesystem::path& pastaConta, std::int64_t contaId,
                              std::int64_t ensaioId, bool galeriaTratada) {
  // Waits for a running import so its files are not written into a folder being deleted.
  const auto trava = fotos::travarEnsaio(contaId, ensaioId);
  if (publicacao::publicacaoEmCurso(contaId, ensaioId)) {
    throw ErroHttp(409, "Este ensaio está sendo publicado. Espere a publicação terminar para excluí-lo.",
                   "publicacao_em_andamento");
  }
  estudio.transacao([&](banco::Conexao& c) {
    if (!obterEnsaio(c, ensaioId)) throw ErroHttp(404, "Ensaio não encontrado", "ensaio_nao_encontrado");
    if (!galeriaTratada && publicacao::lerEstado(c, ensaioId).galeriaId) {
      throw ErroHttp(409,
                     "Este ensaio tem uma galeria na vitrine. Escolha se ela será encerrada ou removida antes de "
                     "excluir o ensaio.",
                     "galeria_na_vitrine");
    }
    excluirEnsaio(c, ensaioId);
  });
  // Files after the commit: a failure here leaves files the start-up sweep removes, never rows without files.
  std::error_code erro;
  std::filesystem::remove_all(fotos::pastaPrevias(pastaConta, ensaioId), erro);
  std::filesystem::remove_all(publicacao::pastaPublicacao(pastaConta, ensaioId), erro);
}

}  // namespace estudix::ensaios
