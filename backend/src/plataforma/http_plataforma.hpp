#pragma once
// The backend's HTTP link to the online platform (libcurl). Every call to the platform goes through here,
// so timeouts, size limits and the meaning of "cannot be reached" are decided in one place.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace estudix::backend {

struct RespostaPlataforma {
  // Set when no HTTP reply came back at all (refused, DNS, timeout, TLS failure); then `status` is 0.
  std::optional<std::string> falhaDeTransporte;
  long status = 0;
  nlohmann::json corpo;  // the reply parsed as JSON, or null when it is not JSON

  // A transport failure or a server-side error: the platform is not available right now.
  bool inacessivel() const { return falhaDeTransporte.has_value() || status >= 500; }
  std::string descricao() const {
    return falhaDeTransporte ? *falhaDeTransporte : "a plataforma respondeu " + std::to_string(status);
  }
};

class HttpPlataforma {
 public:
  explicit HttpPlataforma(std::string urlBase) : urlBase_(std::move(urlBase)) {}

  // `caminho` starts with "/"; `tokenPlataforma`, when given, goes as a bearer token.
  RespostaPlataforma chamar(const std::string& metodo, const std::string& caminho,
                            const std::optional<nlohmann::json>& corpo,
                            const std::optional<std::string>& tokenPlataforma = std::nullopt) const;

  // PUTs a file's bytes, streamed from disk (never whole in memory); the reply is read as in `chamar`.
  RespostaPlataforma enviarArquivo(const std::string& caminho, const std::filesystem::path& arquivo,
                                   const std::string& tokenPlataforma) const;

  // GETs a file into `destino`, streamed to disk. When `destino` already holds the start of it (an earlier,
  // interrupted download), asks only for the rest. `status` is 200/206 when the whole file is now there.
  RespostaPlataforma baixarArquivo(const std::string& caminho, const std::filesystem::path& destino,
                                   const std::string& tokenPlataforma) const;

 private:
  std::string urlBase_;
};

// Once per process, before any thread calls the platform.
void iniciarHttpPlataforma();

}  // namespace estudix::backend
