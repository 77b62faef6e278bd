/*
 * Makes random tokens and their SHA-256 digests as lowercase hex text with libsodium. Each entry
 * point first makes sure the library is started.
 */
#include "comum/token.hpp"

#include <sodium.h>

#include <array>
#include <stdexcept>

namespace estudix::seguranca {

void iniciarSodium() {
  // The static runs sodium_init once per process. A failed start is remembered, and every later
  // call throws again.
  static const bool iniciado = sodium_init() >= 0;
  if (!iniciado) throw std::runtime_error("libsodium não pôde ser iniciada");
}

namespace {

std::string hexadecimal(const unsigned char* dados, std::size_t tamanho) {
  // sodium_bin2hex needs two characters per byte plus a terminating NUL, which is popped
  // afterwards; for example, 32 bytes give 64 characters.
  std::string texto(tamanho * 2 + 1, '\0');
  sodium_bin2hex(texto.data(), texto.size(), dados, tamanho);
  texto.pop_back();
  return texto;
}

}  // namespace

std::string gerarToken() {
  iniciarSodium();
  // 32 random bytes, or 256 bits, encode to a 64-character token.
  std::array<unsigned char, 32> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  return hexadecimal(bytes.data(), bytes.size());
}

std::string hashToken(std::string_view token) {
  iniciarSodium();
  std::array<unsigned char, crypto_hash_sha256_BYTES> resumo{};
  crypto_hash_sha256(resumo.data(), reinterpret_cast<const unsigned char*>(token.data()), token.size());
  return hexadecimal(resumo.data(), resumo.size());
}

}  // namespace estudix::seguranca
