// /agendamentos: the agenda's range list, summary on chosen days, conflicts (half-open, cancelled and self
// left out), create and partial update with their date-time and interval rules, the client and address
// that must belong together, "realizar" creating one session only, deletion, and the iCalendar export.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "agenda/calendario_ics.hpp"
#include "comum/banco.hpp"
#include "estudio_com_sessao.hpp"

using namespace teste;

namespace {

// A full person-type client body with every optional field null, so each test varies only the
// name, CPF and addresses.
Json clienteCom(const std::string& nome, const std::string& cpf, Json enderecos) {
  return Json{{"tipo", "pf"},     {"nome", nome},       {"email", nullptr},
              {"telefone", nullptr}, {"observacoes", nullptr},
              {"pf", {{"cpf", cpf}, {"rg", nullptr}, {"data_nascimento", nullptr}}},
              {"pj", nullptr},    {"enderecos", std::move(enderecos)}};
}

// Never principal and always in Rio de Janeiro/RJ, which is why each expected place ends in "· Rio
// de Janeiro/RJ".
Json endereco(const std::string& rotulo, const std::string& logradouro, const std::string& numero) {
  return Json{{"rotulo", rotulo}, {"cep", nullptr}, {"logradouro", logradouro}, {"numero", numero},
              {"complemento", nullptr}, {"bairro", nullptr}, {"cidade", "Rio de Janeiro"}, {"uf", "RJ"},
              {"principal", false}};
}

// A complete pending appointment with no client, address or place; tests change single keys on the
// returned Json before sending it.
Json compromisso(const std::string& tipo, const std::string& titulo, const std::string& inicio, const std::string& fim) {
  return Json{{"tipo", tipo},          {"titulo", titulo},      {"inicio", inicio},    {"fim", fim},
              {"cliente_id", nullptr}, {"endereco_id", nullptr}, {"local_texto", nullptr}, {"status", "pendente"},
              {"observacoes", nullptr}};
}

// Reduces a list to its titles in order, so one comparison checks both which records came back and
// their order.
std::vector<std::string> titulos(const Json& lista) {
  std::vector<std::string> resultado;
  for (const auto& item : lista) resultado.push_back(item["titulo"]);
  return resultado;
}

// Reads the exported file whole, as text, for the substring checks below.
std::string lerArquivo(const std::string& caminho) {
  std::ifstream arquivo(caminho);
  std::stringstream texto;
  texto << arquivo.rdbuf();
  return texto.str();
}

class AgendaTest : public EstudioComSessao {
 protected:
  // EXPECT rather than ASSERT: a failed creation is reported and the test goes on with whatever
  // body came back.
  Json criar(const Json& corpo) {
    auto r = pedir("POST", "/agendamentos/", corpo);
    EXPECT_EQ(r.status, 201) << r.texto;
    return r.corpo;
  }
  std::string caminho(const Json& agendamento) {
    return "/agendamentos/" + std::to_string(agendamento["id"].get<std::int64_t>());
  }
  // de and ate go into the query unencoded; the ISO values used here contain nothing that needs
  // escaping.
  Json periodo(const std::string& de, const std::string& ate) {
    auto r = pedir("GET", "/agendamentos/?de=" + de + "&ate=" + ate);
    EXPECT_EQ(r.status, 200) << r.texto;
    return r.corpo;
  }
  // extra is appended as is and must start with '&', as in "&ignorar=5".
  Json conflitosDe(const std::string& inicio, const std::string& fim, const std::string& extra = "") {
    auto r = pedir("GET", "/agendamentos/conflitos?inicio=" + inicio + "&fim=" + fim + extra);
    EXPECT_EQ(r.status, 200) << r.texto;
    return r.corpo;
  }
};

// The summary is taken on chosen days: the backend's clock is pinned, in a fixed zone.
class AgendaNoRelogioTest : public AgendaTest {
 protected:
  // Both variables are set before the base fixture's own SetUp, so they are already in place for
  // everything it starts.
  void SetUp() override {
    setenv("TZ", "America/Sao_Paulo", 1);
    setenv("ESTUDIX_AGORA", "2026-12-31T10:00:00", 1);
    AgendaTest::SetUp();
  }
  // Clears both so later tests run on the machine's real clock and zone.
  void TearDown() override {
    unsetenv("ESTUDIX_AGORA");
    unsetenv("TZ");
  }
};

}  // namespace

TEST_F(AgendaTest, CriaListaPorPeriodoAtualizaEExclui) {
  auto r = pedir("POST", "/clientes/",
                 clienteCom("Marina Costa", "52998224725", Json::array({endereco("Casa", "Rua das Flores", "10")})));
  ASSERT_EQ(r.status, 201) << r.texto;
  const auto clienteId = r.corpo["id"].get<std::int64_t>();
  const auto casa = r.corpo["enderecos"][0]["id"].get<std::int64_t>();
  r = pedir("POST", "/clientes/" + std::to_string(clienteId) + "/enderecos", endereco("", "Av. Atlântica", ""));
  ASSERT_EQ(r.status, 201) << r.texto;
  const auto praia = r.corpo["id"].get<std::int64_t>();

  // The padded title is stored trimmed: sent as "  Ensaio gestante ", it comes back as "Ensaio
  // gestante".
  Json corpo = compromisso("sessao", "  Ensaio gestante ", "2026-03-31T14:00:00", "2026-03-31T15:30:00");
  corpo["cliente_id"] = clienteId;
  corpo["endereco_id"] = casa;
  corpo["observacoes"] = "Levar refletor";
  const Json sessao = criar(corpo);
  EXPECT_EQ(sessao["titulo"], "Ensaio gestante");
  EXPECT_EQ(sessao["cliente_nome"], "Marina Costa");
  // The place is built from the address: label, an em dash, street and number, then city/UF after
  // a middle dot.
  EXPECT_EQ(sessao["local"], "Casa — Rua das Flores, 10 · Rio de Janeiro/RJ");
  EXPECT_EQ(sessao["status"], "pendente");
  EXPECT_TRUE(sessao["ensaio_id"].is_null());

  Json reuniao = compromisso("reuniao", "Reunião de orçamento", "2026-04-01T09:00:00", "2026-04-01T09:30:00");
  reuniao["local_texto"] = " Online ";
  reuniao = criar(reuniao);
  // A free-text place is trimmed like the title.
  EXPECT_EQ(reuniao["local"], "Online");
  EXPECT_TRUE(reuniao["cliente_nome"].is_null());

  // The month grid's range ends at midnight of the day after its last day: exclusive.
  EXPECT_EQ(titulos(periodo("2026-03-30T00:00:00", "2026-04-01T00:00:00")), std::vector<std::string>{"Ensaio gestante"});
  EXPECT_EQ(titulos(periodo("2026-03-30T00:00:00", "2026-04-02T00:00:00")),
            (std::vector<std::string>{"Ensaio gestante", "Reunião de orçamento"}));
  // Each listed item equals the creation response key by key, so the list and the single record
  // share one shape.
  EXPECT_EQ(periodo("2026-03-30T00:00:00", "2026-04-02T00:00:00")[0], sessao);

  // Partial update: the status alone; then the address without a label; then another client's address.
  r = pedir("PATCH", caminho(sessao), Json{{"status", "confirmado"}});
  ASSERT_EQ(r.status, 200) << r.texto;
  Json esperado = sessao;
  esperado["status"] = "confirmado";
  EXPECT_EQ(r.corpo, esperado);
  // The beach address has no label and an empty number, so both the "Casa — " prefix and the ",
  // 10" drop out of the place.
  r = pedir("PATCH", caminho(sessao), Json{{"endereco_id", praia}, {"tipo", "outro"}});
  EXPECT_EQ(r.corpo["local"], "Av. Atlântica · Rio de Janeiro/RJ");
  EXPECT_EQ(r.corpo["inicio"], "2026-03-31T14:00:00");  // changing the kind keeps the times

  r = pedir("POST", "/clientes/", clienteCom("Outro", "11144477735", Json::array({endereco("", "Rua B", "2")})));
  const auto outroId = r.corpo["id"].get<std::int64_t>();
  const auto deOutro = r.corpo["enderecos"][0]["id"].get<std::int64_t>();
  // Three bodies that must fail: an address of another client, a client id that does not exist,
  // and clearing the client while setting an address.
  for (const Json& ruim : {Json{{"endereco_id", deOutro}}, Json{{"cliente_id", 999999}},
                           Json{{"cliente_id", nullptr}, {"endereco_id", casa}}}) {
    r = pedir("PATCH", caminho(sessao), ruim);
    EXPECT_EQ(r.status, 422) << ruim.dump() << r.texto;
  }

  // A deleted address leaves its line as the appointment's place.
  EXPECT_EQ(pedir("DELETE", "/clientes/" + std::to_string(clienteId) + "/enderecos/" + std::to_string(praia)).status,
            204);
  // Its endereco_id is now null, yet the place text written while the address existed is still
  // returned.
  r = pedir("GET", "/agendamentos/?de=2026-03-31T00:00:00&ate=2026-04-01T00:00:00");
  EXPECT_TRUE(r.corpo[0]["endereco_id"].is_null());
  EXPECT_EQ(r.corpo[0]["local"], "Av. Atlântica · Rio de Janeiro/RJ");

  // The client with appointments keeps them: deletion is refused.
  EXPECT_EQ(pedir("DELETE", "/clientes/" + std::to_string(clienteId)).status, 409);

  // Choosing another client without naming an address drops the former client's one.
  pedir("PATCH", caminho(sessao), Json{{"endereco_id", casa}});
  r = pedir("PATCH", caminho(sessao), Json{{"cliente_id", outroId}});
  ASSERT_EQ(r.status, 200) << r.texto;
  EXPECT_TRUE(r.corpo["endereco_id"].is_null());
  EXPECT_EQ(r.corpo["cliente_nome"], "Outro");

  // Deleting twice gives 204 then 404, and a PATCH on the deleted id is also 404.
  EXPECT_EQ(pedir("DELETE", caminho(sessao)).status, 204);
  EXPECT_EQ(pedir("DELETE", caminho(sessao)).status, 404);
  EXPECT_EQ(pedir("PATCH", caminho(sessao), Json{{"status", "cancelado"}}).status, 404);
  EXPECT_EQ(titulos(periodo("2026-03-30T00:00:00", "2026-04-02T00:00:00")),
            std::vector<std::string>{"Reunião de orçamento"});
  // The same list requested through backend_ directly answers 401.
  EXPECT_EQ(backend_->pedir("GET", "/agendamentos/?de=2026-03-30T00:00:00&ate=2026-04-02T00:00:00").status, 401);
}

TEST_F(AgendaTest, DataHoraOuIntervaloInvalidoE422ENadaMuda) {
  const Json guardado = criar(compromisso("sessao", "Ensaio", "2026-05-10T10:00:00", "2026-05-10T11:00:00"));
  struct Caso {
    std::string inicio, fim, motivo;
  };
  // Each case must fail on create, on PATCH of the stored record and on the conflict query: only
  // "YYYY-MM-DDTHH:MM:00" with no zone, a real calendar date, and a later end on the same date
  // pass.
  const std::vector<Caso> casos{
      {"2026-05-10T10:00", "2026-05-10T11:00:00", "sem segundos"},
      {"2026-05-10T10:00:30", "2026-05-10T11:00:00", "segundos diferentes de zero"},
      {"2026-05-10T10:00:00Z", "2026-05-10T11:00:00", "com zona"},
      {"2026-05-10T10:00:00-03:00", "2026-05-10T11:00:00", "com deslocamento"},
      {"2026-05-10 10:00:00", "2026-05-10T11:00:00", "sem o T"},
      {"2026-02-29T10:00:00", "2026-02-29T11:00:00", "29 de fevereiro fora de ano bissexto"},
      {"2026-04-31T10:00:00", "2026-04-31T11:00:00", "31 de abril"},
      {"2026-13-01T10:00:00", "2026-13-01T11:00:00", "mês 13"},
      {"2026-05-10T24:00:00", "2026-05-10T11:00:00", "hora 24"},
      {"2026-05-10T10:60:00", "2026-05-10T11:00:00", "minuto 60"},
      {"10/05/2026 10:00", "2026-05-10T11:00:00", "formato brasileiro"},
      {"", "2026-05-10T11:00:00", "vazio"},
      {"2026-05-10T10:00:00", "2026-05-10T10:00:00", "fim igual ao início"},
      {"2026-05-10T10:00:00", "2026-05-10T09:00:00", "fim antes do início"},
      {"2026-05-10T23:30:00", "2026-05-11T00:30:00", "fim no dia seguinte"},
      {"2026-05-10T23:30:00", "2026-05-10T00:30:00", "23:30 às 00:30 na mesma data"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.motivo);
    auto r = pedir("POST", "/agendamentos/", compromisso("reuniao", "X", caso.inicio, caso.fim));
    EXPECT_EQ(r.status, 422) << r.texto;
    // A refusal always carries a non-empty detail text for the page to show.
    EXPECT_FALSE(r.corpo.value("detail", "").empty());
    r = pedir("PATCH", caminho(guardado), Json{{"inicio", caso.inicio}, {"fim", caso.fim}});
    EXPECT_EQ(r.status, 422) << r.texto;
    // Query values travel form-encoded, as the page sends them.
    r = pedir("GET", "/agendamentos/conflitos?inicio=" + httplib::detail::encode_query_param(caso.inicio) +
                         "&fim=" + httplib::detail::encode_query_param(caso.fim));
    EXPECT_EQ(r.status, 422) << r.texto;
  }
  // Only the end moved: still checked against the stored start.
  EXPECT_EQ(pedir("PATCH", caminho(guardado), Json{{"fim", "2026-05-10T09:59:00"}}).status, 422);
  // Moving only the start to the next day puts it after the stored 11:00 end of 10 May, on another
  // date.
  EXPECT_EQ(pedir("PATCH", caminho(guardado), Json{{"inicio", "2026-05-11T10:00:00"}}).status, 422);

  // An unknown kind or status, a blank title, a client id as a string and a date as a number are
  // each refused on create.
  for (const Json& corpo : {Json{{"tipo", "festa"}}, Json{{"status", "adiado"}}, Json{{"titulo", "  "}},
                            Json{{"cliente_id", "7"}}, Json{{"inicio", 20260510}}}) {
    auto novo = compromisso("sessao", "Y", "2026-05-12T10:00:00", "2026-05-12T11:00:00");
    novo.update(corpo);
    EXPECT_EQ(pedir("POST", "/agendamentos/", novo).status, 422) << corpo.dump();
  }
  // List queries missing ate, with ate before de, with dates lacking the time, or with nothing at
  // all answer 422.
  for (const std::string consulta : {"de=2026-05-01T00:00:00", "de=2026-05-02T00:00:00&ate=2026-05-01T00:00:00",
                                     "de=2026-05-01&ate=2026-06-01", ""}) {
    EXPECT_EQ(pedir("GET", "/agendamentos/?" + consulta).status, 422) << consulta;
  }
  // agora without seconds is refused like any other date-time.
  EXPECT_EQ(pedir("GET", "/agendamentos/resumo?agora=2026-05-10T10:00").status, 422);
  // ignorar must be a numeric id; "x" is refused.
  EXPECT_EQ(pedir("GET", "/agendamentos/conflitos?inicio=2026-05-10T10:00:00&fim=2026-05-10T11:00:00&ignorar=x").status,
            422);

  // After all those refusals the month holds only the first record, unchanged, so no failed PATCH
  // wrote anything.
  EXPECT_EQ(periodo("2026-05-01T00:00:00", "2026-06-01T00:00:00"), Json::array({guardado}));
}

TEST_F(AgendaTest, ConflitosSaoIntervalosSemiabertosSemCanceladosNemOProprio) {
  // One session, a cancelled meeting on the very same slot, and one entry on another day that
  // should never match.
  const Json sessao = criar(compromisso("sessao", "Sessão", "2026-07-01T14:00:00", "2026-07-01T15:00:00"));
  Json cancelado = compromisso("reuniao", "Cancelada", "2026-07-01T14:00:00", "2026-07-01T15:00:00");
  cancelado["status"] = "cancelado";
  criar(cancelado);
  criar(compromisso("entrega", "Outro dia", "2026-07-02T14:00:00", "2026-07-02T15:00:00"));

  struct Caso {
    std::string inicio, fim;
    std::vector<std::string> esperado;
  };
  // Intervals are half-open: 15:00–16:00 starts when the session ends and 13:00–14:00 ends when it
  // starts, so neither conflicts, while an end at 14:01 does.
  const std::vector<Caso> casos{
      {"2026-07-01T14:30:00", "2026-07-01T15:00:00", {"Sessão"}},  // inside
      {"2026-07-01T13:00:00", "2026-07-01T16:00:00", {"Sessão"}},  // around
      {"2026-07-01T13:30:00", "2026-07-01T14:01:00", {"Sessão"}},  // one minute over
      {"2026-07-01T15:00:00", "2026-07-01T16:00:00", {}},          // back-to-back after
      {"2026-07-01T13:00:00", "2026-07-01T14:00:00", {}},          // back-to-back before
  };
  for (const Caso& caso : casos) EXPECT_EQ(titulos(conflitosDe(caso.inicio, caso.fim)), caso.esperado) << caso.inicio;

  const auto id = std::to_string(sessao["id"].get<std::int64_t>());
  // ignorar leaves the record's own id out, so checking an appointment against its own current
  // slot finds nothing.
  EXPECT_EQ(conflitosDe("2026-07-01T14:00:00", "2026-07-01T15:00:00", "&ignorar=" + id), Json::array());
  const Json achado = conflitosDe("2026-07-01T14:00:00", "2026-07-01T15:00:00")[0];
  // A conflict entry is the same full record the create call returned.
  EXPECT_EQ(achado, sessao);
}

TEST_F(AgendaNoRelogioTest, ResumoContaHojeASemanaNaViradaDoAnoEOQueFaltaFechar) {
  // 2026-12-31 is a Thursday: its week runs from Monday 28 December to Sunday 3 January.
  const auto mk = [&](const std::string& tipo, const std::string& inicio, const std::string& fim,
                      const std::string& status) {
    Json corpo = compromisso(tipo, tipo + " " + inicio, inicio, fim);
    corpo["status"] = status;
    return criar(corpo);
  };
  mk("sessao", "2026-12-31T08:00:00", "2026-12-31T09:00:00", "confirmado");   // today, past, to close
  mk("reuniao", "2026-12-31T16:00:00", "2026-12-31T16:30:00", "pendente");    // today, next
  mk("reuniao", "2026-12-31T12:00:00", "2026-12-31T12:30:00", "cancelado");   // cancelled: nowhere
  mk("reuniao", "2027-01-03T20:00:00", "2027-01-03T21:00:00", "pendente");    // Sunday, same week
  mk("entrega", "2026-12-28T00:00:00", "2026-12-28T00:30:00", "confirmado");  // Monday, same week
  mk("sessao", "2026-12-27T10:00:00", "2026-12-27T11:00:00", "confirmado");   // the Sunday before: to close
  mk("sessao", "2027-01-04T10:00:00", "2027-01-04T11:00:00", "pendente");     // next Monday, pending
  mk("outro", "2026-11-30T10:00:00", "2026-11-30T11:00:00", "pendente");      // old pending: history

  // With now at 2026-12-31T10:00, hoje is the 08:00 session and the 16:00 meeting, without the
  // cancelled 12:00 one; proximo_hoje is the first start after 10:00.
  auto r = pedir("GET", "/agendamentos/resumo");
  ASSERT_EQ(r.status, 200) << r.texto;
  // semana counts 28 December, the two live ones today and 3 January: 4. aguardando_confirmacao
  // counts the pending ones still ahead (16:00 today, 3 and 4 January), not the November one: 3.
  // sem_fechar matches the two confirmed sessions already over (08:00 today, 27 December); the
  // confirmed Monday delivery is not counted.
  EXPECT_EQ(r.corpo, (Json{{"hoje", 2},
                           {"proximo_hoje", "2026-12-31T16:00:00"},
                           {"semana", 4},
                           {"semana_por_tipo", {{"sessao", 1}, {"reuniao", 2}, {"entrega", 1}}},
                           {"aguardando_confirmacao", 3},
                           {"sem_fechar", 2}}));

  // `agora` as the page sends it: 17:00 has nothing more today; the next day is in the same week.
  r = pedir("GET", "/agendamentos/resumo?agora=2026-12-31T17:00:00");
  EXPECT_EQ(r.corpo["proximo_hoje"], nullptr);
  // On Monday 4 January a new week begins, holding only that day's 10:00 session.
  r = pedir("GET", "/agendamentos/resumo?agora=2027-01-04T09:00:00");
  EXPECT_EQ(r.corpo["hoje"], 1);
  EXPECT_EQ(r.corpo["proximo_hoje"], "2027-01-04T10:00:00");
  EXPECT_EQ(r.corpo["semana_por_tipo"], (Json{{"sessao", 1}}));
}

TEST_F(AgendaTest, RealizarMarcaFeitoECriaUmSoEnsaio) {
  const Json reuniao = criar(compromisso("reuniao", "Reunião", "2026-08-03T09:00:00", "2026-08-03T09:30:00"));
  // A meeting can be marked done without a session; ensaio_id stays null.
  auto r = pedir("POST", caminho(reuniao) + "/realizar", Json{{"criar_ensaio", false}});
  ASSERT_EQ(r.status, 200) << r.texto;
  EXPECT_EQ(r.corpo["status"], "realizado");
  EXPECT_TRUE(r.corpo["ensaio_id"].is_null());
  // Asking the same meeting again, now for a session, is 422, unlike the 409 a repeated session
  // click gets below.
  EXPECT_EQ(pedir("POST", caminho(reuniao) + "/realizar", Json{{"criar_ensaio", true}}).status, 422);

  r = pedir("POST", "/clientes/", clienteCom("Marina Costa", "52998224725", Json::array()));
  Json corpo = compromisso("sessao", "Ensaio newborn", "2026-08-04T10:00:00", "2026-08-04T12:00:00");
  corpo["cliente_id"] = r.corpo["id"];
  const Json sessao = criar(corpo);
  r = pedir("POST", caminho(sessao) + "/realizar", Json{{"criar_ensaio", true}});
  ASSERT_EQ(r.status, 200) << r.texto;
  EXPECT_EQ(r.corpo["status"], "realizado");
  ASSERT_TRUE(r.corpo["ensaio_id"].is_number_integer());
  const auto ensaioId = r.corpo["ensaio_id"].get<std::int64_t>();

  // The session takes the appointment's title, client and date, and the studio category with its sale mode.
  {
    // Opens the studio database directly to see columns the response does not return.
    estudix::banco::Conexao bd(bancoDoEstudio());
    auto ensaio = bd.preparar(
        "SELECT titulo, cliente_id, data_sessao, categoria, modo_venda, agendamento_id FROM ensaios WHERE id = ?");
    ensaio.com(ensaioId);
    ASSERT_TRUE(ensaio.proximaLinha());
    EXPECT_EQ(ensaio.texto(0), "Ensaio newborn");
    EXPECT_EQ(ensaio.inteiro(1), corpo["cliente_id"].get<std::int64_t>());
    // data_sessao is the date part of the appointment's start.
    EXPECT_EQ(ensaio.texto(2), "2026-08-04");
    EXPECT_EQ(ensaio.texto(3), "studio");
    EXPECT_EQ(ensaio.texto(4), "pacote");
    EXPECT_EQ(ensaio.inteiro(5), sessao["id"].get<std::int64_t>());
  }

  // A second click answers 409 and creates nothing.
  r = pedir("POST", caminho(sessao) + "/realizar", Json{{"criar_ensaio", true}});
  EXPECT_EQ(r.status, 409) << r.texto;
  estudix::banco::Conexao bd(bancoDoEstudio());
  {
    // Still one session, so the refused second click created none.
    auto contagem = bd.preparar("SELECT count(*) FROM ensaios");
    contagem.proximaLinha();
    EXPECT_EQ(contagem.inteiro(0), 1);
  }
  EXPECT_EQ(pedir("POST", "/agendamentos/999999/realizar", Json{{"criar_ensaio", false}}).status, 404);

  // A cancelled appointment did not happen: neither marked done nor given a session.
  Json cancelada = compromisso("sessao", "Desmarcado", "2026-08-06T10:00:00", "2026-08-06T11:00:00");
  cancelada["status"] = "cancelado";
  cancelada = criar(cancelada);
  // Both with and without a session the answer is 409 with code agendamento_cancelado.
  for (const bool criarEnsaio : {true, false}) {
    r = pedir("POST", caminho(cancelada) + "/realizar", Json{{"criar_ensaio", criarEnsaio}});
    EXPECT_EQ(r.status, 409) << r.texto;
    EXPECT_EQ(r.corpo["codigo"], "agendamento_cancelado");
  }
  {
    auto contagem = bd.preparar("SELECT count(*) FROM ensaios");
    contagem.proximaLinha();
    EXPECT_EQ(contagem.inteiro(0), 1);
  }

  // From an event quote, the session is an event, sold photo by photo.
  const Json doOrcamento = criar(compromisso("sessao", "Formatura", "2026-08-05T19:00:00", "2026-08-05T23:00:00"));
  // A quote row with category evento is inserted and linked by SQL directly, to exercise the path
  // from a quote.
  bd.executarScript("INSERT INTO orcamentos (id, numero, status, categoria, titulo, total_centavos, criado_em) "
                    "VALUES (7, 7, 'aceito', 'evento', 'Formatura', 0, '2026-08-01T10:00:00')");
  bd.preparar("UPDATE agendamentos SET orcamento_id = 7 WHERE id = ?").com(doOrcamento["id"].get<std::int64_t>()).executar();
  r = pedir("POST", caminho(doOrcamento) + "/realizar", Json{{"criar_ensaio", true}});
  ASSERT_EQ(r.status, 200) << r.texto;
  EXPECT_EQ(r.corpo["orcamento_id"], 7);
  auto ensaio = bd.preparar("SELECT categoria, modo_venda, orcamento_id FROM ensaios WHERE id = ?");
  ensaio.com(r.corpo["ensaio_id"].get<std::int64_t>());
  ASSERT_TRUE(ensaio.proximaLinha());
  // The quote's evento category carries over, with sale mode avulso instead of the studio's
  // pacote.
  EXPECT_EQ(ensaio.texto(0), "evento");
  EXPECT_EQ(ensaio.texto(1), "avulso");
  EXPECT_EQ(ensaio.inteiro(2), 7);
}

// The studio's zone whatever the machine's (a computer on UTC exports São Paulo times as São Paulo's), and only
// the zone's rules the range needs: one STANDARD block for 2026, none of the 1914–2037 history.
TEST(CalendarioIcs, ZonaDoEstudioSoComAsRegrasDoPeriodo) {
  // UTC is set only around the call, to show the output does not follow the machine's zone.
  setenv("TZ", "UTC", 1);
  estudix::agenda::Agendamento a;
  a.id = 1;
  a.titulo = "Ensaio";
  a.inicio = "2026-09-01T14:00:00";
  a.fim = "2026-09-01T15:00:00";
  const std::string ics = estudix::agenda::calendarioIcs({a}, estudix::agenda::kZonaDoEstudio);
  unsetenv("TZ");
  EXPECT_NE(ics.find("DTSTART;TZID=America/Sao_Paulo:20260901T140000"), std::string::npos) << ics;
  auto contar = [&](const std::string& trecho) {
    int n = 0;
    for (auto p = ics.find(trecho); p != std::string::npos; p = ics.find(trecho, p + 1)) ++n;
    return n;
  };
  // Exactly one zone definition with one rule block, holding the -03:00 offset and no trace of
  // 1914.
  EXPECT_EQ(contar("BEGIN:VTIMEZONE"), 1);
  EXPECT_EQ(contar("BEGIN:STANDARD") + contar("BEGIN:DAYLIGHT"), 1) << ics;
  EXPECT_NE(ics.find("TZOFFSETTO:-0300"), std::string::npos) << ics;
  EXPECT_EQ(ics.find("1914"), std::string::npos) << ics;
  // A size cap on the whole text, so no long rule history can slip in under other years.
  EXPECT_LT(ics.size(), 1200u) << ics;
}

TEST_F(AgendaNoRelogioTest, ExportaOPeriodoComoICalendarSemSobrescrever) {
  criar(compromisso("sessao", "Ensaio, com vírgula; e ponto", "2026-09-01T14:00:00", "2026-09-01T15:00:00"));
  criar(compromisso("reuniao", "Fora do período", "2026-10-01T14:00:00", "2026-10-01T15:00:00"));
  PastaTemporaria destino;
  const Json pedido{{"de", "2026-08-31T00:00:00"}, {"ate", "2026-09-07T00:00:00"}, {"pasta", destino.caminho.string()}};
  auto r = pedir("POST", "/agendamentos/exportar", pedido);
  ASSERT_EQ(r.status, 200) << r.texto;
  // The name uses de and the day before ate, since ate is exclusive: ate 2026-09-07 gives
  // "…-a-2026-09-06".
  EXPECT_EQ(r.corpo["arquivo"], (destino.caminho / "agenda-2026-08-31-a-2026-09-06.ics").string());
  // Only the September appointment falls in the range; the October one is left out.
  EXPECT_EQ(r.corpo["quantidade"], 1);
  const std::string ics = lerArquivo(r.corpo["arquivo"]);
  EXPECT_NE(ics.find("TZID:America/Sao_Paulo"), std::string::npos);
  EXPECT_NE(ics.find("DTSTART;TZID=America/Sao_Paulo:20260901T140000"), std::string::npos) << ics;
  // Commas and semicolons in the title come out escaped as "\," and "\;", as iCalendar text
  // requires.
  EXPECT_NE(ics.find("SUMMARY:Ensaio\\, com vírgula\\; e ponto"), std::string::npos) << ics;
  EXPECT_EQ(ics.find("Fora do período"), std::string::npos);

  r = pedir("POST", "/agendamentos/exportar", pedido);
  // Exporting the same range again never overwrites: the second file gets " (2)" before the
  // extension.
  EXPECT_EQ(r.corpo["arquivo"], (destino.caminho / "agenda-2026-08-31-a-2026-09-06 (2).ics").string());
  // A relative folder and one that does not exist are both refused with 422.
  for (const std::string pasta : {std::string("relativa"), (destino.caminho / "nao-existe").string()}) {
    Json ruim = pedido;
    ruim["pasta"] = pasta;
    EXPECT_EQ(pedir("POST", "/agendamentos/exportar", ruim).status, 422) << pasta;
  }
}
