/*
 * Finds which tables in kHistoricoDoCliente hold rows for a client, and turns their descriptions
 * into the refusal message for deleting that client. Each table is first checked to exist with the
 * client column. Only then is it probed for one matching row, so a table that a database lacks is
 * skipped instead of failing the query.
 */
#include "clientes/historico_cliente.hpp"

namespace estudix::clientes {

namespace {

bool colunaExiste(banco::Conexao& conexao, const ReferenciaAoCliente& referencia) {
  auto comando = conexao.preparar(
      "SELECT 1 FROM sqlite_master AS t JOIN pragma_table_info(t.name) AS c"
      " WHERE t.type = 'table' AND t.name = ? AND c.name = ?");
  comando.com(referencia.tabela, referencia.coluna);
  return comando.proximaLinha();
}

bool temRegistros(banco::Conexao& conexao, const ReferenciaAoCliente& referencia, std::int64_t clienteId) {
  // Identifiers cannot be bound; these come from the constant list, not from a request.
  std::string sql = "SELECT 1 FROM \"";
  sql += referencia.tabela;
  sql += "\" WHERE \"";
  sql += referencia.coluna;
  // LIMIT 1 is enough, because one row already answers whether the client has history there.
  sql += "\" = ? LIMIT 1";
  auto comando = conexao.preparar(sql);
  comando.com(clienteId);
  return comando.proximaLinha();
}

}  // namespace

std::vector<std::string_view> historicoDoCliente(banco::Conexao& conexao, std::int64_t clienteId) {
  std::vector<std::string_view> historico;
  for (const ReferenciaAoCliente& referencia : kHistoricoDoCliente) {
    if (colunaExiste(conexao, referencia) && temRegistros(conexao, referencia, clienteId))
      historico.push_back(referencia.descricao);
  }
  return historico;
}

std::string mensagemClienteComHistorico(const std::vector<std::string_view>& historico) {
  std::string lista;
  for (std::size_t i = 0; i < historico.size(); ++i) {
    // A comma goes between items and " e " goes before the last one, so {"ensaios", "orçamentos",
    // "contratos"} gives "ensaios, orçamentos e contratos".
    if (i > 0) lista += i + 1 == historico.size() ? " e " : ", ";
    lista += historico[i];
  }
  const std::string motivo =
      historico.empty() ? "Este cliente tem histórico registrado" : "Este cliente tem " + lista + " registrados";
  return motivo + " e não pode ser excluído. Use \"Desativar\" para tirá-lo das buscas mantendo o histórico.";
}

}  // namespace estudix::clientes
