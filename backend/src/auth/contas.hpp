#pragma once
// The platform accounts that have signed in on this computer (contas.db).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "comum/banco.hpp"

namespace estudix::backend {

// The photographer's profile as the platform gives it; `plataformaId` is the platform's identity as text.
struct PerfilPlataforma {
  std::string plataformaId;
  std::string nome;
  std::string email;
};

struct Conta {
  std::int64_t id = 0;
  PerfilPlataforma perfil;
  std::optional<std::string> senhaHash;
};

class RepositorioContas {
 public:
  explicit RepositorioContas(banco::Banco& banco) : banco_(banco) {}

  // Creates or refreshes the account after the platform accepted its password; returns the local id.
  std::int64_t registrarLoginOnline(const PerfilPlataforma& perfil, const std::string& senhaHash);
  // Every account known by this e-mail (ignoring ASCII case), most recently used first.
  std::vector<Conta> comEmail(const std::string& email);
  std::optional<Conta> porId(std::int64_t id);
  // The platform refused this account's password: it must not keep working offline.
  void esquecerSenha(std::int64_t id);

 private:
  banco::Banco& banco_;
};

}  // namespace estudix::backend
