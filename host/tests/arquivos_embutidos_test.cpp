/*
 * Tests ArquivosEmbutidos over Brotli entries compressed at test time. Each entry holds "conteúdo
 * de" plus its own path, so the served text shows which entry answered. The tests cover the lookup
 * fallbacks, the content type of the entry found, the case without a start page, and decompression
 * of corrupt and large input.
 */
#include "arquivos/arquivos_embutidos.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <deque>
#include <vector>

using namespace estudix::arquivos;

namespace {

// Sizes the buffer by the encoder's worst-case bound and compresses at quality 5. It then trims to
// the length the encoder wrote back through tamanho.
std::string comprimir(const std::string& texto) {
  std::string saida(BrotliEncoderMaxCompressedSize(texto.size()) + 16, '\0');
  size_t tamanho = saida.size();
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, texto.size(),
                        reinterpret_cast<const uint8_t*>(texto.data()), &tamanho,
                        reinterpret_cast<uint8_t*>(saida.data()));
  saida.resize(tamanho);
  return saida;
}

class ArquivosEmbutidosTest : public testing::Test {
 protected:
  ArquivosEmbutidosTest() {
    for (const auto* caminho : {"/index.html", "/sobre.html", "/ajuda/index.html", "/ajuda", "/assets/app-1.js",
                                "/assets/app-1.css", "/icone.svg", "/FUNDO_LOGIN.jpg", "/logo.png", "/dados.bin"}) {
      conteudos_.push_back(comprimir(std::string("conteúdo de ") + caminho));
      entradas_.push_back({caminho, conteudos_.back()});
    }
  }
  std::deque<std::string> conteudos_;  // stable addresses for the views in entradas_
  std::vector<EntradaEmbutida> entradas_;
};

// Comparing both the chosen path and the decompressed text confirms the bytes came from that
// entry. "/ajuda/", unknown routes and missing assets all land on /index.html.
TEST_F(ArquivosEmbutidosTest, LooksUpThePathThenHtmlThenIndexThenTheStartPage) {
  const ArquivosEmbutidos arquivos(entradas_);
  const std::vector<std::pair<std::string, std::string>> casos{
      {"/assets/app-1.js", "/assets/app-1.js"},
      {"/sobre", "/sobre.html"},
      {"/ajuda", "/ajuda"},  // the path itself wins over "/ajuda/index.html"
      {"/ajuda/", "/index.html"},
      {"/ensaios/42", "/index.html"},
      {"/assets/falta.js", "/index.html"},  // a missing script gets the start page, not an error
      {"/", "/index.html"},
  };
  for (const auto& [pedido, esperado] : casos) {
    const auto servido = arquivos.servir(pedido);
    ASSERT_TRUE(servido) << pedido;
    EXPECT_EQ(servido->caminho, esperado) << pedido;
    EXPECT_EQ(servido->conteudo, "conteúdo de " + esperado) << pedido;
  }
}

// The type follows the entry actually served, so a fallback gives text/html. tipo_de_conteudo
// ignores case in the extension and looks only at the last path segment.
TEST_F(ArquivosEmbutidosTest, AnswersTheContentTypeOfTheEntryFound) {
  const ArquivosEmbutidos arquivos(entradas_);
  const std::vector<std::pair<std::string, std::string>> casos{
      {"/ensaios/42", "text/html"},         {"/assets/app-1.js", "text/javascript"},
      {"/assets/app-1.css", "text/css"},    {"/icone.svg", "image/svg+xml"},
      {"/FUNDO_LOGIN.jpg", "image/jpeg"},   {"/logo.png", "image/png"},
      {"/dados.bin", "application/octet-stream"}, {"/assets/falta.js", "text/html"},
  };
  for (const auto& [pedido, tipo] : casos) EXPECT_EQ(arquivos.servir(pedido)->tipo, tipo) << pedido;
  EXPECT_EQ(tipo_de_conteudo("/a/foto.JPEG"), "image/jpeg");
  EXPECT_EQ(tipo_de_conteudo("/pasta.js/arquivo"), "application/octet-stream");
}

// With no /index.html entry the fallback has nothing to serve, so servir returns an empty result.
TEST(ArquivosEmbutidos, WithoutAStartPageAnUnknownPathHasNoAnswer) {
  const std::string dados = comprimir("x");
  const std::vector<EntradaEmbutida> entradas{{"/a.js", dados}};
  const ArquivosEmbutidos arquivos(entradas);
  EXPECT_FALSE(arquivos.servir("/b"));
}

// Bytes that are not Brotli throw instead of returning garbage. A 300000-byte round trip checks
// that a large output comes back whole.
TEST(ArquivosEmbutidos, ACorruptEntryIsAnErrorNotGarbage) {
  EXPECT_THROW(descomprimir_brotli("isto não é brotli"), std::runtime_error);
  const std::string grande(300000, 'a');
  EXPECT_EQ(descomprimir_brotli(comprimir(grande)), grande);
}

}  // namespace
