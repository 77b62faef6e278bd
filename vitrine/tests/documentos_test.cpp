// Quotes and contracts answered from a link: publishing, the client's pages, the once-only answer and the feed.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <future>
#include <regex>
#include <set>

#include "documentos/documentos_online.hpp"
#include "galeria_em_teste.hpp"
#include "navegador_em_teste.hpp"
#include "processo_vitrine.hpp"

namespace estudix::vitrine::teste {
namespace {

// Treated here as the valid CPF: the tests sign with it, expect it back formatted on the receipt
// and as bare digits in the feed.
constexpr const char* kCpf = "529.982.247-25";
// Holds each HTML-special character, so a page that does not escape shows the bold tag, and one
// that does shows "&lt;b&gt;x&lt;/b&gt;&amp;&quot;&#39;".
constexpr const char* kMaldoso = "<b>x</b>&\"'";

// Quote content with `marcado` put into every text the studio types, including option and item
// names, so one call plants the same string in each field. Totals are in cents: option 12's 90000
// shows as "R$ 900,00".
Json orcamento(const std::string& marcado = "Maria") {
  return Json{{"tipo", "orcamento"},
              {"numero", 7},
              {"estudio", "Estúdio " + marcado},
              {"cliente", marcado},
              {"titulo", "Ensaio " + marcado},
              {"local", "Praça " + marcado},
              {"condicoes", "Sinal de 30% " + marcado},
              {"observacoes", "Obs " + marcado},
              {"valido_ate", "2099-12-31"},
              {"opcoes",
               Json::array({Json{{"id", 11}, {"nome", "Básico " + marcado}, {"total", 50000},
                                 {"itens", Json::array({Json{{"descricao", "Item " + marcado}, {"quantidade", 1}, {"subtotal", 50000}}})}},
                            Json{{"id", 12}, {"nome", "Completo"}, {"total", 90000}, {"itens", Json::array()}}})}};
}

// Contract content built the same way as the quote, with `marcado` in each typed text; amounts are
// in cents.
Json contrato(const std::string& marcado = "Maria") {
  return Json{{"tipo", "contrato"}, {"numero", 3}, {"estudio", "Estúdio " + marcado}, {"cliente", marcado},
              {"titulo", "Casamento " + marcado}, {"texto", "Cláusula 1. " + marcado}, {"valor_total", 300000},
              {"sinal", 90000}, {"parcelas", Json::array({105000, 105000})}};
}

class Documentos : public ::testing::Test {
 protected:
  Documentos() : estudio_(vitrine_, "estudio@exemplo.test") {}

  // Publishes with the hash of exactly the content sent, so the server's check passes. `extra` is
  // merged over the top-level body by JSON merge patch, adding fields such as cpf_cliente or
  // valido_ate. Returns the parsed record, whose "link" and "id" the tests reuse.
  Json publicar(ContaEmTeste& conta, const std::string& tipo, std::int64_t id, const Json& conteudo, Json extra = {}) {
    Json corpo{{"tipo", tipo}, {"documento_id", id}, {"conteudo", conteudo}, {"sha256", hashDoConteudo(conteudo)}};
    if (!extra.is_null()) corpo.merge_patch(extra);
    auto r = conta.cliente().Post("/api/v1/documentos", conta.autorizacao(), corpo.dump(), "application/json");
    EXPECT_EQ(r->status, 201) << r->body;
    return Json::parse(r->body);
  }

  // Keeps the link from "/d/" on, dropping scheme and host, so it can be opened on the test
  // server, for example "/d/" followed by 64 hex digits.
  static std::string caminho(const Json& registro) {
    std::string link = registro.at("link");
    return link.substr(link.find("/d/"));
  }

  // Reads the studio's answers after cursor `desde`; passing back the response's "ate" asks only
  // for answers newer than those already read.
  Json feed(ContaEmTeste& conta, int desde = 0) {
    auto r = conta.cliente().Get("/api/v1/documentos/respostas?desde=" + std::to_string(desde), conta.autorizacao());
    EXPECT_EQ(r->status, 200) << r->body;
    return Json::parse(r->body);
  }

  // Signs as a client would: fields default to a filled name, the valid CPF and the agreement box,
  // and each field in `campos` replaces its default. The page is opened first to copy its hidden
  // sha256 field, unless the caller supplies a sha256 of their own.
  httplib::Result assinar(NavegadorEmTeste& navegador, const std::string& rota, httplib::Params campos = {}) {
    httplib::Params base{{"nome", "Maria da Silva"}, {"cpf", kCpf}, {"concordo", "1"}};
    // Params is a multimap, so emplace alone would send the field twice; erasing first leaves only
    // the caller's value.
    for (auto& [k, v] : campos) base.erase(k), base.emplace(k, v);
    std::smatch achado;
    auto pagina = navegador.abrir(rota);
    std::regex_search(pagina->body, achado, std::regex(R"(name="sha256" value="([0-9a-f]{64})\")"));
    if (base.find("sha256") == base.end()) base.emplace("sha256", achado[1]);
    return navegador.enviar(rota, base);
  }

  VitrineEmTeste vitrine_;
  ContaEmTeste estudio_;
};

TEST_F(Documentos, OClienteEscolheAOpcaoUmaVezEOEstudioRecebeNoFeed) {
  // Flow of a quote: publish, open, pick option 12, get a 303 to the receipt, then a second pick
  // is refused with 409 and the feed holds just the first answer.
  auto registro = publicar(estudio_, "orcamento", 41, orcamento());
  const auto rota = caminho(registro);
  ASSERT_TRUE(std::regex_match(rota, std::regex("/d/[0-9a-f]{64}")));
  NavegadorEmTeste navegador(vitrine_.servidor);
  auto pagina = navegador.abrir(rota);
  ASSERT_EQ(pagina->status, 200);
  EXPECT_TRUE(contem(pagina->body, "Aceitar esta opção"));
  EXPECT_TRUE(contem(pagina->body, "R$ 900,00"));
  auto enviada = assinar(navegador, rota, {{"opcao", "12"}});
  ASSERT_EQ(enviada->status, 303) << enviada->body;
  auto recibo = navegador.abrir(rota);
  EXPECT_TRUE(contem(recibo->body, "Proposta aceita"));
  EXPECT_TRUE(contem(recibo->body, "Completo"));

  auto segunda = assinar(navegador, rota, {{"opcao", "11"}});
  EXPECT_EQ(segunda->status, 409);
  EXPECT_TRUE(contem(segunda->body, "já foi respondida"));

  auto lido = feed(estudio_);
  ASSERT_EQ(lido["respostas"].size(), 1u);
  const auto& resposta = lido["respostas"][0];
  EXPECT_EQ(resposta["opcao_id"], 12);
  EXPECT_EQ(resposta["documento_id"], 41);
  EXPECT_EQ(resposta["sha256"], registro["sha256"]);
  EXPECT_EQ(resposta["endereco"], "127.0.0.1");
  // With the cursor from the first read, nothing is new.
  EXPECT_EQ(feed(estudio_, lido["ate"])["respostas"].size(), 0u);
}

TEST_F(Documentos, CadaCampoDigitadoPeloEstudioSaiEscapado) {
  NavegadorEmTeste navegador(vitrine_.servidor);
  // Both document kinds are rendered with the hostile string in every studio field.
  for (const auto& [tipo, conteudo] : {std::pair{"orcamento", orcamento(kMaldoso)}, {"contrato", contrato(kMaldoso)}}) {
    auto pagina = navegador.abrir(caminho(publicar(estudio_, tipo, 1, conteudo)));
    ASSERT_EQ(pagina->status, 200);
    EXPECT_FALSE(contem(pagina->body, "<b>x</b>")) << tipo;
    EXPECT_TRUE(contem(pagina->body, "&lt;b&gt;x&lt;/b&gt;&amp;&quot;&#39;")) << tipo;
  }
  // What the signer typed is shown back escaped too, on the form and on the receipt.
  auto rota = caminho(publicar(estudio_, "contrato", 2, contrato()));
  // A short CPF is refused with 422, and the form comes back with the typed name, which must also
  // be escaped.
  auto recusada = assinar(navegador, rota, {{"nome", kMaldoso}, {"cpf", "111"}});
  EXPECT_EQ(recusada->status, 422);
  EXPECT_FALSE(contem(recusada->body, "<b>x</b>"));
  ASSERT_EQ(assinar(navegador, rota, {{"nome", std::string("Ana ") + kMaldoso}})->status, 303);
  EXPECT_FALSE(contem(navegador.abrir(rota)->body, "<b>x</b>"));
}

TEST_F(Documentos, OsLinksSaoImprevisiveisEGuardadosSoComoHash) {
  std::set<std::string> tokens;
  // substr(3) strips "/d/" and keeps the token; 20 distinct tokens means no link repeated.
  for (int i = 0; i < 20; ++i) tokens.insert(caminho(publicar(estudio_, "orcamento", 100 + i, orcamento())).substr(3));
  EXPECT_EQ(tokens.size(), 20u);
  // 64 hex digits of a CSPRNG: every digit shows up across the links, none is a counter.
  std::set<char> digitos;
  for (const auto& t : tokens) digitos.insert(t.begin(), t.end());
  // Twenty tokens of 64 digits use all 16 hex digits.
  EXPECT_EQ(digitos.size(), 16u);
  // The files are SQLite's; on PostgreSQL the same statements store the same hashes.
  if (noPostgresql()) return;
  std::string bytes;
  // Reads the WAL file too, since recent writes may still sit there rather than in the main file.
  for (const char* nome : {"vitrine.db", "vitrine.db-wal"}) {
    std::ifstream arquivo(vitrine_.pasta.caminho() / nome, std::ios::binary);
    bytes.append(std::istreambuf_iterator<char>(arquivo), {});
  }
  ASSERT_FALSE(bytes.empty());
  // No raw token appears in the stored bytes, so only a derived value is kept.
  for (const auto& t : tokens) EXPECT_FALSE(contem(bytes, t));
}

TEST_F(Documentos, AssinaturaConfereNomeCpfEConcordancia) {
  // cpf_cliente ties the contract to one CPF, which the third case below relies on.
  auto rota = caminho(publicar(estudio_, "contrato", 5, contrato(), Json{{"cpf_cliente", kCpf}}));
  NavegadorEmTeste navegador(vitrine_.servidor);
  struct Caso {
    httplib::Params campos;
    const char* mensagem;
  };
  // Each case spoils one field: a blank name, a CPF with bad check digits, a valid CPF that is not
  // the client's, and the box left unchecked.
  for (const auto& caso : std::vector<Caso>{{{{"nome", "  "}}, "nome completo"},
                                            {{{"cpf", "123.456.789-00"}}, "CPF válido"},
                                            {{{"cpf", "111.444.777-35"}}, "não é o do cliente"},
                                            {{{"concordo", ""}}, "Li e concordo"}}) {
    auto r = assinar(navegador, rota, caso.campos);
    EXPECT_EQ(r->status, 422) << caso.mensagem;
    EXPECT_TRUE(contem(r->body, caso.mensagem)) << r->body;
  }
  // The same CPF without punctuation is accepted; the receipt shows it formatted while the feed
  // keeps digits only.
  auto assinada = assinar(navegador, rota, {{"cpf", "52998224725"}});
  ASSERT_EQ(assinada->status, 303);
  auto recibo = navegador.abrir(rota)->body;
  for (const char* trecho : {"Contrato assinado", "529.982.247-25", "Maria da Silva", "UTC", "Lei 14.063/2020"})
    EXPECT_TRUE(contem(recibo, trecho)) << trecho;
  auto evidencia = feed(estudio_)["respostas"][0];
  EXPECT_EQ(evidencia["cpf"], "52998224725");
  EXPECT_EQ(evidencia["nome"], "Maria da Silva");
  EXPECT_TRUE(std::regex_match(evidencia["respondido_em_utc"].get<std::string>(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")));
  EXPECT_FALSE(evidencia["navegador"].get<std::string>().empty());
}

TEST_F(Documentos, RetiradoVencidoOuAlteradoNaoSeResponde) {
  NavegadorEmTeste navegador(vitrine_.servidor);
  auto registro = publicar(estudio_, "contrato", 6, contrato());
  auto rota = caminho(registro);
  // The page was opened before withdrawal, so the later signing attempt carries a real hash and
  // the 410 comes from the withdrawal alone.
  navegador.abrir(rota);
  auto id = std::to_string(registro["id"].get<std::int64_t>());
  auto retirado = estudio_.cliente().Post("/api/v1/documentos/" + id + "/retirar", estudio_.autorizacao(), "", "application/json");
  ASSERT_EQ(retirado->status, 200);
  EXPECT_EQ(Json::parse(retirado->body)["status"], "retirado");
  EXPECT_EQ(assinar(navegador, rota)->status, 410);
  EXPECT_EQ(navegador.abrir(rota)->status, 410);

  auto vencido = orcamento();
  vencido["valido_ate"] = "2020-01-01";
  // The expiry date goes both into the content and, through `extra`, into the request body.
  EXPECT_EQ(navegador.abrir(caminho(publicar(estudio_, "orcamento", 7, vencido, Json{{"valido_ate", "2020-01-01"}})))->status, 410);

  // A page opened before the studio sent a new version carries the old hash.
  auto rotaNova = caminho(publicar(estudio_, "contrato", 8, contrato()));
  // A hash that matches no published version stands for a page opened before the studio
  // republished; that answer is refused with 409.
  EXPECT_EQ(assinar(navegador, rotaNova, {{"sha256", std::string(64, 'a')}})->status, 409);
  // And the studio cannot publish a hash that is not the document's.
  Json corpo{{"tipo", "contrato"}, {"documento_id", 9}, {"conteudo", contrato()}, {"sha256", hashDoConteudo(contrato("Outra"))}};
  // The body's hash is of different content, so publishing fails with 422 "hash_divergente".
  esperarErro(estudio_.cliente().Post("/api/v1/documentos", estudio_.autorizacao(), corpo.dump(), "application/json"), 422,
              "hash_divergente");
  // None of the refused attempts reached the feed.
  EXPECT_EQ(feed(estudio_)["respostas"].size(), 0u);
}

TEST_F(Documentos, OutraContaNaoVeNemRetiraNemLeRespostas) {
  auto registro = publicar(estudio_, "contrato", 10, contrato());
  NavegadorEmTeste navegador(vitrine_.servidor);
  ASSERT_EQ(assinar(navegador, caminho(registro))->status, 303);
  ContaEmTeste outra(vitrine_, "outra@exemplo.test");
  auto id = std::to_string(registro["id"].get<std::int64_t>());
  // Another account gets 404, not a forbidden status, for a document it does not own.
  esperarErro(outra.cliente().Get("/api/v1/documentos/" + id, outra.autorizacao()), 404, "documento_nao_encontrado");
  esperarErro(outra.cliente().Post("/api/v1/documentos/" + id + "/retirar", outra.autorizacao(), "", "application/json"),
              404, "documento_nao_encontrado");
  EXPECT_EQ(feed(outra)["respostas"].size(), 0u);
  // The owner cannot withdraw once the client has answered: 409 "documento_respondido".
  esperarErro(estudio_.cliente().Post("/api/v1/documentos/" + id + "/retirar", estudio_.autorizacao(), "", "application/json"),
              409, "documento_respondido");
}

// Five rounds, each on a fresh contract, with two browsers that both loaded the page before
// signing at once: exactly one gets 303 and the other 409, so the feed ends with five answers.
TEST_F(Documentos, DoisCelularesAssinandoJuntosUmVenceOOutroEAvisado) {
  for (int rodada = 0; rodada < 5; ++rodada) {
    auto rota = caminho(publicar(estudio_, "contrato", 20 + rodada, contrato()));
    NavegadorEmTeste a(vitrine_.servidor), b(vitrine_.servidor);
    a.abrir(rota);
    b.abrir(rota);
    auto ta = std::async(std::launch::async, [&] { return assinar(a, rota)->status; });
    auto tb = std::async(std::launch::async, [&] { return assinar(b, rota, {{"nome", "Outra Pessoa"}})->status; });
    std::multiset<int> status{ta.get(), tb.get()};
    EXPECT_EQ(status, (std::multiset<int>{303, 409}));
  }
  EXPECT_EQ(feed(estudio_)["respostas"].size(), 5u);
}

TEST_F(Documentos, TentativasDemaisNoMesmoLinkSaoFreadas) {
  auto rota = caminho(publicar(estudio_, "contrato", 30, contrato()));
  NavegadorEmTeste navegador(vitrine_.servidor);
  int ultima = 0;
  // Eleven refused signings in a row end in 429.
  for (int i = 0; i < 11; ++i) ultima = assinar(navegador, rota, {{"cpf", "000"}})->status;
  EXPECT_EQ(ultima, 429);
  // Once throttled, even a valid signing is refused with 429.
  EXPECT_EQ(assinar(navegador, rota)->status, 429);
}

}  // namespace
}  // namespace estudix::vitrine::teste
