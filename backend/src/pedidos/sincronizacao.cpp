/*
 * Pulls the platform's order feed page by page, one sync at a time per process, storing each page
 * in its own transaction through aplicarPagina. Each request starts at the cursor the previous
 * page committed. New paid orders and refund counts add up across pages. The sync time is stamped
 * only when no request failed, and the reply reports the stored stamp.
 */
#include "pedidos/sincronizacao.hpp"

#include <mutex>

#include "comum/relogio.hpp"
#include "pedidos/pedidos_repositorio.hpp"

namespace estudix::pedidos {

namespace {

using http::Json;

// The function-local static gives one mutex, created on first use and shared by every caller.
std::mutex& travaDasSincronizacoes() {
  static std::mutex trava;
  return trava;
}

}  // namespace

Json sincronizar(banco::Banco& estudio, const backend::HttpPlataforma& plataforma,
                 const std::optional<std::string>& token) {
  std::lock_guard trava(travaDasSincronizacoes());
  Json novos = Json::array();
  int atualizados = 0;
  bool online = token.has_value();
  // With no token the loop never runs. Each turn rereads the cursor from the database, so a page
  // always starts where the last committed page ended.
  for (bool mais = online; mais;) {
    const auto desde = estudio.ler([](banco::Conexao& c) { return cursor(c); });
    auto resposta = plataforma.chamar(
        "GET", "/api/v1/pedidos?desde=" + std::to_string(desde) + "&limite=" + std::to_string(kPedidosPorPagina),
        std::nullopt, token);
    // A non-200 status, a body that is not an object or one without "pedidos" ends the sync as
    // offline. Pages already committed stay stored.
    if (resposta.status != 200 || !resposta.corpo.is_object() || !resposta.corpo.contains("pedidos")) {
      online = false;
      break;
    }
    const auto& pagina = resposta.corpo;
    auto aplicado = estudio.transacao([&](banco::Conexao& c) {
      return aplicarPagina(c, pagina.at("pedidos"), pagina.value("ate", desde));
    });
    for (auto& pedido : aplicado.novos) novos.push_back(std::move(pedido));
    atualizados += aplicado.atualizados;
    // Goes on only when the platform says there is more and the cursor moved. For example, with
    // desde 120 and ate 120, "mais" true still stops the loop instead of asking for the same page
    // forever.
    mais = pagina.value("mais", false) && pagina.value("ate", desde) > desde;
  }
  if (online) estudio.transacao([](banco::Conexao& c) { marcarSincronizado(c, agoraIsoLocal()); });
  // The stamp is read back, so an offline reply still carries the last successful sync time, or
  // null if there never was one.
  auto quando = estudio.ler([](banco::Conexao& c) { return sincronizadoEm(c); });
  return Json{{"online", online},
              {"sincronizado_em", quando ? Json(*quando) : Json(nullptr)},
              {"novos", std::move(novos)},
              {"atualizados", atualizados}};
}

}  // namespace estudix::pedidos
