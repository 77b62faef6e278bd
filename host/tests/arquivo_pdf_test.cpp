// Saving a printout as PDF: the name offered and typed, and the move from the spool to the chosen place.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <unistd.h>

#include "servicos/arquivo_pdf.h"

using namespace estudix::servicos;
namespace fs = std::filesystem;

TEST(ArquivoPdf, NomesOferecidosEEscolhidos) {
  EXPECT_EQ(nome_sugerido_pdf("Orçamento 0008 - Maria Souza"), "Orçamento 0008 - Maria Souza.pdf");
  EXPECT_EQ(nome_sugerido_pdf("Contrato 0002 - Ana/Rui: \"Casamento\".PDF"), "Contrato 0002 - AnaRui Casamento.PDF");
  EXPECT_EQ(nome_sugerido_pdf("../../etc/passwd"), "etcpasswd.pdf");
  EXPECT_EQ(nome_sugerido_pdf("  "), "documento.pdf");
  EXPECT_EQ(com_extensao_pdf("/tmp/x/Orçamento 0008"), fs::path("/tmp/x/Orçamento 0008.pdf"));
  EXPECT_EQ(com_extensao_pdf("/tmp/x/a.Pdf"), fs::path("/tmp/x/a.Pdf"));
}

// An existing destination is fully replaced, the spool is removed, and no .parcial file is left.
TEST(ArquivoPdf, EntregaSubstituiPorInteiroERemoveOSpool) {
  const auto pasta = fs::temp_directory_path() / ("arquivo-pdf-" + std::to_string(::getpid()));
  fs::create_directories(pasta);
  const auto spool = pasta / "spool.pdf";
  const auto destino = pasta / "Orçamento.pdf";
  std::ofstream(spool) << "%PDF-novo";
  std::ofstream(destino) << "%PDF-antigo";
  entregar_pdf(spool, destino);
  std::stringstream lido;
  lido << std::ifstream(destino).rdbuf();
  EXPECT_EQ(lido.str(), "%PDF-novo");
  EXPECT_FALSE(fs::exists(spool));
  EXPECT_FALSE(fs::exists(pasta / "Orçamento.pdf.parcial"));

  std::ofstream(spool) << "%PDF";
  // A destination inside a missing folder throws runtime_error.
  EXPECT_THROW(entregar_pdf(spool, pasta / "nao-existe" / "x.pdf"), std::runtime_error);
  fs::remove_all(pasta);
}
