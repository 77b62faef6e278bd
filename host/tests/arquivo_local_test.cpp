/*
 * Tests ler_imagem_local and tipo_de_imagem. SetUp builds a temp tree per process. The folder from
 * pasta_permitida holds a nested JPEG, a database file and a symbolic link out; beside it sit a
 * JPEG and a sibling folder. Requests are absolute paths with a leading slash, raw or
 * percent-encoded. Refusals are checked by the status ArquivoRecusado carries.
 */
#include "ativos/arquivo_local.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace estudix::ativos;
namespace fs = std::filesystem;

namespace {

// Begins with bytes tipo_de_imagem recognises as JPEG; the rest is filler.
const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "resto";

class ArquivoLocalTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps concurrent runs apart, and remove_all clears leftovers before building.
    raiz_ = fs::temp_directory_path() / ("estudix-ativos-" + std::to_string(::getpid()));
    fs::remove_all(raiz_);
    pasta_ = pasta_permitida(raiz_);
    fs::create_directories(pasta_ / "ensaios" / "7" / "miniaturas");
    escrever(pasta_ / "ensaios" / "7" / "miniaturas" / "foto 1.jpg", kJpeg);
    escrever(pasta_ / "estudix.db", "SQLite format 3");
    escrever(raiz_ / "fora.jpg", kJpeg);
    fs::create_directories(raiz_ / "EstudixOutro");
    escrever(raiz_ / "EstudixOutro" / "x.jpg", kJpeg);
    fs::create_symlink(raiz_ / "fora.jpg", pasta_ / "atalho.jpg");
  }
  void TearDown() override { fs::remove_all(raiz_); }

  static void escrever(const fs::path& caminho, const std::string& conteudo) {
    std::ofstream(caminho, std::ios::binary) << conteudo;
  }
  std::string pedido(const fs::path& caminho) const { return "/" + caminho.string(); }

  fs::path raiz_;
  fs::path pasta_;
};

TEST_F(ArquivoLocalTest, ServesAnImageAnyDepthBelowTheDataFolder) {
  const auto foto = pasta_ / "ensaios" / "7" / "miniaturas" / "foto 1.jpg";
  std::string codificado;
  // Escapes every slash and space, so the same file is requested both fully encoded and raw.
  for (char c : foto.string()) codificado += c == '/' ? std::string("%2F") : c == ' ' ? std::string("%20") : std::string(1, c);
  for (const auto& caminho : {"/" + codificado, pedido(foto)}) {
    const auto imagem = ler_imagem_local(caminho, pasta_);
    EXPECT_EQ(imagem.tipo, "image/jpeg");
    EXPECT_EQ(imagem.conteudo, kJpeg);
  }
}

// Outside the folder gives 403: directly, through "..", raw or encoded, through the link, or in
// the sibling. Non-image content gives 415, and a missing file or a directory gives 404.
TEST_F(ArquivoLocalTest, RefusesWhatIsNotAnImageInsideTheFolderOrIsOutsideIt) {
  const std::vector<std::pair<std::string, int>> casos{
      {pedido(raiz_ / "fora.jpg"), 403},
      {pedido(pasta_ / ".." / "fora.jpg"), 403},
      {"/" + pasta_.string() + "%2F..%2Ffora.jpg", 403},
      {pedido(pasta_ / "atalho.jpg"), 403},  // a symbolic link pointing outside
      {pedido(raiz_ / "EstudixOutro" / "x.jpg"), 403},  // a sibling sharing the prefix
      {pedido(pasta_ / "estudix.db"), 415},  // the database is inside, but not an image
      {pedido(pasta_ / "falta.jpg"), 404},
      {pedido(pasta_ / "ensaios"), 404},
  };
  for (const auto& [caminho, status] : casos) {
    try {
      ler_imagem_local(caminho, pasta_);
      ADD_FAILURE() << "servido: " << caminho;
    } catch (const ArquivoRecusado& recusa) {
      EXPECT_EQ(recusa.status(), status) << caminho;
    }
  }
}

// A BOM and leading blanks still allow SVG. HTML, a RIFF that is not WEBP, and empty input give an
// empty type.
TEST(TipoDeImagem, RecognisesTheFiveFormatsByContentOnly) {
  const std::vector<std::pair<std::string, std::string>> casos{
      {kJpeg, "image/jpeg"},
      {std::string("\x89PNG\r\n\x1A\n", 8) + "IHDR", "image/png"},
      {"GIF89a....", "image/gif"},
      {std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), "image/webp"},
      {"\xEF\xBB\xBF  <?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\"/>", "image/svg+xml"},
      {"<html><body>não</body></html>", ""},
      {std::string("RIFF\x10\0\0\0WAVEfmt ", 16), ""},
      {"", ""},
  };
  for (const auto& [inicio, tipo] : casos) EXPECT_EQ(tipo_de_imagem(inicio), tipo) << inicio;
}

}  // namespace
