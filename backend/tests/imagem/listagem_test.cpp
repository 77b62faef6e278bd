/*
 * Checks which files the engine lists, judged by what they contain rather than their extension. It
 * checks how many it counts as ignored and which fields each ArquivoListado carries. Both
 * listarPasta (a folder, recursive on request) and listarArquivos (explicit paths) are covered.
 * The Listagem fixture fills a fresh temporary folder before each test, and the tests that don't
 * need it make their own. A missing folder must throw ErroImagem with Falha::nao_encontrado
 * instead of returning an empty listing.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "fixtures.hpp"
#include "imagem.hpp"

namespace img = estudix::imagem;
using namespace fixtures;

namespace {

// Linear search by name that returns nullptr when the name is absent. The pointer aims into
// l.arquivos, so it is only valid while that listing lives.
const img::ArquivoListado* achar(const img::Listagem& l, const std::string& nome) {
  const auto it = std::find_if(l.arquivos.begin(), l.arquivos.end(), [&](const auto& a) { return a.nome == nome; });
  return it == l.arquivos.end() ? nullptr : &*it;
}

class Listagem : public ::testing::Test {
 protected:
  // `pasta` is built before SetUp runs, so the folder already exists when these files are written.
  void SetUp() override {
    const Imagem foto = quadrantes(64, 48);
    gravarJpeg(pasta / "IMG_0001.JPG", foto);
    gravarPorExtensao(pasta / "arte.png", foto);
    gravarDng(pasta / "IMG_0002.DNG", quadrantes(64, 48), 1, Dng::revelavel);
    gravarTexto(pasta / "leia-me.txt", "texto");
    gravarTexto(pasta / "falsa.jpg", "não sou um JPEG");  // the extension alone does not make an image
    gravarTexto(pasta / "vazia.jpg", "");
    // Hidden files are skipped outright, without being counted as ignored.
    gravarJpeg(pasta / ".oculta.jpg", foto);
    gravarJpeg(pasta / "sem-extensao", foto);  // content alone does
    std::filesystem::create_directories(pasta / "sub");
    // Reached only by a recursive listing.
    gravarJpeg(pasta / "sub" / "dentro.jpeg", foto);
  }
  Pasta pasta;
};

TEST_F(Listagem, PastaDecidePeloConteudoEContaOsIgnorados) {
  const auto l = img::listarPasta(pasta.caminho(), false);
  std::vector<std::string> nomes;
  for (const auto& a : l.arquivos) nomes.push_back(a.nome);
  // The expected order is byte-wise name order, with uppercase before lowercase. The folder "sub"
  // is neither listed nor counted.
  EXPECT_EQ(nomes, (std::vector<std::string>{"IMG_0001.JPG", "IMG_0002.DNG", "arte.png", "sem-extensao"}));
  EXPECT_EQ(l.ignorados, 3);  // leia-me.txt, falsa.jpg, vazia.jpg; hidden files are not looked at

  const auto* dng = achar(l, "IMG_0002.DNG");
  ASSERT_NE(dng, nullptr);
  EXPECT_TRUE(dng->raw);
  EXPECT_EQ(dng->extensao, "dng");
  // tamanho is the file's size in bytes.
  EXPECT_EQ(dng->tamanho, std::filesystem::file_size(pasta / "IMG_0002.DNG"));
  EXPECT_EQ(dng->caminho, pasta / "IMG_0002.DNG");
  const auto* jpg = achar(l, "IMG_0001.JPG");
  ASSERT_NE(jpg, nullptr);
  EXPECT_FALSE(jpg->raw);
  EXPECT_EQ(jpg->extensao, "jpg");
}

TEST_F(Listagem, SubpastasSoQuandoPedidas) {
  EXPECT_EQ(achar(img::listarPasta(pasta.caminho(), false), "dentro.jpeg"), nullptr);
  // Outputs of an earlier batch on this card: never queued again.
  std::filesystem::create_directories(pasta / "Estudix" / "miniaturas");
  std::filesystem::create_directories(pasta / "sub" / "miniaturas");
  gravarJpeg(pasta / "Estudix" / "IMG_0001.jpg", quadrantes(64, 48));
  gravarJpeg(pasta / "Estudix" / "miniaturas" / "IMG_0001.jpg", quadrantes(64, 48));
  gravarJpeg(pasta / "sub" / "miniaturas" / "dentro.jpg", quadrantes(64, 48));
  // Five files: the four top-level images plus sub/dentro.jpeg. Everything under "Estudix" and
  // under any "miniaturas" folder stays out.
  const auto l = img::listarPasta(pasta.caminho(), true);
  const auto* dentro = achar(l, "dentro.jpeg");
  ASSERT_NE(dentro, nullptr);
  EXPECT_EQ(dentro->caminho, pasta / "sub" / "dentro.jpeg");
  EXPECT_EQ(l.arquivos.size(), 5u);
}

TEST_F(Listagem, ListaDeArquivosIgnoraFaltantesERepetidos) {
  // Only arte.png is listed, and only once. The other four entries are dropped (a missing file,
  // text, a repeat and a folder), and the count pins how many of them are reported.
  const auto l = img::listarArquivos(
      {pasta / "arte.png", pasta / "nao-existe.jpg", pasta / "leia-me.txt", pasta / "arte.png", pasta / "sub"});
  ASSERT_EQ(l.arquivos.size(), 1u);
  EXPECT_EQ(l.arquivos[0].nome, "arte.png");
  EXPECT_EQ(l.ignorados, 3);
}

TEST(ListagemPasta, PastaInexistenteEhErro) {
  // FAIL is reached only if listarPasta returns instead of throwing.
  try {
    img::listarPasta("/nao/existe/mesmo", true);
    FAIL() << "esperava erro";
  } catch (const img::ErroImagem& e) {
    EXPECT_EQ(e.falha(), img::Falha::nao_encontrado);
  }
}

TEST(ListagemRaw, TodasAsExtensoesRawDoFiltroSaoReconhecidas) {
  Pasta pasta;
  const auto tiff = quadrantes(16, 16);
  // Each literal is copied into a std::string, so the == tests below compare text rather than
  // pointers.
  for (const std::string ext : {"cr2", "nef", "nrw", "arw", "sr2", "orf", "rw2", "dng", "pef", "srw", "raf", "x3f", "cr3"}) {
    // Content with each family's signature: TIFF for most, their own magic for the rest.
    const auto caminho = pasta / ("foto." + ext);
    if (ext == "raf") gravarTexto(caminho, "FUJIFILMCCD-RAW 0201FF383501");
    else if (ext == "x3f") gravarTexto(caminho, "FOVb0000000000000000");
    else if (ext == "cr3") gravarTexto(caminho, std::string("\0\0\0\x18" "ftypcrx \0\0\0\0", 16));
    else if (ext == "orf") gravarTexto(caminho, "IIRO\x08\0\0\0\0\0\0\0");
    else if (ext == "rw2") gravarTexto(caminho, std::string("IIU\0\x08\0\0\0", 8));
    else gravarTexto(caminho, std::string("II*\0\x08\0\0\0\0\0\0\0", 12));
  }
  // Headers alone are enough: all 13 files are listed as RAW and none are ignored, though none
  // holds image data.
  const auto l = img::listarPasta(pasta.caminho(), false);
  EXPECT_EQ(l.arquivos.size(), 13u);
  for (const auto& a : l.arquivos) EXPECT_TRUE(a.raw) << a.nome;
  EXPECT_EQ(l.ignorados, 0);
}

}  // namespace
