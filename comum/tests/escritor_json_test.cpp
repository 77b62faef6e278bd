#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "comum/dinheiro.hpp"
#include "comum/escritor_json.hpp"

using namespace estudix::http;

namespace {

std::string umTexto(std::string_view valor) {
  EscritorJson json;
  json.texto(valor);
  return std::move(json).resultado();
}

// Replies written by the writer must read exactly as the tree's printer wrote them: a list of records whose
// members come in the tree's (alphabetical) order is the same text, byte for byte.
TEST(EscritorJson, EscreveOMesmoTextoQueAArvore) {
  const Json arvore = Json::array({
      {{"ativo", true}, {"id", 7}, {"nome", "Ana \"Nina\" Souza"}, {"obs", nullptr}, {"valor", 150.5}},
      {{"ativo", false}, {"id", -3}, {"nome", "São João\n\tçã"}, {"obs", "a\\b"}, {"valor", 100.0}},
  });
  EscritorJson json;
  json.abrirLista();
  for (const auto& item : arvore) {
    json.abrirObjeto();
    json.chave("ativo").booleano(item["ativo"].get<bool>());
    json.chave("id").inteiro(item["id"].get<std::int64_t>());
    json.chave("nome").texto(item["nome"].get<std::string>());
    json.chave("obs").textoOuNulo(item["obs"].is_null() ? std::nullopt : std::optional(item["obs"].get<std::string>()));
    json.chave("valor").numero(item["valor"].get<double>());
    json.fecharObjeto();
  }
  json.fecharLista();
  EXPECT_EQ(std::move(json).resultado(), arvore.dump());

  // A part built as a tree elsewhere, written in place.
  EscritorJson embutido;
  embutido.abrirObjeto();
  embutido.chave("itens").valor(arvore);
  embutido.chave("vazio").valor(Json::object());
  embutido.fecharObjeto();
  EXPECT_EQ(std::move(embutido).resultado(), Json({{"itens", arvore}, {"vazio", Json::object()}}).dump());
}

// Every amount of money the servers send (reais from cents) prints as the tree printed it.
TEST(EscritorJson, ValoresEmReaisComoAArvore) {
  std::vector<std::int64_t> centavos;
  for (std::int64_t c = 0; c < 200'000; ++c) centavos.push_back(c);
  for (std::int64_t c : {-1LL, -4990LL, 123'456'789LL, 99'999'999'999LL, 100'000'000'000LL}) centavos.push_back(c);
  for (const auto c : centavos) {
    EscritorJson json;
    json.numero(estudix::reaisDeCentavos(c));
    ASSERT_EQ(std::move(json).resultado(), Json(estudix::reaisDeCentavos(c)).dump()) << c << " centavos";
  }
  EscritorJson json;
  json.abrirLista();
  json.numero(std::nan(""));
  json.inteiroOuNulo(std::nullopt);
  json.inteiroOuNulo(9'007'199'254'740'993LL);
  json.fecharLista();
  EXPECT_EQ(std::move(json).resultado(), "[null,null,9007199254740993]");
}

TEST(EscritorJson, EscapaAspasBarrasECaracteresDeControle) {
  std::string controles;
  for (int c = 0; c < 0x20; ++c) controles += static_cast<char>(c);
  const std::vector<std::string> casos = {
      controles, "aspas \" e barra \\", "ção, emoji 📷, ideograma 写真", std::string("nulo\0meio", 9), "\x7f", "/",
      // Long enough for the 16-byte runs, with the character to escape past the first run.
      std::string(40, 'x') + "\"" + std::string(40, 'y') + "\n",
  };
  for (const auto& caso : casos) {
    const std::string texto = umTexto(caso);
    for (const char c : texto) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << "controle cru em " << texto;
    EXPECT_EQ(Json::parse(texto).get<std::string>(), caso);
  }
}

// Texts from outside (a file name from a card) may not be UTF-8: each broken part becomes U+FFFD and the
// rest is kept, instead of invalid JSON or a failed list.
TEST(EscritorJson, TrocaUtf8InvalidoPorSubstituto) {
  const std::string s = "\xEF\xBF\xBD";
  const std::vector<std::pair<std::string, std::string>> casos = {
      {"IMG_\xFF.jpg", "IMG_" + s + ".jpg"},
      {"fim truncado \xC3", "fim truncado " + s},
      {"euro pela metade \xE2\x82!", "euro pela metade " + s + "!"},
      {"barra longa \xC0\xAF", "barra longa " + s + s},
      {"surrogate \xED\xA0\x80", "surrogate " + s + s + s},
      {"além de U+10FFFF \xF4\x90\x80\x80", "além de U+10FFFF " + s + s + s + s},
      {"emoji cortado \xF0\x9F\x93x", "emoji cortado " + s + "x"},
      {"continuação solta \x80 e válido ç", "continuação solta " + s + " e válido ç"},
  };
  for (const auto& [entrada, esperado] : casos) {
    const std::string texto = umTexto(entrada);
    EXPECT_EQ(Json::parse(texto).get<std::string>(), esperado) << texto;
  }
  EscritorJson json;
  json.abrirObjeto();
  json.chave("chave \xFF").nulo();
  json.fecharObjeto();
  EXPECT_EQ(std::move(json).resultado(), "{\"chave " + s + "\":null}");
}

TEST(EscritorJson, RecusaEstruturaQuebrada) {
  EXPECT_THROW({ EscritorJson json; json.chave("fora"); }, std::logic_error);
  EXPECT_THROW(
      {
        EscritorJson json;
        json.abrirLista();
        json.chave("numa lista");
      },
      std::logic_error);
  EXPECT_THROW(
      {
        EscritorJson json;
        json.abrirLista();
        json.inteiro(1);
        (void)std::move(json).resultado();
      },
      std::logic_error);
  EXPECT_THROW(
      {
        EscritorJson json;
        json.abrirObjeto();
        json.fecharLista();
      },
      std::logic_error);
  EXPECT_THROW(
      {
        EscritorJson json;
        json.abrirObjeto();
        json.texto("valor sem nome");
      },
      std::logic_error);
  EXPECT_THROW(
      {
        EscritorJson json;
        json.abrirObjeto();
        json.chave("sem valor");
        json.fecharObjeto();
      },
      std::logic_error);
}

TEST(EscritorJson, RespondeComoJson) {
  EscritorJson json;
  json.abrirLista();
  json.texto("ok");
  json.fecharLista();
  httplib::Response resposta;
  responderJson(resposta, std::move(json), 201);
  EXPECT_EQ(resposta.status, 201);
  EXPECT_EQ(resposta.body, "[\"ok\"]");
  EXPECT_EQ(resposta.get_header_value("Content-Type"), "application/json");
}

}  // namespace
