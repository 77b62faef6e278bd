// /cep/{digits}: the lookup against a stand-in for the public CEP service, the answers it gives
// (found, unknown, odd, unreachable) and the record that makes each found code be asked only once.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "estudio_com_sessao.hpp"

using namespace teste;

namespace {

// Speaks the usual JSON shape at /ws/{cep}/json/ and counts what it was asked.
class ServicoCepSimulado {
 public:
  ServicoCepSimulado() {
    servidor_.Get(R"(/ws/([^/]+)/json/)", [this](const httplib::Request& req, httplib::Response& res) {
      ++pedidos_;
      responder(req.matches[1].str(), res);
    });
    porta_ = servidor_.bind_to_any_port("127.0.0.1");
    // Already bound and listening: requests queue until the loop below accepts them.
    linha_ = std::thread([this] { servidor_.listen_after_bind(); });
  }
  ~ServicoCepSimulado() {
    servidor_.stop();
    linha_.join();
  }
  std::string modelo() const { return "http://127.0.0.1:" + std::to_string(porta_) + "/ws/{cep}/json/"; }
  int pedidos() const { return pedidos_; }

 private:
  static void responder(const std::string& cep, httplib::Response& res) {
    if (cep == "01001000") {
      res.set_content(R"({"cep":"01001-000","logradouro":"Praça da Sé","complemento":"lado ímpar","bairro":"Sé",)"
                      R"("localidade":"São Paulo","uf":"SP","ibge":"3550308"})",
                      "application/json");
    } else if (cep == "69990000") {  // a whole town under one code: no street, no district
      res.set_content(R"({"cep":"69990-000","logradouro":"","bairro":"","localidade":"Tarauacá","uf":"AC"})",
                      "application/json");
    } else if (cep == "00000001") {
      res.set_content(R"({"erro": "true"})", "application/json");
    } else if (cep == "50000000") {
      res.status = 500;
      res.set_content(R"({"erro": true})", "application/json");
    } else if (cep == "60000000") {
      res.set_content("<html>manutenção</html>", "text/html");
    } else if (cep == "70000000") {
      res.set_content(R"({"cep":"70000-000","localidade":"Brasília","uf":"Distrito Federal"})", "application/json");
    } else {
      res.set_content(R"({"erro": true})", "application/json");
    }
  }

  httplib::Server servidor_;
  std::thread linha_;
  int porta_ = 0;
  std::atomic<int> pedidos_{0};
};

class CepTest : public EstudioComSessao {
 protected:
  void SetUp() override {
    // The backend reads the service's address from its environment, inherited from this process.
    setenv("ESTUDIX_CEP_URL", servico_.modelo().c_str(), 1);
    EstudioComSessao::SetUp();
  }
  void TearDown() override { unsetenv("ESTUDIX_CEP_URL"); }

  ServicoCepSimulado servico_;
};

}  // namespace

TEST_F(CepTest, EncontraEGuardaParaNaoPerguntarDeNovo) {
  const Json esperado{{"cep", "01001000"}, {"logradouro", "Praça da Sé"}, {"bairro", "Sé"},
                      {"cidade", "São Paulo"}, {"uf", "SP"}};
  auto r = pedir("GET", "/cep/01001000");
  ASSERT_EQ(r.status, 200) << r.texto;
  EXPECT_EQ(r.corpo, esperado);
  EXPECT_EQ(pedir("GET", "/cep/01001000").corpo, esperado);
  EXPECT_EQ(servico_.pedidos(), 1);

  // The record is kept in the studio's database, so it outlives the process.
  backend_->matar();
  backend_->iniciar();
  EXPECT_EQ(pedir("GET", "/cep/01001000").corpo, esperado);
  EXPECT_EQ(servico_.pedidos(), 1);

  auto semRua = pedir("GET", "/cep/69990000");
  ASSERT_EQ(semRua.status, 200) << semRua.texto;
  EXPECT_EQ(semRua.corpo, (Json{{"cep", "69990000"}, {"logradouro", nullptr}, {"bairro", nullptr},
                                {"cidade", "Tarauacá"}, {"uf", "AC"}}));
}

TEST_F(CepTest, InexistenteE404EInvalidoNemSaiDaMaquina) {
  for (const char* cep : {"00000001", "99999999"}) {
    auto r = pedir("GET", std::string("/cep/") + cep);
    EXPECT_EQ(r.status, 404) << r.texto;
    EXPECT_EQ(r.corpo.value("detail", ""), "CEP não encontrado");
  }
  const int depoisDosInexistentes = servico_.pedidos();
  EXPECT_EQ(depoisDosInexistentes, 2);
  // An unknown code is not remembered: it may be created later.
  pedir("GET", "/cep/99999999");
  EXPECT_EQ(servico_.pedidos(), 3);

  for (const char* caminho : {"/cep/0100100", "/cep/010010001", "/cep/01001-000", "/cep/abcdefgh", "/cep/"}) {
    SCOPED_TRACE(caminho);
    auto r = pedir("GET", caminho);
    EXPECT_EQ(r.status, 422) << r.texto;
    EXPECT_EQ(r.corpo.value("detail", ""), "CEP inválido");
  }
  EXPECT_EQ(servico_.pedidos(), 3);
  EXPECT_EQ(backend_->pedir("GET", "/cep/01001000").status, 401);
}

TEST_F(CepTest, ServicoComDefeitoE503ENadaEGuardado) {
  for (const char* cep : {"50000000", "60000000", "70000000"}) {
    SCOPED_TRACE(cep);
    auto r = pedir("GET", std::string("/cep/") + cep);
    EXPECT_EQ(r.status, 503) << r.texto;
    EXPECT_EQ(r.corpo.value("detail", ""), "Não foi possível consultar o CEP agora");
  }
  pedir("GET", "/cep/60000000");
  EXPECT_EQ(servico_.pedidos(), 4);

  // Nothing listening at the configured address.
  backend_->matar();
  setenv("ESTUDIX_CEP_URL", ("http://127.0.0.1:" + std::to_string(portaLivre()) + "/ws/{cep}/json/").c_str(), 1);
  backend_->iniciar();
  auto r = pedir("GET", "/cep/01001000");
  EXPECT_EQ(r.status, 503) << r.texto;
  EXPECT_EQ(r.corpo.value("detail", ""), "Não foi possível consultar o CEP agora");
}
