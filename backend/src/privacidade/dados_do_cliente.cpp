/*
 * Gathers one client's rows from the studio database into a single JSON document for the privacy
 * export. Every row is read through `linhas`, which first asks SQLite for the table's columns and
 * then has SQLite turn each matching row into a JSON object, so the code names tables and filters
 * but no columns. `dadosDoCliente` calls it table by table and nests quote options and items, and
 * session photos, under their parents. Photos are the one table read with a fixed column list, so
 * that the stored file path can be cut down to a bare file name.
 */
#include "privacidade/dados_do_cliente.hpp"

#include <string>
#include <vector>

namespace estudix::privacidade {

namespace {

using http::Json;

std::vector<std::string> colunasDa(banco::Conexao& conexao, std::string_view tabela) {
  auto consulta = conexao.preparar("SELECT name FROM pragma_table_info(?) ORDER BY cid");
  consulta.com(std::string(tabela));
  std::vector<std::string> colunas;
  while (consulta.proximaLinha()) colunas.push_back(consulta.texto(0));
  return colunas;
}

// SQLite builds each row's object itself (json_object keeps integers, reals, texts and nulls apart).
template <class T>
Json linhas(banco::Conexao& conexao, std::string_view tabela, std::string_view filtro, const T& valor) {
  const auto colunas = colunasDa(conexao, tabela);
  Json resultado = Json::array();
  // With no columns there is nothing to select, so a missing table yields an empty array rather
  // than a malformed `json_object()` query.
  if (colunas.empty()) return resultado;
  std::string sql = "SELECT json_object(";
  for (std::size_t i = 0; i < colunas.size(); ++i) {
    if (i > 0) sql += ", ";
    // Each column becomes a key literal followed by the quoted column, so for `clientes` with `id,
    // nome` the query reads `SELECT json_object('id', "id", 'nome', "nome") FROM "clientes" WHERE
    // id = ? ORDER BY "id"`.
    sql += "'" + colunas[i] + "', \"" + colunas[i] + "\"";
  }
  // In the order of the first column: the id in every table read here.
  sql += ") FROM \"" + std::string(tabela) + "\" WHERE " + std::string(filtro) + " ORDER BY \"" + colunas.front() + "\"";
  auto consulta = conexao.preparar(sql);
  // Only one value is bound. Filters that repeat the same parameter, such as
  // `kLancamentosDoCliente` with its three `?1`, still need just this one binding.
  consulta.com(valor);
  while (consulta.proximaLinha()) resultado.push_back(Json::parse(consulta.texto(0)));
  return resultado;
}

}  // namespace

Json linhasDaTabela(banco::Conexao& conexao, std::string_view tabela, std::string_view filtro, std::int64_t valor) {
  return linhas(conexao, tabela, filtro, valor);
}

Json linhasDaTabela(banco::Conexao& conexao, std::string_view tabela, std::string_view filtro,
                    const std::string& valor) {
  return linhas(conexao, tabela, filtro, valor);
}

std::optional<Json> dadosDoCliente(banco::Conexao& conexao, std::int64_t clienteId) {
  auto cliente = linhasDaTabela(conexao, "clientes", "id = ?", clienteId);
  // An empty result for the client's own row is the only "not found" case; every other table may
  // return an empty array.
  if (cliente.empty()) return std::nullopt;
  Json dados{{"cliente", cliente.front()}};
  dados["enderecos"] = linhasDaTabela(conexao, "enderecos", "cliente_id = ?", clienteId);
  dados["agendamentos"] = linhasDaTabela(conexao, "agendamentos", "cliente_id = ?", clienteId);

  Json orcamentos = linhasDaTabela(conexao, "orcamentos", "cliente_id = ?", clienteId);
  for (auto& orcamento : orcamentos) {
    // Options are fetched per quote and items per option, so the nesting costs one query per
    // parent row.
    Json opcoes = linhasDaTabela(conexao, "orcamento_opcoes", "orcamento_id = ?", orcamento["id"].get<std::int64_t>());
    for (auto& opcao : opcoes)
      opcao["itens"] = linhasDaTabela(conexao, "orcamento_itens", "opcao_id = ?", opcao["id"].get<std::int64_t>());
    orcamento["opcoes"] = std::move(opcoes);
  }
  dados["orcamentos"] = std::move(orcamentos);

  dados["contratos"] = linhasDaTabela(conexao, "contratos", "cliente_id = ?", clienteId);
  dados["lancamentos"] = linhasDaTabela(conexao, "lancamentos", kLancamentosDoCliente, clienteId);

  Json ensaios = linhasDaTabela(conexao, "ensaios", "cliente_id = ?", clienteId);
  for (auto& ensaio : ensaios) {
    const auto ensaioId = ensaio["id"].get<std::int64_t>();
    Json fotos = Json::array();
    auto consulta = conexao.preparar(
        "SELECT id, arquivo_original, numero_identificacao, largura, altura, status, criado_em FROM fotos"
        " WHERE ensaio_id = ? ORDER BY id");
    consulta.com(ensaioId);
    while (consulta.proximaLinha()) {
      // The photo list names the files; where this program keeps its previews is no data about the person.
      const std::string caminho = consulta.texto(1);
      // Both separators are searched so that Windows and Unix paths reduce alike:
      // `C:\fotos\IMG_1.jpg` and `/fotos/IMG_1.jpg` both become `IMG_1.jpg`. A path with no
      // separator is kept whole.
      const auto barra = caminho.find_last_of("/\\");
      fotos.push_back(Json{{"id", consulta.inteiro(0)},
                           {"arquivo", barra == std::string::npos ? caminho : caminho.substr(barra + 1)},
                           {"numero_identificacao", consulta.nulo(2) ? Json(nullptr) : Json(consulta.texto(2))},
                           {"largura", consulta.nulo(3) ? Json(nullptr) : Json(consulta.inteiro(3))},
                           {"altura", consulta.nulo(4) ? Json(nullptr) : Json(consulta.inteiro(4))},
                           {"status", consulta.texto(5)},
                           {"criado_em", consulta.texto(6)}});
    }
    ensaio["fotos"] = std::move(fotos);
  }
  dados["ensaios"] = std::move(ensaios);

  Json pedidos = Json::array();
  const auto email = dados["cliente"].value("email", Json(nullptr));
  // Orders are matched only when the client has a non-empty e-mail string, compared
  // case-insensitively. Without one, `pedidos` stays an empty array instead of matching every
  // order with an empty buyer e-mail.
  if (email.is_string() && !email.get<std::string>().empty()) {
    pedidos = linhasDaTabela(conexao, "pedidos", "lower(comprador_email) = lower(?)", email.get<std::string>());
    for (auto& pedido : pedidos)
      pedido["itens"] = linhasDaTabela(conexao, "itens_pedido", "pedido_id = ?", pedido["id"].get<std::int64_t>());
  }
  dados["pedidos"] = std::move(pedidos);
  return dados;
}

}  // namespace estudix::privacidade
