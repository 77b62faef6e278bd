/*
 * Checks that photos stored under each of the eight EXIF orientations come out of processar and
 * gerarMiniatura turned upright, with the tag reset to 1 and the rest of EXIF kept. It also checks
 * that PNG, TIFF, WebP, 16-bit PNG, CMYK JPEG and transparent PNG inputs all come out as sRGB
 * JPEG. Each upright picture is a four-colour quadrant image: comoGravada stores it as a camera
 * would for a given orientation, and esperarQuadrantes samples the middle of each quadrant to
 * prove the pixels were turned back.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "fixtures.hpp"
#include "imagem.hpp"

namespace img = estudix::imagem;
using namespace fixtures;

namespace {

// A mark that draws nothing, to look at the photo itself.
std::shared_ptr<const img::Marca> marcaInvisivel() {
  return img::Marca::dePreset({{"tipo", "texto"}, {"texto", "x"}, {"opacidade", 0}});
}

// The four quadrant colours of an upright output, sampled away from the edges JPEG blurs.
void esperarQuadrantes(const Imagem& saida) {
  const int w = saida.largura, h = saida.altura;
  // lx and ly are a quarter side minus 4, and half of that is the sampled square. For 320x200 this
  // gives lx 76 and ly 46, so the first quadrant is sampled as a 38x23 square at (40,25).
  const int lx = w / 4 - 4, ly = h / 4 - 4;
  EXPECT_TRUE(perto(saida.media(w / 8, h / 8, lx / 2, ly / 2), {255, 0, 0}, 12)) << texto(saida.media(w / 8, h / 8, 4, 4));
  EXPECT_TRUE(perto(saida.media(w * 5 / 8, h / 8, lx / 2, ly / 2), {0, 255, 0}, 12));
  EXPECT_TRUE(perto(saida.media(w / 8, h * 5 / 8, lx / 2, ly / 2), {0, 0, 255}, 12));
  EXPECT_TRUE(perto(saida.media(w * 5 / 8, h * 5 / 8, lx / 2, ly / 2), {255, 255, 255}, 12));
}

// The parameter is the EXIF orientation the input is stored with.
class Orientacao : public ::testing::TestWithParam<int> {};

TEST_P(Orientacao, SaidaFicaEmPeComOrientacaoZerada) {
  const int orientacao = GetParam();
  Pasta pasta;
  const Imagem upright = quadrantes(320, 200);
  const auto entrada = pasta / "foto.jpg";
  gravarJpeg(entrada, comoGravada(upright, orientacao), orientacao);

  const auto r = img::processar(entrada, *marcaInvisivel(), pasta / "saida");
  ASSERT_TRUE(r.ok()) << r.erro;
  const Imagem saida = ler(r.saida);
  // The output is 320x200 whatever the orientation, because each stored layout is undone before
  // writing.
  ASSERT_EQ(saida.largura, 320);
  ASSERT_EQ(saida.altura, 200);
  esperarQuadrantes(saida);
  EXPECT_EQ(orientacaoGravada(r.saida), 1);  // EXIF kept, orientation reset
  // The marker text written into the input's EXIF must survive, which shows EXIF is carried over
  // and not dropped.
  EXPECT_NE(exifGravado(r.saida).find("Estudix Teste"), std::string::npos);

  const Imagem mini = ler(r.miniatura);
  EXPECT_EQ(mini.largura, 320);  // smaller than 480: kept as is
  esperarQuadrantes(mini);
}

// Range is half-open, so this runs orientations 1 to 8.
INSTANTIATE_TEST_SUITE_P(TodasAsOito, Orientacao, ::testing::Range(1, 9));

TEST(Miniatura, LadoMaiorDe480EmPeParaPaisagemERetrato) {
  Pasta pasta;
  struct Caso {
    int largura, altura, orientacao, esperadaL, esperadaA;
  };
  // Case sizes are the stored file's. 1800x1200 under orientation 6 is a portrait once turned,
  // hence 320x480. The longer side goes to 480 with the ratio kept: 1200*480/1800 = 320.
  for (const Caso c : {Caso{1800, 1200, 1, 480, 320}, Caso{1800, 1200, 6, 320, 480}, Caso{1000, 1500, 1, 320, 480}}) {
    const auto entrada = pasta / ("f" + std::to_string(c.largura) + "-" + std::to_string(c.orientacao) + ".jpg");
    // For orientations 5 to 8 the upright picture has its sides swapped, so that the stored file
    // has the case's width and height.
    const Imagem upright = quadrantes(c.orientacao >= 5 ? c.altura : c.largura, c.orientacao >= 5 ? c.largura : c.altura);
    gravarJpeg(entrada, comoGravada(upright, c.orientacao), c.orientacao);

    const auto processada = img::processar(entrada, *marcaInvisivel(), pasta / "saida");
    ASSERT_TRUE(processada.ok()) << processada.erro;
    const Imagem mini = ler(processada.miniatura);
    EXPECT_EQ(mini.largura, c.esperadaL);
    EXPECT_EQ(mini.altura, c.esperadaA);
    esperarQuadrantes(mini);

    // Import thumbnails (shrink-on-load) come out the same size and upright.
    const auto importada = img::gerarMiniatura(entrada, pasta / "importacao" / entrada.filename());
    ASSERT_TRUE(importada.ok()) << importada.erro;
    const Imagem mini2 = ler(importada.saida);
    EXPECT_EQ(mini2.largura, c.esperadaL);
    EXPECT_EQ(mini2.altura, c.esperadaA);
    esperarQuadrantes(mini2);
  }
}

TEST(Formatos, PngTiffEWebpSaemComoJpegEmSrgb) {
  Pasta pasta;
  const Imagem upright = quadrantes(320, 200);
  gravarPngComAlfa(pasta / "alfa.png", 320, 200, {255, 0, 0});
  const auto marca = marcaInvisivel();
  for (const std::string ext : {"png", "tif", "webp"}) {
    const auto entrada = pasta / ("foto-" + ext + "." + ext);
    gravarPorExtensao(entrada, upright);
    const auto r = img::processar(entrada, *marca, pasta / "saida");
    ASSERT_TRUE(r.ok()) << ext << ": " << r.erro;
    // The output keeps the input's stem, takes .jpg, and goes into the given folder.
    EXPECT_EQ(r.saida, pasta / "saida" / ("foto-" + ext + ".jpg"));
    esperarQuadrantes(ler(r.saida));
  }
  gravarPng16Bits(pasta / "16bits.png", upright);
  const auto png16 = img::processar(pasta / "16bits.png", *marca, pasta / "saida");
  ASSERT_TRUE(png16.ok()) << png16.erro;
  esperarQuadrantes(ler(png16.saida));

  // Pure RGB primaries are outside the CMYK gamut, so compare with libvips' own colour-managed reading of
  // the file (rendering intents differ by a few levels); an inverted or unmanaged conversion is far off.
  gravarJpegCmyk(pasta / "cmyk.jpg", upright);
  const auto cmyk = img::processar(pasta / "cmyk.jpg", *marca, pasta / "saida");
  ASSERT_TRUE(cmyk.ok()) << cmyk.erro;
  const Imagem obtida = ler(cmyk.saida), referencia = ler(pasta / "cmyk.jpg");
  for (const auto& [x, y] : {std::pair{20, 20}, std::pair{260, 20}, std::pair{20, 140}, std::pair{260, 140}})
    EXPECT_TRUE(perto(obtida.media(x, y, 40, 40), referencia.media(x, y, 40, 40), 20))
        << texto(obtida.media(x, y, 40, 40)) << " vs " << texto(referencia.media(x, y, 40, 40));
  // alfa.png is processed last into the same folder, and its output is then read by name.
  ASSERT_TRUE(img::processar(pasta / "alfa.png", *marca, pasta / "saida").ok());
  // Transparency becomes white: the JPEG has no alpha.
  const Imagem alfa = ler(pasta / "saida" / "alfa.jpg");
  // The corner must come out white and the centre red, so transparent pixels are flattened onto
  // white, not black.
  EXPECT_TRUE(perto(alfa.em(10, 10), {255, 255, 255}, 6)) << texto(alfa.em(10, 10));
  EXPECT_TRUE(perto(alfa.em(160, 100), {255, 0, 0}, 12)) << texto(alfa.em(160, 100));
}

}  // namespace
