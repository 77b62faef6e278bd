#include "comum/senha.hpp"

#include <sodium.h>

#include <algorithm>
#include <semaphore>
#include <stdexcept>
#include <thread>

#include "comum/token.hpp"

namespace estudix::seguranca {

namespace {

// Each hash holds tens of megabytes for its duration; more hashes at once than there are cores finish no
// sooner and only multiply that memory (200 concurrent sign-ins once took a server past 500 MB).
class VagaDeHash {
 public:
  VagaDeHash() { vagas().acquire(); }
  ~VagaDeHash() { vagas().release(); }

 private:
  static std::counting_semaphore<>& vagas() {
    static std::counting_semaphore<> semaforo(std::max(1u, std::thread::hardware_concurrency()));
    return semaforo;
  }
};

}  // namespace

std::string hashSenha(std::string_view senha) {
  iniciarSodium();
  char hash[crypto_pwhash_STRBYTES];
  VagaDeHash vaga;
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
  VagaDeHash vaga;
  return crypto_pwhash_str_verify(terminado.c_str(), senha.data(), senha.size()) == 0;
}

}  // namespace estudix::seguranca
