/*
 * Computes a file's SHA-256 with libsodium in 256 KB blocks and returns it as lower-case hex, or
 * nullopt if the file cannot be opened or a read fails.
 */
#include "comum/hash_arquivo.hpp"

#include <sodium.h>

#include <fstream>
#include <vector>

#include "comum/token.hpp"

namespace estudix::seguranca {

std::optional<std::string> sha256DoArquivo(const std::filesystem::path& arquivo) {
  iniciarSodium();
  std::ifstream entrada(arquivo, std::ios::binary);
  if (!entrada) return std::nullopt;
  crypto_hash_sha256_state estado;
  crypto_hash_sha256_init(&estado);
  std::vector<char> bloco(256 * 1024);
  // The loop also runs when the last read comes up short but gcount is nonzero, so a 300 KB file
  // feeds one 256 KB block and then the remaining 44 KB.
  while (entrada.read(bloco.data(), static_cast<std::streamsize>(bloco.size())) || entrada.gcount() > 0) {
    crypto_hash_sha256_update(&estado, reinterpret_cast<const unsigned char*>(bloco.data()),
                              static_cast<unsigned long long>(entrada.gcount()));
  }
  // Hitting end of file sets failbit and eofbit as expected; only badbit marks a real read error.
  if (entrada.bad()) return std::nullopt;
  unsigned char resumo[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&estado, resumo);
  char hex[crypto_hash_sha256_BYTES * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, resumo, sizeof resumo);
  return std::string(hex);
}

}  // namespace estudix::seguranca
