#pragma once
// JSON replies and the error boundary of a cpp-httplib server.
//
// Promises:
// - Every failure leaves the server as `{"detail": "<texto em português>", "codigo": "<codigo>"}`.
// - Handlers report a client error by throwing `ErroHttp`; `instalarFronteiraErros` turns it into its reply.
//   A full disk (SQLITE_FULL, ENOSPC, EDQUOT) becomes a 507 `disco_cheio` ("Disco cheio: …"); any other
//   exception a 500 `erro_interno`. The real message of both goes only to the given log function.
// - Statuses produced by the library itself (no such route 404, oversized body 413, malformed request 400,
//   ...) get the same JSON body.
// - `lerObjetoJson` returns the request body as a JSON object or throws 400 `json_invalido`; a body nested
//   deeper than 64 levels is refused before any of it is built.
#include <httplib.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace estudix::http {

using Json = nlohmann::json;

class ErroHttp : public std::runtime_error {
 public:
  ErroHttp(int status, std::string detail, std::string codigo)
      : std::runtime_error(std::move(detail)), status_(status), codigo_(std::move(codigo)) {}
  int status() const { return status_; }
  const std::string& codigo() const { return codigo_; }

 private:
  int status_;
  std::string codigo_;
};

void responderJson(httplib::Response& resposta, const Json& corpo, int status = 200);
void responderErro(httplib::Response& resposta, int status, std::string_view detail, std::string_view codigo);

Json lerObjetoJson(const httplib::Request& requisicao);

using FuncaoRegistro = std::function<void(std::string_view)>;
void instalarFronteiraErros(httplib::Server& servidor, FuncaoRegistro registrarFalhaInterna);

// The JSON body of a reply the library left without one (an unknown path, a refused range); what the error
// handler installed above does, for a server that handles some of those replies itself.
httplib::Server::HandlerResponse completarErro(httplib::Response& resposta);

}  // namespace estudix::http
