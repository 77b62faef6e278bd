/*
 * Reads and writes session rows for the sessions module. Every read shares one SELECT, kSelecao,
 * whose 21 columns lerEnsaio maps by position, so the column order in the string and the indexes
 * in lerEnsaio must change together. Each reader only appends its own WHERE, ORDER BY or LIMIT.
 * The writers each run one UPDATE or DELETE on the caller's connection. gravarEnsaio,
 * avancarPorFotos and marcarAlteracao stamp atualizado_em with agoraIsoLocal(), and that stamp
 * sets the order of both lists.
 */
#include "ensaios/ensaios_repositorio.hpp"

#include <string>

#include "comum/relogio.hpp"

namespace estudix::ensaios {

namespace {

// The cover is the chosen photo's thumbnail, else the first photo's; each the marked one when there is one.
constexpr std::string_view kSelecao =
    "SELECT e.id, e.titulo, e.categoria, e.status, e.modo_venda, e.fotos_incluidas, e.preco_pacote_centavos,"
    " e.preco_foto_extra_centavos, e.pacote_id, e.cliente_id, c.nome, e.data_sessao, e.local, e.descricao,"
    " e.capa_foto_id, e.agendamento_id, e.orcamento_id, e.criado_em, e.atualizado_em,"
    " (SELECT COUNT(*) FROM fotos f WHERE f.ensaio_id = e.id),"
    " COALESCE((SELECT COALESCE(f.miniatura_marcada, f.miniatura) FROM fotos f WHERE f.id = e.capa_foto_id),"
    "          (SELECT COALESCE(f.miniatura_marcada, f.miniatura) FROM fotos f WHERE f.ensaio_id = e.id"
    "           ORDER BY f.id LIMIT 1))"
    " FROM ensaios e LEFT JOIN clientes c ON c.id = e.cliente_id";

// Keeps a NULL column apart from a stored number, so absent ids, counts and prices come back as
// nullopt.
std::optional<std::int64_t> inteiroOuNulo(const banco::Comando& linha, int coluna) {
  if (linha.nulo(coluna)) return std::nullopt;
  return linha.inteiro(coluna);
}

// Columns are read in kSelecao's order. Column 10 is the client's name from the LEFT JOIN, so it
// is null when cliente_id is null or matches no client. Column 19 is the photo count, 0 when there
// are none. Column 20 is the cover thumbnail, null when neither the chosen cover nor the first
// photo yields one.
Ensaio lerEnsaio(const banco::Comando& linha) {
  Ensaio e;
  e.id = linha.inteiro(0);
  e.titulo = linha.texto(1);
  e.categoria = linha.texto(2);
  e.status = linha.texto(3);
  // The four sale columns form one Venda: the mode as text, then the included photo count and the
  // two prices in cents, each of which may be null.
  e.venda = Venda{linha.texto(4), inteiroOuNulo(linha, 5), inteiroOuNulo(linha, 6), inteiroOuNulo(linha, 7)};
  e.pacoteId = inteiroOuNulo(linha, 8);
  e.clienteId = inteiroOuNulo(linha, 9);
  e.clienteNome = linha.textoOuNulo(10);
  e.dataSessao = linha.textoOuNulo(11);
  e.local = linha.textoOuNulo(12);
  e.descricao = linha.textoOuNulo(13);
  e.capaFotoId = inteiroOuNulo(linha, 14);
  e.agendamentoId = inteiroOuNulo(linha, 15);
  e.orcamentoId = inteiroOuNulo(linha, 16);
  e.criadoEm = linha.texto(17);
  e.atualizadoEm = linha.texto(18);
  e.totalFotos = linha.inteiro(19);
  e.capa = linha.textoOuNulo(20);
  return e;
}

}  // namespace

std::vector<Ensaio> listarEnsaios(banco::Conexao& conexao) {
  // Rows with the same atualizado_em stamp fall back to the higher id first, so the order does not
  // change between calls.
  auto comando = conexao.preparar(std::string(kSelecao) + " ORDER BY e.atualizado_em DESC, e.id DESC");
  std::vector<Ensaio> ensaios;
  while (comando.proximaLinha()) ensaios.push_back(lerEnsaio(comando));
  return ensaios;
}

std::optional<Ensaio> obterEnsaio(banco::Conexao& conexao, std::int64_t id) {
  auto comando = conexao.preparar(std::string(kSelecao) + " WHERE e.id = ?");
  comando.com(id);
  // An unknown id yields no row and so nullopt; ensaioExistente in the routes turns that into a
  // 404.
  if (!comando.proximaLinha()) return std::nullopt;
  return lerEnsaio(comando);
}

std::vector<Ensaio> listarEmAndamento(banco::Conexao& conexao, int limite) {
  // Same order as listarEnsaios, narrowed to the three in-progress stages. With limite 5, at most
  // the five sessions changed most recently come back.
  auto comando = conexao.preparar(std::string(kSelecao) +
                                  " WHERE e.status IN ('fotos_importadas', 'em_edicao', 'publicado')"
                                  " ORDER BY e.atualizado_em DESC, e.id DESC LIMIT ?");
  comando.com(limite);
  std::vector<Ensaio> ensaios;
  while (comando.proximaLinha()) ensaios.push_back(lerEnsaio(comando));
  return ensaios;
}

Resumo resumirEnsaios(banco::Conexao& conexao) {
  // Only the stages counted, found by the status index: delivered and archived sessions pile up over the years.
  auto comando = conexao.preparar(
      "SELECT COALESCE(SUM(status = 'rascunho'), 0), COALESCE(SUM(status IN ('fotos_importadas', 'em_edicao')), 0),"
      " COALESCE(SUM(status = 'publicado'), 0), COALESCE(SUM(status = 'selecao_feita'), 0) FROM ensaios"
      " WHERE status IN ('rascunho', 'fotos_importadas', 'em_edicao', 'publicado', 'selecao_feita')");
  // An aggregate without GROUP BY always returns exactly one row, so the result of proximaLinha is
  // not checked. SUM over no rows is NULL, hence each COALESCE to 0. Each comparison adds 1 or 0,
  // and fotos_importadas and em_edicao share one total.
  comando.proximaLinha();
  return Resumo{comando.inteiro(0), comando.inteiro(1), comando.inteiro(2), comando.inteiro(3)};
}

void gravarEnsaio(banco::Conexao& conexao, const Ensaio& e) {
  // Every listed column is overwritten from e, so e should hold the current stored values of
  // fields the caller did not mean to change. Columns such as titulo and cliente_id are not
  // written here.
  conexao
      .preparar(
          "UPDATE ensaios SET status = ?, modo_venda = ?, fotos_incluidas = ?, preco_pacote_centavos = ?,"
          " preco_foto_extra_centavos = ?, pacote_id = ?, capa_foto_id = ?, atualizado_em = ? WHERE id = ?")
      .com(e.status, e.venda.modo, e.venda.fotosIncluidas, e.venda.precoPacoteCentavos, e.venda.precoFotoExtraCentavos,
           e.pacoteId, e.capaFotoId, agoraIsoLocal(), e.id)
      .executar();
}

void excluirEnsaio(banco::Conexao& conexao, std::int64_t id) {
  // Removes only the session row; the session's folders on disk are removed by
  // excluirEnsaioComArquivos after its transaction commits.
  conexao.preparar("DELETE FROM ensaios WHERE id = ?").com(id).executar();
}

void avancarPorFotos(banco::Conexao& conexao, std::int64_t id, std::string_view status) {
  // `em_edicao` also lifts a `rascunho` whose photos came already marked (a batch registration).
  conexao
      .preparar(
          "UPDATE ensaios SET atualizado_em = ?, status = CASE"
          " WHEN status = 'rascunho' OR (status = 'fotos_importadas' AND ? = 'em_edicao') THEN ? ELSE status END"
          " WHERE id = ?")
      .com(agoraIsoLocal(), status, status, id)
      .executar();
}

void recuarSemFotos(banco::Conexao& conexao, std::int64_t id) {
  // id is bound twice, for the row and for the photo check, so the status goes back only if the
  // session has no photos when the UPDATE runs. atualizado_em is not stamped here.
  conexao
      .preparar(
          "UPDATE ensaios SET status = 'rascunho' WHERE id = ? AND status IN ('fotos_importadas', 'em_edicao')"
          " AND NOT EXISTS (SELECT 1 FROM fotos WHERE ensaio_id = ?)")
      .com(id, id)
      .executar();
}

void marcarAlteracao(banco::Conexao& conexao, std::int64_t id) {
  // Only the stamp changes, which moves the session to the front of listarEnsaios and
  // listarEmAndamento.
  conexao.preparar("UPDATE ensaios SET atualizado_em = ? WHERE id = ?").com(agoraIsoLocal(), id).executar();
}

}  // namespace estudix::ensaios
