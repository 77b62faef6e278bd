#include <gtest/gtest.h>

#include <algorithm>

#include "miniatura_acumulada.hpp"

namespace {

using estudix::imagem::AcumuladorMiniatura;

std::vector<std::uint8_t> reduzir(int largura, int altura, int lado, const std::function<int(int, int)>& valor,
                                  AcumuladorMiniatura& acumulador) {
  std::vector<std::uint8_t> linha(static_cast<std::size_t>(largura) * 3);
  for (int y = 0; y < altura; ++y) {
    for (int x = 0; x < largura; ++x) std::fill_n(linha.begin() + x * 3, 3, static_cast<std::uint8_t>(valor(x, y)));
    acumulador.acumular(linha.data(), 1);
  }
  return acumulador.pixels();
}

TEST(AcumuladorMiniatura, ListrasFinasViramCinzaUniforme) {
  // Alternating black and white columns at a 12.5x reduction: an exact area average covers 6 to 6.5 white
  // columns of 12.5 (122 to 133); whole-pixel bins of 12 and 13 would swing from 118 to 137.
  AcumuladorMiniatura a(6000, 4000, 480);
  const auto px = reduzir(6000, 4000, 480, [](int x, int) { return (x % 2) * 255; }, a);
  ASSERT_EQ(a.largura(), 480);
  ASSERT_EQ(a.altura(), 320);
  const auto [menor, maior] = std::minmax_element(px.begin(), px.end());
  EXPECT_GE(*menor, 121);
  EXPECT_LE(*maior, 134);
}

TEST(AcumuladorMiniatura, BordaNitidaFicaNoLugar) {
  // Left 40 % black, right white, 1000 -> 480 wide: output column 192 straddles the edge at 400 px.
  AcumuladorMiniatura a(1000, 100, 480);
  const auto px = reduzir(1000, 100, 480, [](int x, int) { return x < 400 ? 0 : 255; }, a);
  const int largura = a.largura();
  ASSERT_EQ(largura, 480);
  for (int y = 0; y < a.altura(); ++y) {
    EXPECT_EQ(px[(y * largura + 191) * 3], 0);
    EXPECT_EQ(px[(y * largura + 192) * 3], 255);  // 192 * 1000/480 = 400: starts exactly at the edge
    EXPECT_EQ(px[(y * largura + 100) * 3], 0);
    EXPECT_EQ(px[(y * largura + 400) * 3], 255);
  }
}

TEST(AcumuladorMiniatura, ImagemPequenaNaoCresce) {
  AcumuladorMiniatura a(300, 200, 480);
  const auto px = reduzir(300, 200, 480, [](int x, int y) { return (x * 7 + y * 3) % 256; }, a);
  ASSERT_EQ(a.largura(), 300);
  ASSERT_EQ(a.altura(), 200);
  EXPECT_EQ(px[(57 * 300 + 123) * 3], (123 * 7 + 57 * 3) % 256);  // copied exactly
}

}  // namespace
