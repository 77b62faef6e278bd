/*
 * Registers handlers on the httplib server as public or protected. Public method and path pairs
 * are recorded so ehPublica can answer for a request. A protected route resolves the bearer token
 * to a session before its handler runs, reusing the session that exigirSessao cached in
 * thread-local storage when the token matches. The handler then receives a Contexto with the
 * account's id, mode, database and folder.
 */
#include "servidor/rotas.hpp"

#include <algorithm>
#include <cctype>

#include "comum/http_json.hpp"

namespace estudix::backend {

namespace {

// These strings must match httplib's request method text, because ehPublica compares them against
// requisicao.method.
const char* nomeDoMetodo(Metodo metodo) {
  switch (metodo) {
    case Metodo::Get: return "GET";
    case Metodo::Post: return "POST";
    case Metodo::Put: return "PUT";
    case Metodo::Patch: return "PATCH";
    case Metodo::Delete: return "DELETE";
  }
  return "";
}

// The scheme is matched in any letter case. A header no longer than "bearer " gives nullopt, and
// so does a token containing a space, for example "Bearer a b".
std::optional<std::string> tokenBearer(const httplib::Request& requisicao) {
  const auto& autorizacao = requisicao.get_header_value("Authorization");
  constexpr std::string_view esquema = "bearer ";
  if (autorizacao.size() <= esquema.size()) return std::nullopt;
  std::string inicio = autorizacao.substr(0, esquema.size());
  std::transform(inicio.begin(), inicio.end(), inicio.begin(), [](unsigned char c) { return std::tolower(c); });
  if (inicio != esquema) return std::nullopt;
  auto token = autorizacao.substr(esquema.size());
  if (token.empty() || token.find(' ') != std::string::npos) return std::nullopt;
  return token;
}

// The session the guard resolved for the request this thread is serving, so the route does not look the same
// token up a second time. The guard runs before every protected route and always overwrites it; the route
// takes it only for the very same token, and clears it.
struct SessaoDaGuarda {
  std::string token;
  std::optional<SessaoAtiva> sessao;
};
thread_local SessaoDaGuarda sessaoDaGuarda;

}  // namespace

// std::stoll throws std::invalid_argument or std::out_of_range when the matched group is not a
// number that fits in 64 bits.
std::int64_t idDoCaminho(const httplib::Request& requisicao, std::size_t grupo) {
  return std::stoll(requisicao.matches[grupo].str());
}

void Rotas::registrar(Metodo metodo, const std::string& caminho, httplib::Server::Handler handler) {
  switch (metodo) {
    case Metodo::Get: servidor_.Get(caminho, std::move(handler)); break;
    case Metodo::Post: servidor_.Post(caminho, std::move(handler)); break;
    case Metodo::Put: servidor_.Put(caminho, std::move(handler)); break;
    case Metodo::Patch: servidor_.Patch(caminho, std::move(handler)); break;
    case Metodo::Delete: servidor_.Delete(caminho, std::move(handler)); break;
  }
}

void Rotas::publica(Metodo metodo, const std::string& caminho, Publica handler) {
  publicas_.emplace(nomeDoMetodo(metodo), caminho);
  registrar(metodo, caminho, std::move(handler));
}

void Rotas::protegida(Metodo metodo, const std::string& caminho, Protegida handler) {
  registrar(metodo, caminho,
            [this, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
              // The session is moved out and reset at once, so a session cached for one request
              // never reaches a later handler on the same thread.
              std::optional<SessaoAtiva> daGuarda = std::move(sessaoDaGuarda.sessao);
              sessaoDaGuarda.sessao.reset();
              const auto token = tokenBearer(req);
              // The cached session counts only for the identical token. Otherwise exigirSessao
              // resolves the token again and throws 401 when it cannot.
              auto sessao = daGuarda && token && *token == sessaoDaGuarda.token ? *daGuarda : exigirSessao(req);
              handler(Contexto{sessao.contaId, sessao.modo, bancos_.daConta(sessao.contaId), bancos_.pastaDaConta(sessao.contaId)},
                      req, res);
            });
}

bool Rotas::ehPublica(const httplib::Request& requisicao) const {
  // This is an exact match on the stored path text, so a route registered with a regex pattern
  // counts as public only for a path spelled exactly like the pattern.
  return publicas_.contains({requisicao.method, requisicao.path});
}

SessaoAtiva Rotas::exigirSessao(const httplib::Request& requisicao) const {
  // The cache is cleared first, so a failed resolution leaves no earlier session behind for the
  // protected route to pick up.
  sessaoDaGuarda.sessao.reset();
  auto token = tokenBearer(requisicao);
  auto sessao = token ? sessoes_.resolver(*token) : std::nullopt;
  if (!sessao) throw http::ErroHttp(401, "Sessão inválida ou expirada. Entre novamente.", "nao_autenticado");
  sessaoDaGuarda = {*token, sessao};
  return *sessao;
}

}  // namespace estudix::backend
