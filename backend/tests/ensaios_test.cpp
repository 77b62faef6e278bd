// /ensaios: creation and its refusals, the list with client name, photo count and cover, the summary, the
// three update groups, deletion with ids never reused, and unknown ids.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "estudio_com_sessao.hpp"

using namespace teste;

namespace {

// The title's surrounding spaces and the whitespace-only description let the creation test check
// trimming and the null descrição.
const Json kNovo{{"categoria", "studio"}, {"titulo", " Newborn da Helena "}, {"descricao", "  "},
                 {"cliente_id", nullptr},  {"data_sessao", "2026-03-05"},      {"local", "Estúdio"},
                 {"modo_venda", "pacote"}, {"pacote_id", nullptr},             {"fotos_incluidas", 20},
                 {"preco_pacote", 800.5},  {"preco_foto_extra", 25}};

class EnsaiosTest : public EstudioComSessao {
 protected:
  // Returns the body even when creation fails; the EXPECT only records the failure.
  Json criar(Json corpo = kNovo) {
    auto r = pedir("POST", "/ensaios/", corpo);
    EXPECT_EQ(r.status, 201) << r.texto;
    return r.corpo;
  }
  static std::string caminho(const Json& e) { return "/ensaios/" + std::to_string(e["id"].get<std::int64_t>()); }
};

}  // namespace

TEST_F(EnsaiosTest, CriaComoRascunhoComValoresExatosELista) {
  auto cliente = pedir("POST", "/clientes/", Json{{"tipo", "pf"}, {"nome", "Marina Souza"}, {"pf", {{"cpf", "52998224725"}}}, {"enderecos", Json::array()}});
  ASSERT_EQ(cliente.status, 201) << cliente.texto;
  auto pacote = pedir("POST", "/pacotes/", Json{{"nome", "Essencial"}, {"fotos_incluidas", 20}, {"preco", 800.5}});
  ASSERT_EQ(pacote.status, 201) << pacote.texto;

  Json corpo = kNovo;
  corpo["cliente_id"] = cliente.corpo["id"];
  corpo["pacote_id"] = pacote.corpo["id"];
  const Json ensaio = criar(corpo);
  EXPECT_EQ(ensaio["titulo"], "Newborn da Helena");
  EXPECT_EQ(ensaio["status"], "rascunho");
  EXPECT_TRUE(ensaio["descricao"].is_null());
  // dump compares the exact JSON text: 800.5 stays "800.5", while the integer 25 sent comes back
  // as "25.0".
  EXPECT_EQ(ensaio["preco_pacote"].dump(), "800.5");
  EXPECT_EQ(ensaio["preco_foto_extra"].dump(), "25.0");
  EXPECT_EQ(ensaio["cliente_nome"], "Marina Souza");
  EXPECT_EQ(ensaio["pacote_id"], pacote.corpo["id"]);
  // A new session has no photos, so the count is 0 and there is no cover.
  EXPECT_EQ(ensaio["total_fotos"], 0);
  EXPECT_TRUE(ensaio["capa"].is_null());

  // `entrega` keeps no price and `avulso` only the price per photo, whatever the body carried.
  Json entrega = kNovo;
  entrega["modo_venda"] = "entrega";
  const Json semValores = criar(entrega);
  for (const char* campo : {"fotos_incluidas", "preco_pacote", "preco_foto_extra"}) EXPECT_TRUE(semValores[campo].is_null()) << campo;
  Json avulso = kNovo;
  avulso["modo_venda"] = "avulso";
  const Json porFoto = criar(avulso);
  EXPECT_TRUE(porFoto["preco_pacote"].is_null());
  EXPECT_EQ(porFoto["preco_foto_extra"].dump(), "25.0");

  // The sessions changed last come first (stamps are whole seconds).
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  // Archiving the first session makes it the most recently changed of the three.
  ASSERT_EQ(pedir("PATCH", caminho(ensaio), Json{{"status", "arquivado"}}).status, 200);
  const auto lista = pedir("GET", "/ensaios/").corpo;
  ASSERT_EQ(lista.size(), 3u);
  EXPECT_EQ(lista[0]["id"], ensaio["id"]);
  EXPECT_EQ(lista[0]["status"], "arquivado");
  // The two drafts are the entrega and avulso sessions; the archived one counts in none of the
  // four totals.
  EXPECT_EQ(pedir("GET", "/ensaios/resumo").corpo,
            (Json{{"rascunhos", 2}, {"em_producao", 0}, {"publicados", 0}, {"aguardando_entrega", 0}}));
  // A single GET returns the same object as the list entry.
  EXPECT_EQ(pedir("GET", caminho(ensaio)).corpo, lista[0]);
}

TEST_F(EnsaiosTest, RecusaCriacaoInvalida) {
  auto pacoteEvento = pedir("POST", "/pacotes/", Json{{"nome", "Corrida"}, {"categoria", "evento"}, {"fotos_incluidas", 1}, {"preco", 10}});
  // Each case changes one field of kNovo. 2026-02-30 is not a real date, 10.005 has more than two
  // decimals, and a package of category evento is refused for a studio session.
  const struct {
    const char* campo;
    Json valor;
    const char* codigo;
  } casos[] = {
      {"titulo", "   ", "titulo_obrigatorio"},
      {"categoria", "casamento", "categoria_invalida"},
      {"modo_venda", "leilao", "modo_venda_invalido"},
      {"cliente_id", 999, "cliente_invalido"},
      {"pacote_id", 999, "pacote_invalido"},
      {"pacote_id", pacoteEvento.corpo["id"], "pacote_invalido"},
      {"data_sessao", "2026-02-30", "data_sessao_invalida"},
      {"fotos_incluidas", 20.5, "fotos_incluidas_invalidas"},
      {"fotos_incluidas", -1, "fotos_incluidas_invalidas"},
      {"preco_pacote", -5, "campo_invalido"},
      {"preco_pacote", 10.005, "campo_invalido"},
      {"preco_foto_extra", "dez", "campo_invalido"},
  };
  for (const auto& caso : casos) {
    Json corpo = kNovo;
    corpo[caso.campo] = caso.valor;
    auto r = pedir("POST", "/ensaios/", corpo);
    EXPECT_EQ(r.status, 422) << caso.campo << " " << r.texto;
    EXPECT_EQ(r.corpo.value("codigo", ""), caso.codigo) << caso.campo;
  }
  // The list is still empty after every refusal, so no refused body created a session.
  EXPECT_EQ(pedir("GET", "/ensaios/").corpo, Json::array());
}

TEST_F(EnsaiosTest, AtualizaOsTresGruposEValidaOsNumeros) {
  const Json ensaio = criar();
  auto r = pedir("PATCH", caminho(ensaio), Json{{"modo_venda", "avulso"}, {"fotos_incluidas", nullptr},
                                               {"preco_pacote", nullptr}, {"preco_foto_extra", 15.9}});
  ASSERT_EQ(r.status, 200) << r.texto;
  EXPECT_EQ(r.corpo["modo_venda"], "avulso");
  EXPECT_EQ(r.corpo["preco_foto_extra"].dump(), "15.9");
  // GE rather than GT, because both stamps may fall in the same whole second.
  EXPECT_GE(r.corpo["atualizado_em"].get<std::string>(), ensaio["atualizado_em"].get<std::string>());

  const struct {
    Json corpo;
    int status;
  } casos[] = {
      {Json{{"status", "vendido"}}, 422},
      {Json{{"modo_venda", "pacote"}, {"fotos_incluidas", 3.5}}, 422},
      {Json{{"preco_foto_extra", -1}}, 422},
      {Json{{"preco_foto_extra", 1.999}}, 422},
      {Json{{"capa_foto_id", 12345}}, 422},
  };
  for (const auto& caso : casos) EXPECT_EQ(pedir("PATCH", caminho(ensaio), caso.corpo).status, caso.status) << caso.corpo;
  // The price set earlier is unchanged, so no refused PATCH applied any part of its body.
  EXPECT_EQ(pedir("GET", caminho(ensaio)).corpo["preco_foto_extra"].dump(), "15.9");
}

TEST_F(EnsaiosTest, IdsDesconhecidosDao404EIdsNuncaVoltam) {
  const Json primeiro = criar();
  ASSERT_EQ(pedir("DELETE", caminho(primeiro)).status, 204);
  const Json segundo = criar();
  // The new id is greater than the deleted one, so a deleted id is never handed out again.
  EXPECT_GT(segundo["id"].get<std::int64_t>(), primeiro["id"].get<std::int64_t>());

  for (const auto& [metodo, rota] : std::vector<std::pair<std::string, std::string>>{
           {"GET", caminho(primeiro)}, {"DELETE", caminho(primeiro)}, {"GET", "/fotos/ensaio/999"}, {"DELETE", "/fotos/999"}}) {
    EXPECT_EQ(pedir(metodo, rota).status, 404) << metodo << " " << rota;
  }
  EXPECT_EQ(pedir("PATCH", caminho(primeiro), Json{{"status", "entregue"}}).status, 404);
  EXPECT_EQ(pedir("PATCH", "/fotos/999/numero", Json{{"numero_identificacao", "12"}}).status, 404);
  EXPECT_EQ(pedir("POST", "/fotos/importar", Json{{"ensaio_id", 999}, {"arquivos", Json::array()}}).status, 404);
  // 404 is expected for the unknown session even though foto_ids is null.
  EXPECT_EQ(pedir("POST", "/fotos/ensaio/999/remover", Json{{"foto_ids", nullptr}}).status, 404);
}
