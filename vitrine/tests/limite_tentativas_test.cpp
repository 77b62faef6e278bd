// The sign-in rate limit over a real database, with the clock passed in so windows can be crossed.

#include "comum/limite_tentativas.hpp"

#include <gtest/gtest.h>

#include "esquema.hpp"
#include "processo_vitrine.hpp"

namespace estudix::vitrine {
namespace {

class LimiteDeTentativas : public ::testing::Test {
 protected:
  teste::PastaTemporaria pasta;
  banco::Banco banco{pasta.caminho() / "vitrine.db", migracoesDaVitrine()};
  LimiteTentativas limite{banco, RegraDeLimite{3, 5, 600}};
  static constexpr std::int64_t t0 = 1'800'000'000;
};

TEST_F(LimiteDeTentativas, BloqueiaOEmailAteAFalhaMaisAntigaSairDaJanela) {
  limite.registrarFalha("ana@x.com", "10.0.0.1", t0);
  limite.registrarFalha("ANA@x.com", "10.0.0.2", t0 + 10);
  EXPECT_FALSE(limite.esperaNecessaria("ana@x.com", "10.0.0.3", t0 + 20));
  limite.registrarFalha(" ana@X.com ", "10.0.0.3", t0 + 20);

  EXPECT_EQ(limite.esperaNecessaria("ana@x.com", "10.0.0.9", t0 + 30), 570);
  EXPECT_FALSE(limite.esperaNecessaria("bia@x.com", "10.0.0.9", t0 + 30));
  EXPECT_EQ(limite.esperaNecessaria("ana@x.com", "10.0.0.9", t0 + 599), 1);
  EXPECT_FALSE(limite.esperaNecessaria("ana@x.com", "10.0.0.9", t0 + 600));
}

TEST_F(LimiteDeTentativas, BloqueiaOEnderecoQueTentaMuitasContas) {
  for (int i = 0; i < 5; ++i) limite.registrarFalha("conta" + std::to_string(i) + "@x.com", "10.0.0.1", t0 + i);
  EXPECT_EQ(limite.esperaNecessaria("nova@x.com", "10.0.0.1", t0 + 5), 595);
  EXPECT_FALSE(limite.esperaNecessaria("nova@x.com", "10.0.0.2", t0 + 5));
}

TEST_F(LimiteDeTentativas, LoginCertoPerdoaSoAsFalhasDoProprioEmail) {
  for (int i = 0; i < 3; ++i) limite.registrarFalha("ana@x.com", "10.0.0.1", t0);
  for (int i = 0; i < 3; ++i) limite.registrarFalha("bia@x.com", "10.0.0.2", t0);
  limite.esquecerFalhasDoEmail("Ana@X.com");
  EXPECT_FALSE(limite.esperaNecessaria("ana@x.com", "10.0.0.1", t0 + 1));
  EXPECT_TRUE(limite.esperaNecessaria("bia@x.com", "10.0.0.1", t0 + 1));
}

}  // namespace
}  // namespace estudix::vitrine
