// Phone photos (HEIF) and the JPEG copies of files a browser cannot show.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <vips/vips8>

#include "fixtures.hpp"
#include "imagem.hpp"

namespace img = estudix::imagem;
using namespace fixtures;

namespace {

// Samples a quarter-size block in the middle of each quadrant, so edges blurred by JPEG coding or
// scaling never reach the mean. For w = 320 the top-left block spans x 40..119 and the top-right
// block spans x 200..279, both well inside their 160-pixel halves.
void esperarQuadrantes(const Imagem& f, int tolerancia) {
  const int w = f.largura, h = f.altura;
  const auto centro = [&](int qx, int qy) { return f.media(qx * w / 2 + w / 8, qy * h / 2 + h / 8, w / 4, h / 4); };
  EXPECT_TRUE(perto(centro(0, 0), {255, 0, 0}, tolerancia)) << texto(centro(0, 0));
  EXPECT_TRUE(perto(centro(1, 0), {0, 255, 0}, tolerancia)) << texto(centro(1, 0));
  EXPECT_TRUE(perto(centro(0, 1), {0, 0, 255}, tolerancia)) << texto(centro(0, 1));
  EXPECT_TRUE(perto(centro(1, 1), {255, 255, 255}, tolerancia)) << texto(centro(1, 1));
}

// A HEIC as a phone's encoder makes it, from a JPEG with the given metadata.
fs::path gravarHeic(const Pasta& pasta, const std::string& nome, const std::map<std::string, std::string>& metadados) {
  // The metadata goes into the source JPEG before encoding, so whatever heif-enc carries over ends
  // up in the HEIC that the engine reads.
  const auto jpeg = pasta / (nome + "-fonte.jpg");
  gravarJpeg(jpeg, quadrantes(320, 240));
  if (!metadados.empty()) gravarMetadados(jpeg, metadados);
  const auto heic = pasta / (nome + ".heic");
  // Both paths are single-quoted for the shell and the tool's output is silenced. A nonzero exit
  // only fails the check here and still returns the path, so callers confirm the file with
  // fs::exists.
  const std::string comando = "heif-enc -q 92 -o '" + heic.string() + "' '" + jpeg.string() + "' >/dev/null 2>&1";
  EXPECT_EQ(std::system(comando.c_str()), 0) << "falta o heif-enc (libheif-examples)";
  // The source is removed so the folder holds only the HEIC, which the listing below expects as
  // its single file.
  fs::remove(jpeg);
  return heic;
}

}  // namespace

// One HEIC goes through listing, previews, processing and the delivery copy, and none of the three
// outputs may keep the GPS keys written into it.
TEST(Heif, ListadoPrevisProcessadoEEntregueComoJpeg) {
  Pasta pasta;
  const auto heic = gravarHeic(pasta, "IMG_4032", {{"Exif.GPSInfo.GPSLatitudeRef", "S"},
                                                   {"Exif.GPSInfo.GPSLatitude", "23/1 33/1 0/1"}});
  ASSERT_TRUE(fs::exists(heic));
  const auto listagem = img::listarPasta(pasta.caminho(), false);
  ASSERT_EQ(listagem.arquivos.size(), 1u);
  EXPECT_EQ(listagem.arquivos[0].extensao, "heic");
  EXPECT_FALSE(img::navegadorMostra(heic));

  // With a width of 160 the 320 x 240 source scales by half to 160 x 120, keeping its 4:3 shape.
  const auto previas = img::gerarPrevias(heic, pasta / "p.jpg", pasta / "m.jpg", nullptr, 160);
  ASSERT_TRUE(previas.ok()) << previas.erro;
  EXPECT_EQ(previas.largura, 160);
  EXPECT_EQ(previas.altura, 120);
  esperarQuadrantes(ler(previas.saida), 20);

  // An opacity of 0 leaves the pixels unmarked; this call only checks that processing accepts HEIF
  // and where the output goes.
  const auto marca = img::Marca::dePreset({{"tipo", "texto"}, {"texto", "x"}, {"opacidade", 0}});
  const auto saida = img::processar(heic, *marca, pasta / "saida");
  ASSERT_TRUE(saida.ok()) << saida.erro;
  // The output keeps the source's stem and is always named .jpg.
  EXPECT_EQ(saida.saida, pasta / "saida" / "IMG_4032.jpg");

  const auto entrega = img::copiaJpegDeEntrega(heic, pasta / "entrega" / "IMG_4032.jpg");
  ASSERT_TRUE(entrega.ok()) << entrega.erro;
  const Imagem copia = ler(entrega.saida);
  EXPECT_EQ(copia.largura, 320);
  EXPECT_EQ(copia.altura, 240);
  esperarQuadrantes(copia, 20);
  // Any key containing "GPS" in any output fails, naming the file and the key.
  for (const auto& arquivo : {previas.saida, saida.saida, entrega.saida})
    for (const auto& [chave, valor] : metadadosLidos(arquivo))
      EXPECT_EQ(chave.find("GPS"), std::string::npos) << arquivo.filename() << ": " << chave;
}

// HEIF turns a photo with its own rotation box, which the decoder applies; an EXIF orientation inside a HEIF
// is not for readers (phones write both). Applying it too would turn the photo a second time.
TEST(Heif, OrientacaoDoExifDentroDoHeifNaoGiraDeNovo) {
  Pasta pasta;
  const auto jpeg = pasta / "lado.jpg";
  // Stored sideways as 240 x 320 with orientation 6, then re-saved as HEIF by libvips.
  gravarJpeg(jpeg, comoGravada(quadrantes(320, 240), 6), 6);
  const auto heic = pasta / "lado.heic";
  vips::VImage::new_from_file(jpeg.c_str()).heifsave(heic.c_str());
  const auto r = img::gerarPrevias(heic, pasta / "p.jpg", pasta / "m.jpg", nullptr, 120);
  ASSERT_TRUE(r.ok()) << r.erro;
  EXPECT_EQ(r.largura, 120);  // as stored (240 x 320), as every HEIF viewer shows it
  EXPECT_EQ(r.altura, 160);
  // Orientation 1 in the output, so no viewer turns it again.
  EXPECT_EQ(orientacaoGravada(r.saida), 1);
}

TEST(Entrega, CopiaJpegDeTiffEmPeSemMexerNoOriginal) {
  Pasta pasta;
  const auto tiff = pasta / "scan.tif";
  gravarPorExtensao(tiff, quadrantes(300, 200));
  const auto antes = bytesDe(tiff);
  const auto r = img::copiaJpegDeEntrega(tiff, pasta / "entrega" / "scan.jpg");
  ASSERT_TRUE(r.ok()) << r.erro;
  EXPECT_EQ(r.saida, pasta / "entrega" / "scan.jpg");
  EXPECT_EQ(r.largura, 300);
  // This tolerance is tighter than the HEIF test's 20 because the TIFF source is lossless and
  // passes through only one JPEG encoding.
  esperarQuadrantes(ler(r.saida), 12);
  EXPECT_EQ(bytesDe(tiff), antes);

  // What the browser shows as it is, and what it does not.
  gravarJpeg(pasta / "a.jpg", quadrantes(20, 20));
  gravarPorExtensao(pasta / "b.png", quadrantes(20, 20));
  gravarPorExtensao(pasta / "c.webp", quadrantes(20, 20));
  // A DNG that LibRaw can develop still counts as something a browser cannot show.
  gravarDng(pasta / "d.dng", quadrantes(64, 48), 1, Dng::revelavel);
  for (const auto& [nome, mostra] : std::vector<std::pair<std::string, bool>>{
           {"a.jpg", true}, {"b.png", true}, {"c.webp", true}, {"scan.tif", false}, {"d.dng", false}})
    EXPECT_EQ(img::navegadorMostra(pasta / nome), mostra) << nome;

  // A missing source comes back as a failed result rather than an exception, and mensagemComNome
  // puts the file name in front of the reason.
  const auto faltando = img::copiaJpegDeEntrega(pasta / "sumiu.tif", pasta / "entrega" / "sumiu.jpg");
  EXPECT_FALSE(faltando.ok());
  EXPECT_EQ(img::mensagemComNome(faltando), "sumiu.tif: Arquivo não encontrado");
}
