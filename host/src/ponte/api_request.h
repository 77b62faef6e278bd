#pragma once
// The `api_request` host command: one HTTP request to the local backend, retried while the backend does not
// yet accept connections, answered as {status, corpo} for any HTTP status.

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "ponte/endereco.h"

namespace estudix::ponte {

// A failure the page sees as its promise rejected with this text.
class FalhaDaPonte : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ApiRequestInput {
  std::string method;
  std::string path;
  std::optional<std::string> token;
  std::optional<nlohmann::json> body;
};

struct ApiRequestOutput {
  long status = 0;
  nlohmann::json corpo;  // null when the body is empty, not JSON or unreadable
  std::string para_json() const;  // {"status":…,"corpo":…} in that order
};

struct OpcoesApiRequest {
  std::string base;  // "http://127.0.0.1:<port>" of the running backend
  int novas_tentativas = 40;  // so at most 41 sends
  std::chrono::milliseconds intervalo{500};
  std::function<void(std::chrono::milliseconds)> esperar;  // defaults to sleeping
};

// Reads the command's `input` argument; throws FalhaDaPonte with the argument error on a malformed record.
ApiRequestInput ler_api_request_input(const nlohmann::json& argumentos);

// Full Unicode upper-casing, then one of the five methods; throws "Método HTTP não suportado: …".
std::string metodo_suportado(std::string_view metodo);

// Blocking: meant to run on a worker of the bridge's pool. Throws FalhaDaPonte when no response came.
ApiRequestOutput api_request(const ApiRequestInput& input, const OpcoesApiRequest& opcoes = {});

}  // namespace estudix::ponte
