// The sign-in rate limit over a real database, with the clock passed in so windows can be crossed.

#include "contas/limite_tentativas.hpp"

#include <gtest/gtest.h>

#include "servidor/endereco_cliente.hpp"
#include "banco/esquema.hpp"
#include "processo_vitrine.hpp"

namespace estudix::vitrine {
namespace {

// Each test gets a fresh database in a temporary folder. As the tests below show, the rule blocks
// an email after 3 failures and an address after 5, within a 600-second window.
class LimiteDeTentativas : public ::testing::Test {
 protected:
  teste::PastaTemporaria pasta;
  banco::Banco banco{pasta.caminho() / "vitrine.db", migracoesDaVitrine()};
  LimiteTentativas limite{banco, RegraDeLimite{3, 5, 600}};
  static constexpr std::int64_t t0 = 1'800'000'000;
};

TEST_F(LimiteDeTentativas, BloqueiaOEmailAteAFalhaMaisAntigaSairDaJanela) {
  limite.registrarFalha("ana@x.com", "10.0.0.1", t0);
  // Differences in letter case and surrounding spaces count as the same email, so the third
  // failure, at t0+20, triggers the block.
  limite.registrarFalha("ANA@x.com", "10.0.0.2", t0 + 10);
  EXPECT_FALSE(limite.esperaNecessaria("ana@x.com", "10.0.0.3", t0 + 20));
  limite.registrarFalha(" ana@X.com ", "10.0.0.3", t0 + 20);

  // The wait lasts until the oldest failure, at t0, leaves the window: t0+600 − (t0+30) = 570. At
  // t0+599 one second is left, and at t0+600 the email is free. The block applies from any
  // address.
  EXPECT_EQ(limite.esperaNecessaria("ana@x.com", "10.0.0.9", t0 + 30), 570);
  EXPECT_FALSE(limite.esperaNecessaria("bia@x.com", "10.0.0.9", t0 + 30));
  EXPECT_EQ(limite.esperaNecessaria("ana@x.com", "10.0.0.9", t0 + 599), 1);
  EXPECT_FALSE(limite.esperaNecessaria("ana@x.com", "10.0.0.9", t0 + 600));
}

TEST_F(LimiteDeTentativas, BloqueiaOEnderecoQueTentaMuitasContas) {
  for (int i = 0; i < 5; ++i) limite.registrarFalha("conta" + std::to_string(i) + "@x.com", "10.0.0.1", t0 + i);
  // Five failures from one address, even across five emails, block that address for a new email:
  // 600 − 5 = 595. Another address is not blocked.
  EXPECT_EQ(limite.esperaNecessaria("nova@x.com", "10.0.0.1", t0 + 5), 595);
  EXPECT_FALSE(limite.esperaNecessaria("nova@x.com", "10.0.0.2", t0 + 5));
}

TEST_F(LimiteDeTentativas, LoginCertoPerdoaSoAsFalhasDoProprioEmail) {
  for (int i = 0; i < 3; ++i) limite.registrarFalha("ana@x.com", "10.0.0.1", t0);
  for (int i = 0; i < 3; ++i) limite.registrarFalha("bia@x.com", "10.0.0.2", t0);
  // Forgetting is case-insensitive and clears only that email's failures; the other email stays
  // blocked.
  limite.esquecerFalhasDoEmail("Ana@X.com");
  EXPECT_FALSE(limite.esperaNecessaria("ana@x.com", "10.0.0.1", t0 + 1));
  EXPECT_TRUE(limite.esperaNecessaria("bia@x.com", "10.0.0.1", t0 + 1));
}

TEST_F(LimiteDeTentativas, ReservaContaATentativaENaoPassaDoLimite) {
  // Each reservation counts as an attempt, so three pass and the fourth, at t0+10, must wait 600 −
  // 10 = 590.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(limite.reservarTentativa("ana@x.com", "10.0.0.1", t0 + i));
  EXPECT_EQ(limite.reservarTentativa("ana@x.com", "10.0.0.2", t0 + 10), 590);
  // A refused attempt is not counted: the wait does not grow with each knock.
  EXPECT_EQ(limite.reservarTentativa("ana@x.com", "10.0.0.2", t0 + 20), 580);
  bool rodou = false;
  // When the attempt is allowed, the callback runs with the database connection.
  EXPECT_FALSE(limite.reservarTentativa("bia@x.com", "10.0.0.2", t0 + 20, [&](banco::Conexao&) { rodou = true; }));
  EXPECT_TRUE(rodou);
}

TEST(EnderecoDoCliente, SoOProxyConfiguradoFalaPeloCliente) {
  struct Caso {
    std::string conexao;
    std::vector<std::string> encaminhado;
    std::optional<std::string> proxy;
    std::string esperado;
  };
  // The forwarded header is used only when the connection comes from the configured proxy. Then
  // the last entry of the last header is taken, trimmed of spaces. With no header, or an empty
  // last entry, the connection's own address is returned.
  const std::vector<Caso> casos{
      {"203.0.113.9", {"198.51.100.1"}, std::nullopt, "203.0.113.9"},
      {"203.0.113.9", {"198.51.100.1"}, "10.0.0.5", "203.0.113.9"},
      {"10.0.0.5", {"198.51.100.1"}, "10.0.0.5", "198.51.100.1"},
      {"10.0.0.5", {"1.2.3.4, 198.51.100.1"}, "10.0.0.5", "198.51.100.1"},
      {"10.0.0.5", {"1.2.3.4", "198.51.100.7 "}, "10.0.0.5", "198.51.100.7"},
      {"10.0.0.5", {}, "10.0.0.5", "10.0.0.5"},
      {"10.0.0.5", {"1.2.3.4, "}, "10.0.0.5", "10.0.0.5"},
  };
  for (const auto& caso : casos) {
    httplib::Request requisicao;
    requisicao.remote_addr = caso.conexao;
    for (const auto& valor : caso.encaminhado) requisicao.headers.emplace("X-Forwarded-For", valor);
    EXPECT_EQ(enderecoDoCliente(requisicao, caso.proxy), caso.esperado) << caso.conexao;
  }
}

}  // namespace
}  // namespace estudix::vitrine
