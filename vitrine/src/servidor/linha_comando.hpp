#pragma once
// The command line of estudix-vitrine: `servir` runs the server, `criar-conta` adds an account and
// `situacao-conta` blocks or frees one, for scripts and tests. Parsing only; nothing here touches the disk or the network.

#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace estudix::vitrine {

inline constexpr int kPortaPadrao = 8002;

struct OpcoesServir {
  int porta = kPortaPadrao;  // 0 lets the system choose a free port
  std::optional<std::filesystem::path> dados;
  std::optional<std::string> banco;  // --banco postgresql://…: the database server instead of the folder's SQLite
  std::optional<std::string> urlPublica;
  std::optional<std::string> proxyConfiavel;  // address of the reverse proxy in front, if any
  bool pagamentoSimulado = false;  // --pagamento simulado
  bool producao = false;           // --ambiente producao: the simulated provider is refused
  int comissaoBp = 1000;
  int taxaBp = 499;
  bool taxaCliente = false;
  int conferenciaSegundos = 30;  // --conferir-cobrancas N: how often charges without a notice are re-checked
  int prazoCabecalhoSegundos = 5;  // --prazo-cabecalho N: time a connection has to send a whole request head
};

// Paid orders made the way a confirmed simulated payment makes them, for benchmarks and checks by hand.
struct OpcoesSimularPedidos {
  std::string email;
  int quantidade = 0;
  int estornar = 0;
  std::optional<std::filesystem::path> dados;
  std::optional<std::string> banco;  // --banco postgresql://…: the database server instead of the folder's SQLite
};

// The password is not an option: another user's `ps` reads a command line. It comes from standard input
// (its first line) or from ESTUDIX_VITRINE_SENHA (see senhaDoComando).
inline constexpr const char* kVariavelSenha = "ESTUDIX_VITRINE_SENHA";

struct OpcoesCriarConta {
  std::string email;
  std::string nome;
  std::optional<std::filesystem::path> dados;
  std::optional<std::string> banco;  // --banco postgresql://…: the database server instead of the folder's SQLite
};

// Sets an account's state on the platform (blocked or not, taking payments or not); at least one of the two.
struct OpcoesSituacaoConta {
  std::string email;
  std::optional<std::string> status;      // ATIVA or BLOQUEADA
  std::optional<bool> vendasAtivas;
  std::optional<std::filesystem::path> dados;
  std::optional<std::string> banco;  // --banco postgresql://…: the database server instead of the folder's SQLite
};

using Comando = std::variant<OpcoesServir, OpcoesCriarConta, OpcoesSituacaoConta, OpcoesSimularPedidos>;

// A command line that cannot be understood; the message says what is wrong, in Portuguese.
class ErroDeUso : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// `argumentos` excludes the program name.
Comando interpretarLinhaComando(std::span<const std::string_view> argumentos);

std::string textoDeUso();

}  // namespace estudix::vitrine
