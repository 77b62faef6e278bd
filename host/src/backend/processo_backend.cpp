/*
 * Starts and stops the bundled backend program. `start_backend` checks that the program exists
 * under <resources>/backend and spawns it there, in its own process group, with the host's
 * environment plus the chosen port; the outcome goes into the holder. `stop_backend` takes the
 * process out of the holder, kills its group and then the process, and reaps it. The holder's
 * mutex guards the single slot shared by the start and stop paths, and `retirar` empties it so a
 * second stop finds nothing.
 */
#include "backend/processo_backend.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "backend/porta.h"

// `environ` is the process's environment array, walked to build the child's copy.
extern char** environ;

namespace fs = std::filesystem;

namespace estudix::backend {

void ProcessoBackend::guardar(std::optional<ProcessoFilho> processo) {
  std::lock_guard trava(trava_);
  // Overwrites any process already held; nothing stops the previous one.
  processo_ = processo;
}

std::optional<ProcessoFilho> ProcessoBackend::retirar() {
  std::lock_guard trava(trava_);
  return std::exchange(processo_, std::nullopt);
}

std::string caminho_escapado(const fs::path& caminho) {
  std::string saida = "\"";
  for (unsigned char c : caminho.string()) {
    switch (c) {
      case '\\': saida += "\\\\"; break;
      case '"': saida += "\\\""; break;
      case '\n': saida += "\\n"; break;
      case '\r': saida += "\\r"; break;
      case '\t': saida += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char escape[12];
          std::snprintf(escape, sizeof escape, "\\u{%x}", c);
          saida += escape;
        } else {
          saida += static_cast<char>(c);
        }
    }
  }
  return saida + "\"";
}

namespace {

// Own process group, so the stop can kill everything the backend started; default signal handling and an
// empty mask, whatever the host had set.
struct AtributosDeInicio {
  posix_spawnattr_t atributos{};
  posix_spawn_file_actions_t acoes{};

  // Each spawn builds a fresh attribute and action set, and the destructor frees both when the
  // spawn function returns.
  explicit AtributosDeInicio(const fs::path& pasta) {
    posix_spawnattr_init(&atributos);
    posix_spawn_file_actions_init(&acoes);
    sigset_t vazio, todos;
    sigemptyset(&vazio);
    sigfillset(&todos);
    posix_spawnattr_setsigmask(&atributos, &vazio);
    posix_spawnattr_setsigdefault(&atributos, &todos);
    // A group id of 0 combined with POSIX_SPAWN_SETPGROUP gives the child a group id equal to its
    // pid. That is what the negative-pid kill in `stop_backend` targets.
    posix_spawnattr_setpgroup(&atributos, 0);
    posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // The child starts with the backend folder as its working directory. `addchdir_np` is a
    // non-portable extension to posix_spawn.
    posix_spawn_file_actions_addchdir_np(&acoes, pasta.c_str());
  }
  ~AtributosDeInicio() {
    posix_spawn_file_actions_destroy(&acoes);
    posix_spawnattr_destroy(&atributos);
  }
  AtributosDeInicio(const AtributosDeInicio&) = delete;
  AtributosDeInicio& operator=(const AtributosDeInicio&) = delete;
};

// The host's environment, passed on unchanged except for the port the host chose.
std::vector<std::string> ambiente_com_porta(int porta) {
  const std::string prefixo = std::string(kVariavelPorta) + "=";
  std::vector<std::string> ambiente;
  for (char** variavel = environ; *variavel; ++variavel) {
    // Any existing ESTUDIX_PORTA= entry is dropped, so the one appended below is the only one the
    // child sees.
    if (!std::string_view(*variavel).starts_with(prefixo)) ambiente.emplace_back(*variavel);
  }
  ambiente.push_back(prefixo + std::to_string(porta));
  return ambiente;
}

std::optional<ProcessoFilho> iniciar_processo(const fs::path& programa, const fs::path& pasta, int porta,
                                              std::ostream& erros) {
  AtributosDeInicio inicio(pasta);
  std::string caminho = programa.string();
  // `argv` holds only the program path. The pointers into `caminho` and `ambiente` stay valid
  // through the spawn because both live in this frame.
  char* argumentos[] = {caminho.data(), nullptr};
  auto ambiente = ambiente_com_porta(porta);
  std::vector<char*> variaveis;
  for (auto& variavel : ambiente) variaveis.push_back(variavel.data());
  variaveis.push_back(nullptr);
  pid_t pid = 0;
  const int codigo =
      posix_spawn(&pid, caminho.c_str(), &inicio.acoes, &inicio.atributos, argumentos, variaveis.data());
  // `posix_spawn` returns the error number directly instead of setting errno, hence
  // `strerror(codigo)`.
  if (codigo != 0) {
    erros << "Falha ao iniciar o backend empacotado: " << std::strerror(codigo) << " (os error " << codigo << ")"
          << std::endl;
    return std::nullopt;
  }
  return ProcessoFilho{pid};
}

}  // namespace

void start_backend(ProcessoBackend& holder, const std::optional<fs::path>& pasta_recursos, int porta,
                   std::ostream& erros) {
  if (!pasta_recursos) return;
  const auto pasta = *pasta_recursos / "backend";
  const auto programa = pasta / kNomeProgramaBackend;
  std::optional<ProcessoFilho> processo;
  struct stat metadados {};
  // `stat` only checks that something exists at the path. A file that is present but not
  // executable reaches `posix_spawn` and fails there.
  if (::stat(programa.c_str(), &metadados) != 0) {
    erros << "Backend empacotado não encontrado em " << caminho_escapado(programa) << std::endl;
  } else {
    processo = iniciar_processo(programa, pasta, porta, erros);
  }
  // The result is stored even when empty, so a failed start also leaves the slot clear.
  holder.guardar(processo);
}

void stop_backend(ProcessoBackend& holder) {
  const auto processo = holder.retirar();
  if (!processo) return;
  // The group first (the backend's children), then the process itself; both may find nothing to stop.
  ::kill(-processo->pid, SIGKILL);
  ::kill(processo->pid, SIGKILL);
  int estado = 0;
  // Waits until the child is reaped, retrying only when a signal interrupts the wait, so the
  // killed process does not linger as a zombie.
  while (::waitpid(processo->pid, &estado, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace estudix::backend
