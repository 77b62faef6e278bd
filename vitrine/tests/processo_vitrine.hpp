#pragma once
// Runs the real estudix-vitrine executable for the tests: the server on a free port with a temporary data
// folder, or one command with its output captured.

#include <httplib.h>
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "banco/banco.hpp"

namespace estudix::vitrine::teste {

// The suite runs once on SQLite and once on PostgreSQL: with ESTUDIX_VITRINE_TESTE_MOTOR=postgresql every data
// folder gets its own schema on the server named by ESTUDIX_TESTE_POSTGRESQL (scripts/testar.sh starts one).
bool noPostgresql();
// The --banco address for a data folder's schema (created when missing), or nothing on SQLite.
std::optional<std::string> bancoDaPasta(const std::filesystem::path& pasta);
// The folder's database as the server opens it, for checks that read it directly.
std::unique_ptr<banco::Banco> abrirBancoDaPasta(const std::filesystem::path& pasta);

// A fresh folder under the system's temporary folder, removed with the object.
class PastaTemporaria {
 public:
  PastaTemporaria();
  ~PastaTemporaria();
  PastaTemporaria(const PastaTemporaria&) = delete;
  PastaTemporaria& operator=(const PastaTemporaria&) = delete;
  const std::filesystem::path& caminho() const { return caminho_; }

 private:
  std::filesystem::path caminho_;
};

struct SaidaDoComando {
  int codigo = -1;
  std::string saida;
  std::string erro;
};

// `entrada` is what the command reads on its standard input.
SaidaDoComando executarVitrine(const std::vector<std::string>& argumentos, const std::string& entrada = {});

class ServidorEmTeste {
 public:
  // Starts `servir --porta 0` on `pasta` and waits until it listens.
  explicit ServidorEmTeste(const std::filesystem::path& pasta, const std::vector<std::string>& extras = {});
  ~ServidorEmTeste();
  ServidorEmTeste(const ServidorEmTeste&) = delete;
  ServidorEmTeste& operator=(const ServidorEmTeste&) = delete;

  int porta() const { return porta_; }
  pid_t pid() const { return pid_; }
  std::string host() const { return "127.0.0.1:" + std::to_string(porta_); }
  httplib::Client cliente() const;
  std::string conteudoDoRegistro() const;
  // Every message left in the outbox, oldest first.
  std::string conteudoDaCaixaDeSaida() const;
  // Ends the process with SIGKILL, as a crash or a power cut would, and waits for it.
  void matar();
  // Sends SIGTERM and waits up to `segundos`: true when the process ended by itself (else it is killed).
  bool encerrar(int segundos);

 private:
  std::filesystem::path pasta_;
  pid_t pid_ = -1;
  int porta_ = 0;
};

// A server with its own data folder, as most tests want it.
struct VitrineEmTeste {
  VitrineEmTeste() : VitrineEmTeste(std::vector<std::string>{}) {}
  // `maisOpcoes` go to `servir` after the simulated payments.
  explicit VitrineEmTeste(std::vector<std::string> maisOpcoes)
      : servidor(pasta.caminho(), comPagamentoSimulado(std::move(maisOpcoes))) {}

  PastaTemporaria pasta;
  ServidorEmTeste servidor;

 private:
  static std::vector<std::string> comPagamentoSimulado(std::vector<std::string> opcoes) {
    opcoes.insert(opcoes.begin(), {"--pagamento", "simulado"});
    return opcoes;
  }
};

// Creates an account through the command line and fails the test when it does not succeed.
void criarContaPorComando(const std::filesystem::path& pasta, const std::string& email, const std::string& senha,
                          const std::string& nome);

}  // namespace estudix::vitrine::teste
