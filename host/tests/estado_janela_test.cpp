// The window's remembered size and place: the file round trip, files that cannot be used, and the fit to the
// monitor it reopens on.
#include "janela/estado_janela.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using estudix::janela::ajustar_a_area;
using estudix::janela::EstadoDaJanela;
using estudix::janela::Retangulo;

namespace fs = std::filesystem;

// Each test gets its own folder named by seed and test name, and the folder is removed before and
// after. escrever creates the folder and writes janela.json.
class EstadoJanela : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta_ = fs::temp_directory_path() / ("estado-janela-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(pasta_);
  }
  void TearDown() override { fs::remove_all(pasta_); }
  void escrever(const std::string& texto) {
    fs::create_directories(pasta_);
    std::ofstream(arquivo()) << texto;
  }
  fs::path arquivo() const { return pasta_ / "janela.json"; }
  fs::path pasta_;
};

// Checks that gravar_estado creates the missing folder, that a negative x survives the round trip,
// and that no .parcial file remains.
TEST_F(EstadoJanela, GravaELeDeVoltaCriandoAPasta) {
  const EstadoDaJanela estado{{-20, 35, 1300, 760}, true};
  ASSERT_TRUE(estudix::janela::gravar_estado(arquivo(), estado));
  const auto lido = estudix::janela::ler_estado(arquivo());
  ASSERT_TRUE(lido);
  EXPECT_EQ(lido->retangulo.x, -20);
  EXPECT_EQ(lido->retangulo.y, 35);
  EXPECT_EQ(lido->retangulo.largura, 1300);
  EXPECT_EQ(lido->retangulo.altura, 760);
  EXPECT_TRUE(lido->maximizada);
  EXPECT_FALSE(fs::exists(pasta_ / "janela.json.parcial"));
}

TEST_F(EstadoJanela, ArquivoAusenteOuInutilizavelFicaSemEstado) {
  EXPECT_FALSE(estudix::janela::ler_estado(arquivo()));
  // Empty, truncated, an array, a string width, a missing width, zero width, negative height and a
  // 1e12 width each give no state.
  for (const char* texto : {"", "{", "[]", R"({"x":1,"y":2,"largura":"grande","altura":700})",
                            R"({"x":1,"y":2,"altura":700})", R"({"x":1,"y":2,"largura":0,"altura":700})",
                            R"({"x":1,"y":2,"largura":1200,"altura":-5})", R"({"x":1,"y":2,"largura":1e12,"altura":700})"}) {
    escrever(texto);
    EXPECT_FALSE(estudix::janela::ler_estado(arquivo())) << texto;
  }
  // Without the maximised flag (an older file): not maximised.
  escrever(R"({"x":1,"y":2,"largura":1200,"altura":700})");
  const auto lido = estudix::janela::ler_estado(arquivo());
  ASSERT_TRUE(lido);
  EXPECT_FALSE(lido->maximizada);
}

// The minimum is 1024x680. Past the right and bottom edges, x becomes 1400-1100 = 300 and y
// becomes 900-720 = 180. An area smaller than the minimum keeps 1024x680 at the area's origin.
// Oversized windows shrink to the area, and windows off to the left and top are clamped to it.
TEST(AjusteDaJanela, CabeNaAreaDoMonitorSemFicarMenorQueOMinimo) {
  const Retangulo monitor{0, 0, 1400, 900};
  const Retangulo segundo{1920, 0, 1280, 1024};
  struct Caso {
    const char* nome;
    Retangulo salvo;
    Retangulo area;
    Retangulo esperado;
  } casos[] = {
      {"cabe como está", {100, 50, 1100, 720}, monitor, {100, 50, 1100, 720}},
      {"pequena demais", {100, 50, 640, 480}, monitor, {100, 50, 1024, 680}},
      {"maior que o monitor", {-300, -200, 3000, 2000}, monitor, {0, 0, 1400, 900}},
      {"passando da borda direita e de baixo", {900, 600, 1100, 720}, monitor, {300, 180, 1100, 720}},
      {"fora, à esquerda e acima", {-5000, -40, 1100, 720}, monitor, {0, 0, 1100, 720}},
      {"no segundo monitor", {2000, 100, 1100, 720}, segundo, {2000, 100, 1100, 720}},
      {"monitor menor que o mínimo", {50, 50, 1100, 720}, {0, 0, 800, 600}, {0, 0, 1024, 680}},
  };
  for (const auto& caso : casos) {
    const auto r = ajustar_a_area(caso.salvo, caso.area, 1024, 680);
    EXPECT_EQ(r.x, caso.esperado.x) << caso.nome;
    EXPECT_EQ(r.y, caso.esperado.y) << caso.nome;
    EXPECT_EQ(r.largura, caso.esperado.largura) << caso.nome;
    EXPECT_EQ(r.altura, caso.esperado.altura) << caso.nome;
  }
}

}  // namespace
