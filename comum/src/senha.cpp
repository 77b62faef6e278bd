#include "comum/senha.hpp"

#include <sodium.h>

#include <stdexcept>

#include "comum/token.hpp"

namespace estudix::seguranca {

std::string hashSenha(std::string_view senha) {
  iniciarSodium();
  char hash[crypto_pwhash_STRBYTES];
  // Interactive limits: a sign-in must answer within a second on a modest studio laptop.
  if (crypto_pwhash_str_alg(hash, senha.data(), senha.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw std::runtime_error("memória insuficiente para calcular o hash da senha");
  }
  return hash;
}

bool verificarSenha(std::string_view hash, std::string_view senha) {
  iniciarSodium();
  if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
  std::string terminado(hash);  // libsodium reads the hash as a C string
  return crypto_pwhash_str_verify(terminado.c_str(), senha.data(), senha.size()) == 0;
}

}  // namespace estudix::seguranca
