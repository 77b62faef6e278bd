#pragma once
// The local backend's process: started once the window exists, stopped with everything it started when the
// window is asked to close. Never restarted, never watched; a missing or dead backend only shows up as failed
// requests in the bridge.

#include <sys/types.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>

namespace estudix::backend {

inline constexpr const char* kNomeProgramaBackend = "estudix-backend";

struct ProcessoFilho {
  pid_t pid;  // also the id of its own process group
};

// The shared holder of the running backend process (at most one).
class ProcessoBackend {
 public:
  // Stores the new process; one already held is forgotten without being stopped.
  void guardar(std::optional<ProcessoFilho> processo);
  // Takes the process out, leaving none, so a process is stopped at most once.
  std::optional<ProcessoFilho> retirar();

 private:
  std::mutex trava_;
  std::optional<ProcessoFilho> processo_;
};

// `pasta_recursos` is the folder of the host's executable (none when it cannot be determined: then nothing
// is started and nothing reported). It gets the host's environment with ESTUDIX_PORTA set to `porta`.
// Failures are written to `erros` and are never fatal.
void start_backend(ProcessoBackend& holder, const std::optional<std::filesystem::path>& pasta_recursos, int porta,
                   std::ostream& erros);

// Kills the backend's whole process group, then the process itself, then waits for it without a time limit.
void stop_backend(ProcessoBackend& holder);

// The path as the not-found line shows it: in double quotes, backslashes doubled, quotes escaped, control
// characters written as escapes.
std::string caminho_escapado(const std::filesystem::path& caminho);

}  // namespace estudix::backend
