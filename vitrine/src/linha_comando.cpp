/*
 * Turns the process arguments into one of the command option structs. The first argument picks the
 * command. lerOpcoes reads the rest as name/value pairs, accepting only that command's names. Each
 * interpreter then checks the required options and the allowed values. Every usage problem is
 * thrown as ErroDeUso rather than returned, so the caller handles them all in one place.
 */
#include "linha_comando.hpp"

#include <algorithm>
#include <charconv>
#include <map>

namespace estudix::vitrine {

namespace {

// Every option takes one value; a map from option to value is all the commands need.
std::map<std::string, std::string, std::less<>> lerOpcoes(std::span<const std::string_view> argumentos,
                                                             std::initializer_list<std::string_view> aceitas) {
  std::map<std::string, std::string, std::less<>> opcoes;
  // Steps two at a time, so names always sit at even positions. `--porta` with nothing after it
  // fails as a missing value, and a stray value in a name slot fails as an unknown option.
  for (size_t i = 0; i < argumentos.size(); i += 2) {
    std::string_view nome = argumentos[i];
    if (std::find(aceitas.begin(), aceitas.end(), nome) == aceitas.end()) {
      throw ErroDeUso("opção desconhecida: " + std::string(nome));
    }
    if (i + 1 >= argumentos.size()) throw ErroDeUso("falta o valor de " + std::string(nome));
    // emplace never overwrites, so its false result catches a repeated option: `--porta 1 --porta
    // 2` is refused instead of keeping either value.
    if (!opcoes.emplace(std::string(nome), std::string(argumentos[i + 1])).second) {
      throw ErroDeUso("opção repetida: " + std::string(nome));
    }
  }
  return opcoes;
}

int lerPorta(std::string_view texto) {
  int porta = -1;
  // from_chars must consume the whole text, so `80x` and an empty string are refused. `-1` parses
  // but fails the range check, while 0 passes it.
  auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), porta);
  if (erro != std::errc{} || fim != texto.data() + texto.size() || porta < 0 || porta > 65535) {
    throw ErroDeUso("porta inválida: " + std::string(texto));
  }
  return porta;
}

// Generic over the map type. The map's std::less<> comparator lets find take a string_view without
// building a std::string.
std::optional<std::string> opcional(const auto& opcoes, std::string_view nome) {
  auto it = opcoes.find(nome);
  if (it == opcoes.end()) return std::nullopt;
  return it->second;
}

std::string obrigatoria(const auto& opcoes, std::string_view nome) {
  auto valor = opcional(opcoes, nome);
  if (!valor) throw ErroDeUso("falta a opção " + std::string(nome));
  return *valor;
}

std::optional<std::filesystem::path> pastaOpcional(const auto& opcoes) {
  auto valor = opcional(opcoes, "--dados");
  // `--dados ""` is refused rather than becoming an empty path; an absent option stays nullopt so
  // the default folder is chosen later.
  if (valor && valor->empty()) throw ErroDeUso("a pasta de dados não pode ser vazia");
  return valor ? std::optional<std::filesystem::path>(*valor) : std::nullopt;
}

OpcoesServir interpretarServir(std::span<const std::string_view> argumentos) {
  auto opcoes = lerOpcoes(argumentos, {"--porta", "--dados", "--url-publica", "--proxy-confiavel"});
  OpcoesServir servir;
  // The port stays at the struct's default unless the option is given, and is range-checked only
  // then.
  if (auto porta = opcional(opcoes, "--porta")) servir.porta = lerPorta(*porta);
  servir.dados = pastaOpcional(opcoes);
  servir.urlPublica = opcional(opcoes, "--url-publica");
  servir.proxyConfiavel = opcional(opcoes, "--proxy-confiavel");
  // A proxy option given with an empty value is refused here, because lerOpcoes accepts any value
  // text.
  if (servir.proxyConfiavel && servir.proxyConfiavel->empty()) throw ErroDeUso("o endereço do proxy não pode ser vazio");
  // Only the scheme prefix is checked; the rest of the URL is taken as given.
  if (servir.urlPublica && !servir.urlPublica->starts_with("http://") &&
      !servir.urlPublica->starts_with("https://")) {
    throw ErroDeUso("a URL pública deve começar com http:// ou https://");
  }
  return servir;
}

OpcoesCriarConta interpretarCriarConta(std::span<const std::string_view> argumentos) {
  // Checked before lerOpcoes, so a password passed as an option gets a message naming the proper
  // channels rather than a generic unknown-option error. It matches `--senha` at any position,
  // value slots included.
  if (std::find(argumentos.begin(), argumentos.end(), "--senha") != argumentos.end()) {
    throw ErroDeUso("a senha não vai na linha de comando: passe-a na entrada padrão ou em " +
                    std::string(kVariavelSenha));
  }
  auto opcoes = lerOpcoes(argumentos, {"--email", "--nome", "--dados"});
  // Both e-mail and name are required; the data folder is optional.
  return OpcoesCriarConta{obrigatoria(opcoes, "--email"), obrigatoria(opcoes, "--nome"), pastaOpcional(opcoes)};
}

OpcoesSituacaoConta interpretarSituacaoConta(std::span<const std::string_view> argumentos) {
  auto opcoes = lerOpcoes(argumentos, {"--email", "--status", "--vendas-ativas", "--dados"});
  // vendasAtivas starts empty and is filled below only when its option is present, so 'not given'
  // stays distinct from `nao`.
  OpcoesSituacaoConta situacao{obrigatoria(opcoes, "--email"), opcional(opcoes, "--status"), std::nullopt,
                               pastaOpcional(opcoes)};
  if (situacao.status && *situacao.status != "ATIVA" && *situacao.status != "BLOQUEADA") {
    throw ErroDeUso("o status deve ser ATIVA ou BLOQUEADA");
  }
  if (auto vendas = opcional(opcoes, "--vendas-ativas")) {
    // Only the exact words `sim` and `nao` are accepted; any other spelling is a usage error.
    if (*vendas != "sim" && *vendas != "nao") throw ErroDeUso("--vendas-ativas deve ser sim ou nao");
    situacao.vendasAtivas = *vendas == "sim";
  }
  // At least one change is required; with neither option the update would leave the account
  // exactly as it was.
  if (!situacao.status && !situacao.vendasAtivas) throw ErroDeUso("informe --status ou --vendas-ativas");
  return situacao;
}

}  // namespace

// A missing command and an unknown one both throw; the remaining arguments are passed on without
// the command word.
Comando interpretarLinhaComando(std::span<const std::string_view> argumentos) {
  if (argumentos.empty()) throw ErroDeUso("informe um comando");
  std::string_view comando = argumentos.front();
  auto resto = argumentos.subspan(1);
  if (comando == "servir") return interpretarServir(resto);
  if (comando == "criar-conta") return interpretarCriarConta(resto);
  if (comando == "situacao-conta") return interpretarSituacaoConta(resto);
  throw ErroDeUso("comando desconhecido: " + std::string(comando));
}

// Printed after a usage error, so it lists each command with its options in the form the
// interpreters accept.
std::string textoDeUso() {
  return "Uso:\n"
         "  estudix-vitrine servir [--porta N] [--dados PASTA] [--url-publica URL] [--proxy-confiavel IP]\n"
         "  estudix-vitrine criar-conta --email E --nome N [--dados PASTA]   (senha na entrada padrão ou em "
         "ESTUDIX_VITRINE_SENHA)\n"
         "  estudix-vitrine situacao-conta --email E [--status ATIVA|BLOQUEADA] [--vendas-ativas sim|nao] "
         "[--dados PASTA]\n";
}

}  // namespace estudix::vitrine
