#pragma once
// An exclusive lock held on a file for as long as the object lives, shared by every process that takes it.

#include <filesystem>

namespace estudix::sistema {

class TravaDeArquivo {
 public:
  // Waits for the lock, creating the file (owner-only) when missing; throws std::system_error on failure.
  explicit TravaDeArquivo(const std::filesystem::path& arquivo);
  ~TravaDeArquivo();
  TravaDeArquivo(TravaDeArquivo&& outra) noexcept : descritor_(outra.descritor_) { outra.descritor_ = -1; }
  TravaDeArquivo(const TravaDeArquivo&) = delete;
  TravaDeArquivo& operator=(const TravaDeArquivo&) = delete;
  TravaDeArquivo& operator=(TravaDeArquivo&&) = delete;

 private:
  int descritor_;
};

}  // namespace estudix::sistema
