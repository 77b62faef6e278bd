// The system seams' promises that callers rely on: a private file is owner-only and whole, and a move never
// replaces a file already at the name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "comum/sistema/arquivo_privado.hpp"
#include "comum/sistema/mover_sem_substituir.hpp"

namespace {

namespace fs = std::filesystem;

// Reads the whole file into one string through its stream buffer.
std::string ler(const fs::path& arquivo) {
  std::ifstream entrada(arquivo);
  std::stringstream texto;
  texto << entrada.rdbuf();
  return texto.str();
}

class Sistema : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory is named after the test, so tests never share files.
    pasta_ = fs::temp_directory_path() /
             ("estudix-sistema-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(pasta_);
    fs::create_directories(pasta_);
  }
  void TearDown() override { fs::remove_all(pasta_); }
  fs::path pasta_;
};

TEST_F(Sistema, ArquivoPrivadoSoDoDonoSubstituiOAntigoInteiro) {
  const auto arquivo = pasta_ / "credencial";
  // The old content is longer than the new, so a partial overwrite would leave a tail that the
  // next check would catch.
  std::ofstream(arquivo) << "antigo e mais comprido";
  ASSERT_TRUE(estudix::sistema::gravarArquivoPrivado(arquivo, "segredo"));
  EXPECT_EQ(ler(arquivo), "segredo");
  // The mode must be exactly owner read and write, with nothing for group or others.
  EXPECT_EQ(fs::status(arquivo).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  // The write leaves no credencial.tmp beside the target.
  EXPECT_FALSE(fs::exists(pasta_ / "credencial.tmp"));
  // A missing parent directory makes the write return false instead of throwing.
  EXPECT_FALSE(estudix::sistema::gravarArquivoPrivado(pasta_ / "nao-existe" / "credencial", "segredo"));
}

TEST_F(Sistema, MoverNuncaSubstituiOQueJaEsta) {
  std::ofstream(pasta_ / "novo") << "novo";
  std::ofstream(pasta_ / "ocupado") << "antigo";
  using estudix::sistema::Movimento;
  // When the target name is taken, the move is refused and the old content stays.
  EXPECT_EQ(estudix::sistema::moverSemSubstituir(pasta_ / "novo", pasta_ / "ocupado"), Movimento::nome_ocupado);
  EXPECT_EQ(ler(pasta_ / "ocupado"), "antigo");
  EXPECT_EQ(estudix::sistema::moverSemSubstituir(pasta_ / "novo", pasta_ / "livre"), Movimento::feito);
  EXPECT_EQ(ler(pasta_ / "livre"), "novo");
  // A missing source reports falhou, which is kept apart from a taken name.
  EXPECT_EQ(estudix::sistema::moverSemSubstituir(pasta_ / "sumiu", pasta_ / "outro"), Movimento::falhou);
}

}  // namespace
