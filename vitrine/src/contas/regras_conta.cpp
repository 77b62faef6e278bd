/*
 * Validates the sign-up fields and turns each problem into a Portuguese message keyed by field
 * name. Each per-field checker returns an optional message, and anotar files only the messages
 * that are present into the map. The public validar functions combine the checkers each form
 * needs, and an empty map means the input is accepted. Checks inside a field run in order and stop
 * at the first failure, so a field gets at most one message.
 */
#include "contas/regras_conta.hpp"

#include <algorithm>

#include "comum/campos_json.hpp"
#include "comum/email.hpp"

namespace estudix::vitrine {

using http::contarCaracteres;

// The forms' shape, plus what an account's address must also be: a bounded, valid UTF-8 text without spaces or
// control characters, whose domain has no empty label ("a@b..c") and does not end in a point.
bool emailValido(std::string_view email) {
  if (email.size() > kMaxCaracteresEmail || !formaDeEmail(email) || !contarCaracteres(email)) return false;
  // A space counts here (<= 0x20), unlike in temControle, which lets a name keep its spaces.
  bool temEspacoOuControle = std::any_of(email.begin(), email.end(), [](char c) {
    return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F;
  });
  // With no '@', npos + 1 wraps to 0 and the whole text is taken as the domain.
  std::string_view dominio = email.substr(email.find('@') + 1);
  return !temEspacoOuControle && dominio.find("..") == std::string_view::npos && !dominio.ends_with('.');
}

namespace {

// Only characters below 0x20 and DEL are refused, so a name may contain spaces but no control
// character.
bool temControle(std::string_view texto) {
  return std::any_of(texto.begin(), texto.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

std::optional<std::string> erroDoNome(std::string_view nome) {
  auto tamanho = contarCaracteres(nome);
  // Emptiness is tested before the count is used, so an empty name gets "Informe o nome" and not
  // an invalid-character message.
  if (nome.empty()) return "Informe o nome";
  if (!tamanho || temControle(nome)) return "O nome tem caracteres inválidos";
  // The message repeats the value of kMaxCaracteresNome as text: 120 passes, 121 fails.
  if (*tamanho > kMaxCaracteresNome) return "O nome pode ter no máximo 120 caracteres";
  return std::nullopt;
}

std::optional<std::string> erroDoEmail(std::string_view email) {
  if (email.empty()) return "Informe o e-mail";
  if (!emailValido(email)) return "E-mail inválido";
  return std::nullopt;
}

std::optional<std::string> erroDaSenha(std::string_view senha) {
  auto tamanho = contarCaracteres(senha);
  if (senha.empty()) return "Informe a senha";
  if (!tamanho) return "A senha tem caracteres inválidos";
  // These messages repeat the values of kMinCaracteresSenha and kMaxCaracteresSenha, so changing a
  // limit means changing its text too.
  if (*tamanho < kMinCaracteresSenha) return "A senha precisa ter pelo menos 8 caracteres";
  if (*tamanho > kMaxCaracteresSenha) return "A senha pode ter no máximo 128 caracteres";
  return std::nullopt;
}

void anotar(ErrosDeCampo& erros, const char* campo, std::optional<std::string> erro) {
  // std::map::emplace leaves an existing entry alone, so a field already noted keeps its first
  // message.
  if (erro) erros.emplace(campo, std::move(*erro));
}

}  // namespace

ErrosDeCampo validarCadastro(const DadosCadastro& dados) {
  ErrosDeCampo erros;
  anotar(erros, "nome", erroDoNome(dados.nome));
  anotar(erros, "email", erroDoEmail(dados.email));
  anotar(erros, "senha", erroDaSenha(dados.senha));
  return erros;
}

ErrosDeCampo validarEmail(std::string_view email) {
  ErrosDeCampo erros;
  anotar(erros, "email", erroDoEmail(email));
  return erros;
}

ErrosDeCampo validarNovaSenha(std::string_view senha) {
  ErrosDeCampo erros;
  anotar(erros, "senha", erroDaSenha(senha));
  return erros;
}

ErrosDeCampo validarConfirmacao(std::string_view senha, std::string_view confirmacao) {
  // An empty confirmation is reported before any comparison, even when the password is also empty.
  if (confirmacao.empty()) return {{"confirmacao", "Confirme a senha"}};
  if (confirmacao != senha) return {{"confirmacao", "As senhas não conferem"}};
  return {};
}

}  // namespace estudix::vitrine
