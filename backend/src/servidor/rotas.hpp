#pragma once
// How a resource offers its endpoints. Every route is protected (a valid bearer token, resolved into the
// signed-in account and its studio database) unless it is declared public, so forgetting a check is not
// possible. Handlers report client errors by throwing http::ErroHttp (comum/http_json.hpp).
#include <httplib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "auth/sessoes.hpp"
#include "banco/bancos_estudio.hpp"
#include "comum/banco.hpp"

namespace estudix::backend {

// What a protected handler knows about who is calling.
struct Contexto {
  std::int64_t contaId;
  ModoLogin modo;
  banco::Banco& estudio;  // the signed-in account's own database
  std::filesystem::path pastaConta;  // the account's own data folder (database, photo previews)
};

enum class Metodo { Get, Post, Put, Patch, Delete };

// The path pattern of a record id: at most 18 digits, so it always fits in 64 bits; anything else is simply
// no route (404).
inline constexpr const char* kPadraoId = R"((\d{1,18}))";

// The id matched by the `grupo`-th kPadraoId of the route's pattern (counted from 1).
std::int64_t idDoCaminho(const httplib::Request& requisicao, std::size_t grupo = 1);

class Rotas {
 public:
  using Publica = std::function<void(const httplib::Request&, httplib::Response&)>;
  using Protegida = std::function<void(const Contexto&, const httplib::Request&, httplib::Response&)>;

  Rotas(httplib::Server& servidor, Sessoes& sessoes, BancosEstudio& bancos)
      : servidor_(servidor), sessoes_(sessoes), bancos_(bancos) {}

  // `caminho` is a cpp-httplib pattern (a regular expression; captures arrive in `req.matches`).
  void protegida(Metodo metodo, const std::string& caminho, Protegida handler);
  // Only for exact paths that must work without a session (health, sign-in).
  void publica(Metodo metodo, const std::string& caminho, Publica handler);

  bool ehPublica(const httplib::Request& requisicao) const;
  // The caller's session, or http::ErroHttp 401 when the bearer token is missing, unknown or expired.
  SessaoAtiva exigirSessao(const httplib::Request& requisicao) const;

 private:
  void registrar(Metodo metodo, const std::string& caminho, httplib::Server::Handler handler);

  httplib::Server& servidor_;
  Sessoes& sessoes_;
  BancosEstudio& bancos_;
  std::set<std::pair<std::string, std::string>> publicas_;  // (method, exact path)
};

}  // namespace estudix::backend
