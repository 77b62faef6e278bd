#include "comum/http_json.hpp"
#include "servidor/modulos.hpp"

namespace estudix::backend {

void registrarRotasSaude(Rotas& rotas) {
  rotas.publica(Metodo::Get, "/health", [](const httplib::Request&, httplib::Response& res) {
    http::responderJson(res, {{"status", "ok"}});
  });
}

}  // namespace estudix::backend
