/*
 * Reads and writes quotes, with their options and item lines, through prepared statements on a
 * connection the caller supplies. Every quote query shares kColunas, and lerLinha reads it by
 * position, so the two must change together. A full read is the quote row followed by lerOpcoes;
 * the listing skips the options. Creating a quote also runs in steps: inserirOrcamento inserts a
 * short row to get a number and an id, then gravarOrcamento writes every field and
 * substituirOpcoes stores the options, which need that id. Printed numbers come from a counter row
 * in the numeracao table.
 */
#include "orcamentos/orcamentos_repositorio.hpp"

#include "comum/relogio.hpp"

namespace estudix::orcamentos {

namespace {

// The column positions here are the indexes lerLinha reads. The fifth column is the linked
// client's name, falling back to lead_nome when there is no client; the LEFT JOIN keeps quotes
// that have no client. Adding or reordering a column means shifting lerLinha's indexes to match.
constexpr std::string_view kColunas =
    "o.id, o.numero, o.status, o.cliente_id, COALESCE(c.nome, o.lead_nome), o.lead_nome, o.lead_telefone,"
    " o.lead_email, o.categoria, o.titulo, o.data_prevista, o.local, o.sinal_percentual, o.parcelas_restante,"
    " o.valido_ate, o.observacoes, o.total_centavos, o.opcao_escolhida_id, o.ensaio_id, o.agendamento_id,"
    " o.motivo_recusa, o.criado_em, o.enviado_em, o.aceito_em, o.recusado_em"
    " FROM orcamentos AS o LEFT JOIN clientes AS c ON c.id = o.cliente_id";

// Turns a nullable column into an optional. Only the int64 and double specializations below have
// bodies; any other T is declared but never defined.
template <class T>
std::optional<T> opcional(const banco::Comando& linha, int coluna);
template <>
std::optional<std::int64_t> opcional(const banco::Comando& linha, int coluna) {
  return linha.nulo(coluna) ? std::nullopt : std::optional(linha.inteiro(coluna));
}
template <>
std::optional<double> opcional(const banco::Comando& linha, int coluna) {
  return linha.nulo(coluna) ? std::nullopt : std::optional(linha.real(coluna));
}

// Maps one kColunas row to an Orcamento and leaves opcoes empty; only lerOpcoes fills them. Fields
// read with texto or inteiro, instead of the OuNulo or opcional forms, are treated as always
// present in this reading.
Orcamento lerLinha(const banco::Comando& l) {
  Orcamento o;
  o.id = l.inteiro(0);
  o.numero = l.inteiro(1);
  o.status = l.texto(2);
  o.clienteId = opcional<std::int64_t>(l, 3);
  o.clienteNome = l.textoOuNulo(4);
  o.leadNome = l.textoOuNulo(5);
  o.leadTelefone = l.textoOuNulo(6);
  o.leadEmail = l.textoOuNulo(7);
  o.categoria = l.texto(8);
  o.titulo = l.texto(9);
  o.dataPrevista = l.textoOuNulo(10);
  o.local = l.textoOuNulo(11);
  o.sinalPercentual = opcional<double>(l, 12);
  o.parcelasRestante = opcional<std::int64_t>(l, 13);
  o.validoAte = l.textoOuNulo(14);
  o.observacoes = l.textoOuNulo(15);
  o.totalCentavos = l.inteiro(16);
  o.opcaoEscolhidaId = opcional<std::int64_t>(l, 17);
  o.ensaioId = opcional<std::int64_t>(l, 18);
  o.agendamentoId = opcional<std::int64_t>(l, 19);
  o.motivoRecusa = l.textoOuNulo(20);
  o.criadoEm = l.texto(21);
  o.enviadoEm = l.textoOuNulo(22);
  o.aceitoEm = l.textoOuNulo(23);
  o.recusadoEm = l.textoOuNulo(24);
  return o;
}

void lerOpcoes(banco::Conexao& conexao, Orcamento& orcamento) {
  auto opcoes = conexao.preparar(
      "SELECT id, nome, pacote_id, fotos_incluidas, preco_foto_extra_centavos, total_centavos"
      " FROM orcamento_opcoes WHERE orcamento_id = ? ORDER BY posicao");
  opcoes.com(orcamento.id);
  auto itens = conexao.preparar(
      "SELECT i.id, i.opcao_id, i.tipo, i.descricao, i.quantidade, i.valor_unitario_centavos, i.subtotal_centavos"
      " FROM orcamento_itens AS i JOIN orcamento_opcoes AS p ON p.id = i.opcao_id"
      " WHERE p.orcamento_id = ? ORDER BY p.posicao, i.posicao");
  itens.com(orcamento.id);
  while (opcoes.proximaLinha()) {
    Opcao opcao;
    opcao.id = opcoes.inteiro(0);
    opcao.nome = opcoes.texto(1);
    opcao.pacoteId = opcional<std::int64_t>(opcoes, 2);
    opcao.fotosIncluidas = opcional<std::int64_t>(opcoes, 3);
    opcao.precoFotoExtraCentavos = opcional<std::int64_t>(opcoes, 4);
    opcao.totalCentavos = opcoes.inteiro(5);
    orcamento.opcoes.push_back(std::move(opcao));
  }
  while (itens.proximaLinha()) {
    const std::int64_t opcaoId = itens.inteiro(1);
    for (Opcao& opcao : orcamento.opcoes) {
      if (opcao.id != opcaoId) continue;
      opcao.itens.push_back(Item{.id = itens.inteiro(0),
                                 .tipo = itens.texto(2),
                                 .descricao = itens.texto(3),
                                 .quantidade = itens.real(4),
                                 .valorUnitarioCentavos = itens.inteiro(5),
                                 .subtotalCentavos = itens.inteiro(6)});
    }
  }
}

// Gives the options positions 1, 2, 3… in vector order and numbers the items from 1 within each
// option. It writes each new row id back into the Opcao or Item, so the caller's object matches
// the database. ultimoIdInserido must be read right after each executar, before the next insert
// replaces it. Each reused statement is reiniciar'd before being bound again.
void inserirOpcoes(banco::Conexao& conexao, Orcamento& orcamento) {
  auto inserirOpcao = conexao.preparar(
      "INSERT INTO orcamento_opcoes (orcamento_id, posicao, nome, pacote_id, fotos_incluidas,"
      " preco_foto_extra_centavos, total_centavos) VALUES (?, ?, ?, ?, ?, ?, ?)");
  auto inserirItem = conexao.preparar(
      "INSERT INTO orcamento_itens (opcao_id, posicao, tipo, descricao, quantidade, valor_unitario_centavos,"
      " subtotal_centavos) VALUES (?, ?, ?, ?, ?, ?, ?)");
  // Example: two options holding 2 and 1 items get posicao 1 and 2, and their items get 1, 2 and
  // 1.
  int posicao = 0;
  for (Opcao& o : orcamento.opcoes) {
    inserirOpcao.reiniciar()
        .com(orcamento.id, ++posicao, o.nome, o.pacoteId, o.fotosIncluidas, o.precoFotoExtraCentavos, o.totalCentavos)
        .executar();
    o.id = conexao.ultimoIdInserido();
    int posicaoItem = 0;
    for (Item& i : o.itens) {
      inserirItem.reiniciar()
          .com(o.id, ++posicaoItem, i.tipo, i.descricao, i.quantidade, i.valorUnitarioCentavos, i.subtotalCentavos)
          .executar();
      i.id = conexao.ultimoIdInserido();
    }
  }
}

}  // namespace

// Increments the counter and reads it back in one statement through RETURNING. For example, ultimo
// at 41 becomes 42 and 42 is returned. An unknown documento updates no row, and the function
// throws ErroBanco instead of returning a number.
std::int64_t proximoNumero(banco::Conexao& conexao, std::string_view documento) {
  auto comando = conexao.preparar("UPDATE numeracao SET ultimo = ultimo + 1 WHERE documento = ? RETURNING ultimo");
  comando.com(documento);
  if (!comando.proximaLinha()) throw banco::ErroBanco(SQLITE_ERROR, "numeração desconhecida");
  return comando.inteiro(0);
}

// Hands rows to visitar one at a time, highest numero first, without options. The Orcamento passed
// is a temporary that lives only for the duration of the call.
void percorrerOrcamentos(banco::Conexao& conexao, const std::function<void(const Orcamento&)>& visitar) {
  auto comando = conexao.preparar(std::string("SELECT ") + std::string(kColunas) + " ORDER BY o.numero DESC");
  while (comando.proximaLinha()) visitar(lerLinha(comando));
}

// Returns nullopt when no row has the id, otherwise the quote together with its options and items.
std::optional<Orcamento> obterOrcamento(banco::Conexao& conexao, std::int64_t id) {
  auto comando = conexao.preparar(std::string("SELECT ") + std::string(kColunas) + " WHERE o.id = ?");
  comando.com(id);
  if (!comando.proximaLinha()) return std::nullopt;
  Orcamento orcamento = lerLinha(comando);
  lerOpcoes(conexao, orcamento);
  return orcamento;
}

// The short INSERT comes first because its row id is needed by gravarOrcamento's WHERE and by the
// options' orcamento_id. numero and criadoEm are set only here, since gravarOrcamento never writes
// them.
void inserirOrcamento(banco::Conexao& conexao, Orcamento& orcamento) {
  orcamento.numero = proximoNumero(conexao, "orcamentos");
  orcamento.criadoEm = agoraIsoLocal();
  conexao
      .preparar(
          "INSERT INTO orcamentos (numero, status, categoria, titulo, total_centavos, criado_em)"
          " VALUES (?, ?, ?, ?, ?, ?)")
      .com(orcamento.numero, orcamento.status, orcamento.categoria, orcamento.titulo, orcamento.totalCentavos,
           orcamento.criadoEm)
      .executar();
  orcamento.id = conexao.ultimoIdInserido();
  gravarOrcamento(conexao, orcamento);
  substituirOpcoes(conexao, orcamento);
}

// Writes every stored column except numero and criado_em, keyed by o.id. The bound values must
// follow the placeholder order: the 21 fields first, then id last.
void gravarOrcamento(banco::Conexao& conexao, const Orcamento& o) {
  conexao
      .preparar(
          "UPDATE orcamentos SET status = ?, cliente_id = ?, lead_nome = ?, lead_telefone = ?, lead_email = ?,"
          " categoria = ?, titulo = ?, data_prevista = ?, local = ?, sinal_percentual = ?, parcelas_restante = ?,"
          " valido_ate = ?, observacoes = ?, total_centavos = ?, opcao_escolhida_id = ?, ensaio_id = ?,"
          " agendamento_id = ?, motivo_recusa = ?, enviado_em = ?, aceito_em = ?, recusado_em = ? WHERE id = ?")
      .com(o.status, o.clienteId, o.leadNome, o.leadTelefone, o.leadEmail, o.categoria, o.titulo, o.dataPrevista,
           o.local, o.sinalPercentual, o.parcelasRestante, o.validoAte, o.observacoes, o.totalCentavos,
           o.opcaoEscolhidaId, o.ensaioId, o.agendamentoId, o.motivoRecusa, o.enviadoEm, o.aceitoEm, o.recusadoEm,
           o.id)
      .executar();
}

// Deletes the quote's option rows and inserts the current ones again. The ids the inserts assign
// are written back into orcamento.
void substituirOpcoes(banco::Conexao& conexao, Orcamento& orcamento) {
  conexao.preparar("DELETE FROM orcamento_opcoes WHERE orcamento_id = ?").com(orcamento.id).executar();
  inserirOpcoes(conexao, orcamento);
}

// Deletes only the quote row. The excluir route turns a constraint violation raised here into a
// 409.
void excluirOrcamento(banco::Conexao& conexao, std::int64_t id) {
  conexao.preparar("DELETE FROM orcamentos WHERE id = ?").com(id).executar();
}

}  // namespace estudix::orcamentos
