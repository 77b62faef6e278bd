/*
 * Parses the arguments after the program name into one of four option structs. The first word
 * picks the command. The words after it are read as option and value pairs against that command's
 * accepted names. Each value is then checked for its form and range. Any problem throws ErroDeUso
 * with a Portuguese message, and nothing here reads files or the network.
 */
#include "servidor/linha_comando.hpp"

#include <algorithm>
#include <charconv>
#include <map>

namespace estudix::vitrine {

namespace {

// Every option takes one value; a map from option to value is all the commands need.
std::map<std::string, std::string, std::less<>> lerOpcoes(std::span<const std::string_view> argumentos,
                                                             std::initializer_list<std::string_view> aceitas) {
  std::map<std::string, std::string, std::less<>> opcoes;
  // Names sit at even positions and values at odd ones; an unknown name is reported before a
  // missing value, so "--x" alone says unknown, and "--porta 80 --dados" says the value of --dados
  // is missing.
  for (size_t i = 0; i < argumentos.size(); i += 2) {
    std::string_view nome = argumentos[i];
    if (std::find(aceitas.begin(), aceitas.end(), nome) == aceitas.end()) {
      throw ErroDeUso("opção desconhecida: " + std::string(nome));
    }
    if (i + 1 >= argumentos.size()) throw ErroDeUso("falta o valor de " + std::string(nome));
    // emplace keeps the first value and reports false on a second one, which becomes the
    // repeated-option error.
    if (!opcoes.emplace(std::string(nome), std::string(argumentos[i + 1])).second) {
      throw ErroDeUso("opção repetida: " + std::string(nome));
    }
  }
  return opcoes;
}

int lerPorta(std::string_view texto) {
  int porta = -1;
  // from_chars takes no sign '+' and no spaces; the end check turns down trailing text such as
  // "80x", and 0 passes, letting the system choose the port.
  auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), porta);
  if (erro != std::errc{} || fim != texto.data() + texto.size() || porta < 0 || porta > 65535) {
    throw ErroDeUso("porta inválida: " + std::string(texto));
  }
  return porta;
}

// The map's std::less<> lets find take a string_view without building a std::string.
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

// An absent --dados gives nullopt, so the caller picks the folder; an empty value is an error.
std::optional<std::filesystem::path> pastaOpcional(const auto& opcoes) {
  auto valor = opcional(opcoes, "--dados");
  if (valor && valor->empty()) throw ErroDeUso("a pasta de dados não pode ser vazia");
  return valor ? std::optional<std::filesystem::path>(*valor) : std::nullopt;
}

// Only the scheme prefix is checked; the rest of the address is left to the database client.
std::optional<std::string> bancoOpcional(const auto& opcoes) {
  auto valor = opcional(opcoes, "--banco");
  if (valor && !valor->starts_with("postgresql://") && !valor->starts_with("postgres://"))
    throw ErroDeUso("--banco deve ser um endereço postgresql://…");
  return valor;
}

// Both bounds are inclusive; overflow makes from_chars report an error, so it ends in the same
// message.
int lerInteiro(std::string_view texto, std::string_view nome, int minimo, int maximo) {
  int valor = 0;
  auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  if (erro != std::errc{} || fim != texto.data() + texto.size() || valor < minimo || valor > maximo) {
    throw ErroDeUso("valor inválido de " + std::string(nome) + ": " + std::string(texto));
  }
  return valor;
}

// Only the exact lowercase words "sim" and "nao" are taken; an absent option gives `padrao`.
bool lerSimNao(const auto& opcoes, std::string_view nome, bool padrao) {
  auto valor = opcional(opcoes, nome);
  if (!valor) return padrao;
  if (*valor != "sim" && *valor != "nao") throw ErroDeUso(std::string(nome) + " deve ser sim ou nao");
  return *valor == "sim";
}

// Fills the payment fields of `servir`, leaving its defaults where an option is absent.
void lerVendas(const auto& opcoes, OpcoesServir& servir) {
  if (auto pagamento = opcional(opcoes, "--pagamento")) {
    if (*pagamento != "simulado" && *pagamento != "nenhum") throw ErroDeUso("--pagamento deve ser simulado ou nenhum");
    servir.pagamentoSimulado = *pagamento == "simulado";
  }
  if (auto ambiente = opcional(opcoes, "--ambiente")) {
    if (*ambiente != "producao" && *ambiente != "desenvolvimento")
      throw ErroDeUso("--ambiente deve ser producao ou desenvolvimento");
    servir.producao = *ambiente == "producao";
  }
  // Checked after both options are read, so their order on the line does not matter; with both
  // defaults false it trips only when both are given.
  if (servir.producao && servir.pagamentoSimulado) throw ErroDeUso("o pagamento simulado não roda em produção");
  if (auto comissao = opcional(opcoes, "--comissao")) servir.comissaoBp = lerInteiro(*comissao, "--comissao", 0, 5000);
  if (auto taxa = opcional(opcoes, "--taxa")) servir.taxaBp = lerInteiro(*taxa, "--taxa", 0, 5000);
  // Always assigned: absent gives false, the same as the struct's default.
  servir.taxaCliente = lerSimNao(opcoes, "--taxa-cliente", false);
  if (auto segundos = opcional(opcoes, "--conferir-cobrancas"))
    servir.conferenciaSegundos = lerInteiro(*segundos, "--conferir-cobrancas", 1, 3600);
}

// Any option outside this list stops parsing in lerOpcoes before a value is checked.
OpcoesServir interpretarServir(std::span<const std::string_view> argumentos) {
  auto opcoes = lerOpcoes(argumentos, {"--porta", "--dados", "--banco", "--url-publica", "--proxy-confiavel",
                                       "--pagamento", "--ambiente", "--comissao", "--taxa", "--taxa-cliente",
                                       "--conferir-cobrancas", "--prazo-cabecalho"});
  OpcoesServir servir;
  lerVendas(opcoes, servir);
  if (auto porta = opcional(opcoes, "--porta")) servir.porta = lerPorta(*porta);
  if (auto prazo = opcional(opcoes, "--prazo-cabecalho"))
    servir.prazoCabecalhoSegundos = lerInteiro(*prazo, "--prazo-cabecalho", 1, 300);
  servir.dados = pastaOpcional(opcoes);
  servir.banco = bancoOpcional(opcoes);
  servir.urlPublica = opcional(opcoes, "--url-publica");
  servir.proxyConfiavel = opcional(opcoes, "--proxy-confiavel");
  // Unlike the other optional strings, an empty proxy address is refused, since it would match no
  // peer.
  if (servir.proxyConfiavel && servir.proxyConfiavel->empty()) throw ErroDeUso("o endereço do proxy não pode ser vazio");
  // Only the scheme is checked; the URL's remainder is taken as given.
  if (servir.urlPublica && !servir.urlPublica->starts_with("http://") &&
      !servir.urlPublica->starts_with("https://")) {
    throw ErroDeUso("a URL pública deve começar com http:// ou https://");
  }
  return servir;
}

OpcoesCriarConta interpretarCriarConta(std::span<const std::string_view> argumentos) {
  // Looked for before lerOpcoes, so the user learns where the password goes instead of reading an
  // unknown-option error; every word is searched, values included.
  if (std::find(argumentos.begin(), argumentos.end(), "--senha") != argumentos.end()) {
    throw ErroDeUso("a senha não vai na linha de comando: passe-a na entrada padrão ou em " +
                    std::string(kVariavelSenha));
  }
  auto opcoes = lerOpcoes(argumentos, {"--email", "--nome", "--dados", "--banco"});
  // A braced list evaluates left to right, so a missing --email is reported before a missing
  // --nome.
  return OpcoesCriarConta{obrigatoria(opcoes, "--email"), obrigatoria(opcoes, "--nome"), pastaOpcional(opcoes),
                          bancoOpcional(opcoes)};
}

OpcoesSituacaoConta interpretarSituacaoConta(std::span<const std::string_view> argumentos) {
  auto opcoes = lerOpcoes(argumentos, {"--email", "--status", "--vendas-ativas", "--dados", "--banco"});
  OpcoesSituacaoConta situacao{obrigatoria(opcoes, "--email"), opcional(opcoes, "--status"), std::nullopt,
                               pastaOpcional(opcoes), bancoOpcional(opcoes)};
  // The status words are compared case-sensitively.
  if (situacao.status && *situacao.status != "ATIVA" && *situacao.status != "BLOQUEADA") {
    throw ErroDeUso("o status deve ser ATIVA ou BLOQUEADA");
  }
  if (auto vendas = opcional(opcoes, "--vendas-ativas")) {
    if (*vendas != "sim" && *vendas != "nao") throw ErroDeUso("--vendas-ativas deve ser sim ou nao");
    situacao.vendasAtivas = *vendas == "sim";
  }
  // A command that would change nothing is refused.
  if (!situacao.status && !situacao.vendasAtivas) throw ErroDeUso("informe --status ou --vendas-ativas");
  return situacao;
}

OpcoesSimularPedidos interpretarSimularPedidos(std::span<const std::string_view> argumentos) {
  auto opcoes = lerOpcoes(argumentos, {"--email", "--quantidade", "--estornar", "--dados", "--banco"});
  // --quantidade is required, from 0 to 1000000; --estornar, when absent, keeps the 0 set here.
  OpcoesSimularPedidos simular{obrigatoria(opcoes, "--email"),
                               lerInteiro(obrigatoria(opcoes, "--quantidade"), "--quantidade", 0, 1000000), 0,
                               pastaOpcional(opcoes), bancoOpcional(opcoes)};
  if (auto estornar = opcional(opcoes, "--estornar")) simular.estornar = lerInteiro(*estornar, "--estornar", 0, 1000000);
  return simular;
}

}  // namespace

// The command word is matched exactly, and the remaining words go to that command's parser.
Comando interpretarLinhaComando(std::span<const std::string_view> argumentos) {
  if (argumentos.empty()) throw ErroDeUso("informe um comando");
  std::string_view comando = argumentos.front();
  auto resto = argumentos.subspan(1);
  if (comando == "servir") return interpretarServir(resto);
  if (comando == "criar-conta") return interpretarCriarConta(resto);
  if (comando == "situacao-conta") return interpretarSituacaoConta(resto);
  if (comando == "simular-pedidos") return interpretarSimularPedidos(resto);
  throw ErroDeUso("comando desconhecido: " + std::string(comando));
}

// The options here are literal text: an option added to an interpretar function must be added here
// as well.
std::string textoDeUso() {
  return "Uso:\n"
         "  estudix-vitrine servir [--porta N] [--dados PASTA] [--banco URL] [--url-publica URL] [--proxy-confiavel IP]\n"
         "      [--pagamento simulado|nenhum] [--ambiente producao|desenvolvimento] [--comissao BP] [--taxa BP]\n"
         "      [--taxa-cliente sim|nao] [--conferir-cobrancas SEGUNDOS] [--prazo-cabecalho SEGUNDOS]\n"
         "  estudix-vitrine criar-conta --email E --nome N [--dados PASTA] [--banco URL]   (senha na entrada padrão ou em "
         "ESTUDIX_VITRINE_SENHA)\n"
         "  estudix-vitrine situacao-conta --email E [--status ATIVA|BLOQUEADA] [--vendas-ativas sim|nao] "
         "[--dados PASTA] [--banco URL]\n"
         "  estudix-vitrine simular-pedidos --email E --quantidade N [--estornar K] [--dados PASTA] [--banco URL]\n";
}

}  // namespace estudix::vitrine
