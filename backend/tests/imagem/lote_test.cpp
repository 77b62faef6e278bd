/*
 * Tests batch processing. A broken, missing or oversized input yields a result with a Falha and a
 * readable reason, while the rest of the batch still completes and leaves only finished files
 * behind. Outputs never overwrite an existing file: a name clash gets a numbered suffix, and
 * reprocessing the same photo is recognised instead of copied again. ControleLote is exercised for
 * stopping between files, for two workers keeping results in input order, and for a configurable
 * pixel limit through Opcoes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <nlohmann/json.hpp>

#include "fixtures.hpp"
#include "imagem.hpp"

namespace img = estudix::imagem;
using namespace fixtures;

namespace {

// Builds a new text mark on each call. Callers that write `*marca()` rely on the temporary living
// until the end of the full expression.
std::shared_ptr<const img::Marca> marca() {
  return img::Marca::dePreset({{"tipo", "texto"}, {"texto", "Estúdio"}, {"posicao", "centro"}});
}

// A valid JPEG whose header claims 60000 x 60000 pixels: refused before any decoding.
void gravarBomba(const fs::path& destino) {
  auto bytes = jpegEmMemoria(lisa(64, 64, {9, 9, 9}));
  // Finds the first SOF0 marker (FF C0). After the marker come two length bytes and one precision
  // byte, then height at i+5..i+6 and width at i+7..i+8, both big-endian. The loop bound keeps i +
  // 8 inside the buffer. 60000 x 60000 is 3.6 billion pixels, the "3600 megapixels" expected
  // below.
  for (std::size_t i = 2; i + 8 < bytes.size(); ++i)
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
      bytes[i + 5] = bytes[i + 7] = 0xEA;  // 0xEA60 = 60000
      bytes[i + 6] = bytes[i + 8] = 0x60;
      break;
    }
  std::ofstream(destino, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::vector<std::string> nomesEm(const fs::path& pasta) {
  std::vector<std::string> nomes;
  // Paths are relative to `pasta` and include the folders themselves (such as "miniaturas"). They
  // are sorted so the comparison doesn't depend on directory order.
  for (const auto& e : fs::recursive_directory_iterator(pasta)) nomes.push_back(fs::relative(e.path(), pasta).string());
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

TEST(Lote, ArquivosRuinsDaoMotivoEORestoConclui) {
  Pasta pasta;
  gravarJpeg(pasta / "boa1.jpg", quadrantes(400, 300));
  gravarJpeg(pasta / "cortada.jpg", quadrantes(400, 300));
  truncar(pasta / "cortada.jpg", 0.5);
  gravarPorExtensao(pasta / "cortada.png", quadrantes(400, 300));
  truncar(pasta / "cortada.png", 0.5);
  gravarTexto(pasta / "vazia.jpg", "");
  gravarTexto(pasta / "texto.jpg", "isto não é uma foto");
  gravarBomba(pasta / "bomba.jpg");
  gravarPorExtensao(pasta / "boa2.png", quadrantes(400, 300));

  const std::vector<fs::path> entrada = {pasta / "boa1.jpg", pasta / "cortada.jpg", pasta / "cortada.png",
                                         pasta / "vazia.jpg", pasta / "texto.jpg", pasta / "sumiu.jpg",
                                         pasta / "bomba.jpg", pasta / "boa2.png"};
  // The batch returns one result per input, in input order, including the missing sumiu.jpg.
  const auto resultados = img::processarLote(entrada, *marca(), pasta / "saida");
  ASSERT_EQ(resultados.size(), entrada.size());

  struct Esperado {
    bool ok;
    img::Falha falha;
    const char* trecho;
  };
  const std::vector<Esperado> esperados = {
      {true, {}, ""},
      {false, img::Falha::truncado, "truncado"},
      {false, img::Falha::truncado, "truncado"},
      {false, img::Falha::vazio, "vazio"},
      {false, img::Falha::nao_imagem, "não é uma imagem"},
      {false, img::Falha::nao_encontrado, "não encontrado"},
      {false, img::Falha::grande_demais, "grande demais (3600 megapixels"},
      {true, {}, ""},
  };
  for (std::size_t i = 0; i < entrada.size(); ++i) {
    const auto& r = resultados[i];
    EXPECT_EQ(r.arquivo, entrada[i]);
    EXPECT_EQ(r.ok(), esperados[i].ok) << entrada[i] << ": " << r.erro;
    // falha is optional, so its kind and the reason text are checked only when a Falha is set.
    if (!esperados[i].ok && r.falha) {
      EXPECT_EQ(*r.falha, esperados[i].falha) << entrada[i] << ": " << r.erro;
      EXPECT_NE(r.erro.find(esperados[i].trecho), std::string::npos) << r.erro;
    }
  }
  // Only complete outputs: no temporary or half-written file of the failed ones.
  EXPECT_EQ(nomesEm(pasta / "saida"),
            (std::vector<std::string>{"boa1.jpg", "boa2.jpg", "miniaturas", "miniaturas/boa1.jpg", "miniaturas/boa2.jpg"}));
}

TEST(Lote, SaidaNuncaSobrescreveOutroArquivo) {
  Pasta pasta;
  const auto saida = pasta / "saida";
  fs::create_directories(saida);
  gravarTexto(saida / "IMG_7.jpg", "trabalho anterior do fotógrafo");
  gravarJpeg(pasta / "IMG_7.jpg", quadrantes(400, 300));
  gravarDng(pasta / "IMG_7.dng", quadrantes(400, 300), 1, Dng::revelavel);  // RAW + JPEG of the same shot

  const auto m = marca();
  const auto jpeg = img::processar(pasta / "IMG_7.jpg", *m, saida);
  const auto raw = img::processar(pasta / "IMG_7.dng", *m, saida);
  ASSERT_TRUE(jpeg.ok() && raw.ok()) << jpeg.erro << raw.erro;
  // The earlier IMG_7.jpg takes the plain name, so the JPEG gets "(2)". The DNG of the same shot
  // also becomes IMG_7.jpg and so gets "(3)", and its thumbnail shares that name.
  EXPECT_EQ(jpeg.saida, saida / "IMG_7 (2).jpg");
  EXPECT_EQ(raw.saida, saida / "IMG_7 (3).jpg");
  EXPECT_EQ(raw.miniatura, saida / "miniaturas" / "IMG_7 (3).jpg");
  std::ifstream anterior(saida / "IMG_7.jpg");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(anterior), {}), "trabalho anterior do fotógrafo");

  // The same photo again is recognised, not duplicated.
  const auto deNovo = img::processar(pasta / "IMG_7.jpg", *m, saida);
  EXPECT_TRUE(deNovo.ja_existia);
  EXPECT_EQ(deNovo.saida, saida / "IMG_7 (2).jpg");
}

TEST(Lote, PararEntreArquivos) {
  Pasta pasta;
  std::vector<fs::path> entrada;
  for (int i = 0; i < 6; ++i) {
    entrada.push_back(pasta / ("f" + std::to_string(i) + ".jpg"));
    gravarJpeg(entrada.back(), quadrantes(200, 100));
  }
  std::atomic<bool> parar{false};
  img::ControleLote controle;
  // A single worker makes the order deterministic. aoConcluir runs after each finished file, and
  // setting `parar` after the second stops the batch before f2 starts. The results then hold only
  // the two finished files.
  controle.trabalhadores = 1;
  controle.parar = &parar;
  int avisados = 0;
  controle.aoConcluir = [&](const img::Resultado&) {
    if (++avisados == 2) parar = true;
  };
  const auto resultados = img::processarLote(entrada, *marca(), pasta / "saida", controle);
  ASSERT_EQ(resultados.size(), 2u);
  EXPECT_EQ(resultados[0].arquivo, entrada[0]);
  EXPECT_EQ(resultados[1].arquivo, entrada[1]);
  EXPECT_FALSE(fs::exists(pasta / "saida" / "f2.jpg"));
}

TEST(Lote, DoisTrabalhadoresProcessamTudoNaOrdemDeEntrada) {
  Pasta pasta;
  std::vector<fs::path> entrada;
  for (int i = 0; i < 8; ++i) {
    entrada.push_back(pasta / ("f" + std::to_string(i) + ".jpg"));
    // Each input has its own width (300, 310, …), so the width of an output identifies which input
    // produced it. This proves results follow input order rather than completion order across the
    // two workers.
    gravarJpeg(entrada.back(), quadrantes(300 + i * 10, 200));
  }
  img::ControleLote controle;
  controle.trabalhadores = 2;
  const auto resultados = img::processarLote(entrada, *marca(), pasta / "saida", controle);
  ASSERT_EQ(resultados.size(), entrada.size());
  for (std::size_t i = 0; i < entrada.size(); ++i) {
    EXPECT_TRUE(resultados[i].ok()) << resultados[i].erro;
    EXPECT_EQ(resultados[i].arquivo, entrada[i]);
    EXPECT_EQ(ler(resultados[i].saida).largura, 300 + static_cast<int>(i) * 10);
  }
}

TEST(Lote, LimiteDePixelsConfiguravel) {
  Pasta pasta;
  gravarJpeg(pasta / "a.jpg", quadrantes(400, 300));
  img::Opcoes opcoes;
  // 400 x 300 is 120,000 pixels, over the 100,000 limit, so the file is refused as grande_demais.
  opcoes.limite_pixels = 100'000;
  const auto r = img::processar(pasta / "a.jpg", *marca(), pasta / "saida", opcoes);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(*r.falha, img::Falha::grande_demais);
}

}  // namespace
