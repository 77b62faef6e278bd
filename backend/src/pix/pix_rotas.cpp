/*
 * Registers three protected GET routes that return a record's Pix charges; each one reads inside
 * the studio's read access and adds the QR images only after that read returns.
 */
#include "comum/http_json.hpp"
#include "pix/cobrancas.hpp"
#include "servidor/modulos.hpp"

namespace estudix::backend {

void registrarRotasPix(Rotas& rotas) {
  const std::string id = kPadraoId;
  auto ler = [](http::Json (*cobrancas)(banco::Conexao&, std::int64_t)) {
    return [cobrancas](const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
      const auto registro = idDoCaminho(req);
      // The lambda returns the JSON so that acrescentarQr runs after ctx.estudio.ler has finished.
      auto resposta = ctx.estudio.ler([&](banco::Conexao& c) { return cobrancas(c, registro); });
      pix::acrescentarQr(resposta);
      http::responderJson(res, resposta);
    };
  };
  rotas.protegida(Metodo::Get, "/pix/lancamentos/" + id, ler(pix::cobrancaDoLancamento));
  rotas.protegida(Metodo::Get, "/pix/orcamentos/" + id, ler(pix::cobrancasDoOrcamento));
  rotas.protegida(Metodo::Get, "/pix/contratos/" + id, ler(pix::cobrancasDoContrato));
}

}  // namespace estudix::backend
