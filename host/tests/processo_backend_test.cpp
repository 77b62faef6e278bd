/*
 * Tests how the host launches the packaged backend: how a path is escaped for the error message,
 * how the port is chosen from ESTUDIX_PORTA, and how start_backend and stop_backend run and end
 * the child process. The fixture gives each test a fresh app folder under the temp directory and
 * writes a shell script in place of the backend program, so each test decides what the "backend"
 * does. Outcomes are checked through the text written to the error stream and through
 * holder_.retirar(), which the tests expect to be false whenever no process is left held.
 */
#include "backend/processo_backend.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include "backend/porta.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

using namespace estudix::backend;
namespace fs = std::filesystem;

namespace {

TEST(CaminhoEscapado, QuotesAndDoublesBackslashesAsTheNotFoundLineShowsThem) {
  const std::vector<std::pair<std::string, std::string>> casos{
      {"/opt/Estudix/backend/estudix-backend", R"("/opt/Estudix/backend/estudix-backend")"},
      {R"(C:\Program Files\Estudix\backend)", R"("C:\\Program Files\\Estudix\\backend")"},
      {R"(/a "b"/c)", R"("/a \"b\"/c")"},
      {"/a\nb\x01", R"("/a\nb\u{1}")"},
      {"/fotos/São João", "\"/fotos/São João\""},
  };
  for (const auto& [caminho, escapado] : casos) EXPECT_EQ(caminho_escapado(caminho), escapado);
}

TEST(PortaDoBackend, ConfiguredPortWhenValidElseAFreeOne) {
  // ler_porta must accept only plain decimal text from 1 to 65535. An empty string, zero,
  // out-of-range values, a sign, trailing letters or a leading space all give nullopt.
  for (const auto& [texto, esperado] : std::vector<std::pair<std::string, std::optional<int>>>{
           {"8001", 8001}, {"65535", 65535}, {"1", 1}, {"", std::nullopt}, {"0", std::nullopt},
           {"65536", std::nullopt}, {"-5", std::nullopt}, {"80a", std::nullopt}, {" 80", std::nullopt}})
    EXPECT_EQ(ler_porta(texto), esperado) << texto;

  std::ostringstream erros;
  ::setenv("ESTUDIX_PORTA", "8123", 1);
  // A valid ESTUDIX_PORTA is used as is.
  EXPECT_EQ(escolher_porta(erros), 8123);
  ::setenv("ESTUDIX_PORTA", "oito", 1);
  // An invalid value does not stop the host: it falls back to a free port and reports the rejected
  // text.
  const int livre = escolher_porta(erros);
  ::unsetenv("ESTUDIX_PORTA");
  EXPECT_GT(livre, 0);
  // The message quotes the rejected value in parentheses, so the user sees exactly what was read.
  EXPECT_NE(erros.str().find("ESTUDIX_PORTA inválida (oito)"), std::string::npos) << erros.str();
  // A free port is one nothing listens on: binding it succeeds.
  const int soquete = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in endereco{};
  endereco.sin_family = AF_INET;
  endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  endereco.sin_port = htons(static_cast<uint16_t>(livre));
  EXPECT_EQ(::bind(soquete, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco), 0);
  ::close(soquete);
  EXPECT_EQ(endereco_local(livre), "http://127.0.0.1:" + std::to_string(livre));
}

class ProcessoBackendTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes running at the same time from sharing or
    // deleting each other's folder.
    app_ = fs::temp_directory_path() / ("estudix-app-" + std::to_string(::getpid()));
    // Clears anything left from an earlier run that had the same pid.
    fs::remove_all(app_);
    fs::create_directories(app_ / "backend");
  }
  void TearDown() override { fs::remove_all(app_); }

  // The default owner_all permission makes the script executable. A test passes narrower
  // permissions to make the launch fail.
  void escrever_backend(const std::string& script, fs::perms permissoes = fs::perms::owner_all) {
    const auto programa = app_ / "backend" / kNomeProgramaBackend;
    std::ofstream(programa) << script;
    fs::permissions(programa, permissoes);
  }

  // Signal 0 only checks that the pid exists. A zombie still passes, which is why the stop test
  // reads /proc instead.
  static bool processo_vivo(pid_t pid) { return ::kill(pid, 0) == 0; }

  std::string ler(const fs::path& caminho) {
    // Polls every 20 ms, up to about 4 s, for the script's output file to appear.
    for (int i = 0; i < 200 && !fs::exists(caminho); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The file can exist before the script's echo has finished writing, so this waits a little
    // more before reading.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream entrada(caminho);
    std::stringstream texto;
    texto << entrada.rdbuf();
    return texto.str();
  }

  fs::path app_;
  ProcessoBackend holder_;
};

TEST_F(ProcessoBackendTest, MissingProgramWritesOnlyTheNotFoundLine) {
  // Without the backend folder, the program path does not exist.
  fs::remove_all(app_ / "backend");
  std::ostringstream erros;
  start_backend(holder_, app_, 8123, erros);
  EXPECT_EQ(erros.str(), "Backend empacotado não encontrado em " +
                             caminho_escapado(app_ / "backend" / kNomeProgramaBackend) + "\n");
  EXPECT_FALSE(holder_.retirar());
  // stop_backend on an empty holder must not fail.
  stop_backend(holder_);  // nothing held: nothing happens
}

TEST_F(ProcessoBackendTest, UnstartableProgramReportsTheSystemError) {
  // Read and write but no execute bit: the exec fails with EACCES, which is reported with its text
  // and errno.
  escrever_backend("#!/bin/sh\n", fs::perms::owner_read | fs::perms::owner_write);
  std::ostringstream erros;
  start_backend(holder_, app_, 8123, erros);
  EXPECT_EQ(erros.str(), "Falha ao iniciar o backend empacotado: Permission denied (os error 13)\n");
  EXPECT_FALSE(holder_.retirar());
}

TEST_F(ProcessoBackendTest, NoResourceFolderStartsNothingAndSaysNothing) {
  std::ostringstream erros;
  // With no resource folder, start_backend neither launches anything nor reports anything.
  start_backend(holder_, std::nullopt, 8123, erros);
  EXPECT_TRUE(erros.str().empty());
  EXPECT_FALSE(holder_.retirar());
}

TEST_F(ProcessoBackendTest, RunsInItsFolderWithTheChosenPortAndStopKillsItsChildrenToo) {
  // The fake backend records where and how it ran, starts a child and waits.
  escrever_backend(
      "#!/bin/sh\n"
      "sleep 300 &\n"
      "echo \"$(pwd)|$#|$ESTUDIX_TESTE_AMBIENTE|$ESTUDIX_PORTA|$!\" > ../rodou.txt\n"
      "wait\n");
  ::setenv("ESTUDIX_TESTE_AMBIENTE", "herdado", 1);
  ::setenv("ESTUDIX_PORTA", "9999", 1);  // the host's own value is replaced by the port it chose
  std::ostringstream erros;
  // The script writes its working directory, argument count, an inherited variable, the port it
  // saw and the pid of its background sleep into rodou.txt, one level above its own folder.
  start_backend(holder_, app_, 8123, erros);
  EXPECT_TRUE(erros.str().empty()) << erros.str();

  const auto linha = ler(app_ / "rodou.txt");
  std::vector<std::string> campos;
  std::stringstream partes(linha);
  for (std::string campo; std::getline(partes, campo, '|');) campos.push_back(campo);
  ::unsetenv("ESTUDIX_PORTA");
  ASSERT_EQ(campos.size(), 5u) << linha;
  // The working directory must be the backend folder. It is compared with the canonical path so a
  // symlinked temp folder still matches.
  EXPECT_EQ(fs::path(campos[0]), fs::canonical(app_ / "backend"));
  // The backend is started with no arguments.
  EXPECT_EQ(campos[1], "0");
  EXPECT_EQ(campos[2], "herdado");
  // ESTUDIX_PORTA in the child is the port passed to start_backend (8123), not the host's 9999.
  EXPECT_EQ(campos[3], "8123");
  // The pid of the sleep, a grandchild of the test. Stopping must end it as well as the script.
  const pid_t filho = std::stoi(campos[4]);
  ASSERT_TRUE(processo_vivo(filho));

  stop_backend(holder_);
  // The child was reparented away from us, so it may linger as a zombie briefly; it must not run on.
  bool morto = false;
  // Polls about 2 s. /proc/pid/stat reads "pid (name) state", so ") Z" marks a zombie; a missing
  // file means the process is gone.
  for (int i = 0; i < 100 && !morto; ++i) {
    std::ifstream estado("/proc/" + std::to_string(filho) + "/stat");
    std::string conteudo;
    std::getline(estado, conteudo);
    morto = !estado || conteudo.find(") Z") != std::string::npos;
    if (!morto) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(morto);
  // The first stop already released the process, so this call has nothing to act on.
  stop_backend(holder_);  // a second close request finds nothing
}

TEST_F(ProcessoBackendTest, StopAfterTheBackendEndedByItselfIsQuiet) {
  // A backend that exits at once with status 3.
  escrever_backend("#!/bin/sh\nexit 3\n");
  std::ostringstream erros;
  start_backend(holder_, app_, 8123, erros);
  // Gives the script time to end before stop is asked, so stop meets an already finished process.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  stop_backend(holder_);
  EXPECT_FALSE(holder_.retirar());
}

}  // namespace
