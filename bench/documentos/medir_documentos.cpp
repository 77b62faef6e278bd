// Times what the quotes and contracts screens load (each list and its summary) with 500 quotes of 2 options
// × 5 lines and 300 contracts whose texts come from the default template, created through the API. Checks
// that the lists never carry the contracts' texts. The last line is `orcamentos_ms=M contratos_ms=M`, M being
// the median of a screen's load: its list and its summary, one after the other.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "processo_teste.hpp"

using namespace teste;
using Relogio = std::chrono::steady_clock;

namespace {

constexpr int kOrcamentos = 500;
constexpr int kContratos = 300;
constexpr int kMedicoes = 30;

// Runs the operation three times untimed as warm-up, then times kMedicoes runs on the steady clock
// and returns the element at index size/2 of the sorted times; with 30 runs that is index 15, the
// upper of the two middle values.
double mediana(const std::function<void()>& operacao) {
  for (int i = 0; i < 3; ++i) operacao();
  std::vector<double> tempos;
  for (int i = 0; i < kMedicoes; ++i) {
    const auto inicio = Relogio::now();
    operacao();
    tempos.push_back(std::chrono::duration<double, std::milli>(Relogio::now() - inicio).count());
  }
  std::sort(tempos.begin(), tempos.end());
  return tempos[tempos.size() / 2];
}

Json orcamento(int i, std::int64_t clienteId) {
  Json opcoes = Json::array();
  for (int o = 0; o < 2; ++o) {
    Json itens = Json::array();
    for (int l = 0; l < 5; ++l)
      itens.push_back(Json{{"tipo", l == 0 ? "pacote" : l == 4 ? "desconto" : "adicional"},
                           {"descricao", "Linha " + std::to_string(l) + " da opção " + std::to_string(o)},
                           {"quantidade", 1 + l % 2},
                           {"valor_unitario", 100 + i % 50 + l * 10.5}});
    opcoes.push_back(Json{{"nome", o == 0 ? "Essencial" : "Premium"}, {"fotos_incluidas", 20 + o * 20}, {"itens", itens}});
  }
  // Every third quote (i % 3 == 0) has a null client and relies on the lead's name. Months 1 to 9
  // keep the single-digit "2026-0M" date well formed.
  return Json{{"cliente_id", i % 3 == 0 ? Json() : Json(clienteId)},
              {"lead_nome", "Lead " + std::to_string(i)},
              {"categoria", i % 2 ? "studio" : "externo"},
              {"titulo", "Trabalho número " + std::to_string(i)},
              {"data_prevista", "2026-0" + std::to_string(1 + i % 9) + "-15"},
              {"sinal_percentual", 30},
              {"parcelas_restante", 1 + i % 4},
              {"observacoes", "Entrega em 20 dias úteis."},
              {"opcoes", opcoes}};
}

// Any status other than the expected one aborts the whole run, carrying the response text in the
// message.
void exigir(const Resposta& r, int status, const char* o_que) {
  if (r.status != status) throw std::runtime_error(std::string(o_que) + ": " + r.texto);
}

int medir() {
  PlataformaSimulada plataforma;
  plataforma.conta("bench@estudix.test", "senha-do-bench", 1, "Bench");
  PastaTemporaria pasta;
  BackendTeste backend(pasta.caminho, plataforma.url());
  const auto login = backend.entrar("bench@estudix.test", "senha-do-bench");
  exigir(login, 200, "login");
  const std::string token = login.corpo.value("access_token", "");
  const auto cliente = backend.pedirJson(
      "POST", "/clientes/", token,
      Json{{"tipo", "pf"}, {"nome", "Cliente do bench"}, {"email", nullptr}, {"telefone", nullptr},
           {"observacoes", nullptr}, {"pf", {{"cpf", "52998224725"}, {"rg", nullptr}, {"data_nascimento", nullptr}}},
           {"pj", nullptr}, {"enderecos", Json::array()}});
  exigir(cliente, 201, "cliente");
  const std::int64_t clienteId = cliente.corpo["id"];
  // Creation must answer 201 for each of the 500 quotes and 300 contracts, so the list sizes
  // checked later are exact.
  for (int i = 0; i < kOrcamentos; ++i) exigir(backend.pedirJson("POST", "/orcamentos/", token, orcamento(i, clienteId)), 201, "orçamento");
  for (int i = 0; i < kContratos; ++i)
    exigir(backend.pedirJson("POST", "/contratos/", token,
                             Json{{"cliente_id", clienteId}, {"titulo", "Contrato " + std::to_string(i)},
                                  {"categoria", "evento"}, {"valor_total", 1500 + i}, {"sinal_percentual", 30},
                                  {"parcelas_restante", 3}}),
           201, "contrato");

  httplib::Client http("127.0.0.1", backend.porta());
  http.set_keep_alive(true);
  const httplib::Headers cabecalhos{{"Authorization", "Bearer " + token}, {"Accept-Encoding", "identity"}};
  // Shared by every call of obter and overwritten each time. After a mediana call it holds only
  // the last response's body.
  std::string corpo;
  auto obter = [&](const char* caminho) {
    auto r = http.Get(caminho, cabecalhos);
    if (!r || r->status != 200) throw std::runtime_error(std::string("GET ") + caminho + " falhou");
    corpo = std::move(r->body);
  };
  struct Tela {
    const char* lista;
    const char* resumo;
    double msLista = 0, msResumo = 0, msTela = 0;
    std::size_t bytes = 0;
  };
  Tela telas[] = {{"/orcamentos/", "/orcamentos/resumo"}, {"/contratos/", "/contratos/resumo"}};
  // Order matters inside each screen: the list's size and parse must read corpo before the
  // summary's measurement overwrites it.
  for (Tela& tela : telas) {
    tela.msLista = mediana([&] { obter(tela.lista); });
    tela.bytes = corpo.size();
    const Json lista = Json::parse(corpo);
    // The expected count is chosen by the list's path: 500 for quotes, 300 for contracts.
    const std::size_t esperado = std::string(tela.lista) == "/orcamentos/" ? kOrcamentos : kContratos;
    if (lista.size() != esperado) throw std::runtime_error(std::string(tela.lista) + " não trouxe todos");
    // A list item carrying "corpo" or "opcoes" fails the run, so the lists stay limited to their
    // summary fields.
    for (const Json& item : lista)
      if (item.contains("corpo") || item.contains("opcoes"))
        throw std::runtime_error(std::string(tela.lista) + " carrega textos ou opções");
    tela.msResumo = mediana([&] { obter(tela.resumo); });
    // Timed as a pair, list then summary on the same keep-alive connection. This is its own
    // median, not msLista + msResumo.
    tela.msTela = mediana([&] {
      obter(tela.lista);
      obter(tela.resumo);
    });
  }
  bool dentro = true;
  for (const Tela& t : telas) {
    std::printf("%-14s lista %6.1f ms (%.0f kB)  resumo %5.1f ms  lista+resumo %6.1f ms\n", t.lista, t.msLista,
                static_cast<double>(t.bytes) / 1e3, t.msResumo, t.msTela);
    // The goal is checked on the list and the summary separately; the combined msTela is only
    // reported.
    dentro = dentro && t.msLista < 50 && t.msResumo < 50;
  }
  std::printf("meta de 50 ms por lista e por resumo: %s\n", dentro ? "atendida" : "NÃO atendida");
  std::printf("orcamentos_ms=%.1f contratos_ms=%.1f\n", telas[0].msTela, telas[1].msTela);
  // Exit 2 means the run completed but missed the goal; exit 1, from main, means it failed.
  return dentro ? 0 : 2;
}

}  // namespace

int main() {
  // Any exception is turned into a message on stderr and exit status 1.
  try {
    return medir();
  } catch (const std::exception& erro) {
    std::fprintf(stderr, "bench-documentos: %s\n", erro.what());
    return 1;
  }
}
