// Times what the agenda asks the backend with 1,500 appointments in a year:
//   - the month screen: GET /agendamentos/?de&ate over the 42 days of a month grid, plus GET /agendamentos/resumo;
//   - a conflict check: GET /agendamentos/conflitos for one hour of a busy day.
// Each request against its floor measured in the same interleaved rounds on the same data: the same bytes from a
// bare cpp-httplib server (the transport) plus the same queries run directly on the database file (the
// storage); see piso_lista.hpp.
// Last line: mes_ms=M conflito_ms=M razao_piso=R (medians by the clock; R the worst ratio to its floor in CPU
// time, which holds on a loaded machine).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "agenda/agendamentos_repositorio.hpp"
#include "agenda/data_hora_local.hpp"
#include "comum/banco.hpp"
#include "piso_lista.hpp"
#include "processo_teste.hpp"

using namespace teste;
namespace agenda = estudix::agenda;

namespace {

constexpr int kAgendamentos = 1500;
constexpr int kAquecimento = 5;
constexpr int kMedicoes = 150;
const char* kTipos[] = {"sessao", "reuniao", "entrega", "outro"};
const char* kStatus[] = {"pendente", "confirmado", "realizado", "cancelado"};

// 1,500 appointments over 2026, about six a working day from 08:00, a third with a client.
void povoar(const std::filesystem::path& arquivo) {
  estudix::banco::Conexao bd(arquivo);
  bd.emTransacao([&](estudix::banco::Conexao& c) {
    for (int i = 0; i < 200; ++i)
      c.preparar("INSERT INTO clientes (tipo, nome, cpf, criado_em) VALUES ('pf', ?, ?, '2026-01-01T00:00:00')")
          .com("Cliente " + std::to_string(i), std::to_string(10000000000LL + i))
          .executar();
    auto dia = *agenda::lerDataHoraLocal("2026-01-05T00:00:00");
    for (int i = 0; i < kAgendamentos; ++i) {
      const int noDia = i % 6;
      if (i > 0 && noDia == 0) dia = agenda::inicioDoDia(dia, std::chrono::weekday{std::chrono::sys_days{dia.data}}.iso_encoding() == 5 ? 3 : 1);
      auto inicio = dia, fim = dia;
      inicio.hora = 8 + noDia * 2;
      fim.hora = inicio.hora + 1;
      fim.minuto = 30;
      const std::optional<std::int64_t> cliente = i % 3 == 0 ? std::optional<std::int64_t>(1 + i % 200) : std::nullopt;
      c.preparar("INSERT INTO agendamentos (tipo, titulo, inicio, fim, cliente_id, local_texto, status, criado_em)"
                 " VALUES (?, ?, ?, ?, ?, 'Estúdio', ?, '2026-01-01T00:00:00')")
          .com(kTipos[i % 4], "Compromisso " + std::to_string(i), inicio.texto(), fim.texto(), cliente,
               kStatus[(i / 4) % 4])
          .executar();
    }
  });
}

std::filesystem::path bancoDoEstudio(const std::filesystem::path& pasta) {
  for (const auto& item : std::filesystem::recursive_directory_iterator(pasta))
    if (item.path().filename() == "estudix.db") return item.path();
  throw std::runtime_error("banco do estúdio não encontrado");
}

int medirAgenda() {
  PlataformaSimulada plataforma;
  plataforma.conta("bench@estudix.test", "senha-do-bench", 1, "Bench");
  PastaTemporaria pasta;
  BackendTeste backend(pasta.caminho, plataforma.url());
  const auto login = backend.entrar("bench@estudix.test", "senha-do-bench");
  if (login.status != 200) throw std::runtime_error("login falhou: " + login.texto);
  const std::string token = login.corpo.value("access_token", "");
  // The studio database is opened (and its schema created) by the account's first request.
  if (backend.pedir("GET", "/agendamentos/resumo", token).status != 200) throw std::runtime_error("o resumo falhou");
  povoar(bancoDoEstudio(pasta.caminho));

  // June 2026: its grid runs from Monday 1 June to 12 July; "now" is a Wednesday afternoon inside it.
  const std::string de = "2026-06-01T00:00:00", ate = "2026-07-13T00:00:00", agora = "2026-06-17T15:00:00";
  const std::string inicio = "2026-06-17T14:00:00", fim = "2026-06-17T15:00:00";
  const std::string caminhoMes = "/agendamentos/?de=" + de + "&ate=" + ate;
  const std::string caminhoResumo = "/agendamentos/resumo?agora=" + agora;
  const std::string caminhoConflito = "/agendamentos/conflitos?inicio=" + inicio + "&fim=" + fim;

  httplib::Client cliente("127.0.0.1", backend.porta());
  cliente.set_keep_alive(true);
  cliente.set_tcp_nodelay(true);  // as the host's client does
  const httplib::Headers autorizacao{{"Authorization", "Bearer " + token}, {"Accept-Encoding", "identity"}};
  // The bodies are read in full but decoded once, before the rounds: the floor does not decode either.
  auto buscar = [&](httplib::Client& de, const std::string& caminho) {
    auto r = de.Get(caminho, autorizacao);
    if (!r || r->status != 200) throw std::runtime_error("falhou: " + caminho);
    return std::move(r->body);
  };
  const std::size_t doMes = Json::parse(buscar(cliente, caminhoMes)).size();
  const std::size_t conflitos = Json::parse(buscar(cliente, caminhoConflito)).size();

  // The transport floor answers each endpoint's own bytes, asked the same way.
  bench::ServidorPiso piso;
  httplib::Client clientePiso("127.0.0.1", piso.porta());
  clientePiso.set_keep_alive(true);
  clientePiso.set_tcp_nodelay(true);
  const bench::Endpoints endpoints = {
      {"lista", caminhoMes}, {"resumo", caminhoResumo}, {"conflito", caminhoConflito}};
  for (const auto& [nome, caminho] : endpoints) piso.responder(caminho.substr(0, caminho.find('?')), buscar(cliente, caminho));

  estudix::banco::Conexao bd(bancoDoEstudio(pasta.caminho));
  const auto dMes = *agenda::lerDataHoraLocal(de), dAte = *agenda::lerDataHoraLocal(ate);
  const auto dAgora = *agenda::lerDataHoraLocal(agora);
  const auto dInicio = *agenda::lerDataHoraLocal(inicio), dFim = *agenda::lerDataHoraLocal(fim);
  const std::map<std::string, std::function<void()>> sql = {
      {"lista", [&] {
         if (agenda::listarAgendamentos(bd, dMes, dAte).size() != doMes) throw std::runtime_error("leitura diferente");
       }},
      {"resumo", [&] { agenda::resumir(bd, dAgora); }},
      {"conflito", [&] {
         if (agenda::conflitos(bd, dInicio, dFim, std::nullopt).size() != conflitos)
           throw std::runtime_error("leitura diferente");
       }},
  };

  bench::Rodadas t;
  bench::adicionarContraOPiso(t, endpoints, sql, backend.pid(), cliente, piso, clientePiso, buscar);
  t.executar(kAquecimento, kMedicoes);

  std::printf("agenda: %d compromissos em 2026; mês com %zu, conflito com %zu; medianas de %d rodadas intercaladas\n",
              kAgendamentos, doMes, conflitos, kMedicoes);
  std::printf("  (relógio / CPU de quem trabalhou; piso = o mesmo corpo num servidor cpp-httplib puro + o mesmo SQL)\n");
  const auto medido = bench::relatarContraOPiso(t, endpoints, 24, 5);
  std::fputs(medido.linhas.c_str(), stdout);
  const double razao = medido.razaoCpu;
  const double mes = t["lista"].ms + t["resumo"].ms, conflito = t["conflito"].ms;
  const bool dentro = mes < 20.0 && conflito < 20.0 && razao <= 2.0;
  std::printf("  metas (< 20 ms, até 2× o piso em CPU): %s\n", dentro ? "atendidas" : "NÃO atendidas");
  std::printf("mes_ms=%.2f conflito_ms=%.2f razao_piso=%.2f\n", mes, conflito, razao);
  return dentro ? 0 : 2;
}

}  // namespace

int main() {
  // Caught here so the backend's process is stopped by the unwinding instead of outliving us.
  try {
    return medirAgenda();
  } catch (const std::exception& erro) {
    std::fprintf(stderr, "bench-agenda: %s\n", erro.what());
    return 1;
  }
}
