// Command-line parsing: what scripts may pass, and clear refusals for the rest.

#include <gtest/gtest.h>

#include "servidor/linha_comando.hpp"

namespace estudix::vitrine {
namespace {

// Wraps the brace list in a span so each case can be written as literals. The initializer_list's
// storage lives until the end of the full expression, which covers the whole parse call.
Comando interpretar(std::initializer_list<std::string_view> argumentos) {
  return interpretarLinhaComando(std::span<const std::string_view>(argumentos.begin(), argumentos.size()));
}

TEST(LinhaDeComando, ServirComPadroesEOpcoes) {
  // std::get throws when the parse picked another alternative, so each get here also checks that
  // "servir" maps to OpcoesServir.
  auto padrao = std::get<OpcoesServir>(interpretar({"servir"}));
  EXPECT_EQ(padrao.porta, 8002);
  EXPECT_EQ(padrao.prazoCabecalhoSegundos, 5);
  EXPECT_FALSE(padrao.dados);
  EXPECT_FALSE(padrao.proxyConfiavel);
  // "--porta 0" is accepted, so the port range starts at zero. The refusals below show 70000
  // fails, past the 16-bit maximum of 65535.
  auto escolhido = std::get<OpcoesServir>(interpretar({"servir", "--dados", "/tmp/v", "--porta", "0", "--url-publica",
                                                       "https://vitrine.exemplo", "--proxy-confiavel", "10.0.0.5"}));
  EXPECT_EQ(escolhido.proxyConfiavel, "10.0.0.5");
  EXPECT_EQ(escolhido.porta, 0);
  EXPECT_EQ(escolhido.dados, std::filesystem::path("/tmp/v"));
  EXPECT_EQ(escolhido.urlPublica, "https://vitrine.exemplo");
  EXPECT_FALSE(escolhido.banco);
  EXPECT_EQ(std::get<OpcoesServir>(interpretar({"servir", "--prazo-cabecalho", "12"})).prazoCabecalhoSegundos, 12);
  auto noServidor = std::get<OpcoesServir>(interpretar({"servir", "--banco", "postgresql://v@127.0.0.1/vitrine"}));
  EXPECT_EQ(noServidor.banco, "postgresql://v@127.0.0.1/vitrine");
}

TEST(LinhaDeComando, CriarContaLeTodosOsCampos) {
  auto opcoes = std::get<OpcoesCriarConta>(
      interpretar({"criar-conta", "--nome", "--comeca-com-tracos", "--email", "ana@x.com"}));
  EXPECT_EQ(opcoes.nome, "--comeca-com-tracos");
  EXPECT_EQ(opcoes.email, "ana@x.com");
}

TEST(LinhaDeComando, RecusaOQueNaoEntende) {
  // Each case must throw ErroDeUso. They cover an empty line, an unknown command, a missing value,
  // numbers out of range or not whole, unknown or repeated options, empty values, a wrong URL
  // scheme, --senha on the line, contradictory payment choices, and simular-pedidos without a
  // valid --quantidade.
  const std::vector<std::vector<std::string_view>> casos = {
      {},
      {"apagar"},
      {"servir", "--porta"},
      {"servir", "--porta", "70000"},
      {"servir", "--porta", "80a"},
      {"servir", "--porta", "-1"},
      {"servir", "--cor", "azul"},
      {"servir", "--porta", "1", "--porta", "2"},
      {"servir", "--dados", ""},
      {"servir", "--url-publica", "ftp://x"},
      {"servir", "--proxy-confiavel", ""},
      {"servir", "--banco", "/tmp/vitrine.db"},
      {"criar-conta", "--email", "a@b.co", "--nome", "A", "--banco", "mysql://x"},
      {"criar-conta", "--email", "a@b.co", "--senha", "12345678"},
      {"servir", "--pagamento", "simulado", "--ambiente", "producao"},
      {"servir", "--pagamento", "cartao"},
      {"servir", "--comissao", "10%"},
      {"servir", "--prazo-cabecalho", "0"},
      {"servir", "--prazo-cabecalho", "5s"},
      {"simular-pedidos", "--email", "a@b.co"},
      {"simular-pedidos", "--email", "a@b.co", "--quantidade", "-1"},
  };
  for (const auto& caso : casos) {
    // The streamed text names the last argument of the failing case, or "(vazio)" for the empty
    // one, so a case that parses is easy to find.
    EXPECT_THROW(interpretarLinhaComando(caso), ErroDeUso) << (caso.empty() ? "(vazio)" : caso.back());
  }
}

}  // namespace
}  // namespace estudix::vitrine
