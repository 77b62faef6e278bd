// Times what the agenda asks the backend with 1,500 appointments in a year:
//   - the month screen: GET /agendamentos/?de&ate over the 42 days of a month grid, plus GET /agendamentos/resumo;
//   - a conflict check: GET /agendamentos/conflitos for one hour of a busy day.
// Each against a floor measured in the same run on the same data: as many GET /health round trips over the
// same connection (the transport) plus the same queries run directly on the database file (the storage).
// Last line: mes_ms=M conflito_ms=M razao_piso=R (medians; R the worse of the two ratios to their floors).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "agenda/agendamentos_repositorio.hpp"
#include "agenda/data_hora_local.hpp"
#include "comum/banco.hpp"
#include "processo_teste.hpp"

using namespace teste;
using Relogio = std::chrono::steady_clock;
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

double medir(const std::function<void()>& operacao) {
  for (int i = 0; i < kAquecimento; ++i) operacao();
  std::vector<double> tempos;
  for (int i = 0; i < kMedicoes; ++i) {
    const auto inicio = Relogio::now();
    operacao();
    tempos.push_back(std::chrono::duration<double, std::milli>(Relogio::now() - inicio).count());
  }
  std::sort(tempos.begin(), tempos.end());
  return tempos[tempos.size() / 2];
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
  const httplib::Headers autorizacao{{"Authorization", "Bearer " + token}, {"Accept-Encoding", "identity"}};
  // The bodies are read in full but decoded once, after timing: the floor does not decode either.
  auto pedir = [&](const std::string& caminho) {
    auto r = cliente.Get(caminho, autorizacao);
    if (!r || r->status != 200) throw std::runtime_error("falhou: " + caminho);
    return std::move(r->body);
  };
  std::string corpoMes, corpoConflito;
  const double mes = medir([&] {
    corpoMes = pedir(caminhoMes);
    pedir(caminhoResumo);
  });
  const double conflito = medir([&] { corpoConflito = pedir(caminhoConflito); });
  const std::size_t doMes = Json::parse(corpoMes).size(), conflitos = Json::parse(corpoConflito).size();
  const double saude = medir([&] {
    auto r = cliente.Get("/health");
    if (!r || r->status != 200) throw std::runtime_error("/health falhou");
  });

  estudix::banco::Conexao bd(bancoDoEstudio(pasta.caminho));
  const auto dMes = *agenda::lerDataHoraLocal(de), dAte = *agenda::lerDataHoraLocal(ate);
  const auto dAgora = *agenda::lerDataHoraLocal(agora);
  const auto dInicio = *agenda::lerDataHoraLocal(inicio), dFim = *agenda::lerDataHoraLocal(fim);
  const double sqlMes = medir([&] {
    if (agenda::listarAgendamentos(bd, dMes, dAte).size() != doMes) throw std::runtime_error("leitura diferente");
    agenda::resumir(bd, dAgora);
  });
  const double sqlConflito = medir([&] {
    if (agenda::conflitos(bd, dInicio, dFim, std::nullopt).size() != conflitos)
      throw std::runtime_error("leitura diferente");
  });

  const double pisoMes = 2 * saude + sqlMes, pisoConflito = saude + sqlConflito;
  const double razao = std::max(mes / pisoMes, conflito / pisoConflito);
  std::printf("agenda: %d compromissos em 2026; mês com %zu, conflito com %zu; medianas de %d medições\n", kAgendamentos,
              doMes, conflitos, kMedicoes);
  std::printf("  mês (lista + resumo) %.2f ms  piso %.2f ms (2 × /health %.2f + SQL %.2f)\n", mes, pisoMes, saude, sqlMes);
  std::printf("  conflito %.2f ms  piso %.2f ms (/health %.2f + SQL %.2f)\n", conflito, pisoConflito, saude,
              sqlConflito);
  const bool dentro = mes < 20.0 && conflito < 20.0 && razao <= 2.0;
  std::printf("  metas (< 20 ms, até 2× o piso): %s\n", dentro ? "atendidas" : "NÃO atendidas");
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
