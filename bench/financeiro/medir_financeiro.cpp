// Times what the finance screen asks for with a year of data (5,000 entries): the month's entries, its
// summary and the twelve-month report, each against its floor measured in the same rounds: a GET /health
// round trip (the transport) plus the very same SQL run directly on the database (the storage). Rounds
// interleave every measurement, so a busy machine slows floors and endpoints alike.
// Last line: mes_ms=M relatorio_ms=M razao_piso=R (medians; mes = entries + summary, as the screen loads them;
// razao_piso = the worst endpoint / floor ratio).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "comum/banco.hpp"
#include "comum/data_iso.hpp"
#include "comum/relogio.hpp"
#include "financeiro/lancamentos_repositorio.hpp"
#include "financeiro/resumo_financeiro.hpp"
#include "processo_teste.hpp"

using namespace teste;
namespace fin = estudix::financeiro;

namespace {

constexpr int kLancamentos = 5000;
constexpr int kAquecimento = 3;
constexpr int kRodadas = 30;

std::filesystem::path bancoDoEstudio(const std::filesystem::path& pasta) {
  for (const auto& item : std::filesystem::recursive_directory_iterator(pasta))
    if (item.path().filename() == "estudix.db") return item.path();
  throw std::runtime_error("banco do estúdio não encontrado");
}

// 5,000 entries over the last twelve months: receivables and payables, pending, paid and cancelled, spread
// over the categories, some of them contract instalments and online sales.
constexpr std::string_view kInserir =
    "INSERT INTO lancamentos (tipo, descricao, valor_centavos, vencimento, categoria_id, status, pago_em,"
    " forma_pagamento, contrato_id, parcela_numero, parcela_total, origem, categoria_ensaio, criado_em)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '2026-01-01T00:00:00')";

void povoar(const std::filesystem::path& arquivo, int ano, int mes) {
  estudix::banco::Conexao bd(arquivo);
  bd.emTransacao([&](estudix::banco::Conexao& c) {
    const char* categoriasEnsaio[] = {"studio", "externo", "evento"};
    for (int i = 0; i < kLancamentos; ++i) {
      const bool receber = i % 3 != 0;
      const std::string vencimento = estudix::primeiroDiaDoMes(ano, mes - 11 + i % 12).substr(0, 8) +
                                     (i % 28 + 1 < 10 ? "0" : "") + std::to_string(i % 28 + 1);
      const char* status = i % 10 < 6 ? "pago" : i % 10 < 9 ? "pendente" : "cancelado";
      const bool pago = std::string(status) == "pago";
      const bool contrato = receber && i % 4 == 0;
      const std::int64_t categoria = receber ? 1 + i % 5 : 6 + i % 6;
      auto inserir = c.preparar(kInserir);
      inserir.com(receber ? "receber" : "pagar", "Lançamento " + std::to_string(i), 1000 + (i * 7919) % 500000,
                  vencimento, categoria, status, pago ? std::optional(vencimento) : std::nullopt,
                  pago ? std::optional<std::string>("pix") : std::nullopt,
                  contrato ? std::optional<std::int64_t>(i / 4) : std::nullopt,
                  contrato ? std::optional<std::int64_t>(1 + i % 3) : std::nullopt,
                  contrato ? std::optional<std::int64_t>(3) : std::nullopt,
                  contrato ? std::optional<std::string>("contrato") : std::nullopt,
                  receber && i % 2 == 0 ? std::optional<std::string>(categoriasEnsaio[i % 3]) : std::nullopt);
      inserir.executar();
    }
  });
}

double mediana(std::vector<double> tempos) {
  std::sort(tempos.begin(), tempos.end());
  return tempos[tempos.size() / 2];
}

class Cronometro {
 public:
  void medir(const std::string& nome, const std::function<void()>& operacao, bool guardar) {
    const auto inicio = std::chrono::steady_clock::now();
    operacao();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
    if (guardar) tempos_[nome].push_back(ms);
  }
  double operator[](const std::string& nome) const { return mediana(tempos_.at(nome)); }

 private:
  std::map<std::string, std::vector<double>> tempos_;
};

int medirFinanceiro() {
  PlataformaSimulada plataforma;
  plataforma.conta("bench@estudix.test", "senha-do-bench", 1, "Bench");
  PastaTemporaria pasta;
  BackendTeste backend(pasta.caminho, plataforma.url());
  const auto login = backend.entrar("bench@estudix.test", "senha-do-bench");
  if (login.status != 200) throw std::runtime_error("login falhou: " + login.texto);
  const std::string token = login.corpo.value("access_token", "");
  // The studio database is opened (and its schema created) by the account's first request.
  if (backend.pedir("GET", "/financeiro/categorias", token).status != 200) throw std::runtime_error("o backend falhou");

  const std::string hoje = estudix::hojeIsoLocal();
  const int ano = std::stoi(hoje.substr(0, 4));
  const int mes = std::stoi(hoje.substr(5, 2));
  const auto arquivo = bancoDoEstudio(pasta.caminho);
  povoar(arquivo, ano, mes);

  httplib::Client cliente("127.0.0.1", backend.porta());
  cliente.set_keep_alive(true);
  // As the host's client does: a small request otherwise waits for the delayed acknowledgement (~40 ms).
  cliente.set_tcp_nodelay(true);
  const httplib::Headers autorizacao{{"Authorization", "Bearer " + token}, {"Accept-Encoding", "identity"}};
  const std::string consulta = "?ano=" + std::to_string(ano) + "&mes=" + std::to_string(mes);
  auto pedir = [&](const std::string& caminho) {
    return [&, caminho] {
      auto r = cliente.Get(caminho, autorizacao);
      if (!r || r->status != 200) throw std::runtime_error("falhou: " + caminho);
    };
  };
  estudix::banco::Conexao bd(arquivo);
  const std::string inicio = estudix::primeiroDiaDoMes(ano, mes), fim = estudix::primeiroDiaDoMes(ano, mes + 1);
  std::size_t doMes = 0;

  Cronometro t;
  for (int rodada = 0; rodada < kAquecimento + kRodadas; ++rodada) {
    const bool guardar = rodada >= kAquecimento;
    t.medir("health", pedir("/health"), guardar);
    t.medir("lista", pedir("/financeiro/" + consulta), guardar);
    t.medir("resumo", pedir("/financeiro/resumo" + consulta), guardar);
    t.medir("relatorio", pedir("/financeiro/relatorio"), guardar);
    t.medir("sql_lista", [&] { doMes = fin::lancamentosDoPeriodo(bd, inicio, fim).size(); }, guardar);
    t.medir("sql_resumo", [&] { fin::resumoDoMes(bd, ano, mes); }, guardar);
    t.medir("sql_relatorio", [&] { fin::relatorioDozeMeses(bd); }, guardar);
  }

  const double mesMs = t["lista"] + t["resumo"];
  const double razaoLista = t["lista"] / (t["health"] + t["sql_lista"]);
  const double razaoResumo = t["resumo"] / (t["health"] + t["sql_resumo"]);
  const double razaoRelatorio = t["relatorio"] / (t["health"] + t["sql_relatorio"]);
  std::printf("financeiro: %d lançamentos em 12 meses (%zu no mês), mediana de %d rodadas após %d de aquecimento\n",
              kLancamentos, doMes, kRodadas, kAquecimento);
  std::printf("  GET /health                 %6.2f ms\n", t["health"]);
  std::printf("  GET /financeiro/ (mês)      %6.2f ms  SQL direto %6.2f ms  razão %.2f\n", t["lista"], t["sql_lista"],
              razaoLista);
  std::printf("  GET /financeiro/resumo      %6.2f ms  SQL direto %6.2f ms  razão %.2f\n", t["resumo"], t["sql_resumo"],
              razaoResumo);
  std::printf("  GET /financeiro/relatorio   %6.2f ms  SQL direto %6.2f ms  razão %.2f\n", t["relatorio"],
              t["sql_relatorio"], razaoRelatorio);
  const double razao = std::max({razaoLista, razaoResumo, razaoRelatorio});
  const bool dentro = t["lista"] < 50 && t["resumo"] < 50 && t["relatorio"] < 50 && razao <= 2.0;
  std::printf("  metas (cada um < 50 ms, razão ≤ 2): %s\n", dentro ? "atendidas" : "NÃO atendidas");
  std::printf("mes_ms=%.2f relatorio_ms=%.2f razao_piso=%.2f\n", mesMs, t["relatorio"], razao);
  return dentro ? 0 : 2;
}

}  // namespace

int main() {
  // Caught here so the backend's process is stopped by the unwinding instead of outliving us.
  try {
    return medirFinanceiro();
  } catch (const std::exception& erro) {
    std::fprintf(stderr, "bench-financeiro: %s\n", erro.what());
    return 1;
  }
}
