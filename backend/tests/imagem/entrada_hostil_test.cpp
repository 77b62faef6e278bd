// Inputs that used to hang, abort or write outside the output folder: each gets its clear error instead.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "fixtures.hpp"
#include "imagem.hpp"

namespace img = estudix::imagem;
using namespace fixtures;

namespace {

// Builds a mark from `preset` and returns the message of the ErroImagem it throws, after checking
// its failure kind is preset_invalido. An accepted preset yields "(aceito)", which contains none
// of the reasons callers search for, so the failed expectation prints it. Other exception types
// are not caught.
std::string motivoDoPreset(const nlohmann::json& preset) {
  try {
    img::Marca::dePreset(preset);
  } catch (const img::ErroImagem& erro) {
    EXPECT_EQ(erro.falha(), img::Falha::preset_invalido);
    return erro.what();
  }
  return "(aceito)";
}

// A baseline JPEG whose header claims `lado` x `lado` pixels; nothing past the header is ever read.
void gravarJpegQueDizTerLado(const fs::path& destino, int lado) {
  auto bytes = jpegEmMemoria(lisa(64, 64, {9, 9, 9}));
  // Patches the first SOF0 marker (0xFF 0xC0). Bytes 5-6 after it hold the height and 7-8 the
  // width, big-endian. For lado 10000 each pair becomes 39, 16, since 39 x 256 + 16 = 10000. The
  // loop bound keeps i + 8 inside the buffer.
  for (std::size_t i = 2; i + 8 < bytes.size(); ++i)
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
      bytes[i + 5] = bytes[i + 7] = static_cast<std::uint8_t>(lado >> 8);
      bytes[i + 6] = bytes[i + 8] = static_cast<std::uint8_t>(lado & 0xFF);
      break;
    }
  std::ofstream(destino, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

TEST(EntradaHostil, LogoQueNaoServeERecusadoNaHora) {
  Pasta pasta;
  // A named pipe with an image extension: opening it for reading would wait for a writer, so it
  // has to be refused by its file type.
  ASSERT_EQ(::mkfifo((pasta / "fila.png").c_str(), 0600), 0);
  gravarJpegQueDizTerLado(pasta / "enorme.jpg", 10000);  // 100 MP: under the photo limit, far over a logo's
  struct Caso {
    std::string caminho;
    std::string motivo;
  };
  // /dev/zero never ends and, like the pipe, is not a regular file.
  for (const auto& [caminho, motivo] : {Caso{(pasta / "fila.png").string(), "não é um arquivo de imagem"},
                                        Caso{"/dev/zero", "não é um arquivo de imagem"},
                                        Caso{(pasta / "enorme.jpg").string(), "grande demais"}}) {
    auto texto = motivoDoPreset({{"tipo", "imagem"}, {"imagem_path", caminho}});
    EXPECT_NE(texto.find(motivo), std::string::npos) << caminho << ": " << texto;
  }
}

TEST(EntradaHostil, PosicaoDesconhecidaERecusada) {
  // The empty string and near-miss names are all refused, while the hyphenated meio-direita below
  // is accepted.
  for (const char* posicao : {"qualquer-coisa", "meio", "superior", "centro-centro", ""}) {
    auto texto = motivoDoPreset({{"tipo", "texto"}, {"texto", "Luz"}, {"posicao", posicao}});
    EXPECT_NE(texto.find("posição desconhecida"), std::string::npos) << posicao << ": " << texto;
  }
  EXPECT_NO_THROW(img::Marca::dePreset({{"tipo", "texto"}, {"texto", "Luz"}, {"posicao", "meio-direita"}}));
}

TEST(EntradaHostil, NomeLongoEMiniaturasQueApontamParaFora) {
  Pasta pasta;
  const auto marca = img::Marca::dePreset({{"tipo", "texto"}, {"texto", "Luz"}, {"posicao", "centro"}});
  const auto saida = pasta / "saida";
  fs::create_directories(saida);

  // 239 characters, some of them two bytes long: the output keeps the name, the temporary one is shorter.
  const std::string longo = std::string(201, 'a') + std::string(35, 'c') + "ção";
  // In UTF-8 the name is 241 bytes, or 245 with ".jpg", close to the usual 255-byte limit for a
  // single directory entry.
  gravarJpeg(pasta / (longo + ".jpg"), quadrantes(64, 48));
  const auto r = img::processar(pasta / (longo + ".jpg"), *marca, saida);
  ASSERT_TRUE(r.ok()) << r.erro;
  EXPECT_EQ(r.saida, saida / (longo + ".jpg"));

  const auto fora = pasta / "fora";
  fs::create_directories(fora);
  fs::create_directories(pasta / "outra");
  // The output folder's miniaturas entry is a symlink to a folder outside it. Processing must fail
  // there and write nothing through it.
  fs::create_directory_symlink(fora, pasta / "outra" / "miniaturas");
  gravarJpeg(pasta / "foto.jpg", quadrantes(64, 48));
  const auto desviada = img::processar(pasta / "foto.jpg", *marca, pasta / "outra");
  EXPECT_FALSE(desviada.ok());
  EXPECT_NE(desviada.erro.find("não é uma pasta comum"), std::string::npos) << desviada.erro;
  EXPECT_TRUE(fs::is_empty(fora));
}

#ifdef ESTUDIX_IMAGEM_EXE
TEST(EntradaHostil, TrabalhadoresForaDoIntervaloEErroDeUso) {
  Pasta pasta;
  gravarJpeg(pasta / "foto.jpg", quadrantes(64, 48));
  // Overflowing, negative, zero, above-256 and non-numeric values. stderr is merged into the read
  // text so the usage message can be searched.
  for (const char* n : {"99999999999999999999", "-1", "0", "100000", "dois"}) {
    const std::string comando = std::string(ESTUDIX_IMAGEM_EXE) + " miniatura --saida '" + (pasta / "s").string() +
                                "' --trabalhadores " + n + " '" + (pasta / "foto.jpg").string() + "' 2>&1";
    FILE* saida = ::popen(comando.c_str(), "r");
    ASSERT_NE(saida, nullptr);
    std::string texto;
    char bloco[256];
    while (std::fgets(bloco, sizeof bloco, saida)) texto += bloco;
    const int estado = ::pclose(saida);
    // A normal exit with code 2 marks a usage error, as opposed to a crash or a kill by a signal.
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 2) << n << ": " << texto;
    EXPECT_NE(texto.find("--trabalhadores deve ser um número de 1 a 256"), std::string::npos) << n << ": " << texto;
  }
}
#endif
