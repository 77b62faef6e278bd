#pragma once
// The rules an account's data must follow, shared by the command line and the account pages so both
// accept and refuse exactly the same input, with the same Portuguese messages.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace estudix::vitrine {

// Field name ("nome", "email", "senha", "confirmacao") → message for the person who typed it.
using ErrosDeCampo = std::map<std::string, std::string>;

inline constexpr size_t kMaxCaracteresNome = 120;
inline constexpr size_t kMaxCaracteresEmail = 254;
inline constexpr size_t kMinCaracteresSenha = 8;
inline constexpr size_t kMaxCaracteresSenha = 128;

bool emailValido(std::string_view email);

struct DadosCadastro {
  std::string nome;   // already trimmed
  std::string email;  // already trimmed
  std::string senha;  // as typed
};

ErrosDeCampo validarCadastro(const DadosCadastro& dados);

ErrosDeCampo validarEmail(std::string_view email);

ErrosDeCampo validarNovaSenha(std::string_view senha);

// The repeated password of a form, under the field "confirmacao".
ErrosDeCampo validarConfirmacao(std::string_view senha, std::string_view confirmacao);

}  // namespace estudix::vitrine
