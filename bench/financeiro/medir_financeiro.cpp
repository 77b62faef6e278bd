// Times what the finance screen asks for with a year of data (5,000 entries): the month's entries, its
// summary and the twelve-month report, each against its floor measured in the same interleaved rounds: the
// same bytes from a bare cpp-httplib server (the transport) plus the very same SQL run directly on the
// database (the storage); see piso_lista.hpp.
// Last line: mes_ms=M relatorio_ms=M razao_piso=R (medians by the clock; mes = entries + summary, as the screen
// loads them; razao_piso = the worst endpoint / floor ratio of CPU time, which holds on a loaded machine).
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
#include "piso_lista.hpp"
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
  const auto buscar = [&](httplib::Client& de, const std::string& caminho) {
    auto r = de.Get(caminho, autorizacao);
    if (!r || r->status != 200) throw std::runtime_error("falhou: " + caminho);
    return std::move(r->body);
  };

  // The transport floor answers each endpoint's own bytes, asked the same way.
  bench::ServidorPiso piso;
  httplib::Client clientePiso("127.0.0.1", piso.porta());
  clientePiso.set_keep_alive(true);
  clientePiso.set_tcp_nodelay(true);
  const bench::Endpoints endpoints = {
      {"lista", "/financeiro/" + consulta}, {"resumo", "/financeiro/resumo" + consulta}, {"relatorio", "/financeiro/relatorio"}};
  for (const auto& [nome, caminho] : endpoints) piso.responder(caminho.substr(0, caminho.find('?')), buscar(cliente, caminho));

  estudix::banco::Conexao bd(arquivo);
  const std::string inicio = estudix::primeiroDiaDoMes(ano, mes), fim = estudix::primeiroDiaDoMes(ano, mes + 1);
  std::size_t doMes = 0;
  const std::map<std::string, std::function<void()>> sql = {
      {"lista", [&] { doMes = fin::lancamentosDoPeriodo(bd, inicio, fim).size(); }},
      {"resumo", [&] { fin::resumoDoMes(bd, ano, mes); }},
      {"relatorio", [&] { fin::relatorioDozeMeses(bd); }},
  };

  bench::Rodadas t;
  bench::adicionarContraOPiso(t, endpoints, sql, backend.pid(), cliente, piso, clientePiso, buscar);
  t.executar(kAquecimento, kRodadas);

  std::printf("financeiro: %d lançamentos em 12 meses (%zu no mês), mediana de %d rodadas intercaladas após %d de aquecimento\n",
              kLancamentos, doMes, kRodadas, kAquecimento);
  std::printf("  (relógio / CPU de quem trabalhou; piso = o mesmo corpo num servidor cpp-httplib puro + o mesmo SQL)\n");
  const auto medido = bench::relatarContraOPiso(t, endpoints, 28, 6);
  std::fputs(medido.linhas.c_str(), stdout);
  const double razao = medido.razaoCpu;
  const bool dentro = medido.msMaximo < 50 && razao <= 2.0;
  std::printf("  metas (cada um < 50 ms, razão de CPU ≤ 2): %s\n", dentro ? "atendidas" : "NÃO atendidas");
  std::printf("mes_ms=%.2f relatorio_ms=%.2f razao_piso=%.2f\n", t["lista"].ms + t["resumo"].ms, t["relatorio"].ms, razao);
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
