// Signing in: online against the platform, offline with the password kept on this computer, and every
// platform answer in between.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <thread>
#include <vector>
#include <sstream>

#include "processo_teste.hpp"

using namespace teste;
namespace fs = std::filesystem;

namespace {

// Reads a whole file as raw bytes, so tokens and hashes are found whatever the encoding.
std::string conteudoDe(const fs::path& arquivo) {
  std::ifstream entrada(arquivo, std::ios::binary);
  std::ostringstream texto;
  texto << entrada.rdbuf();
  return texto.str();
}

// Every file of the data folder but one, databases and logs included, read as bytes.
std::string tudoNaPastaExceto(const fs::path& pasta, const fs::path& excluido) {
  // All files are joined into one string, so a single find per secret checks every stored byte.
  // The platform credential file is excluded, because it is the one place a secret may be kept.
  std::string tudo;
  for (const auto& item : fs::recursive_directory_iterator(pasta)) {
    if (item.is_regular_file() && item.path() != excluido) tudo += conteudoDe(item.path());
  }
  return tudo;
}

// A login succeeded in the given mode ("online" or "offline") and returned a 64-character access
// token.
void esperarLogin(const Resposta& r, const std::string& modo) {
  ASSERT_EQ(r.status, 200) << r.texto;
  EXPECT_EQ(r.corpo.value("modo", ""), modo);
  EXPECT_EQ(r.corpo.value("access_token", "").size(), 64u) << r.texto;
}

// The detail message is checked only when the caller passes one.
void esperarErro(const Resposta& r, int status, const std::string& codigo, const std::string& detail = {}) {
  EXPECT_EQ(r.status, status) << r.texto;
  EXPECT_EQ(r.corpo.value("codigo", ""), codigo) << r.texto;
  if (!detail.empty()) EXPECT_EQ(r.corpo.value("detail", ""), detail) << r.texto;
}

const std::string kIncorretos = "E-mail ou senha incorretos";

}  // namespace

TEST(LoginComAPlataformaReal, OnlineDepoisOfflineComASenhaGuardada) {
  // Needs the real platform executable; without it the test is skipped, not failed.
  if (!VitrineTeste::disponivel()) GTEST_SKIP() << "estudix-vitrine não faz parte desta construção";
  PastaTemporaria dadosVitrine, dadosBackend;
  VitrineTeste vitrine(dadosVitrine.caminho);
  const std::string senha = "senha-forte-123";
  vitrine.criarConta("ana@estudio.test", senha, "Ana Fotógrafa");
  BackendTeste backend(dadosBackend.caminho, vitrine.url());

  // The wrong password comes first, while the platform is reachable and nothing is stored yet. The
  // answer is a plain 401.
  esperarErro(backend.entrar("ana@estudio.test", "senha-errada"), 401, "credenciais_invalidas", kIncorretos);

  // Spaces and capitals around the e-mail are accepted; /auth/me then reports it trimmed and in
  // lower case.
  auto online = backend.entrar("  Ana@Estudio.test ", senha);
  esperarLogin(online, "online");
  auto token = online.corpo["access_token"].get<std::string>();
  auto eu = backend.pedir("GET", "/auth/me", token);
  ASSERT_EQ(eu.status, 200) << eu.texto;
  EXPECT_FALSE(eu.corpo["id"].is_null());
  EXPECT_EQ(eu.corpo["nome"], "Ana Fotógrafa");
  EXPECT_EQ(eu.corpo["email"], "ana@estudio.test");

  // The platform's credential sits in a file only its owner can read; neither secret is stored in the clear.
  auto credencial = dadosBackend.caminho / "Estudix" / "contas" / "1" / "credencial-plataforma";
  ASSERT_TRUE(fs::exists(credencial));
  struct stat estado {};
  ::stat(credencial.c_str(), &estado);
  // Only the permission bits are kept: 0600 is read and write for the owner alone.
  EXPECT_EQ(estado.st_mode & 0777, 0600u);
  auto plataformaToken = conteudoDe(credencial);
  // The backend is stopped while the folder is scanned, then started again for the offline part.
  backend.matar();
  ASSERT_FALSE(plataformaToken.empty());
  auto armazenado = tudoNaPastaExceto(dadosBackend.caminho / "Estudix", credencial);
  for (const auto& segredo : {senha, token, plataformaToken}) EXPECT_EQ(armazenado.find(segredo), std::string::npos);
  backend.iniciar();

  // With the platform stopped, the kept password signs in offline, a wrong one is still refused
  // with the same message, and an account never seen here needs the internet.
  vitrine.parar();
  esperarLogin(backend.entrar("ana@estudio.test", senha), "offline");
  esperarErro(backend.entrar("ana@estudio.test", "senha-errada"), 401, "credenciais_invalidas", kIncorretos);
  esperarErro(backend.entrar("outra@estudio.test", senha), 503, "primeiro_login_requer_internet");
}

TEST(LoginSemPlataforma, PrimeiroLoginNestaMaquinaPedeInternet) {
  PastaTemporaria dados;
  // A free port that nothing listens on makes the platform unreachable. With no stored password,
  // the first login cannot fall back to offline.
  BackendTeste backend(dados.caminho, "http://127.0.0.1:" + std::to_string(portaLivre()));
  auto r = backend.entrar("ana@estudio.test", "qualquer");
  esperarErro(r, 503, "primeiro_login_requer_internet");
  EXPECT_NE(r.corpo.value("detail", "").find("precisa de internet"), std::string::npos) << r.texto;
}

TEST(LoginComPlataformaSimulada, CadaRespostaDaPlataformaTemSeuEfeito) {
  // The simulated platform switches between answer modes, so each kind of reply can be forced in
  // turn.
  PlataformaSimulada plataforma;
  plataforma.conta("bia@estudio.test", "senha-antiga", 7, "Bia");
  PastaTemporaria dados;
  BackendTeste backend(dados.caminho, plataforma.url());
  esperarLogin(backend.entrar("bia@estudio.test", "senha-antiga"), "online");

  // A server-side failure counts as unreachable: the kept password works offline, a wrong one does not.
  plataforma.modo(PlataformaSimulada::Modo::ErroInterno);
  esperarLogin(backend.entrar("bia@estudio.test", "senha-antiga"), "offline");
  esperarErro(backend.entrar("bia@estudio.test", "outra"), 401, "credenciais_invalidas", kIncorretos);

  // Too many attempts and nonsense are reported, never turned into an offline login.
  plataforma.modo(PlataformaSimulada::Modo::Bloqueada);
  esperarErro(backend.entrar("bia@estudio.test", "senha-antiga"), 429, "muitas_tentativas",
              "Muitas tentativas. Tente daqui a 15 minutos.");
  plataforma.modo(PlataformaSimulada::Modo::RespostaEstranha);
  esperarErro(backend.entrar("bia@estudio.test", "senha-antiga"), 502, "plataforma_resposta_invalida");

  // The password was changed online: the platform refuses the old one, which then stops working offline.
  plataforma.modo(PlataformaSimulada::Modo::Normal);
  // Once the platform refuses the old password, the offline copy is dropped. The next offline try
  // answers as a first login (503), not as a wrong password.
  plataforma.conta("bia@estudio.test", "senha-nova", 7, "Bia");
  esperarErro(backend.entrar("bia@estudio.test", "senha-antiga"), 401, "credenciais_invalidas", kIncorretos);
  plataforma.modo(PlataformaSimulada::Modo::ErroInterno);
  esperarErro(backend.entrar("bia@estudio.test", "senha-antiga"), 503, "primeiro_login_requer_internet");
}

TEST(LoginComPlataformaSimulada, SenhasErradasOfflineTemLimiteComoOnline) {
  PlataformaSimulada plataforma;
  plataforma.conta("duda@estudio.test", "senha-certa", 11, "Duda");
  PastaTemporaria dados;
  BackendTeste backend(dados.caminho, plataforma.url());
  esperarLogin(backend.entrar("duda@estudio.test", "senha-certa"), "online");
  // ErroInterno makes every later attempt offline, so only the local failure limit counts.
  plataforma.modo(PlataformaSimulada::Modo::ErroInterno);

  // A right password forgives the failures before it.
  for (int i = 0; i < 4; ++i) esperarErro(backend.entrar("duda@estudio.test", "chute"), 401, "credenciais_invalidas");
  esperarLogin(backend.entrar("duda@estudio.test", "senha-certa"), "offline");

  // Twenty wrong attempts run at once, with the e-mail in capitals so they all hit the same
  // account. Exactly 5 are refused and 15 are locked out. The earlier 4 failures were forgiven, so
  // the limit is 5 and the count holds under concurrent requests.
  std::vector<std::thread> linhas;
  std::atomic<int> recusadas = 0, bloqueadas = 0;
  for (int i = 0; i < 20; ++i) {
    linhas.emplace_back([&] {
      auto r = backend.entrar("DUDA@estudio.test", "chute");
      if (r.status == 401) ++recusadas;
      if (r.status == 429) ++bloqueadas;
    });
  }
  for (auto& linha : linhas) linha.join();
  EXPECT_EQ(recusadas, 5);
  EXPECT_EQ(bloqueadas, 15);
  // Locked out, the right password waits too, and the lock outlives a restart.
  backend.matar();
  backend.iniciar();
  esperarErro(backend.entrar("duda@estudio.test", "senha-certa"), 429, "muitas_tentativas");
}

TEST(LoginComPlataformaSimulada, SessaoSobreviveAoReinicio) {
  PlataformaSimulada plataforma;
  plataforma.conta("caio@estudio.test", "s3nha-boa", 9, "Caio");
  PastaTemporaria dados;
  BackendTeste backend(dados.caminho, plataforma.url());
  // The token comes from an online login, so after the restart /auth/me must still report the
  // platform's id 9 and the online mode.
  auto token = backend.entrar("caio@estudio.test", "s3nha-boa").corpo["access_token"].get<std::string>();
  backend.matar();
  backend.iniciar();
  auto eu = backend.pedir("GET", "/auth/me", token);
  ASSERT_EQ(eu.status, 200) << eu.texto;
  EXPECT_EQ(eu.corpo, (Json{{"id", 9}, {"nome", "Caio"}, {"email", "caio@estudio.test"}, {"modo", "online"}}));
}
