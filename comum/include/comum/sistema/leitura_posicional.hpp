#pragma once
// A file opened for reading at any position, without a shared cursor: several threads may read one descriptor.

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace estudix::sistema {

class LeituraPosicional {
 public:
  // Throws std::system_error when the file cannot be opened.
  explicit LeituraPosicional(const std::filesystem::path& arquivo);
  ~LeituraPosicional();
  LeituraPosicional(const LeituraPosicional&) = delete;
  LeituraPosicional& operator=(const LeituraPosicional&) = delete;

  // Reads up to `tamanho` bytes from `inicio`; fewer only at the end of the file or on a read error.
  std::size_t ler(std::uint64_t inicio, char* destino, std::size_t tamanho) const;

 private:
  int descritor_;
};

}  // namespace estudix::sistema
