#pragma once
// A plain, thread-safe log: one timestamped line per event, appended to a file and echoed to stderr.
//
// Promises: lines are written whole (never interleaved) and flushed at once, so a killed process keeps
// everything it logged. Callers must never pass passwords or tokens; nothing here filters them.
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string_view>

namespace estudix {

class Registro {
 public:
  // An empty path logs to stderr only.
  explicit Registro(const std::filesystem::path& arquivo = {});
  void info(std::string_view mensagem) { escrever("INFO", mensagem); }
  void aviso(std::string_view mensagem) { escrever("AVISO", mensagem); }
  void erro(std::string_view mensagem) { escrever("ERRO", mensagem); }

 private:
  void escrever(std::string_view nivel, std::string_view mensagem);
  std::mutex mutex_;
  std::ofstream arquivo_;
};

}  // namespace estudix
