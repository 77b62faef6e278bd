/*
 * Starts the backend and the platform as child processes on loopback ports, sends them HTTP
 * requests, and serves a scripted platform inside the test process. Processo forks and execs with
 * an environment merged from the parent's, and reaps the child in terminar or esperar.
 * BackendTeste and VitrineTeste each hold one Processo, pick a port with portaLivre and block
 * until esperarSaude sees /health answer 200. PlataformaSimulada runs an httplib server on its own
 * thread. Its handlers read an atomic mode and, under one mutex, the accounts and order feed set
 * by conta and pedidos. PastaTemporaria gives a fresh folder that is removed with its contents on
 * destruction.
 */
#include "processo_teste.hpp"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <stdexcept>

// The parent's environment, copied into each child's before overrides are applied.
extern char** environ;

namespace teste {

namespace fs = std::filesystem;

PastaTemporaria::PastaTemporaria() {
  std::random_device aleatorio;
  // The pid separates concurrent test processes, and the random number separates folders made
  // within one process.
  caminho = fs::temp_directory_path() / ("estudix-teste-" + std::to_string(::getpid()) + "-" +
                                         std::to_string(aleatorio()));
  fs::create_directories(caminho);
}

PastaTemporaria::~PastaTemporaria() {
  // The error_code overload, so a failed removal cannot throw out of a destructor.
  std::error_code ignorado;
  fs::remove_all(caminho, ignorado);
}

// Binding port 0 lets the kernel choose a free loopback port. getsockname reads it back, and ntohs
// turns it into host order.
int portaLivre() {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in endereco{};
  endereco.sin_family = AF_INET;
  endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  endereco.sin_port = 0;
  ::bind(s, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco);
  socklen_t tamanho = sizeof endereco;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
  ::close(s);
  return ntohs(endereco.sin_port);
}

// The environment is the parent's minus every name that is a key of ambiente, plus each non-empty
// value. So {"DBUS_SESSION_BUS_ADDRESS", ""} removes that variable. argv[0] is the executable
// path. Both arrays point into these local vectors, built before the fork.
Processo::Processo(const std::string& executavel, const std::vector<std::string>& argumentos,
                   const std::map<std::string, std::string>& ambiente) {
  std::vector<std::string> variaveis;
  for (char** v = environ; *v; ++v) {
    std::string item(*v);
    // The name is the text before the first '='.
    if (!ambiente.contains(item.substr(0, item.find('=')))) variaveis.push_back(item);
  }
  for (const auto& [nome, valor] : ambiente) {
    if (!valor.empty()) variaveis.push_back(nome + "=" + valor);
  }
  std::vector<char*> argv{const_cast<char*>(executavel.c_str())};
  for (const auto& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& v : variaveis) envp.push_back(v.data());
  envp.push_back(nullptr);

  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork falhou");
  if (pid_ == 0) {
    ::execve(executavel.c_str(), argv.data(), envp.data());
    // Reached only if execve fails. _Exit skips the copied parent's destructors and atexit
    // handlers, and esperar then reports 127.
    std::_Exit(127);
  }
}

Processo::~Processo() {
  if (vivo()) terminar(SIGTERM);
}

// waitpid blocks until the child is gone. Setting pid_ to -1 afterwards makes vivo false, so later
// calls and the destructor do nothing.
void Processo::terminar(int sinal) {
  if (!vivo()) return;
  ::kill(pid_, sinal);
  int estado = 0;
  ::waitpid(pid_, &estado, 0);
  pid_ = -1;
}

int Processo::esperar() {
  int estado = 0;
  ::waitpid(pid_, &estado, 0);
  pid_ = -1;
  // The exit code for a normal exit, and -1 when a signal ended the process.
  return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

// 150 tries with 100 ms pauses give at least 15 s. Each connection attempt gives up after 200 ms
// (0 s plus 200000 µs).
bool esperarSaude(int porta) {
  httplib::Client cliente("127.0.0.1", porta);
  cliente.set_connection_timeout(0, 200000);
  for (int tentativa = 0; tentativa < 150; ++tentativa) {
    auto r = cliente.Get("/health");
    if (r && r->status == 200) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// The port is fixed here, so calling iniciar again after matar starts a new process on the same
// port and data folder.
BackendTeste::BackendTeste(const fs::path& dados, const std::string& urlPlataforma)
    : dados_(dados), urlPlataforma_(urlPlataforma), porta_(portaLivre()) {
  iniciar();
}

void BackendTeste::iniciar() {
  // No session bus: the platform credential goes to the private file, never to the developer's keyring.
  processo_ = std::make_unique<Processo>(ESTUDIX_BACKEND_EXE, std::vector<std::string>{},
                                         std::map<std::string, std::string>{
                                             {"XDG_DATA_HOME", dados_.string()},
                                             {"ESTUDIX_PORTA", std::to_string(porta_)},
                                             {"ESTUDIX_PLATAFORMA_URL", urlPlataforma_},
                                             {"DBUS_SESSION_BUS_ADDRESS", ""},
                                         });
  // If this throws, processo_ already holds the child, and destroying it sends SIGTERM.
  if (!esperarSaude(porta_)) throw std::runtime_error("o backend não respondeu em /health");
}

// processo_ is kept but reaped, so iniciar may replace it.
void BackendTeste::matar() {
  if (processo_) processo_->terminar(SIGKILL);
}

// A new client for each request with a 30 s read timeout. The JSON content type is added only when
// there is a body and the caller set no type.
Resposta BackendTeste::pedir(const std::string& metodo, const std::string& caminho,
                             const std::optional<std::string>& token, const std::optional<std::string>& corpo,
                             httplib::Headers cabecalhos) {
  httplib::Client cliente("127.0.0.1", porta_);
  cliente.set_read_timeout(30, 0);
  if (token) cabecalhos.emplace("Authorization", "Bearer " + *token);
  httplib::Request requisicao;
  requisicao.method = metodo;
  requisicao.path = caminho;
  requisicao.headers = cabecalhos;
  if (corpo) {
    requisicao.body = *corpo;
    if (!requisicao.has_header("Content-Type")) requisicao.set_header("Content-Type", "application/json");
  }
  auto r = cliente.send(requisicao);
  // Throws when no HTTP answer arrives at all; an error status is returned as a normal Resposta.
  if (!r) throw std::runtime_error("sem resposta do backend para " + metodo + " " + caminho);
  // Parsed without exceptions, so a non-JSON body becomes a discarded value; the raw text stays in
  // texto for failure messages.
  Resposta resposta{r->status, Json::parse(r->body, nullptr, false), r->body};
  return resposta;
}

Resposta BackendTeste::entrar(const std::string& email, const std::string& senha) {
  return pedir("POST", "/auth/login", std::nullopt, Json{{"email", email}, {"senha", senha}}.dump());
}

// False when the build defines no path, or when the file at that path is missing.
bool VitrineTeste::disponivel() {
#ifdef ESTUDIX_VITRINE_EXE
  return fs::exists(ESTUDIX_VITRINE_EXE);
#else
  return false;
#endif
}

#ifdef ESTUDIX_VITRINE_EXE
constexpr const char* kVitrine = ESTUDIX_VITRINE_EXE;
#else
constexpr const char* kVitrine = "";
#endif

// The empty environment map passes the parent's environment through unchanged.
VitrineTeste::VitrineTeste(const fs::path& dados, int porta) : dados_(dados), porta_(porta ? porta : portaLivre()) {
  processo_ = std::make_unique<Processo>(
      kVitrine, std::vector<std::string>{"servir", "--porta", std::to_string(porta_), "--dados", dados_.string()},
      std::map<std::string, std::string>{});
  if (!esperarSaude(porta_)) throw std::runtime_error("a vitrine não respondeu em /health");
}

void VitrineTeste::criarConta(const std::string& email, const std::string& senha, const std::string& nome) {
  // A one-shot command on the same data folder. The password goes through ESTUDIX_VITRINE_SENHA
  // rather than the argument list.
  Processo comando(kVitrine, {"criar-conta", "--email", email, "--nome", nome, "--dados", dados_.string()},
                   {{"ESTUDIX_VITRINE_SENHA", senha}});
  // esperar blocks until the command ends, and any non-zero exit becomes an exception.
  if (comando.esperar() != 0) throw std::runtime_error("estudix-vitrine criar-conta falhou para " + email);
}

void VitrineTeste::parar() {
  if (processo_) processo_->terminar(SIGTERM);
}

PlataformaSimulada::PlataformaSimulada() {
  // Handlers run on the server thread, so they reach accounts and orders only under mutex_, and
  // the mode only through the atomic.
  servidor_.Post("/api/v1/auth/login", [this](const httplib::Request& req, httplib::Response& res) {
    auto corpo = Json::parse(req.body);
    // The mode is checked before any credential, so in the three other modes no account is
    // consulted.
    switch (modo_.load()) {
      case Modo::ErroInterno: res.status = 503; return;
      case Modo::Bloqueada:
        res.status = 429;
        res.set_content(R"({"detail":"Muitas tentativas. Tente daqui a 15 minutos.","codigo":"muitas_tentativas"})",
                        "application/json");
        return;
      case Modo::RespostaEstranha: res.set_content("<html>ok</html>", "text/html"); return;
      case Modo::Normal: break;
    }
    std::lock_guard trava(mutex_);
    auto conta = contas_.find(corpo.value("email", ""));
    // An unknown e-mail and a wrong password get the same 401 body.
    if (conta == contas_.end() || conta->second.senha != corpo.value("senha", "")) {
      res.status = 401;
      res.set_content(R"({"detail":"E-mail ou senha incorretos","codigo":"credenciais_invalidas"})",
                      "application/json");
      return;
    }
    // Token "token-da-plataforma-<id>". The other handlers check only this prefix, never the id.
    Json resposta{{"token", "token-da-plataforma-" + std::to_string(conta->second.id)},
                  {"perfil", {{"id", conta->second.id}, {"nome", conta->second.nome}, {"email", conta->first}}}};
    res.set_content(resposta.dump(), "application/json");
  });
  servidor_.Get("/api/v1/pedidos", [this](const httplib::Request& req, httplib::Response& res) {
    if (modo_.load() != Modo::Normal) {
      res.status = 503;
      return;
    }
    if (!req.get_header_value("Authorization").starts_with("Bearer token-da-plataforma-")) {
      res.status = 401;
      return;
    }
    // Example with seqs 1–5 in order: desde=2, limite=2 returns 3 and 4 with ate=4 and mais=true;
    // desde=4 then returns 5 with ate=5 and mais=false.
    const auto desde = std::stoll(req.has_param("desde") ? req.get_param_value("desde") : "0");
    const auto limite = std::stoll(req.has_param("limite") ? req.get_param_value("limite") : "500");
    std::lock_guard trava(mutex_);
    Json pagina = Json::array();
    // With no record past desde, ate echoes desde and the page is empty.
    std::int64_t ate = desde;
    bool mais = false;
    for (const auto& pedido : pedidos_) {
      if (pedido.at("seq").get<std::int64_t>() <= desde) continue;
      if (static_cast<std::int64_t>(pagina.size()) == limite) {
        // mais is set only when one more qualifying record exists after a full page.
        mais = true;
        break;
      }
      pagina.push_back(pedido);
      ate = pedido.at("seq");
    }
    res.set_content(Json{{"pedidos", pagina}, {"ate", ate}, {"mais", mais}}.dump(), "application/json");
  });
  // A buyer's orders by e-mail, and their anonymisation, as the platform answers the desktop.
  auto doComprador = [this](const httplib::Request& req, httplib::Response& res, bool anonimizar) {
    if (modo_.load() != Modo::Normal) {
      res.status = 503;
      return;
    }
    if (!req.get_header_value("Authorization").starts_with("Bearer token-da-plataforma-")) {
      res.status = 401;
      return;
    }
    const auto email = Json::parse(req.body).value("email", "");
    std::lock_guard trava(mutex_);
    Json encontrados = Json::array();
    // Iterated by reference, because anonymising rewrites the stored records. Later feed and
    // lookup calls then see the removed name and blank e-mail.
    for (auto& pedido : pedidos_) {
      if (pedido.value("comprador_email", "") != email) continue;
      if (anonimizar) pedido.update({{"comprador_nome", "Comprador removido"}, {"comprador_email", ""}, {"comprador_whatsapp", nullptr}});
      encontrados.push_back(pedido);
    }
    // Anonymising answers with a count; a lookup answers with the matching records.
    res.set_content(anonimizar ? Json{{"anonimizados", encontrados.size()}}.dump() : Json{{"pedidos", encontrados}}.dump(),
                    "application/json");
  };
  // Each handler holds a copy of the lambda, which captures this, so both act on the same shared
  // state.
  servidor_.Post("/api/v1/compradores/consultar", [doComprador](const httplib::Request& req, httplib::Response& res) {
    doComprador(req, res, false);
  });
  servidor_.Post("/api/v1/compradores/anonimizar", [doComprador](const httplib::Request& req, httplib::Response& res) {
    doComprador(req, res, true);
  });
  // The port is bound before the thread starts, so url() is valid once the constructor returns.
  porta_ = servidor_.bind_to_any_port("127.0.0.1");
  linha_ = std::thread([this] { servidor_.listen_after_bind(); });
}

PlataformaSimulada::~PlataformaSimulada() {
  // stop makes listen_after_bind return, which the join depends on.
  servidor_.stop();
  linha_.join();
}

void PlataformaSimulada::conta(const std::string& email, const std::string& senha, int id, const std::string& nome) {
  std::lock_guard trava(mutex_);
  // A second call with the same e-mail replaces that account.
  contas_[email] = Conta{senha, id, nome};
}

}  // namespace teste
