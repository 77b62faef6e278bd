// What outputs say about a photo (read back with the metadata library), and colours marked only in EXIF.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "fixtures.hpp"
#include "imagem.hpp"

namespace img = estudix::imagem;
using namespace fixtures;

namespace {

// Returns a text mark at opacity 0, so each call to processar below still goes through marking
// while the colour checks see only the photo's own pixels.
std::shared_ptr<const img::Marca> marcaInvisivel() {
  return img::Marca::dePreset({{"tipo", "texto"}, {"texto", "x"}, {"opacidade", 0}});
}

// A phone or camera photo taken at a family's home: where, whose camera, and the studio's rights.
const std::map<std::string, std::string> kPessoais = {
    {"Exif.GPSInfo.GPSLatitudeRef", "S"},
    {"Exif.GPSInfo.GPSLatitude", "23/1 33/1 0/1"},
    {"Exif.GPSInfo.GPSLongitudeRef", "W"},
    {"Exif.GPSInfo.GPSLongitude", "46/1 38/1 0/1"},
    {"Exif.Photo.BodySerialNumber", "SN-0042917"},
    {"Exif.Photo.CameraOwnerName", "Fulano Dono"},
    {"Exif.Photo.MakerNote", "1 2 3 4 5 6 7 8"},
    {"Exif.Photo.LensSerialNumber", "LS-77"},
    {"Exif.Image.Model", "Camera X"},
    {"Exif.Photo.ExposureTime", "1/200"},
    {"Exif.Photo.DateTimeOriginal", "2026:03:07 10:20:30"},
    {"Exif.Image.Copyright", "© Estúdio Luz"},
    {"Xmp.exif.GPSLatitude", "23,33.0S"},
    {"Xmp.aux.SerialNumber", "SN-0042917"},
    {"Iptc.Application2.City", "São Paulo"},
};

// Matches a fragment anywhere in the key, so one fragment covers every source: "Serial" catches
// the body and lens serials and the XMP one, and "GPS" catches both the EXIF and the XMP
// positions. An empty map gives false.
bool temChaveCom(const std::map<std::string, std::string>& lidos, const std::string& trecho) {
  for (const auto& [chave, valor] : lidos)
    if (chave.find(trecho) != std::string::npos) return true;
  return false;
}

void esperarSemDadosPessoais(const fs::path& arquivo) {
  const auto lidos = metadadosLidos(arquivo);
  // These fragments cover every personal key in kPessoais; the camera model, exposure, date and
  // rights do not match any of them, so they may stay.
  for (const char* proibido : {"GPS", "Serial", "Owner", "MakerNote", "City"})
    EXPECT_FALSE(temChaveCom(lidos, proibido)) << arquivo.filename() << " ainda tem " << proibido;
  // Orientation may be missing. When present it must read 1, because the pixels are written
  // already turned upright.
  if (lidos.count("Exif.Image.Orientation")) EXPECT_EQ(lidos.at("Exif.Image.Orientation"), "1") << arquivo;
}

// The rights statement, read in the three places viewers look.
void esperarDireitos(const fs::path& arquivo, const std::string& direitos) {
  const auto lidos = metadadosLidos(arquivo);
  // A missing key reads as empty text, so an absent statement fails as a readable comparison
  // instead of throwing from at().
  EXPECT_EQ(lidos.count("Exif.Image.Copyright") ? lidos.at("Exif.Image.Copyright") : "", direitos) << arquivo;
  // XMP only has to contain the text, because its stored value carries a language prefix (the
  // inputs below use lang=x-default). A missing key maps to npos and fails.
  EXPECT_NE(lidos.count("Xmp.dc.rights") ? lidos.at("Xmp.dc.rights").find(direitos) : std::string::npos,
            std::string::npos)
      << arquivo;
  // IPTC must equal the statement exactly, like EXIF, so the prefix seen in XMP must not leak
  // here.
  EXPECT_EQ(lidos.count("Iptc.Application2.Copyright") ? lidos.at("Iptc.Application2.Copyright") : "", direitos)
      << arquivo;
}

}  // namespace

TEST(Metadados, ProvasMiniaturasESaidasNaoLevamLocalNemDonoENemSerial) {
  Pasta pasta;
  const auto original = pasta / "IMG_0001.jpg";
  // Written with orientation 6, so every output has a tag other than 1 to reset.
  gravarJpeg(original, quadrantes(600, 400), 6);
  gravarMetadados(original, kPessoais);
  // The original's bytes are taken before any call, so the last check can prove that none of the
  // three producers writes to it.
  const auto antes = bytesDe(original);

  const auto previas = img::gerarPrevias(original, pasta / "p.jpg", pasta / "m.jpg", nullptr, 300);
  ASSERT_TRUE(previas.ok()) << previas.erro;
  const auto saida = img::processar(original, *marcaInvisivel(), pasta / "saida");
  ASSERT_TRUE(saida.ok()) << saida.erro;
  const auto mini = img::gerarMiniatura(original, pasta / "mi.jpg");
  ASSERT_TRUE(mini.ok()) << mini.erro;

  // These are the paths the results report, not the names requested, so all five files actually
  // written are checked: proof, its thumbnail, full output, its thumbnail and the import
  // thumbnail.
  for (const auto& arquivo : {previas.saida, previas.miniatura, saida.saida, saida.miniatura, mini.saida})
    esperarSemDadosPessoais(arquivo);
  // The proof keeps the date taken and the rights; the full-size output also what describes the shot.
  const auto prova = metadadosLidos(previas.saida);
  EXPECT_EQ(prova.at("Exif.Photo.DateTimeOriginal"), "2026:03:07 10:20:30");
  // The proof drops the camera model, but the full-size output keeps it, so the two outputs use
  // different keep lists.
  EXPECT_FALSE(prova.count("Exif.Image.Model"));
  esperarDireitos(previas.saida, "© Estúdio Luz");
  const auto completa = metadadosLidos(saida.saida);
  EXPECT_EQ(completa.at("Exif.Image.Model"), "Camera X");
  EXPECT_EQ(completa.at("Exif.Photo.ExposureTime"), "1/200");
  esperarDireitos(saida.saida, "© Estúdio Luz");

  EXPECT_EQ(bytesDe(original), antes);  // the photographer's file is never written
}

TEST(Metadados, RemoverLocalizacaoDesmarcadoMantemSoOGpsNaSaida) {
  Pasta pasta;
  const auto original = pasta / "a.jpg";
  gravarJpeg(original, quadrantes(200, 100));
  gravarMetadados(original, kPessoais);
  img::Opcoes opcoes;
  // With location removal turned off, only GPS may survive in the full output. Serials, owner and
  // maker note still go.
  opcoes.remover_localizacao = false;
  const auto r = img::processar(original, *marcaInvisivel(), pasta / "saida", opcoes);
  ASSERT_TRUE(r.ok()) << r.erro;
  const auto lidos = metadadosLidos(r.saida);
  EXPECT_EQ(lidos.at("Exif.GPSInfo.GPSLatitudeRef"), "S");
  for (const char* proibido : {"Serial", "Owner", "MakerNote"}) EXPECT_FALSE(temChaveCom(lidos, proibido)) << proibido;
  // The thumbnail is still held to the full check, GPS included, so the option reaches the main
  // output only.
  esperarSemDadosPessoais(r.miniatura);
}

TEST(Metadados, DireitosDeQualquerOrigemSaemIguaisNosTresLugares) {
  struct Caso {
    const char* nome;
    std::map<std::string, std::string> fonte;
    std::string direitos;
  };
  // The XMP input carries a language prefix that the expected text lacks, so the rights must be
  // read without it before they are copied to EXIF and IPTC.
  const std::vector<Caso> casos = {
      {"so_exif", {{"Exif.Image.Copyright", "Estúdio Luz"}}, "Estúdio Luz"},
      {"so_xmp", {{"Xmp.dc.rights", "lang=x-default © Ana Fotos"}}, "© Ana Fotos"},
      {"so_iptc", {{"Iptc.Application2.Copyright", "Foto Sol"}}, "Foto Sol"},
      // Editing software keeps XMP current: it wins over an older in-camera EXIF statement.
      {"divergentes", {{"Exif.Image.Copyright", "Antigo"}, {"Xmp.dc.rights", "lang=x-default Novo"}}, "Novo"},
  };
  Pasta pasta;
  // All cases share one folder; each file name starts with the case name to keep them apart.
  for (const auto& caso : casos) {
    const auto original = pasta / (std::string(caso.nome) + ".jpg");
    gravarJpeg(original, quadrantes(120, 80));
    gravarMetadados(original, caso.fonte);
    const auto r = img::gerarPrevias(original, pasta / (std::string(caso.nome) + "-p.jpg"),
                                     pasta / (std::string(caso.nome) + "-m.jpg"), nullptr, 100);
    ASSERT_TRUE(r.ok()) << caso.nome << ": " << r.erro;
    // The trace starts after the assert, which prints the case name itself; it labels the three
    // rights checks.
    SCOPED_TRACE(caso.nome);
    esperarDireitos(r.saida, caso.direitos);
  }
}

// Adobe RGB marked only in EXIF (ColorSpace Uncalibrated + "R03", no profile) against the same pixels with the
// profile embedded, both against ImageMagick's colour-managed conversion, patch by patch.
TEST(Cor, AdobeRgbMarcadoSoNoExifSaiComoUmaConversaoGerenciada) {
  const fs::path icc = "/usr/share/color/icc";
  // Both tools are hard requirements: a missing converter or profile fails the test instead of
  // skipping it.
  ASSERT_TRUE(fs::exists("/usr/bin/convert")) << "falta o ImageMagick";
  ASSERT_TRUE(fs::exists(icc / "compatibleWithAdobeRGB1998.icc")) << "falta o icc-profiles-free";
  const std::vector<Rgb> amostras = {{0, 254, 0},     {191, 126, 94}, {254, 0, 0},   {0, 0, 254},
                                     {128, 128, 128}, {254, 254, 0},  {40, 80, 160}, {230, 200, 180}};
  // Each sample becomes a 64-pixel square patch, laid side by side, so 8 samples give a 512x64
  // chart.
  constexpr int kLado = 64;
  Imagem carta = lisa(kLado * static_cast<int>(amostras.size()), kLado, {0, 0, 0});
  for (int i = 0; i < static_cast<int>(amostras.size()); ++i)
    for (int y = 0; y < kLado; ++y)
      for (int x = 0; x < kLado; ++x) {
        // Byte offset of pixel (i*64+x, y) in interleaved RGB. For example, patch 2 at x 0, y 1
        // gives (1*512+128)*3 = 1920.
        auto* p = carta.pixels.data() + (static_cast<std::size_t>(y) * carta.largura + i * kLado + x) * 3;
        p[0] = amostras[i].r, p[1] = amostras[i].g, p[2] = amostras[i].b;
      }
  Pasta pasta;
  gravarPorExtensao(pasta / "carta.png", carta);
  const auto executar = [](const std::string& comando) { ASSERT_EQ(std::system(comando.c_str()), 0) << comando; };
  // Paths are wrapped in single quotes for the shell; the profile paths are not.
  const std::string q = "'";
  // The first -profile assigns sRGB to the untagged chart, and the second converts it to the Adobe
  // RGB compatible profile, which is embedded in adobe_icc.jpg.
  executar("/usr/bin/convert " + q + (pasta / "carta.png").string() + q + " -profile " + (icc / "sRGB.icc").string() +
           " -profile " + (icc / "compatibleWithAdobeRGB1998.icc").string() + " -quality 98 " + q +
           (pasta / "adobe_icc.jpg").string() + q);
  // The reference is ImageMagick converting that JPEG back to sRGB through its embedded profile.
  executar("/usr/bin/convert " + q + (pasta / "adobe_icc.jpg").string() + q + " -profile " +
           (icc / "sRGB.icc").string() + " " + q + (pasta / "referencia.png").string() + q);
  // adobe_exif.jpg has the very same pixels, but its profile is removed, so only the EXIF tags say
  // Adobe RGB.
  fs::copy_file(pasta / "adobe_icc.jpg", pasta / "adobe_exif.jpg");
  removerPerfilIcc(pasta / "adobe_exif.jpg");
  gravarMetadados(pasta / "adobe_exif.jpg",
                  {{"Exif.Photo.ColorSpace", "65535"}, {"Exif.Iop.InteroperabilityIndex", "R03"}});

  const Imagem referencia = ler(pasta / "referencia.png");
  for (const char* nome : {"adobe_exif.jpg", "adobe_icc.jpg"}) {
    SCOPED_TRACE(nome);
    // Both inputs are written to the same output folder; each result is read back before the next
    // one is produced.
    const auto r = img::processar(pasta / nome, *marcaInvisivel(), pasta / "saida");
    ASSERT_TRUE(r.ok()) << r.erro;
    const Imagem saida = ler(r.saida);
    for (int i = 0; i < static_cast<int>(amostras.size()); ++i) {
      // Averages a 32x32 square that starts 16 pixels into each 64-pixel patch, away from the
      // borders JPEG blurs, and allows 3 levels of difference.
      const Rgb obtido = saida.media(i * kLado + 16, 16, 32, 32);
      const Rgb esperado = referencia.media(i * kLado + 16, 16, 32, 32);
      EXPECT_TRUE(perto(obtido, esperado, 3)) << "amostra " << i << ": " << texto(obtido) << " ≠ " << texto(esperado);
    }
    // The output is sRGB and says so; nothing is left that would make a viewer apply Adobe RGB again.
    const auto lidos = metadadosLidos(r.saida);
    // Both inputs must come out tagged as sRGB, with the Adobe interoperability marker gone.
    EXPECT_EQ(lidos.at("Exif.Photo.ColorSpace"), "1");
    EXPECT_FALSE(lidos.count("Exif.Iop.InteroperabilityIndex"));
  }
}
