#pragma once
// The orders kept on this computer: storing what the platform's feed brings (with their finance entries),
// and the reads of the sales screens.
#include <cstdint>
#include <optional>
#include <string>

#include "comum/banco.hpp"
#include "comum/escritor_json.hpp"
#include "comum/http_json.hpp"

namespace estudix::pedidos {

struct Aplicado {
  http::Json novos = http::Json::array();  // order records that arrived now, paid
  int atualizados = 0;                     // known orders that changed (refunds)
};

// One page of the feed, in the caller's transaction: upserts each order, books or cancels its finance entry,
// and moves the cursor to `ate`. Running it again with the same page changes nothing.
Aplicado aplicarPagina(banco::Conexao& conexao, const http::Json& pedidos, std::int64_t ate);

std::int64_t cursor(banco::Conexao& conexao);
std::optional<std::string> sincronizadoEm(banco::Conexao& conexao);
void marcarSincronizado(banco::Conexao& conexao, const std::string& quando);

struct Filtro {
  std::optional<std::string> de, ate;  // YYYY-MM-DD, inclusive, on the local day of `pago_em`
  std::optional<std::int64_t> ensaioId;
};

http::Json listar(banco::Conexao& conexao, const Filtro& filtro);
// The same list written straight into a reply's text (GET /pedidos/).
void escreverLista(http::EscritorJson& json, banco::Conexao& conexao, const Filtro& filtro);
http::Json resumoDoMes(banco::Conexao& conexao, int ano, int mes);
// The month's latest paid orders, newest first, at most `limite`.
http::Json recentesDoMes(banco::Conexao& conexao, int ano, int mes, int limite);
http::Json vendasDoEnsaio(banco::Conexao& conexao, std::int64_t ensaioId);

}  // namespace estudix::pedidos
