#include "servidor/servidor.hpp"

#include "comum/http_json.hpp"
#include "servidor/modulos.hpp"
#include "servidor/verificacao_host.hpp"

namespace estudix::backend {

namespace {

// Every body this API takes is a small JSON record; photos travel as paths, never as bytes.
constexpr std::size_t kCorpoMaximo = 2 * 1024 * 1024;

}  // namespace

ServidorBackend::ServidorBackend(Nucleo& nucleo)
    : nucleo_(nucleo), rotas_(servidor_, nucleo.sessoes, nucleo.bancosEstudio) {
  servidor_.set_payload_max_length(kCorpoMaximo);
  http::instalarFronteiraErros(servidor_, [this](std::string_view falha) { nucleo_.registro.erro(falha); });
  instalarGuarda();
  registrarRotasDosModulos(rotas_, nucleo_);
  // Method, path and status only: queries, headers and bodies may carry personal data or secrets.
  servidor_.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    if (req.path != "/health") nucleo_.registro.info(req.method + " " + req.path + " " + std::to_string(res.status));
  });
}

void ServidorBackend::instalarGuarda() {
  // Runs before routing and before the body is read, so a refused caller costs nothing; what it throws
  // reaches the same error boundary as the handlers'. Unknown paths need a session too.
  servidor_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
    if (!hostPermitido(req.get_header_value("Host"), nucleo_.configuracao.porta))
      throw http::ErroHttp(403, "Origem da requisição não permitida.", "host_recusado");
    if (!rotas_.ehPublica(req)) rotas_.exigirSessao(req);
    return httplib::Server::HandlerResponse::Unhandled;
  });
}

bool ServidorBackend::ouvir() {
  const int porta = nucleo_.configuracao.porta;
  // A small reply otherwise waits for the peer's delayed acknowledgement (~40 ms) on a kept-alive connection.
  servidor_.set_tcp_nodelay(true);
  if (!servidor_.bind_to_port("127.0.0.1", porta)) {
    nucleo_.registro.erro("não foi possível ouvir em 127.0.0.1:" + std::to_string(porta));
    return false;
  }
  nucleo_.registro.info("backend ouvindo em http://127.0.0.1:" + std::to_string(porta));
  return servidor_.listen_after_bind();
}

}  // namespace estudix::backend
