// The account pages and the account command, over real HTTP and real processes.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "processo_vitrine.hpp"

namespace estudix::vitrine::teste {
namespace {

using Json = nlohmann::json;

// The same substring check as the test browser's, kept local to this file's anonymous namespace.
bool contem(const std::string& texto, const std::string& trecho) { return texto.find(trecho) != std::string::npos; }

// A browser session on one page: it opens the form (receiving the cookie and the hidden token) and posts it.
class Navegador {
 public:
  // Only a reference to the server is kept, so a Navegador must not outlive it. The fixture
  // declares vitrine before navegador, so vitrine is destroyed last.
  explicit Navegador(const ServidorEmTeste& servidor) : servidor_(servidor), cliente_(servidor.cliente()) {}

  httplib::Result abrir(const std::string& caminho) {
    auto resposta = cliente_.Get(caminho.c_str(), cabecalhos());
    // Only the first Set-Cookie header is read, up to its first ';'. A response without one keeps
    // the cookie already held.
    if (resposta && resposta->has_header("Set-Cookie")) {
      auto cookie = resposta->get_header_value("Set-Cookie");
      cookie_ = cookie.substr(0, cookie.find(';'));
    }
    std::smatch achado;
    // As in the test browser, a page without the hidden field leaves the previous token.
    if (resposta && std::regex_search(resposta->body, achado, std::regex(R"(name="csrf" value="([0-9a-f]{64})\")"))) {
      csrf_ = achado[1];
    }
    return resposta;
  }

  httplib::Result enviar(const std::string& caminho, httplib::Params campos) {
    // emplace does not replace an existing key, so a caller's own "csrf" would win. Here every
    // caller leaves it to the page token.
    campos.emplace("csrf", csrf_);
    return cliente_.Post(caminho.c_str(), cabecalhos(), campos);
  }

  httplib::Headers cabecalhos() const {
    // Origin is built from the server's host on each request.
    httplib::Headers cabecalhos{{"Origin", "http://" + servidor_.host()}};
    if (!cookie_.empty()) cabecalhos.emplace("Cookie", cookie_);
    return cabecalhos;
  }

  // These are public so tests can read the cookie and token to build posts that lack one part.
  std::string cookie_;
  std::string csrf_;

 private:
  const ServidorEmTeste& servidor_;
  httplib::Client cliente_;
};

httplib::Params cadastro(const std::string& nome, const std::string& email, const std::string& senha,
                         const std::string& confirmacao) {
  return {{"nome", nome}, {"email", email}, {"senha", senha}, {"confirmacao", confirmacao}};
}

// Gives -1 when no response came, so a failed connection cannot be mistaken for any HTTP status.
int statusDoLogin(const ServidorEmTeste& servidor, const std::string& email, const std::string& senha) {
  auto resposta = servidor.cliente().Post("/api/v1/auth/login", Json{{"email", email}, {"senha", senha}}.dump(),
                                          "application/json");
  return resposta ? resposta->status : -1;
}

class PainelDaVitrine : public ::testing::Test {
 protected:
  VitrineEmTeste vitrine;
  Navegador navegador{vitrine.servidor};
};

TEST_F(PainelDaVitrine, CriaContaPeloFormulario) {
  auto pagina = navegador.abrir("/criar-conta");
  ASSERT_TRUE(pagina);
  EXPECT_EQ(pagina->status, 200);
  EXPECT_TRUE(contem(pagina->get_header_value("Content-Type"), "text/html"));
  // The form's session cookie must be HttpOnly and SameSite=Strict.
  EXPECT_TRUE(contem(pagina->get_header_value("Set-Cookie"), "HttpOnly; SameSite=Strict"));
  EXPECT_TRUE(contem(pagina->body, "<html lang=\"pt-BR\">"));
  // A 64-character token shows the hidden field was found on the page.
  ASSERT_EQ(navegador.csrf_.size(), 64u);

  // A successful sign-up answers with a 303 to /conta-criada, and the account can sign in at once.
  auto criada = navegador.enviar("/criar-conta", cadastro("  Bia Souza ", "bia@estudio.com", "luz natural", "luz natural"));
  ASSERT_TRUE(criada);
  EXPECT_EQ(criada->status, 303);
  EXPECT_EQ(criada->get_header_value("Location"), "/conta-criada");
  EXPECT_TRUE(contem(navegador.abrir("/conta-criada")->body, "Conta criada"));
  EXPECT_EQ(statusDoLogin(vitrine.servidor, "bia@estudio.com", "luz natural"), 200);
}

TEST_F(PainelDaVitrine, AceitaSoEnvioDaPropriaPagina) {
  navegador.abrir("/criar-conta");
  auto dados = cadastro("Bia", "bia@estudio.com", "luz natural", "luz natural");
  httplib::Client cliente = vitrine.servidor.cliente();

  // Each forged post lacks one part. The first has the token and Origin but no cookie. The second
  // has the cookie but a token of zeros. The third has cookie and token but a foreign Origin.
  auto semCookie = cliente.Post("/criar-conta", {{"Origin", "http://" + vitrine.servidor.host()}},
                                httplib::Params{{"csrf", navegador.csrf_}, {"nome", "Bia"}});
  auto tokenErrado = cliente.Post("/criar-conta", {{"Cookie", navegador.cookie_}},
                                  httplib::Params{{"csrf", std::string(64, '0')}, {"nome", "Bia"}});
  httplib::Params comToken = dados;
  comToken.emplace("csrf", navegador.csrf_);
  auto outraOrigem = cliente.Post("/criar-conta", {{"Cookie", navegador.cookie_}, {"Origin", "http://mal.exemplo"}},
                                  comToken);
  // httplib::Result owns its response through a unique pointer and cannot be copied, so the three
  // are moved into the list.
  for (const auto& resposta : {std::move(semCookie), std::move(tokenErrado), std::move(outraOrigem)}) {
    ASSERT_TRUE(resposta);
    EXPECT_EQ(resposta->status, 403);
    EXPECT_TRUE(contem(resposta->body, "Formulário expirado"));
  }
  // No refused post created the account.
  EXPECT_EQ(statusDoLogin(vitrine.servidor, "bia@estudio.com", "luz natural"), 401);

  // A browser that hides the origin ("null") is judged by the token alone.
  auto origemOculta = cliente.Post("/criar-conta", {{"Cookie", navegador.cookie_}, {"Origin", "null"}}, comToken);
  ASSERT_TRUE(origemOculta);
  EXPECT_EQ(origemOculta->status, 303);
}

TEST_F(PainelDaVitrine, MostraCadaErroEMantemOsValoresEscapados) {
  navegador.abrir("/criar-conta");
  // One post carries three bad fields, and all three errors are shown together with status 422.
  auto resposta = navegador.enviar("/criar-conta", cadastro("<script>alert(1)</script>", "bia@", "curta", "outra"));
  ASSERT_TRUE(resposta);
  EXPECT_EQ(resposta->status, 422);
  EXPECT_TRUE(contem(resposta->body, "E-mail inválido"));
  EXPECT_TRUE(contem(resposta->body, "A senha precisa ter pelo menos 8 caracteres"));
  EXPECT_TRUE(contem(resposta->body, "As senhas não conferem"));
  EXPECT_TRUE(contem(resposta->body, "value=\"&lt;script&gt;alert(1)&lt;/script&gt;\""));
  EXPECT_FALSE(contem(resposta->body, "<script>"));
  EXPECT_TRUE(contem(resposta->body, "value=\"bia@\""));
  EXPECT_FALSE(contem(resposta->body, "curta"));  // passwords are never sent back
}

TEST_F(PainelDaVitrine, EmailRepetidoIgnorandoMaiusculas) {
  criarContaPorComando(vitrine.pasta.caminho(), "bia@estudio.com", "luz natural", "Bia");
  navegador.abrir("/criar-conta");
  // The address differs from the existing one only in letter case and is still refused with 409.
  auto resposta = navegador.enviar("/criar-conta", cadastro("Outra Bia", "BIA@Estudio.com", "outra senha", "outra senha"));
  ASSERT_TRUE(resposta);
  EXPECT_EQ(resposta->status, 409);
  EXPECT_TRUE(contem(resposta->body, "Já existe uma conta com este e-mail"));
}

TEST_F(PainelDaVitrine, RecuperacaoRespondeIgualEGuardaOLinkSoParaContaExistenteForaDoRegistro) {
  criarContaPorComando(vitrine.pasta.caminho(), "bia@estudio.com", "luz natural", "Bia");
  navegador.abrir("/recuperar-senha");
  // A known address in other case and an unknown one must get the same status and body, so the
  // page does not reveal which e-mails have accounts.
  auto existente = navegador.enviar("/recuperar-senha", {{"email", "Bia@Estudio.com"}});
  auto desconhecido = navegador.enviar("/recuperar-senha", {{"email", "ninguem@estudio.com"}});
  ASSERT_TRUE(existente && desconhecido);
  EXPECT_EQ(existente->status, 200);
  EXPECT_EQ(existente->status, desconhecido->status);
  EXPECT_EQ(existente->body, desconhecido->body);
  EXPECT_TRUE(contem(existente->body, "Verifique seu e-mail"));

  // The link waits in an owner-only file of the outbox; the log says only that it is there.
  auto registro = vitrine.servidor.conteudoDoRegistro();
  auto caixa = vitrine.servidor.conteudoDaCaixaDeSaida();
  std::smatch link;
  // The message must go to the lowercased address, with a link built on the server's own host and
  // a 64-hex token.
  ASSERT_TRUE(std::regex_search(caixa, link,
                                std::regex("^Para: bia@estudio.com\nAssunto: Redefinição de senha\n[\\s\\S]*http://" +
                                           vitrine.servidor.host() + "(/redefinir-senha\\?token=[0-9a-f]{64})")))
      << caixa;
  EXPECT_TRUE(contem(registro, "link de redefinição de senha para bia@estudio.com na caixa de saída: ")) << registro;
  // The log tells where the link is but never holds the token.
  EXPECT_FALSE(contem(registro, "token=")) << registro;
  // The unknown address and the password must appear in neither the log nor the outbox.
  EXPECT_FALSE(contem(registro + caixa, "ninguem@estudio.com"));
  EXPECT_FALSE(contem(registro + caixa, "luz natural"));
  namespace fs = std::filesystem;
  const auto pasta = vitrine.pasta.caminho() / "caixa-de-saida";
  // The outbox folder and every message in it must have no group or other permission bits.
  EXPECT_EQ(fs::status(pasta).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
  for (const auto& mensagem : fs::directory_iterator(pasta)) {
    EXPECT_EQ(mensagem.status().permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
  }

  // A malformed address gets 422, unlike a well-formed unknown one, which got the same 200 as a
  // known one.
  auto malformado = navegador.enviar("/recuperar-senha", {{"email", "bia.estudio.com"}});
  ASSERT_TRUE(malformado);
  EXPECT_EQ(malformado->status, 422);
  EXPECT_TRUE(contem(malformado->body, "E-mail inválido"));
}

TEST_F(PainelDaVitrine, PedidosDeRecuperacaoTemLimite) {
  criarContaPorComando(vitrine.pasta.caminho(), "bia@estudio.com", "luz natural", "Bia");
  navegador.abrir("/recuperar-senha");
  std::vector<int> status;
  for (int i = 0; i < 5; ++i) status.push_back(navegador.enviar("/recuperar-senha", {{"email", "bia@estudio.com"}})->status);
  // One account gets three links; the fourth and fifth requests are refused.
  EXPECT_EQ(status, (std::vector<int>{200, 200, 200, 429, 429}));
  auto caixa = vitrine.servidor.conteudoDaCaixaDeSaida();
  int links = 0;
  // Counting tokens in the outbox shows the refused requests wrote no link.
  for (auto i = caixa.find("?token="); i != std::string::npos; i = caixa.find("?token=", i + 1)) ++links;
  EXPECT_EQ(links, 3) << caixa;

  // Other e-mails from the same place: the per-address limit (10 an hour) stops them too.
  for (int i = 0; i < 7; ++i) {
    auto resposta = navegador.enviar("/recuperar-senha", {{"email", "x" + std::to_string(i) + "@estudio.com"}});
    EXPECT_EQ(resposta->status, 200) << i;
  }
  auto bloqueado = navegador.enviar("/recuperar-senha", {{"email", "outro@estudio.com"}});
  EXPECT_EQ(bloqueado->status, 429);
  EXPECT_TRUE(contem(bloqueado->body, "Muitos pedidos de recuperação"));
  // The refusal carries a positive Retry-After.
  EXPECT_GT(std::stoi(bloqueado->get_header_value("Retry-After")), 0);
}

TEST_F(PainelDaVitrine, LinkDeRecuperacaoTrocaASenhaUmaVez) {
  criarContaPorComando(vitrine.pasta.caminho(), "bia@estudio.com", "luz natural", "Bia");
  // An API session opened before the reset is checked below to end with it.
  auto login = vitrine.servidor.cliente().Post(
      "/api/v1/auth/login", Json{{"email", "bia@estudio.com"}, {"senha", "luz natural"}}.dump(), "application/json");
  std::string tokenAntigo = Json::parse(login->body).at("token");

  navegador.abrir("/recuperar-senha");
  navegador.enviar("/recuperar-senha", {{"email", "bia@estudio.com"}});
  std::smatch achado;
  auto caixa = vitrine.servidor.conteudoDaCaixaDeSaida();
  ASSERT_TRUE(std::regex_search(caixa, achado, std::regex("redefinir-senha\\?token=([0-9a-f]{64})")));
  std::string caminho = "/redefinir-senha?token=" + achado[1].str();
  std::string token = achado[1];

  auto formulario = navegador.abrir(caminho);
  ASSERT_TRUE(formulario);
  EXPECT_EQ(formulario->status, 200);
  EXPECT_TRUE(contem(formulario->body, "Nova senha"));

  // A mismatched confirmation gives 422 and keeps the old password. The same token works
  // afterwards, so a failed form does not use it up.
  auto diferentes = navegador.enviar("/redefinir-senha", {{"token", token}, {"senha", "flash rebatido"}, {"confirmacao", "x"}});
  EXPECT_EQ(diferentes->status, 422);
  EXPECT_EQ(statusDoLogin(vitrine.servidor, "bia@estudio.com", "luz natural"), 200);

  auto trocada = navegador.enviar("/redefinir-senha",
                                  {{"token", token}, {"senha", "flash rebatido"}, {"confirmacao", "flash rebatido"}});
  ASSERT_TRUE(trocada);
  EXPECT_EQ(trocada->status, 200);
  EXPECT_TRUE(contem(trocada->body, "Senha alterada"));
  EXPECT_EQ(statusDoLogin(vitrine.servidor, "bia@estudio.com", "luz natural"), 401);
  EXPECT_EQ(statusDoLogin(vitrine.servidor, "bia@estudio.com", "flash rebatido"), 200);
  // Sessions opened with the old password end with it.
  EXPECT_EQ(vitrine.servidor.cliente().Get("/api/v1/conta", {{"Authorization", "Bearer " + tokenAntigo}})->status, 401);

  // Once used, the link answers 400, as does a token that was never issued.
  EXPECT_EQ(navegador.abrir(caminho)->status, 400);
  auto deNovo = navegador.enviar("/redefinir-senha",
                                 {{"token", token}, {"senha", "terceira senha"}, {"confirmacao", "terceira senha"}});
  EXPECT_EQ(deNovo->status, 400);
  EXPECT_TRUE(contem(deNovo->body, "Link inválido ou expirado"));
  EXPECT_EQ(navegador.abrir("/redefinir-senha?token=" + std::string(64, 'f'))->status, 400);
}

TEST(ComandoCriarConta, CriaRecusaRepetidoEEntradaInvalida) {
  PastaTemporaria pasta;
  auto dados = pasta.caminho() / "dados";
  // The password goes to the command on standard input, followed by a newline.
  auto criar = [&](const std::string& email, const std::string& senha) {
    return executarVitrine(
        {"criar-conta", "--email", email, "--nome", "Estúdio Demonstração", "--dados", dados.string()}, senha + "\n");
  };
  auto criada = criar("demo@estudix.local", "segredo-demo");
  EXPECT_EQ(criada.codigo, 0) << criada.erro;
  EXPECT_TRUE(contem(criada.saida, "demo@estudix.local"));
  // The database file in the folder is checked only when the tests are not running against
  // PostgreSQL.
  if (!noPostgresql()) EXPECT_TRUE(std::filesystem::exists(dados / "vitrine.db"));

  // The same e-mail in other case is a refused account, exit code 1.
  auto repetida = criar("Demo@Estudix.local", "segredo-demo");
  EXPECT_EQ(repetida.codigo, 1);
  EXPECT_TRUE(contem(repetida.erro, "Já existe uma conta com este e-mail"));

  // Both input errors are reported in one run, with exit code 1.
  auto invalida = criar("demo", "curta");
  EXPECT_EQ(invalida.codigo, 1);
  EXPECT_TRUE(contem(invalida.erro, "E-mail inválido"));
  EXPECT_TRUE(contem(invalida.erro, "A senha precisa ter pelo menos 8 caracteres"));

  // A missing option is a usage error, exit code 2, apart from the 1 of refused data.
  auto semNome = executarVitrine({"criar-conta", "--email", "x@y.com"}, "12345678\n");
  EXPECT_EQ(semNome.codigo, 2);
  EXPECT_TRUE(contem(semNome.erro, "falta a opção --nome"));
}

TEST(ComandoCriarConta, SenhaVemDaEntradaOuDoAmbienteNuncaDaLinhaDeComando) {
  PastaTemporaria pasta;
  const std::vector<std::string> base{"criar-conta", "--nome", "Bia", "--dados", pasta.caminho().string()};
  auto comEmail = [&](const std::string& email) {
    auto argumentos = base;
    argumentos.insert(argumentos.end(), {"--email", email});
    return argumentos;
  };

  auto naLinha = comEmail("linha@estudio.com");
  naLinha.insert(naLinha.end(), {"--senha", "luz natural"});
  // --senha on the line ends with code 2, and the message points to standard input.
  auto recusada = executarVitrine(naLinha);
  EXPECT_EQ(recusada.codigo, 2);
  EXPECT_TRUE(contem(recusada.erro, "entrada padrão")) << recusada.erro;

  // The trailing "\r\n" is stripped, since the sign-in below uses the password without it.
  EXPECT_EQ(executarVitrine(comEmail("entrada@estudio.com"), "luz natural\r\n").codigo, 0);
  ::setenv("ESTUDIX_VITRINE_SENHA", "flash rebatido", 1);
  auto doAmbiente = executarVitrine(comEmail("ambiente@estudio.com"));
  ::unsetenv("ESTUDIX_VITRINE_SENHA");
  EXPECT_EQ(doAmbiente.codigo, 0) << doAmbiente.erro;

  // A server started on the same folder afterwards checks each outcome. The refused account was
  // never created, so it gets 401.
  ServidorEmTeste servidor(pasta.caminho());
  EXPECT_EQ(statusDoLogin(servidor, "entrada@estudio.com", "luz natural"), 200);
  EXPECT_EQ(statusDoLogin(servidor, "ambiente@estudio.com", "flash rebatido"), 200);
  EXPECT_EQ(statusDoLogin(servidor, "linha@estudio.com", "luz natural"), 401);
}

TEST(ComandoCriarConta, PastaQueJaExistiaGuardaAsPermissoes) {
  PastaTemporaria pasta;
  namespace fs = std::filesystem;
  auto compartilhada = pasta.caminho() / "compartilhada";
  fs::create_directory(compartilhada);
  // A folder that already exists with every permission and the sticky bit must keep that mode,
  // while a folder the command creates gets owner-only access.
  fs::permissions(compartilhada, fs::perms::all | fs::perms::sticky_bit);
  auto nova = pasta.caminho() / "nova";
  for (const auto& dados : {compartilhada, nova}) {
    auto criada = executarVitrine({"criar-conta", "--email", "p@estudio.com", "--nome", "P", "--dados", dados.string()},
                                  "luz natural\n");
    EXPECT_EQ(criada.codigo, 0) << criada.erro;
  }
  EXPECT_EQ(fs::status(compartilhada).permissions(), fs::perms::all | fs::perms::sticky_bit);
  EXPECT_EQ(fs::status(nova).permissions(), fs::perms::owner_all);
}

}  // namespace
}  // namespace estudix::vitrine::teste
