// /inicio: the start page's summary.
#include "inicio/resumo_inicio.hpp"
#include "servidor/modulos.hpp"

namespace estudix::backend {

// The summary is served as a protected GET, and the response body is resumoInicio's JSON for the
// request context's studio.
void registrarRotasInicio(Rotas& rotas) {
  rotas.protegida(Metodo::Get, "/inicio/resumo", [](const Contexto& ctx, const httplib::Request&, httplib::Response& res) {
    http::responderJson(res, inicio::resumoInicio(ctx.estudio));
  });
}

}  // namespace estudix::backend
