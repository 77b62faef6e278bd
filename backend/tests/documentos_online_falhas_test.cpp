// Online answers to quotes and contracts with the real platform and backend: a signature synced while the
// backend is killed at varying moments, then synced again, books its deposit and instalments exactly once;
// concurrent syncs book once; a contract signed here first wins over the online signature.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <regex>
#include <thread>

#include "comum/banco.hpp"
#include "processo_teste.hpp"

namespace teste {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The studio account that SetUp creates on the platform; the backend signs in with the same pair
// through entrar().
constexpr const char* kEmail = "ana@estudio.test";
constexpr const char* kSenha = "senha-forte-123";

// The client's phone: opens the link, then posts the signature form with the page's CSRF value and cookie.
int assinarNoCelular(const std::string& link, const std::string& nome) {
  // The origin runs from the scheme up to the first slash after "//", and the path starts at that
  // slash, so the same client can both read the page and post back to it.
  const auto barra = link.find('/', link.find("//") + 2);
  const std::string origem = link.substr(0, barra), caminho = link.substr(barra);
  httplib::Client celular(origem);
  auto pagina = celular.Get(caminho);
  // Any non-200 page, or no answer at all (reported as 0), ends here without a post, so a test
  // sees the page's own status, such as 410 for a withdrawn link.
  if (!pagina || pagina->status != 200) return pagina ? pagina->status : 0;
  std::smatch csrf, sha, cookie;
  std::regex_search(pagina->body, csrf, std::regex(R"(name="csrf" value="([0-9a-f]{64})\")"));
  std::regex_search(pagina->body, sha, std::regex(R"(name="sha256" value="([0-9a-f]{64})\")"));
  const auto setCookie = pagina->get_header_value("Set-Cookie");
  std::regex_search(setCookie, cookie, std::regex("vitrine_csrf=([0-9a-f]{64})"));
  // The same CSRF value travels in the form field and in the cookie, with Origin set to the page's
  // own origin, so the platform's checks compare matching values.
  httplib::Headers cabecalhos{{"Origin", origem}, {"Cookie", "vitrine_csrf=" + cookie[1].str()}};
  auto enviada = celular.Post(caminho, cabecalhos,
                              httplib::Params{{"csrf", csrf[1]}, {"sha256", sha[1]}, {"nome", nome},
                                              {"cpf", "529.982.247-25"}, {"concordo", "1"}});
  // Tests expect 303 for an accepted signature and 410 once the link is withdrawn; 0 means no
  // answer.
  return enviada ? enviada->status : 0;
}

// Each test gets its own platform and backend, each on its own temporary folder, with the backend
// pointed at the platform's URL, a signed-in token and one registered client.
class DocumentosOnlineFalhas : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!VitrineTeste::disponivel()) GTEST_SKIP() << "estudix-vitrine não faz parte desta construção";
    vitrine_ = std::make_unique<VitrineTeste>(dadosVitrine_.caminho);
    vitrine_->criarConta(kEmail, kSenha, "Ana Fotógrafa");
    // Built after vitrine_ because it needs the platform's URL.
    backend_ = std::make_unique<BackendTeste>(dadosBackend_.caminho, vitrine_->url());
    entrar();
    auto cliente = pedir("POST", "/clientes/",
                         Json{{"tipo", "pf"}, {"nome", "Maria Souza"}, {"email", nullptr}, {"telefone", nullptr},
                              {"observacoes", nullptr},
                              {"pf", {{"cpf", "52998224725"}, {"rg", nullptr}, {"data_nascimento", nullptr}}},
                              {"pj", nullptr}, {"enderecos", Json::array()}});
    ASSERT_EQ(cliente.status, 201) << cliente.texto;
    // Every contract that contratoEnviado creates is for this client.
    clienteId_ = cliente.corpo.at("id");
  }

  void entrar() {
    auto r = backend_->entrar(kEmail, kSenha);
    ASSERT_EQ(r.status, 200) << r.texto;
    // Every later pedir sends this token; the kill test calls entrar again after each restart.
    token_ = r.corpo.value("access_token", "");
  }

  Resposta pedir(const std::string& metodo, const std::string& caminho, const Json& corpo = nullptr) {
    // A null body sends the request without a JSON payload; any other body goes through pedirJson.
    return corpo.is_null() ? backend_->pedir(metodo, caminho, token_) : backend_->pedirJson(metodo, caminho, token_, corpo);
  }

  // A sent contract of 1000,00: 30 % deposit and 3 instalments. Answers its id.
  std::int64_t contratoEnviado() {
    // 30 % of 1000 is a 300 deposit, and the remaining 700 is split into 3 instalments. That makes
    // the 4 entries and the 100000 cents that conferirLancadoUmaVez checks.
    auto r = pedir("POST", "/contratos/",
                   Json{{"cliente_id", clienteId_}, {"modelo_id", nullptr}, {"titulo", "Formatura"}, {"categoria", "evento"},
                        {"data_evento", "2026-05-02"}, {"local", nullptr}, {"fotos_incluidas", 50}, {"valor_total", 1000},
                        {"sinal_percentual", 30}, {"parcelas_restante", 3}, {"observacoes", nullptr}});
    EXPECT_EQ(r.status, 201) << r.texto;
    // EXPECT instead of ASSERT because the helper returns a value; if the body has no id, at()
    // throws and the test still fails.
    const auto id = r.corpo.at("id").get<std::int64_t>();
    // The contract is sent before it is published, and publicar relies on that state.
    EXPECT_EQ(pedir("POST", "/contratos/" + std::to_string(id) + "/enviar").status, 200);
    return id;
  }

  std::string publicar(std::int64_t contrato) {
    auto r = pedir("POST", "/documentos-online/contrato/" + std::to_string(contrato) + "/publicar");
    EXPECT_EQ(r.status, 201) << r.texto;
    return r.corpo["publicacao"].value("link", "");
  }

  // The database file is searched for anywhere under the backend's data folder, because its
  // subfolder is not fixed here. The search throws if the file is absent.
  fs::path bancoDoEstudio() const {
    for (const auto& item : fs::recursive_directory_iterator(dadosBackend_.caminho))
      if (item.path().filename() == "estudix.db") return item.path();
    throw std::runtime_error("banco do estúdio não encontrado");
  }

  // Opens a new connection for each query and reads column 0 of the first row, so it only suits
  // single-value queries such as COUNT or SUM.
  std::int64_t contar(const std::string& sql) {
    estudix::banco::Conexao conexao(bancoDoEstudio());
    auto consulta = conexao.preparar(sql);
    consulta.proximaLinha();
    return consulta.inteiro(0);
  }

  // The deposit and the three instalments of the contract, each once; its evidence once.
  void conferirLancadoUmaVez(std::int64_t contrato) {
    const auto id = std::to_string(contrato);
    // One deposit plus three instalments; a second booking of the same signature would give 8
    // entries and 200000 cents.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM lancamentos WHERE contrato_id = " + id), 4);
    EXPECT_EQ(contar("SELECT SUM(valor_centavos) FROM lancamentos WHERE contrato_id = " + id), 100000);
    // The evidence is reached through documentos_online, whose documento_id is the contract id, so
    // a repeated answer would show up as a second row here.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM evidencias_online e JOIN documentos_online d ON d.id = e.documento_online_id "
                     "WHERE d.documento_id = " + id),
              1);
    auto contratoLido = pedir("GET", "/contratos/" + id);
    EXPECT_EQ(contratoLido.corpo["status"], "assinado");
    EXPECT_EQ(contratoLido.corpo["assinado_por"], "Maria Souza");
  }

  // Declared before the unique_ptr members, so they are destroyed after both processes.
  PastaTemporaria dadosVitrine_, dadosBackend_;
  std::unique_ptr<VitrineTeste> vitrine_;
  std::unique_ptr<BackendTeste> backend_;
  std::string token_;
  std::int64_t clienteId_ = 0;
};

TEST_F(DocumentosOnlineFalhas, BackendMortoDuranteASincronizacaoDeUmaAssinaturaLancaUmaVez) {
  // Several contracts signed online; the backend is killed at a different moment of each sync (before,
  // during or after the page's transaction), restarted, and synced again.
  std::vector<std::int64_t> contratos;
  // All six contracts are signed on the phone (303) before any sync, so every answer is waiting on
  // the platform when the kills begin.
  for (int i = 0; i < 6; ++i) {
    contratos.push_back(contratoEnviado());
    ASSERT_EQ(assinarNoCelular(publicar(contratos.back()), "Maria Souza"), 303);
  }
  int mensagens = 0;
  for (auto espera : {0ms, 3ms, 8ms, 15ms, 30ms, 60ms}) {
    // A sync cut by the kill has no answer at all.
    auto sincronizacao = std::async(std::launch::async, [this] {
      try {
        return pedir("POST", "/pedidos/sincronizar");
      } catch (const std::exception&) {
        // A connection cut by the kill would otherwise escape through get(); here it becomes an
        // empty Resposta.
        return Resposta{};
      }
    });
    std::this_thread::sleep_for(espera);
    backend_->matar();
    // Blocks until the request has either answered or failed because of the kill.
    auto interrompida = sincronizacao.get();
    // Only syncs that answered 200 count their documents. A sync that committed but lost its
    // answer adds nothing, which is why the total below is bounded rather than exact.
    if (interrompida.status == 200) mensagens += static_cast<int>(interrompida.corpo["documentos"].size());
    // Restarts on the same data folder, then signs in again before the next round.
    backend_->iniciar();
    entrar();
  }
  auto ultima = pedir("POST", "/pedidos/sincronizar");
  ASSERT_EQ(ultima.status, 200) << ultima.texto;
  mensagens += static_cast<int>(ultima.corpo["documentos"].size());
  // At most one message per contract, even though syncs were repeated.
  EXPECT_LE(mensagens, 6);
  // Whatever the messages, each contract is booked exactly once after all the kills.
  for (auto contrato : contratos) conferirLancadoUmaVez(contrato);
  // Nothing is left pending, so a later sync cannot book again.
  EXPECT_TRUE(pedir("POST", "/pedidos/sincronizar").corpo["documentos"].empty());
}

TEST_F(DocumentosOnlineFalhas, SincronizacoesSimultaneasLancamUmaVezEAvisam) {
  const auto contrato = contratoEnviado();
  ASSERT_EQ(assinarNoCelular(publicar(contrato), "Maria Souza"), 303);
  // Both requests run at the same time against the single pending answer.
  auto a = std::async(std::launch::async, [this] { return pedir("POST", "/pedidos/sincronizar"); });
  auto b = std::async(std::launch::async, [this] { return pedir("POST", "/pedidos/sincronizar"); });
  auto ra = a.get(), rb = b.get();
  // Exactly one of the two syncs reports the document.
  ASSERT_EQ(ra.corpo["documentos"].size() + rb.corpo["documentos"].size(), 1u);
  const auto& aviso = ra.corpo["documentos"].empty() ? rb.corpo["documentos"][0] : ra.corpo["documentos"][0];
  // The message carries only the first word of the name typed on the phone.
  EXPECT_EQ(aviso["mensagem"], "Contrato assinado por Maria");
  conferirLancadoUmaVez(contrato);
  auto estado = pedir("GET", "/documentos-online/contrato/" + std::to_string(contrato));
  EXPECT_EQ(estado.corpo["publicacao"]["status"], "respondido");
  // The phone sent the formatted CPF, and the evidence stores digits only.
  EXPECT_EQ(estado.corpo["evidencia"]["cpf"], "52998224725");
  EXPECT_FALSE(estado.corpo["evidencia"]["respondido_em_utc"].get<std::string>().empty());
}

TEST_F(DocumentosOnlineFalhas, AssinadoNoComputadorPrimeiroVenceEOLinkERetirado) {
  const auto contrato = contratoEnviado();
  const auto link = publicar(contrato);
  // Signed on paper after publishing but before any online answer exists.
  ASSERT_EQ(pedir("POST", "/contratos/" + std::to_string(contrato) + "/assinar",
                  Json{{"assinado_por", "Maria Souza"}, {"meio", "papel"}}).status,
            200);
  // The withdrawal reaches the platform with the next sync; from then on the link refuses the signature.
  EXPECT_TRUE(pedir("POST", "/pedidos/sincronizar").corpo["documentos"].empty());
  // 410 means the withdrawn link refuses the page itself, so assinarNoCelular returns before
  // posting.
  EXPECT_EQ(assinarNoCelular(link, "Maria Souza"), 410);
  // The four entries come from the paper signature alone.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM lancamentos WHERE contrato_id = " + std::to_string(contrato)), 4);

  // Signed online while the studio also signs here before syncing: the studio's signature stands, once.
  const auto outro = contratoEnviado();
  // This time the online signature reaches the platform first.
  ASSERT_EQ(assinarNoCelular(publicar(outro), "Maria Souza"), 303);
  ASSERT_EQ(pedir("POST", "/contratos/" + std::to_string(outro) + "/assinar",
                  Json{{"assinado_por", "Maria S."}, {"meio", "papel"}}).status,
            200);
  // The pending online answer yields no message because the contract is already signed here.
  EXPECT_TRUE(pedir("POST", "/pedidos/sincronizar").corpo["documentos"].empty());
  EXPECT_EQ(contar("SELECT COUNT(*) FROM lancamentos WHERE contrato_id = " + std::to_string(outro)), 4);
  // The local signer's name stands, and no evidence is kept for the online answer.
  EXPECT_EQ(pedir("GET", "/contratos/" + std::to_string(outro)).corpo["assinado_por"], "Maria S.");
  EXPECT_TRUE(pedir("GET", "/documentos-online/contrato/" + std::to_string(outro)).corpo["evidencia"].is_null());
}

}  // namespace
}  // namespace teste
