/*
 * Tests scripted dialog answers. proxima_escolha_de_teste reads one JSON line per dialog from a
 * file and rewrites the file with the lines left. resposta_do_seletor shapes a choice into the
 * page's answer for single or multiple dialogs. arquivo_com and conteudo_de write and read the
 * test file in binary.
 */
#include "servicos/dialogos_de_teste.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace estudix::servicos;
using json = nlohmann::json;

namespace {

// The name joins the run's random seed and the current test's name, so tests do not share files.
std::filesystem::path arquivo_com(const std::string& conteudo) {
  const auto caminho = std::filesystem::temp_directory_path() /
                       ("dialogos-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::ofstream(caminho, std::ios::binary) << conteudo;
  return caminho;
}

std::string conteudo_de(const std::filesystem::path& caminho) {
  std::ostringstream saida;
  saida << std::ifstream(caminho, std::ios::binary).rdbuf();
  return saida.str();
}

}  // namespace

// A JSON string gives a one-path choice, null gives no choice, and an array gives several paths.
// Each call removes the line it used.
TEST(DialogosDeTeste, EachDialogTakesTheFirstLineAndLeavesTheRest) {
  const auto arquivo = arquivo_com("\"/tmp/ensaio\"\nnull\n[\"/a.jpg\",\"/b.jpg\"]\n");
  EXPECT_EQ(proxima_escolha_de_teste(arquivo), Escolha(std::vector<std::string>{"/tmp/ensaio"}));
  EXPECT_EQ(conteudo_de(arquivo), "null\n[\"/a.jpg\",\"/b.jpg\"]\n");
  EXPECT_EQ(proxima_escolha_de_teste(arquivo), std::nullopt);
  EXPECT_EQ(proxima_escolha_de_teste(arquivo), Escolha(std::vector<std::string>{"/a.jpg", "/b.jpg"}));
  // Exhausted, then missing: the user cancelled.
  EXPECT_EQ(proxima_escolha_de_teste(arquivo), std::nullopt);
  std::filesystem::remove(arquivo);
  EXPECT_EQ(proxima_escolha_de_teste(arquivo), std::nullopt);
}

TEST(DialogosDeTeste, RefusesALineThatIsNoAnswer) {
  // An object, an array of non-strings, unquoted text and a number each throw runtime_error.
  for (const std::string linha : {"{\"a\":1}", "[1]", "/sem/aspas", "3"}) {
    const auto arquivo = arquivo_com(linha + "\n");
    EXPECT_THROW(proxima_escolha_de_teste(arquivo), std::runtime_error) << linha;
    std::filesystem::remove(arquivo);
  }
}

// With no choice the answer is null for either kind. A multiple dialog gets the whole array; a
// single one gets only the first path.
TEST(RespostaDoSeletor, ShapesTheAnswerByTheDialogsKind) {
  const Escolha duas = std::vector<std::string>{"/a.jpg", "/b.jpg"};
  EXPECT_EQ(resposta_do_seletor(std::nullopt, false), json(nullptr));
  EXPECT_EQ(resposta_do_seletor(std::nullopt, true), json(nullptr));
  EXPECT_EQ(resposta_do_seletor(duas, true), json({"/a.jpg", "/b.jpg"}));
  EXPECT_EQ(resposta_do_seletor(duas, false), json("/a.jpg"));
  EXPECT_EQ(resposta_do_seletor(std::vector<std::string>{"/Fotos/Ensaio Jéssica"}, false),
            json("/Fotos/Ensaio Jéssica"));
}

TEST(RespostaDoSeletor, RefusesANameThatIsNotUtf8WithAReadableMessage) {
  // A Latin-1 "é", as old cameras and Windows shares leave on disk.
  const Escolha escolha = std::vector<std::string>{"/fotos/ok.jpg", "/fotos/caf\xE9.jpg"};
  try {
    (void)resposta_do_seletor(escolha, true);
    FAIL() << "aceitou um nome que não é UTF-8";
  } catch (const std::invalid_argument& erro) {
    const std::string mensagem = erro.what();
    EXPECT_NE(mensagem.find("/fotos/caf"), std::string::npos) << mensagem;
    // A JSON dump throws on invalid UTF-8, so this shows the message keeps only readable text
    // while still naming the path's prefix.
    EXPECT_NO_THROW((void)json(mensagem).dump());  // the message itself reaches the page
  }
}
