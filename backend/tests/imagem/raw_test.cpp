/*
 * Checks how DNG files go through processar, gerarMiniatura, exportar and the other entry points.
 * A developable file is developed upright; one that cannot be developed falls back to its embedded
 * preview with a warning. One with neither, or with its sensor data cut, fails with raw_sem_imagem
 * and writes no file. gravarDng builds each case from the quadrant picture, an orientation and a
 * Dng mode, and the loose quadrant check lets the comparisons absorb demosaicing and automatic
 * brightening.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "fixtures.hpp"
#include "imagem.hpp"

namespace img = estudix::imagem;
using namespace fixtures;

namespace {

std::shared_ptr<const img::Marca> marcaInvisivel() {
  return img::Marca::dePreset({{"tipo", "texto"}, {"texto", "x"}, {"opacidade", 0}});
}

// Demosaicing blurs edges and LibRaw brightens automatically: compare the quadrants' centres loosely.
void esperarQuadrantesAproximados(const Imagem& f, int tolerancia) {
  const int w = f.largura, h = f.altura;
  // Samples a w/4 x h/4 square starting an eighth of a side into quadrant (qx,qy). For 600x400,
  // quadrant (1,0) is a 150x100 square at (375,50).
  const auto centro = [&](int qx, int qy) { return f.media(qx * w / 2 + w / 8, qy * h / 2 + h / 8, w / 4, h / 4); };
  EXPECT_TRUE(perto(centro(0, 0), {255, 0, 0}, tolerancia)) << texto(centro(0, 0));
  EXPECT_TRUE(perto(centro(1, 0), {0, 255, 0}, tolerancia)) << texto(centro(1, 0));
  EXPECT_TRUE(perto(centro(0, 1), {0, 0, 255}, tolerancia)) << texto(centro(0, 1));
  EXPECT_TRUE(perto(centro(1, 1), {255, 255, 255}, tolerancia)) << texto(centro(1, 1));
}

TEST(Raw, DngEhReveladoEmPe) {
  Pasta pasta;
  gravarDng(pasta / "IMG_1.DNG", quadrantes(600, 400), 6, Dng::revelavel);
  const auto r = img::processar(pasta / "IMG_1.DNG", *marcaInvisivel(), pasta / "saida");
  ASSERT_TRUE(r.ok()) << r.erro;
  // A developed RAW carries no warning; only the preview fallback sets aviso.
  EXPECT_TRUE(r.aviso.empty()) << r.aviso;
  EXPECT_EQ(r.saida, pasta / "saida" / "IMG_1.jpg");
  const Imagem saida = ler(r.saida);
  ASSERT_EQ(saida.largura, 600);
  ASSERT_EQ(saida.altura, 400);
  // Developed output gets 60 levels of slack, preview-based ones only 16, because only development
  // demosaics and brightens.
  esperarQuadrantesAproximados(saida, 60);
  EXPECT_EQ(orientacaoGravada(r.saida), 1);
  EXPECT_NE(exifGravado(r.saida).find("Sintetica"), std::string::npos);  // the camera model travels on
}

TEST(Raw, SemRevelacaoUsaAPreviaEAvisa) {
  Pasta pasta;
  gravarDng(pasta / "NOVA.DNG", quadrantes(600, 400), 6, Dng::so_previa);
  const auto r = img::processar(pasta / "NOVA.DNG", *marcaInvisivel(), pasta / "saida");
  ASSERT_TRUE(r.ok()) << r.erro;
  EXPECT_NE(r.aviso.find("prévia"), std::string::npos) << r.aviso;
  const Imagem saida = ler(r.saida);
  ASSERT_EQ(saida.largura, 600);  // the preview is stored sideways and turned upright
  ASSERT_EQ(saida.altura, 400);
  esperarQuadrantesAproximados(saida, 16);
}

TEST(Raw, SemRevelacaoNemPreviaEhErro) {
  Pasta pasta;
  gravarDng(pasta / "NADA.DNG", quadrantes(600, 400), 1, Dng::sem_nada);
  const auto r = img::processar(pasta / "NADA.DNG", *marcaInvisivel(), pasta / "saida");
  ASSERT_FALSE(r.ok());
  // On failure the kind must be raw_sem_imagem and the message must name RAW.
  EXPECT_EQ(*r.falha, img::Falha::raw_sem_imagem);
  EXPECT_NE(r.erro.find("RAW"), std::string::npos);
  // The failure leaves no output file behind.
  EXPECT_FALSE(std::filesystem::exists(pasta / "saida" / "NADA.jpg"));
}

TEST(Raw, MiniaturaDeImportacaoVemDaPreviaEmPe) {
  Pasta pasta;
  gravarDng(pasta / "IMG_2.DNG", quadrantes(1200, 800), 8, Dng::revelavel);
  const auto r = img::gerarMiniatura(pasta / "IMG_2.DNG", pasta / "mini" / "2.jpg");
  ASSERT_TRUE(r.ok()) << r.erro;
  const Imagem mini = ler(r.saida);
  // The thumbnail is 480x320: the longer side at 480, with the 3:2 ratio kept from 1200x800.
  EXPECT_EQ(mini.largura, 480);
  EXPECT_EQ(mini.altura, 320);
  esperarQuadrantesAproximados(mini, 16);
}

TEST(Exportacao, JpegCopiadoByteAByteERawRevelado) {
  Pasta pasta;
  gravarJpeg(pasta / "a.jpg", quadrantes(300, 200), 6);
  gravarDng(pasta / "b.dng", quadrantes(600, 400), 1, Dng::revelavel);
  const auto destino = pasta / "entrega";

  // A JPEG is exported unchanged, byte for byte, under its own name, and ja_existia stays false
  // the first time.
  const auto jpeg = img::exportar(pasta / "a.jpg", destino);
  ASSERT_TRUE(jpeg.ok()) << jpeg.erro;
  EXPECT_EQ(jpeg.saida, destino / "a.jpg");
  EXPECT_EQ(bytesDe(jpeg.saida), bytesDe(pasta / "a.jpg"));
  EXPECT_FALSE(jpeg.ja_existia);

  const auto raw = img::exportar(pasta / "b.dng", destino);
  ASSERT_TRUE(raw.ok()) << raw.erro;
  // A RAW is developed into a JPEG named after its stem.
  EXPECT_EQ(raw.saida, destino / "b.jpg");
  esperarQuadrantesAproximados(ler(raw.saida), 60);

  // Exporting again finds the same files there and writes nothing new.
  EXPECT_TRUE(img::exportar(pasta / "a.jpg", destino).ja_existia);
  EXPECT_TRUE(img::exportar(pasta / "b.dng", destino).ja_existia);
  // After the repeats the folder still holds exactly two entries, so nothing was written next to
  // the first exports.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(destino), {}), 2);
}

}  // namespace

// A stripped RAW (its sensor data cut off, only the tags left) used to become an even grey proof.
TEST(Raw, SemDadosDoSensorERecusadoComOMotivoEmTodoUso) {
  Pasta pasta;
  const auto arquivo = pasta / "VAZIO.DNG";
  gravarDng(arquivo, quadrantes(600, 400), 1, Dng::sem_dados);
  // All four entry points are called on the stripped file first, and their results are checked
  // afterwards.
  const std::vector<std::pair<const char*, img::Resultado>> usos = {
      {"processar", img::processar(arquivo, *marcaInvisivel(), pasta / "saida")},
      {"previas", img::gerarPrevias(arquivo, pasta / "p.jpg", pasta / "m.jpg", nullptr)},
      {"miniatura", img::gerarMiniatura(arquivo, pasta / "mini.jpg")},
      {"entrega", img::copiaJpegDeEntrega(arquivo, pasta / "entrega" / "VAZIO.jpg")},
  };
  for (const auto& [uso, r] : usos) {
    ASSERT_FALSE(r.ok()) << uso;
    EXPECT_EQ(*r.falha, img::Falha::raw_sem_imagem) << uso;
    EXPECT_NE(r.erro.find("não contém os dados da imagem"), std::string::npos) << uso << ": " << r.erro;
    // rfind at position 0 is a starts-with test: the message must begin with the file name and ":
    // ".
    EXPECT_EQ(img::mensagemComNome(r).rfind("VAZIO.DNG: ", 0), 0u) << img::mensagemComNome(r);
  }
  // None of the five paths given to the calls may exist afterwards.
  for (const char* escrito : {"saida/VAZIO.jpg", "p.jpg", "m.jpg", "mini.jpg", "entrega/VAZIO.jpg"})
    EXPECT_FALSE(fs::exists(pasta / escrito)) << escrito;
}
