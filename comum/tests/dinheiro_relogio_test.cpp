/*
 * Tests the money helpers and the fixable clock: converting reais to exact cents, splitting cents
 * into shares, reading money fields from JSON bodies, and formatting local time while the clock is
 * pinned.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "comum/dinheiro.hpp"
#include "comum/relogio.hpp"

namespace estudix {
namespace {
using http::Json;

TEST(Dinheiro, CentavosExatosRecusaTerceiraCasa) {
  struct Caso {
    double reais;
    std::optional<std::int64_t> esperado;
  };
  // 0.1 + 0.2 is not exactly 0.3 in binary yet still yields 30 cents. 0.125 and 1.001 carry a
  // third decimal place and 1e300 is out of range, so all three give no value.
  for (auto [reais, esperado] : {Caso{49.9, 4990}, Caso{800.0, 80000}, Caso{0.1 + 0.2, 30}, Caso{1234567.89, 123456789},
                                 Caso{-5.0, -500}, Caso{0.125, std::nullopt}, Caso{1.001, std::nullopt},
                                 Caso{1e300, std::nullopt}}) {
    EXPECT_EQ(centavosExatos(reais), esperado) << reais;
  }
}

TEST(Dinheiro, DividirSomaExataComSobraNasPrimeiras) {
  // 70000 over 3 is 23333 with remainder 1, so the first share takes the extra cent and the shares
  // add back to 70000.
  EXPECT_EQ(dividirCentavos(70000, 3), (std::vector<std::int64_t>{23334, 23333, 23333}));
  EXPECT_EQ(dividirCentavos(70002, 3), (std::vector<std::int64_t>{23334, 23334, 23334}));
  EXPECT_EQ(dividirCentavos(5, 1), (std::vector<std::int64_t>{5}));
}

TEST(Dinheiro, CampoRecusaNegativoETerceiraCasa) {
  EXPECT_EQ(http::dinheiroObrigatorio(Json{{"v", 49.9}}, "v"), 4990);
  EXPECT_EQ(http::dinheiroOpcional(Json{{"v", nullptr}}, "v"), std::nullopt);
  // The third argument permits a negative amount, which is otherwise rejected, as the loop below
  // checks.
  EXPECT_EQ(http::dinheiroObrigatorio(Json{{"v", -10}}, "v", true), -1000);
  for (auto corpo : {Json{{"v", -1}}, Json{{"v", 0.125}}, Json{{"v", "10"}}, Json::object()})
    EXPECT_THROW(http::dinheiroObrigatorio(corpo, "v"), http::ErroHttp) << corpo.dump();
}

TEST(Relogio, FixadoComecaNoMomentoEscolhido) {
  // A fixed zone makes mktime read the parts as São Paulo local time; tm_isdst -1 lets it work out
  // daylight saving itself.
  setenv("TZ", "America/Sao_Paulo", 1);
  tzset();
  std::tm partes{};
  partes.tm_year = 2026 - 1900;
  partes.tm_mon = 0;
  partes.tm_mday = 31;
  partes.tm_hour = 23;
  partes.tm_min = 59;
  partes.tm_sec = 30;
  partes.tm_isdst = -1;
  fixarRelogio(std::mktime(&partes));
  EXPECT_EQ(agoraIsoLocal().substr(0, 16), "2026-01-31T23:59");
  EXPECT_EQ(hojeIsoLocal(), "2026-01-31");
  fixarRelogio(std::nullopt);
  // Once the clock is unpinned, today's real date no longer matches the pinned day.
  EXPECT_NE(hojeIsoLocal(), "2026-01-31");
}

}  // namespace
}  // namespace estudix
