#include "servidor/servidor.hpp"

#include <algorithm>
#include <cctype>

#include "comum/campos_json.hpp"
#include "comum/http_json.hpp"
#include "comum/servidor_http.hpp"
#include "servidor/modulos.hpp"
#include "servidor/verificacao_host.hpp"

namespace estudix::backend {

namespace {

// Every body this API takes is a small JSON record; photos travel as paths, never as bytes.
constexpr std::size_t kCorpoMaximo = 2 * 1024 * 1024;

// A body must be declared JSON: a page in the user's browser can send a cross-site "simple" request (a form or
// text/plain body) without asking first, but not one of type application/json. Bodiless requests (the
// bridge's POSTs that only trigger an action) carry no type and need none.
bool corpoDeclaradoJson(const httplib::Request& req) {
  const auto& tamanho = req.get_header_value("Content-Length");
  const bool temCorpo =
      req.has_header("Transfer-Encoding") || (!tamanho.empty() && tamanho.find_first_not_of('0') != std::string::npos);
  if (!temCorpo) return true;
  std::string tipo = req.get_header_value("Content-Type");
  tipo = http::aparar(tipo.substr(0, tipo.find(';')));
  std::transform(tipo.begin(), tipo.end(), tipo.begin(), [](unsigned char c) { return std::tolower(c); });
  return tipo == "application/json";
}

}  // namespace

ServidorBackend::ServidorBackend(Nucleo& nucleo)
    : nucleo_(nucleo), rotas_(servidor_, nucleo.sessoes, nucleo.bancosEstudio) {
  http::prepararServidor(servidor_);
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
    if (!corpoDeclaradoJson(req))
      throw http::ErroHttp(415, "O corpo da requisição deve ser JSON (Content-Type: application/json).",
                           "tipo_de_conteudo_invalido");
    if (!rotas_.ehPublica(req)) rotas_.exigirSessao(req);
    return httplib::Server::HandlerResponse::Unhandled;
  });
}

bool ServidorBackend::ouvir() {
  const int porta = nucleo_.configuracao.porta;
  try {
    http::abrirPorta(servidor_, "127.0.0.1", porta);
  } catch (const std::exception& erro) {
    nucleo_.registro.erro(erro.what());  // the log echoes it on stderr too
    return false;
  }
  nucleo_.registro.info("backend ouvindo em http://127.0.0.1:" + std::to_string(porta));
  return servidor_.listen_after_bind();
}

}  // namespace estudix::backend
