/*
 * Stores contracts and templates in the contratos and contrato_modelos tables through prepared
 * statements on the caller's connection. Contract reads share one column list, kColunas, joined to
 * clientes for the client's name, and one row reader, lerLinha, whose column indexes follow that
 * list. obterContrato appends k.corpo after the list, while the list walk leaves it out. Inserts
 * write only the NOT NULL columns, take the generated id and then run the full update
 * (gravarContrato, gravarModelo), so each record's stored form is defined in one statement.
 * Templates keep a single default, which the partial unique index um_modelo_padrao also enforces.
 */
#include "contratos/contratos_repositorio.hpp"

#include <string>

#include "comum/relogio.hpp"
#include "orcamentos/orcamentos_repositorio.hpp"

namespace estudix::contratos {

namespace {

// The positions here are the indexes lerLinha reads, from k.id at 0 to k.meio_assinatura at 22.
// obterContrato reads corpo at 23 because this list has 23 entries, so adding or moving a column
// means changing all three places.
constexpr std::string_view kColunas =
    "k.id, k.numero, k.status, k.cliente_id, c.nome, k.titulo, k.categoria, k.data_evento, k.local,"
    " k.fotos_incluidas, k.valor_total_centavos, k.sinal_percentual, k.parcelas_restante, k.observacoes, k.modelo_id,"
    " k.orcamento_id, k.ensaio_id, k.agendamento_id, k.criado_em, k.enviado_em, k.assinado_em, k.assinado_por,"
    " k.meio_assinatura";

// Turns SQL NULL into nullopt instead of reading the column as a number.
std::optional<std::int64_t> inteiroOuNulo(const banco::Comando& l, int coluna) {
  return l.nulo(coluna) ? std::nullopt : std::optional(l.inteiro(coluna));
}

// clienteNome comes from the joined clientes row (column 4), not from contratos. corpo is not read
// here and stays empty.
Contrato lerLinha(const banco::Comando& l) {
  Contrato k;
  k.id = l.inteiro(0);
  k.numero = l.inteiro(1);
  k.status = l.texto(2);
  k.clienteId = l.inteiro(3);
  k.clienteNome = l.texto(4);
  k.titulo = l.texto(5);
  k.categoria = l.texto(6);
  k.dataEvento = l.textoOuNulo(7);
  k.local = l.textoOuNulo(8);
  k.fotosIncluidas = inteiroOuNulo(l, 9);
  k.valorTotalCentavos = l.inteiro(10);
  // sinal_percentual is a REAL column, so it is read with real rather than through inteiroOuNulo.
  k.sinalPercentual = l.nulo(11) ? std::nullopt : std::optional(l.real(11));
  k.parcelasRestante = inteiroOuNulo(l, 12);
  k.observacoes = l.textoOuNulo(13);
  k.modeloId = inteiroOuNulo(l, 14);
  k.orcamentoId = inteiroOuNulo(l, 15);
  k.ensaioId = inteiroOuNulo(l, 16);
  k.agendamentoId = inteiroOuNulo(l, 17);
  k.criadoEm = l.texto(18);
  k.enviadoEm = l.textoOuNulo(19);
  k.assinadoEm = l.textoOuNulo(20);
  k.assinadoPor = l.textoOuNulo(21);
  k.meioAssinatura = l.textoOuNulo(22);
  return k;
}

Modelo lerModelo(const banco::Comando& l) {
  // The schema stores padrao as 0 or 1.
  return Modelo{.id = l.inteiro(0), .nome = l.texto(1), .categoria = l.textoOuNulo(2), .corpo = l.texto(3),
                .padrao = l.inteiro(4) == 1};
}

// Ends with a space so callers can append WHERE or ORDER BY directly.
constexpr std::string_view kColunasModelo = "SELECT id, nome, categoria, corpo, padrao FROM contrato_modelos ";

}  // namespace

// This is an inner JOIN, so only contracts whose cliente_id matches a clientes row are visited.
// Rows are ordered by numero, highest first.
void percorrerContratos(banco::Conexao& conexao, const std::function<void(const Contrato&)>& visitar) {
  auto comando = conexao.preparar("SELECT " + std::string(kColunas) +
                                  " FROM contratos AS k JOIN clientes AS c ON c.id = k.cliente_id ORDER BY k.numero DESC");
  while (comando.proximaLinha()) visitar(lerLinha(comando));
}

// Same columns as the list, plus k.corpo as the last one.
std::optional<Contrato> obterContrato(banco::Conexao& conexao, std::int64_t id) {
  auto comando = conexao.preparar("SELECT " + std::string(kColunas) +
                                  ", k.corpo FROM contratos AS k JOIN clientes AS c ON c.id = k.cliente_id WHERE k.id = ?");
  comando.com(id);
  if (!comando.proximaLinha()) return std::nullopt;
  Contrato contrato = lerLinha(comando);
  contrato.corpo = comando.texto(23);
  return contrato;
}

// The number and creation time are set before the INSERT because both columns are NOT NULL. The
// INSERT carries only the required columns, and gravarContrato then writes the rest under the id
// just returned. k.status must already hold a value the schema's CHECK accepts; the struct's
// default is rascunho.
void inserirContrato(banco::Conexao& conexao, Contrato& k) {
  k.numero = orcamentos::proximoNumero(conexao, "contratos");
  k.criadoEm = agoraIsoLocal();
  conexao
      .preparar(
          "INSERT INTO contratos (numero, status, cliente_id, titulo, categoria, valor_total_centavos, corpo, criado_em)"
          " VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
      .com(k.numero, k.status, k.clienteId, k.titulo, k.categoria, k.valorTotalCentavos, k.corpo, k.criadoEm)
      .executar();
  k.id = conexao.ultimoIdInserido();
  gravarContrato(conexao, k);
}

// Overwrites every column except numero and criado_em from k, so callers pass a fully loaded
// record. Optional fields left empty are written as NULL.
void gravarContrato(banco::Conexao& conexao, const Contrato& k) {
  conexao
      .preparar(
          "UPDATE contratos SET status = ?, cliente_id = ?, titulo = ?, categoria = ?, data_evento = ?, local = ?,"
          " fotos_incluidas = ?, valor_total_centavos = ?, sinal_percentual = ?, parcelas_restante = ?,"
          " observacoes = ?, corpo = ?, modelo_id = ?, orcamento_id = ?, ensaio_id = ?, agendamento_id = ?,"
          " enviado_em = ?, assinado_em = ?, assinado_por = ?, meio_assinatura = ? WHERE id = ?")
      .com(k.status, k.clienteId, k.titulo, k.categoria, k.dataEvento, k.local, k.fotosIncluidas,
           k.valorTotalCentavos, k.sinalPercentual, k.parcelasRestante, k.observacoes, k.corpo, k.modeloId,
           k.orcamentoId, k.ensaioId, k.agendamentoId, k.enviadoEm, k.assinadoEm, k.assinadoPor, k.meioAssinatura,
           k.id)
      .executar();
}

// Deletes by id only; state rules are checked by the caller.
void excluirContrato(banco::Conexao& conexao, std::int64_t id) {
  conexao.preparar("DELETE FROM contratos WHERE id = ?").com(id).executar();
}

std::vector<Modelo> listarModelos(banco::Conexao& conexao) {
  auto comando = conexao.preparar(std::string(kColunasModelo) + "ORDER BY id");
  std::vector<Modelo> modelos;
  while (comando.proximaLinha()) modelos.push_back(lerModelo(comando));
  return modelos;
}

// COUNT(*) always yields exactly one row, so the result of proximaLinha is not checked.
std::int64_t contarModelos(banco::Conexao& conexao) {
  auto comando = conexao.preparar("SELECT COUNT(*) FROM contrato_modelos");
  comando.proximaLinha();
  return comando.inteiro(0);
}

std::optional<Modelo> obterModelo(banco::Conexao& conexao, std::int64_t id) {
  auto comando = conexao.preparar(std::string(kColunasModelo) + "WHERE id = ?");
  comando.com(id);
  if (!comando.proximaLinha()) return std::nullopt;
  return lerModelo(comando);
}

// padrao DESC puts the marked default first. When none is marked, ORDER BY id makes the lowest id
// win, and LIMIT 1 keeps that single row.
std::optional<Modelo> modeloPadrao(banco::Conexao& conexao) {
  auto comando = conexao.preparar(std::string(kColunasModelo) + "ORDER BY padrao DESC, id LIMIT 1");
  if (!comando.proximaLinha()) return std::nullopt;
  return lerModelo(comando);
}

// The INSERT leaves categoria NULL and padrao at its default of 0. gravarModelo then writes both,
// clearing any previous default first when this template is marked.
void inserirModelo(banco::Conexao& conexao, Modelo& modelo) {
  conexao.preparar("INSERT INTO contrato_modelos (nome, corpo, criado_em) VALUES (?, ?, ?)")
      .com(modelo.nome, modelo.corpo, agoraIsoLocal())
      .executar();
  modelo.id = conexao.ultimoIdInserido();
  gravarModelo(conexao, modelo);
}

// The old default is cleared before this row is set, because the unique index on padrao WHERE
// padrao = 1 would reject two rows holding 1. Example: template 3 is the default and template 5 is
// saved with padrao true; template 3 goes to 0 first, then template 5 goes to 1.
void gravarModelo(banco::Conexao& conexao, const Modelo& modelo) {
  if (modelo.padrao)
    conexao.preparar("UPDATE contrato_modelos SET padrao = 0 WHERE padrao = 1 AND id <> ?").com(modelo.id).executar();
  conexao.preparar("UPDATE contrato_modelos SET nome = ?, categoria = ?, corpo = ?, padrao = ? WHERE id = ?")
      .com(modelo.nome, modelo.categoria, modelo.corpo, modelo.padrao ? 1 : 0, modelo.id)
      .executar();
}

// After the delete, the lowest remaining id becomes the default only if no row holds padrao = 1.
// When the deleted template was not the default, NOT EXISTS makes the update change nothing. The
// schema declares ON DELETE SET NULL for contratos.modelo_id, and contract texts are not touched.
void excluirModelo(banco::Conexao& conexao, std::int64_t id) {
  conexao.preparar("DELETE FROM contrato_modelos WHERE id = ?").com(id).executar();
  conexao.executarScript(
      "UPDATE contrato_modelos SET padrao = 1 WHERE id = (SELECT MIN(id) FROM contrato_modelos)"
      " AND NOT EXISTS (SELECT 1 FROM contrato_modelos WHERE padrao = 1)");
}

}  // namespace estudix::contratos
