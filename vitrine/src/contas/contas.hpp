#pragma once
// Photographers' accounts: creation with validation, look-up for sign-in, password change.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "banco/banco.hpp"
#include "contas/regras_conta.hpp"

namespace estudix::vitrine {

struct Conta {
  std::int64_t id = 0;
  std::string nome;
  std::string email;
};

struct ContaComSenha {
  Conta conta;
  std::string senhaHash;
};

// Input that breaks the account rules; `erros` says which field and why.
class CadastroInvalido : public std::runtime_error {
 public:
  explicit CadastroInvalido(ErrosDeCampo erros);
  const ErrosDeCampo& erros() const { return erros_; }

 private:
  ErrosDeCampo erros_;
};

inline constexpr const char* kMensagemEmailCadastrado = "Já existe uma conta com este e-mail";

// Trims name and e-mail, checks the rules and stores the account with an Argon2id hash of the password.
// Throws CadastroInvalido (also when the e-mail is taken, under the field "email").
Conta cadastrarConta(banco::Banco& banco, DadosCadastro dados, std::int64_t agora);

std::optional<ContaComSenha> buscarContaPorEmail(banco::Banco& banco, std::string_view email);

// Replaces the stored hash; runs inside the caller's transaction.
void gravarSenhaHash(banco::Conexao& conexao, std::int64_t contaId, std::string_view senhaHash);

// Whether the account takes payments (its galleries sell); the photographer switches it in the panel.
void definirVendasAtivas(banco::Banco& banco, std::int64_t contaId, bool ativas);

Conta lerConta(const banco::Comando& linha, int primeiraColuna = 0);

}  // namespace estudix::vitrine
