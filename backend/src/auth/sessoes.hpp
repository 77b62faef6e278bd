#pragma once
// Sign-in sessions of the local backend. The bearer token is handed out once and only its hash is kept,
// so the accounts database never holds a usable token.
#include <cstdint>
#include <optional>
#include <string>

#include "comum/banco.hpp"

namespace estudix::backend {

enum class ModoLogin { Online, Offline };
const char* nomeDoModo(ModoLogin modo);

struct SessaoAtiva {
  std::int64_t contaId = 0;
  ModoLogin modo = ModoLogin::Online;
};

class Sessoes {
 public:
  explicit Sessoes(banco::Banco& banco) : banco_(banco) {}

  // Returns the new bearer token. Expired sessions are dropped in the same transaction.
  std::string abrir(std::int64_t contaId, ModoLogin modo);
  std::optional<SessaoAtiva> resolver(const std::string& token);

 private:
  banco::Banco& banco_;
  // The lookup every request makes, prepared once: parsing its SQL again each time cost more than running it.
  // Used only under the database's lock (inside `ler`) and reset after each use, so it never keeps a read open.
  std::optional<banco::Comando> consulta_;
};

}  // namespace estudix::backend
