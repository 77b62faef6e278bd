#include "comum/http_json.hpp"
#include "servidor/modulos.hpp"

namespace estudix::backend {

// Also tells the page which platform this backend signs in to, so its account links ("Esqueci a senha",
// "Crie no site") open that one and not a built-in address.
void registrarRotasSaude(Rotas& rotas, const Nucleo& nucleo) {
  rotas.publica(Metodo::Get, "/health", [url = nucleo.configuracao.urlPlataforma](const httplib::Request&,
                                                                                  httplib::Response& res) {
    http::responderJson(res, {{"status", "ok"}, {"plataforma_url", url}});
  });
}

}  // namespace estudix::backend
