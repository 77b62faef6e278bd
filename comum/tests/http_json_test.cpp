/*
 * Tests the HTTP JSON layer. An error boundary on an httplib server turns malformed bodies, bad
 * fields, oversized payloads, unknown routes, internal exceptions and full-disk failures into JSON
 * replies carrying detail and codigo, and it reports internal failures to a callback. Also covered
 * are the text and boolean field readers and the e-mail shape check.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include <filesystem>
#include <system_error>

#include "comum/banco.hpp"
#include "comum/campos_json.hpp"
#include "comum/email.hpp"
#include "comum/http_json.hpp"

using namespace estudix::http;

namespace {

// A tiny server with the error boundary, on a free loopback port.
class FronteiraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The 1024-byte limit makes the 2000-character name below fail as too large before any field
    // check runs.
    servidor_.set_payload_max_length(1024);
    // Each message the boundary reports is collected, so tests can count failures and see that
    // details reach the callback but not the reply.
    instalarFronteiraErros(servidor_, [this](std::string_view m) { falhas_.emplace_back(m); });
    servidor_.Post("/eco", [](const httplib::Request& req, httplib::Response& res) {
      auto corpo = lerObjetoJson(req);
      // The name is trimmed and capped at 10 characters; a blank, non-text or longer name gives
      // 422.
      responderJson(res, Json{{"nome", textoObrigatorio(corpo, "nome", 10)}});
    });
    servidor_.Get("/quebra", [](const httplib::Request&, httplib::Response&) {
      throw std::runtime_error("detalhe interno secreto");
    });
    servidor_.Get("/cheio-banco", [](const httplib::Request&, httplib::Response&) {
      throw estudix::banco::ErroBanco(SQLITE_FULL, "database or disk is full");
    });
    servidor_.Get("/cheio-arquivo", [](const httplib::Request&, httplib::Response&) {
      throw std::filesystem::filesystem_error("gravar", std::make_error_code(std::errc::no_space_on_device));
    });
    // The system picks the port; listening runs on its own thread until TearDown stops and joins
    // it.
    porta_ = servidor_.bind_to_any_port("127.0.0.1");
    linha_ = std::thread([this] { servidor_.listen_after_bind(); });
  }
  void TearDown() override {
    servidor_.stop();
    linha_.join();
  }

  httplib::Result postar(const std::string& corpo) {
    httplib::Client cliente("127.0.0.1", porta_);
    return cliente.Post("/eco", corpo, "application/json");
  }

  httplib::Server servidor_;
  std::thread linha_;
  int porta_ = 0;
  std::vector<std::string> falhas_;
};

// An ASSERT failure inside a void helper only returns from the helper, so the calling loop goes on
// to the next case.
void esperarErro(const httplib::Result& r, int status, const std::string& codigo) {
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, status) << r->body;
  auto corpo = Json::parse(r->body);
  EXPECT_EQ(corpo["codigo"], codigo) << r->body;
  EXPECT_TRUE(corpo["detail"].is_string() && !corpo["detail"].get<std::string>().empty()) << r->body;
}

}  // namespace

TEST_F(FronteiraTest, RespostasDeErroSaoSempreJsonComDetailECodigo) {
  struct Caso {
    std::string corpo;
    int status;
    std::string codigo;
  };
  const std::vector<Caso> casos{
      {"{\"nome\": \"Ana\"", 400, "json_invalido"},
      {"[1, 2]", 400, "json_invalido"},
      {"", 400, "json_invalido"},
      {"{\"nome\": 5}", 422, "campo_invalido"},
      {"{\"nome\": \"   \"}", 422, "campo_invalido"},
      {"{\"nome\": \"nome comprido demais\"}", 422, "campo_invalido"},
      {"{\"nome\": \"" + std::string(2000, 'a') + "\"}", 413, "corpo_grande_demais"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.corpo.substr(0, 40));
    esperarErro(postar(caso.corpo), caso.status, caso.codigo);
  }
  // Surrounding spaces are trimmed away before the length check, and the reply carries the trimmed
  // name.
  auto certo = postar("{\"nome\": \"  Ana  \"}");
  ASSERT_TRUE(certo);
  EXPECT_EQ(certo->status, 200);
  EXPECT_EQ(Json::parse(certo->body)["nome"], "Ana");
}

TEST_F(FronteiraTest, FalhaInternaVai500SemVazarDetalhe) {
  httplib::Client cliente("127.0.0.1", porta_);
  auto r = cliente.Get("/quebra");
  esperarErro(r, 500, "erro_interno");
  EXPECT_EQ(r->body.find("secreto"), std::string::npos);
  // Exactly one internal failure is reported, and it carries the detail that the reply hid.
  ASSERT_EQ(falhas_.size(), 1u);
  EXPECT_NE(falhas_[0].find("secreto"), std::string::npos);
  esperarErro(cliente.Get("/nao-existe"), 404, "nao_encontrado");
}

TEST(CamposJson, LeituraDeTextos) {
  auto objeto = Json::parse(R"({"a": "  x  ", "b": null, "c": "", "d": 3, "e": "çãé", "s": " sen ha "})");
  EXPECT_EQ(textoObrigatorio(objeto, "a", 5), "x");
  EXPECT_EQ(textoOpcional(objeto, "b", 5), std::nullopt);
  EXPECT_EQ(textoOpcional(objeto, "c", 5), std::nullopt);
  EXPECT_EQ(textoOpcional(objeto, "ausente", 5), std::nullopt);
  // Length limits count characters, not bytes.
  EXPECT_EQ(textoOpcional(objeto, "e", 3), "çãé");  // three characters, six bytes
  // textoLiteral keeps surrounding spaces. An empty string fails it, while textoOpcional treats an
  // empty string as absent.
  EXPECT_EQ(textoLiteral(objeto, "s", 20), " sen ha ");
  EXPECT_THROW(textoOpcional(objeto, "d", 5), ErroHttp);
  EXPECT_THROW(textoOpcional(objeto, "e", 2), ErroHttp);
  EXPECT_THROW(textoObrigatorio(objeto, "b", 5), ErroHttp);
  EXPECT_THROW(textoLiteral(objeto, "c", 5), ErroHttp);
}

TEST(CamposJson, LeituraDeVerdadeiroOuFalso) {
  auto objeto = Json::parse(R"({"sim": true, "nao": false, "nulo": null, "texto": "true", "numero": 1})");
  EXPECT_TRUE(booleano(objeto, "sim"));
  EXPECT_FALSE(booleano(objeto, "nao"));
  for (const char* campo : {"nulo", "texto", "numero", "ausente"}) EXPECT_THROW(booleano(objeto, campo), ErroHttp) << campo;
  EXPECT_TRUE(presente(objeto, "nulo"));  // a null clears a field, so it still counts as named
  EXPECT_FALSE(presente(objeto, "ausente"));
}

TEST(FormaDeEmail, AceitaOQueOsFormulariosAceitam) {
  // Only the shape is checked, and loosely: repeated or trailing dots pass, while spaces, tabs, a
  // second @, or a missing local part or dotted domain fail.
  for (const char* bom : {"a@b.c", "ana.silva@estudio.com.br", "x+y@sub.dominio.io", "a@b.c.d", "a@b..c", "a@b.c."})
    EXPECT_TRUE(estudix::formaDeEmail(bom)) << bom;
  for (const char* ruim : {"", "sem-arroba", "@b.c", "a@", "a@b", "a@.c", "a@b.", "a b@c.d", "a@b@c.d",
                           "a@b.c ", "a@b\t.c"})
    EXPECT_FALSE(estudix::formaDeEmail(ruim)) << ruim;
}

TEST_F(FronteiraTest, DiscoCheioTemMensagemPropriaEOServidorSegue) {
  httplib::Client cliente("127.0.0.1", porta_);
  for (const char* caminho : {"/cheio-banco", "/cheio-arquivo"}) {
    auto r = cliente.Get(caminho);
    // Both SQLITE_FULL from the database and ENOSPC from the filesystem map to 507 with code
    // disco_cheio.
    esperarErro(r, 507, "disco_cheio");
    EXPECT_NE(r->body.find("Disco cheio"), std::string::npos) << r->body;
  }
  // Both failures are still reported, and the server answers the next request normally.
  EXPECT_EQ(falhas_.size(), 2u);
  auto seguinte = postar(R"({"nome":"Ana"})");
  ASSERT_TRUE(seguinte);
  EXPECT_EQ(seguinte->status, 200);
}
