/*
 * Tests the bridge's command table and what it feeds on. It checks that unknown names and
 * malformed arguments come back as failures through the Resposta callback, and that greet answers
 * at once. It also covers parsing the page's bridge record and the opener's address filter.
 * gravar_em collects every answer into a vector.
 */
#include "ponte/comandos.h"

#include <gtest/gtest.h>

#include "ponte/comandos_host.h"
#include "servicos/escopo_abridor.h"

using namespace estudix::ponte;
using json = nlohmann::json;

namespace {

struct Resultado {
  bool sucesso;
  std::string valor;
};

// The callback holds the vector by reference, so the vector must outlive every dispatch.
Resposta gravar_em(std::vector<Resultado>& resultados) {
  return Resposta([&resultados](bool sucesso, std::string valor) { resultados.push_back({sucesso, valor}); });
}

// The calls are an unknown command, missing input, missing method, a non-string path, a non-string
// token, and a non-string name. The size check after the loop shows each one was answered by the
// time despachar returned.
TEST(TabelaDeComandos, RejectsUnknownCommandsAndMalformedArgumentsWithoutRunningThem) {
  TabelaDeComandos tabela;
  ReservatorioDeTarefas reservatorio;
  registrar_comandos_do_host(tabela, reservatorio, {.base = "http://127.0.0.1:1"});
  std::vector<Resultado> resultados;
  const std::vector<std::pair<std::string, json>> chamadas{
      {"fs.read_file", json{{"path", "/etc/passwd"}}},
      {"api_request", json::object()},
      {"api_request", json{{"input", {{"path", "/a"}}}}},
      {"api_request", json{{"input", {{"method", "GET"}, {"path", 3}}}}},
      {"api_request", json{{"input", {{"method", "GET"}, {"path", "/a"}, {"token", 12}}}}},
      {"greet", json{{"name", 1}}},
  };
  for (const auto& [nome, argumentos] : chamadas) tabela.despachar(nome, argumentos, gravar_em(resultados));
  ASSERT_EQ(resultados.size(), chamadas.size());
  EXPECT_EQ(resultados[0].valor, R"("comando desconhecido ou não permitido: fs.read_file")");
  for (const auto& resultado : resultados) EXPECT_FALSE(resultado.sucesso) << resultado.valor;
}

TEST(TabelaDeComandos, GreetAnswersSynchronously) {
  TabelaDeComandos tabela;
  ReservatorioDeTarefas reservatorio;
  registrar_comandos_do_host(tabela, reservatorio);
  std::vector<Resultado> resultados;
  tabela.despachar("greet", json{{"name", "Ana"}}, gravar_em(resultados));
  ASSERT_EQ(resultados.size(), 1u);
  EXPECT_TRUE(resultados[0].sucesso);
  // Only the "Hello, Ana! " prefix is checked; the rest of the greeting is not.
  EXPECT_EQ(json::parse(resultados[0].valor).get<std::string>().rfind("Hello, Ana! ", 0), 0u);
}

TEST(ChamadaDaPagina, ReadsTheBridgeRecordAndRefusesAnythingElse) {
  const auto chamada = ler_chamada_da_pagina(R"({"chave":"k","id":"7","comando":"greet","argumentos":{"name":"x"}})");
  EXPECT_EQ(chamada.chave, "k");
  EXPECT_EQ(chamada.id, "7");
  EXPECT_EQ(chamada.comando, "greet");
  EXPECT_EQ(chamada.argumentos["name"], "x");
  // Empty text, a non-object, a missing chave and a numeric id each throw invalid_argument.
  for (const auto* mensagem : {"", "[]", R"({"id":"1","comando":"greet"})", R"({"chave":"k","id":1,"comando":"x"})"}) {
    EXPECT_THROW(ler_chamada_da_pagina(mensagem), std::invalid_argument) << mensagem;
  }
}

// Only lower-case http, https, mailto and tel pass. Upper-case HTTPS, file, javascript, ftp, app
// schemes, bare paths and empty text are refused.
TEST(EscopoDoAbridor, AllowsOnlyWebMailAndPhoneAddresses) {
  using estudix::servicos::endereco_permitido;
  for (const auto* url : {"https://painel.estudix.com.br/criar-conta", "http://x", "mailto:a@b.c", "tel:+5511",
                           "https://wa.me/5511988887777?text=Ol%C3%A1"}) {
    EXPECT_TRUE(endereco_permitido(url)) << url;
  }
  for (const auto* url : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "HTTPS://x", "ftp://x", "",
                           "whatsapp://send?phone=5511988887777"}) {
    EXPECT_FALSE(endereco_permitido(url)) << url;
  }
}

}  // namespace
