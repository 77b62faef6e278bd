/*
 * Runs the estudix-vitrine executable as a child process for the tests. One-off commands read
 * stdin from a file and write stdout and stderr to files in a throwaway folder. A server is kept
 * running, and its port is read from the first line it prints. When ESTUDIX_VITRINE_TESTE_MOTOR is
 * "postgresql", each data folder also gets its own schema, named from a hash of its absolute path,
 * created on demand and dropped with the folder. comBanco adds that schema's URL to any command
 * with --dados, so the server, commands and abrirBancoDaPasta all use the same database.
 */
#include <algorithm>
#include "processo_vitrine.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <pqxx/pqxx>
#include <random>
#include <sstream>
#include <stdexcept>

#include "banco/esquema.hpp"

extern char** environ;

namespace estudix::vitrine::teste {

namespace {

std::string lerArquivo(const std::filesystem::path& arquivo) {
  std::ifstream entrada(arquivo, std::ios::binary);
  std::stringstream texto;
  texto << entrada.rdbuf();
  return texto.str();
}

// argv[0] is the executable path and the list ends in nullptr, as posix_spawn needs. The pointers
// stay valid only while argumentos lives.
std::vector<char*> argv(const std::vector<std::string>& argumentos) {
  std::vector<char*> lista{const_cast<char*>(ESTUDIX_VITRINE_EXECUTAVEL)};
  for (const auto& argumento : argumentos) lista.push_back(const_cast<char*>(argumento.c_str()));
  lista.push_back(nullptr);
  return lista;
}

pid_t iniciar(const std::vector<std::string>& argumentos, posix_spawn_file_actions_t& acoes) {
  pid_t pid = -1;
  auto lista = argv(argumentos);
  // Passing environ lets the child inherit the ESTUDIX_* variables the tests set.
  if (posix_spawn(&pid, ESTUDIX_VITRINE_EXECUTAVEL, &acoes, nullptr, lista.data(), environ) != 0) {
    throw std::runtime_error("não foi possível iniciar estudix-vitrine");
  }
  return pid;
}

int esperarFim(pid_t pid) {
  int estado = 0;
  waitpid(pid, &estado, 0);
  // A process killed by a signal reports 128 plus the signal number, so SIGKILL gives 137.
  return WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
}

// The first line the server prints once it listens: "Vitrine ouvindo em http://127.0.0.1:<porta>".
int lerPortaAnunciada(int descritor) {
  std::string linha;
  char c;
  while (read(descritor, &c, 1) == 1 && c != '\n') linha += c;
  // Reading stops at the first newline, so nothing after it is consumed. The last ':' skips the
  // one in "http:", so "…:43817" gives 43817. If the server exits before announcing, the partial
  // line is thrown.
  auto doisPontos = linha.rfind(':');
  if (doisPontos == std::string::npos) throw std::runtime_error("a vitrine não anunciou a porta: " + linha);
  return std::stoi(linha.substr(doisPontos + 1));
}

std::string urlBase() {
  const char* url = std::getenv("ESTUDIX_TESTE_POSTGRESQL");
  if (!url || !*url) {
    throw std::runtime_error(
        "ESTUDIX_TESTE_POSTGRESQL não definida: scripts/testar.sh sobe o PostgreSQL temporário dos testes");
  }
  return url;
}

std::string esquemaDaPasta(const std::filesystem::path& pasta) {
  char texto[32];
  // "teste_" plus 16 hex digits fits in 32 bytes. The same path gives the same name, so every
  // helper finds the same schema.
  std::snprintf(texto, sizeof texto, "teste_%016zx", std::hash<std::string>{}(std::filesystem::absolute(pasta).string()));
  return texto;
}

// Adds (and on PostgreSQL's side finds) the database for the commands that take a data folder.
std::vector<std::string> comBanco(std::vector<std::string> argumentos) {
  // Only the first --dados is used, and i + 1 ensures a value follows it. --banco goes at the end
  // of the arguments.
  for (std::size_t i = 0; i + 1 < argumentos.size(); ++i) {
    if (argumentos[i] == "--dados") {
      if (auto url = bancoDaPasta(argumentos[i + 1])) argumentos.insert(argumentos.end(), {"--banco", *url});
      break;
    }
  }
  return argumentos;
}

}  // namespace

bool noPostgresql() {
  const char* motor = std::getenv("ESTUDIX_VITRINE_TESTE_MOTOR");
  return motor && std::string_view(motor) == "postgresql";
}

// With any other engine the folder's vitrine.db file is used. IF NOT EXISTS lets repeated calls
// for one folder share the schema. The URL sets search_path through the options parameter (%3D is
// '='), joined with ? or & depending on the existing query.
std::optional<std::string> bancoDaPasta(const std::filesystem::path& pasta) {
  if (!noPostgresql()) return std::nullopt;
  const std::string base = urlBase();
  const std::string esquema = esquemaDaPasta(pasta);
  pqxx::connection conexao(base);
  pqxx::nontransaction(conexao).exec("CREATE SCHEMA IF NOT EXISTS " + esquema);
  return base + (base.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + esquema;
}

std::unique_ptr<banco::Banco> abrirBancoDaPasta(const std::filesystem::path& pasta) {
  if (auto url = bancoDaPasta(pasta))
    return std::make_unique<banco::Banco>(banco::EnderecoPostgresql{*url}, migracoesDaVitrine());
  return std::make_unique<banco::Banco>(pasta / "vitrine.db", migracoesDaVitrine());
}

PastaTemporaria::PastaTemporaria() {
  std::random_device aleatorio;
  caminho_ = std::filesystem::temp_directory_path() / ("vitrine-teste-" + std::to_string(aleatorio()));
  std::filesystem::create_directories(caminho_);
}

// Errors are swallowed so the destructor never throws. remove_all uses an error_code for the same
// reason.
PastaTemporaria::~PastaTemporaria() {
  if (noPostgresql()) {
    try {
      pqxx::connection conexao(urlBase());
      pqxx::nontransaction(conexao).exec("DROP SCHEMA IF EXISTS " + esquemaDaPasta(caminho_) + " CASCADE");
    } catch (...) {
    }
  }
  std::error_code ignorado;
  std::filesystem::remove_all(caminho_, ignorado);
}

SaidaDoComando executarVitrine(const std::vector<std::string>& argumentos, const std::string& entrada) {
  PastaTemporaria capturas;
  auto saida = capturas.caminho() / "saida";
  auto erro = capturas.caminho() / "erro";
  auto arquivoEntrada = capturas.caminho() / "entrada";
  // The temporary stream closes at the end of this statement, so the input is on disk before the
  // child opens it.
  std::ofstream(arquivoEntrada) << entrada;
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_addopen(&acoes, STDIN_FILENO, arquivoEntrada.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&acoes, STDOUT_FILENO, saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&acoes, STDERR_FILENO, erro.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = iniciar(comBanco(argumentos), acoes);
  posix_spawn_file_actions_destroy(&acoes);
  // The child is waited on before its output files are read, and the capture folder is removed on
  // return.
  int codigo = esperarFim(pid);
  return SaidaDoComando{codigo, lerArquivo(saida), lerArquivo(erro)};
}

ServidorEmTeste::ServidorEmTeste(const std::filesystem::path& pasta, const std::vector<std::string>& extras)
    : pasta_(pasta) {
  int tubo[2];
  // O_CLOEXEC keeps the pipe out of the child, except for the copy dup2 places on stdout. The
  // parent closes its write end so that a server dying before announcing gives EOF instead of
  // blocking the read.
  if (pipe2(tubo, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_adddup2(&acoes, tubo[1], STDOUT_FILENO);
  // The server echoes its log on stderr; the tests read the log file instead.
  posix_spawn_file_actions_addopen(&acoes, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // Port 0 lets the system pick a free port, which the server then announces.
  std::vector<std::string> argumentos{"servir", "--porta", "0", "--dados", pasta.string()};
  argumentos.insert(argumentos.end(), extras.begin(), extras.end());
  pid_ = iniciar(comBanco(argumentos), acoes);
  posix_spawn_file_actions_destroy(&acoes);
  close(tubo[1]);
  porta_ = lerPortaAnunciada(tubo[0]);
  close(tubo[0]);
}

ServidorEmTeste::~ServidorEmTeste() {
  // pid_ is -1 once matar or encerrar has reaped the process.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    esperarFim(pid_);
  }
}

void ServidorEmTeste::matar() {
  kill(pid_, SIGKILL);
  esperarFim(pid_);
  pid_ = -1;
}

bool ServidorEmTeste::encerrar(int segundos) {
  kill(pid_, SIGTERM);
  int estado = 0;
  // Polls every 10 ms, so 3 seconds means 300 checks. If the process has not exited by then, it is
  // killed and false is returned.
  for (int i = 0; i < segundos * 100; ++i) {
    if (waitpid(pid_, &estado, WNOHANG) == pid_) {
      pid_ = -1;
      return true;
    }
    usleep(10000);
  }
  matar();
  return false;
}

httplib::Client ServidorEmTeste::cliente() const {
  httplib::Client cliente("127.0.0.1", porta_);
  cliente.set_read_timeout(10, 0);
  return cliente;
}

std::string ServidorEmTeste::conteudoDoRegistro() const { return lerArquivo(pasta_ / "vitrine.log"); }

// Files are sorted by name so the concatenation order does not depend on directory order.
std::string ServidorEmTeste::conteudoDaCaixaDeSaida() const {
  std::vector<std::filesystem::path> arquivos;
  if (std::filesystem::exists(pasta_ / "caixa-de-saida")) {
    for (const auto& item : std::filesystem::directory_iterator(pasta_ / "caixa-de-saida")) arquivos.push_back(item.path());
  }
  std::sort(arquivos.begin(), arquivos.end());
  std::string tudo;
  for (const auto& arquivo : arquivos) tudo += lerArquivo(arquivo);
  return tudo;
}

void criarContaPorComando(const std::filesystem::path& pasta, const std::string& email, const std::string& senha,
                          const std::string& nome) {
  // The password goes in on stdin followed by a newline.
  auto resultado =
      executarVitrine({"criar-conta", "--email", email, "--nome", nome, "--dados", pasta.string()}, senha + "\n");
  ASSERT_EQ(resultado.codigo, 0) << resultado.erro;
}

}  // namespace estudix::vitrine::teste
