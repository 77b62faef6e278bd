// Times GET /inicio/resumo on a year of a studio's data (5,000 entries, 1,500 appointments, 500 quotes,
// 300 contracts, 200 sessions with 40,000 photos, 2,000 online orders), and checks that the summary does not hold
// the backend up: a GET /health sent while a summary runs against one sent while idle, rounds interleaved in the
// same run.
// Last line: resumo_ms=M razao_saude=R (medians; razao_saude = health during a summary / health while idle).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "comum/banco.hpp"
#include "comum/data_iso.hpp"
#include "comum/relogio.hpp"
#include "processo_teste.hpp"

using namespace teste;
using Relogio = std::chrono::steady_clock;

namespace {

// Rows that povoar inserts. kEnsaios × kFotosPorEnsaio = 40,000 photos, which is also the range
// that order items draw their photo ids from.
constexpr int kLancamentos = 5000, kAgendamentos = 1500, kOrcamentos = 500, kContratos = 300, kEnsaios = 200,
              kFotosPorEnsaio = 200, kPedidos = 2000;
// The first 3 rounds only warm up and are not recorded. The median of the 30 recorded values is
// element 15 after sorting.
constexpr int kAquecimento = 3, kRodadas = 30;

// Walks the backend's temporary folder recursively and returns the first file named estudix.db;
// throws if there is none.
std::filesystem::path bancoDoEstudio(const std::filesystem::path& pasta) {
  for (const auto& item : std::filesystem::recursive_directory_iterator(pasta))
    if (item.path().filename() == "estudix.db") return item.path();
  throw std::runtime_error("banco do estúdio não encontrado");
}

// Pads to two digits: 7 gives "07" and 12 gives "12".
std::string dois(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// A day of the twelve months that end with the current one (i picks the month and the day).
std::string diaDoAno(int ano, int mes, int i, int deslocamento = 0) {
  // The month offset is `mes - 11 + deslocamento + i % 12` and the day is `i % 28 + 1`, so the day
  // is always between 01 and 28. For example i = 13 gives offset `mes - 10` and day 14. The first
  // eight characters of the month's first day are kept and the day is appended to them.
  return estudix::primeiroDiaDoMes(ano, mes - 11 + deslocamento + i % 12).substr(0, 8) + dois(i % 28 + 1);
}

// Every insert runs inside one transaction on the database file. `clienteId` ties contracts and
// sessions to the client created through the API.
void povoar(const std::filesystem::path& arquivo, int ano, int mes, std::int64_t clienteId) {
  estudix::banco::Conexao bd(arquivo);
  bd.emTransacao([&](estudix::banco::Conexao& c) {
    for (int i = 0; i < kLancamentos; ++i) {
      // One in three entries (i % 3 == 0) is a payable; the rest are receivables.
      const bool receber = i % 3 != 0;
      const std::string vencimento = diaDoAno(ano, mes, i);
      // In every ten entries, six are paid, three pending and one cancelled. Only paid ones get
      // `pago_em` (set to their due date) and the "pix" payment method.
      const char* status = i % 10 < 6 ? "pago" : i % 10 < 9 ? "pendente" : "cancelado";
      const bool pago = std::string(status) == "pago";
      c.preparar("INSERT INTO lancamentos (tipo, descricao, valor_centavos, vencimento, status, pago_em, forma_pagamento,"
                 " criado_em) VALUES (?, ?, ?, ?, ?, ?, ?, '2026-01-01T00:00:00')")
          .com(receber ? "receber" : "pagar", "Lançamento " + std::to_string(i), 1000 + (i * 7919) % 500000, vencimento,
               status, pago ? std::optional(vencimento) : std::nullopt,
               pago ? std::optional<std::string>("pix") : std::nullopt)
          .executar();
    }
    const char* tipos[] = {"sessao", "reuniao", "entrega", "outro"};
    const char* statusAgenda[] = {"pendente", "confirmado", "realizado", "cancelado"};
    for (int i = 0; i < kAgendamentos; ++i) {
      // Half a year back and half a year ahead, so the next seven days hold a realistic few.
      const std::string dia = diaDoAno(ano, mes, i, 6);
      // Start hours run from 08 to 17, and each appointment ends 45 minutes later in the same
      // hour.
      const std::string hora = dois(8 + i % 10);
      c.preparar("INSERT INTO agendamentos (tipo, titulo, inicio, fim, status, criado_em)"
                 " VALUES (?, ?, ?, ?, ?, '2026-01-01T00:00:00')")
          .com(tipos[i % 4], "Compromisso " + std::to_string(i), dia + "T" + hora + ":00:00", dia + "T" + hora + ":45:00",
               statusAgenda[i % 4])
          .executar();
    }
    const char* statusOrcamento[] = {"rascunho", "enviado", "aceito", "recusado"};
    for (int i = 0; i < kOrcamentos; ++i) {
      // The offset of 1 moves quotes one month later than the base window.
      const std::string dia = diaDoAno(ano, mes, i, 1);
      // Accepted quotes (i % 4 == 2) get `aceito_em`, refused quotes (i % 4 == 3) get
      // `recusado_em`, and the others get neither.
      c.preparar("INSERT INTO orcamentos (numero, status, lead_nome, categoria, titulo, valido_ate, total_centavos,"
                 " criado_em, aceito_em, recusado_em) VALUES (?, ?, 'Lead', 'studio', ?, ?, ?, ?, ?, ?)")
          .com(i + 1, statusOrcamento[i % 4], "Orçamento " + std::to_string(i), dia, 100000 + i * 10, dia + "T10:00:00",
               i % 4 == 2 ? std::optional(dia + "T11:00:00") : std::nullopt,
               i % 4 == 3 ? std::optional(dia + "T11:00:00") : std::nullopt)
          .executar();
    }
    const char* statusContrato[] = {"rascunho", "enviado", "assinado", "cancelado"};
    for (int i = 0; i < kContratos; ++i) {
      const std::string dia = diaDoAno(ano, mes, i);
      // Only signed contracts (i % 4 == 2) get `assinado_em`.
      c.preparar("INSERT INTO contratos (numero, status, cliente_id, titulo, categoria, data_evento, valor_total_centavos,"
                 " corpo, criado_em, assinado_em) VALUES (?, ?, ?, ?, 'externo', ?, ?, 'Texto', ?, ?)")
          .com(i + 1, statusContrato[i % 4], clienteId, "Contrato " + std::to_string(i), dia, 200000 + i,
               dia + "T10:00:00", i % 4 == 2 ? std::optional(dia + "T12:00:00") : std::nullopt)
          .executar();
    }
    const char* statusEnsaio[] = {"rascunho", "fotos_importadas", "em_edicao", "publicado", "selecao_feita", "entregue"};
    for (int i = 0; i < kEnsaios; ++i) {
      const std::string dia = diaDoAno(ano, mes, i);
      c.preparar("INSERT INTO ensaios (titulo, categoria, status, modo_venda, cliente_id, data_sessao, criado_em,"
                 " atualizado_em) VALUES (?, 'studio', ?, 'pacote', ?, ?, ?, ?)")
          .com("Ensaio " + std::to_string(i), statusEnsaio[i % 6], clienteId, dia, dia + "T10:00:00",
               dia + "T" + dois(i % 24) + ":00:00")
          .executar();
      // The id must be read right after the session insert, before the photo inserts below replace
      // the last inserted id.
      const auto ensaioId = c.ultimoIdInserido();
      for (int f = 0; f < kFotosPorEnsaio; ++f) {
        const std::string nome = "/fotos/" + std::to_string(i) + "/IMG_" + std::to_string(f) + ".jpg";
        // Two photos in three get a watermarked copy and the status "com_marca"; the third has
        // neither.
        const bool marcada = (f + i) % 3 != 0;
        c.preparar("INSERT INTO fotos (ensaio_id, arquivo_original, miniatura, miniatura_marcada, status, criado_em)"
                   " VALUES (?, ?, ?, ?, ?, '2026-01-01T00:00:00')")
            .com(ensaioId, nome, nome + ".mini.jpg", marcada ? std::optional(nome + ".marca.jpg") : std::nullopt,
                 marcada ? "com_marca" : "importada")
            .executar();
      }
    }
    // Orders as a sync stores them: one photo each of the sessions above, one in twenty refunded.
    for (int i = 0; i < kPedidos; ++i) {
      // Payment times fall between 08:30 and 19:30.
      const std::string pagoEm = diaDoAno(ano, mes, i) + "T" + dois(8 + i % 12) + ":30:00";
      c.preparar("INSERT INTO pedidos (plataforma_id, numero, galeria_id, comprador_nome, comprador_email, status, "
                 "pago_em, subtotal, desconto, comissao, repasse, total, taxa_cliente) "
                 "VALUES (?, ?, 1, ?, 'comprador@exemplo.test', ?, ?, 1500, 0, 150, 1300, 1500, 0)")
          .com(i + 1, std::to_string(i + 1), "Comprador " + std::to_string(i), i % 20 == 19 ? "estornado" : "pago",
               pagoEm)
          .executar();
      // The order's id is read right after its insert so that the item points at that order. The
      // photo id cycles through 1..40,000; for example i = 2 gives 75.
      c.preparar("INSERT INTO itens_pedido (pedido_id, posicao, foto_id_desktop, incluida, preco) VALUES (?, 1, ?, 0, 1500)")
          .com(c.ultimoIdInserido(), 1 + (i * 37) % (kEnsaios * kFotosPorEnsaio))
          .executar();
    }
  });
}

// Takes the vector by value so sorting leaves the caller's copy untouched. For an even count it
// returns the upper middle element.
double mediana(std::vector<double> tempos) {
  std::sort(tempos.begin(), tempos.end());
  return tempos[tempos.size() / 2];
}

double ms(Relogio::time_point inicio, Relogio::time_point fim) {
  return std::chrono::duration<double, std::milli>(fim - inicio).count();
}

// Sets up the simulated platform account, the backend in a temporary folder, a login and one
// client, then fills the database and runs the interleaved rounds. The order matters: the client
// must exist before povoar can link rows to it.
int medirInicio() {
  PlataformaSimulada plataforma;
  plataforma.conta("bench@estudix.test", "senha-do-bench", 1, "Bench");
  PastaTemporaria pasta;
  BackendTeste backend(pasta.caminho, plataforma.url());
  const auto login = backend.entrar("bench@estudix.test", "senha-do-bench");
  if (login.status != 200) throw std::runtime_error("login falhou: " + login.texto);
  const std::string token = login.corpo.value("access_token", "");
  // The new client's id is what povoar uses for contracts and sessions, so anything other than 201
  // aborts the run.
  const auto cliente = backend.pedirJson(
      "POST", "/clientes/", token,
      Json{{"tipo", "pf"}, {"nome", "Cliente do Bench"}, {"email", nullptr}, {"telefone", nullptr},
           {"observacoes", nullptr}, {"pf", {{"cpf", "52998224725"}, {"rg", nullptr}, {"data_nascimento", nullptr}}},
           {"pj", nullptr}, {"enderecos", Json::array()}});
  if (cliente.status != 201) throw std::runtime_error("cliente falhou: " + cliente.texto);

  // The year and month come from the leading `YYYY-MM` of today's ISO date.
  const std::string hoje = estudix::hojeIsoLocal();
  povoar(bancoDoEstudio(pasta.caminho), std::stoi(hoje.substr(0, 4)), std::stoi(hoje.substr(5, 2)),
         cliente.corpo.value("id", std::int64_t{0}));

  // "identity" asks for an uncompressed response, so the reported body size is the raw summary.
  const httplib::Headers autorizacao{{"Authorization", "Bearer " + token}, {"Accept-Encoding", "identity"}};
  // One connection per side, as the host opens them: the summary and the health check never share one.
  auto conectar = [&] {
    // Keep-alive keeps connection setup out of every timed request after the first, and
    // TCP_NODELAY stops small requests waiting on Nagle's algorithm.
    auto c = std::make_unique<httplib::Client>("127.0.0.1", backend.porta());
    c->set_keep_alive(true);
    c->set_tcp_nodelay(true);
    return c;
  };
  auto clienteResumo = conectar(), clienteSaude = conectar();
  // Throws on a transport error or any status other than 200, so a failing endpoint can never pass
  // as fast. Returns the body length, which is reported as the response size.
  auto pedir = [&](httplib::Client& c, const std::string& caminho) {
    auto r = c.Get(caminho, autorizacao);
    if (!r || r->status != 200) throw std::runtime_error("falhou: " + caminho);
    return r->body.size();
  };

  std::vector<double> resumo, saudeParada, saudeDurante;
  std::size_t bytes = 0;
  for (int rodada = 0; rodada < kAquecimento + kRodadas; ++rodada) {
    // Warm-up rounds send every request but record nothing.
    const bool guardar = rodada >= kAquecimento;
    auto inicio = Relogio::now();
    // The idle health check runs first, so no summary from this round is in flight while it is
    // timed.
    pedir(*clienteSaude, "/health");
    if (guardar) saudeParada.push_back(ms(inicio, Relogio::now()));

    inicio = Relogio::now();
    bytes = pedir(*clienteResumo, "/inicio/resumo");
    const double duracao = ms(inicio, Relogio::now());
    if (guardar) resumo.push_back(duracao);

    // A health check sent a third of the way into a summary (by the last median), answered meanwhile.
    const double espera = resumo.empty() ? duracao / 3 : mediana(resumo) / 3;
    // The background summary goes on the summary connection while the main thread times the health
    // check on its own connection. The summary's own duration is not recorded.
    std::thread outro([&] { pedir(*clienteResumo, "/inicio/resumo"); });
    // If the recorded median is 24 ms, the health check is sent 8 ms in. During warm-up nothing is
    // recorded yet, so a third of this round's summary time is used instead.
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(espera));
    inicio = Relogio::now();
    pedir(*clienteSaude, "/health");
    const double saude = ms(inicio, Relogio::now());
    // Joining before the next round keeps this summary from overlapping the next idle health
    // check.
    outro.join();
    if (guardar) saudeDurante.push_back(saude);
  }

  const double resumoMs = mediana(resumo);
  // For example, 0.4 ms idle and 1.0 ms during a summary gives a ratio of 2.5, which is within the
  // target of 3.
  const double razao = mediana(saudeDurante) / mediana(saudeParada);
  std::printf("início: %d lançamentos, %d compromissos, %d orçamentos, %d contratos, %d ensaios com %d fotos,"
              " %d pedidos; resposta de %zu bytes; mediana de %d rodadas após %d de aquecimento\n",
              kLancamentos, kAgendamentos, kOrcamentos, kContratos, kEnsaios, kEnsaios * kFotosPorEnsaio, kPedidos,
              bytes, kRodadas, kAquecimento);
  std::printf("  GET /inicio/resumo              %6.2f ms\n", resumoMs);
  std::printf("  GET /health parado              %6.2f ms\n", mediana(saudeParada));
  std::printf("  GET /health durante um resumo   %6.2f ms  razão %.2f\n", mediana(saudeDurante), razao);
  // A missed target exits with 2, which keeps it apart from the 1 that main returns on an error.
  const bool dentro = resumoMs < 50 && razao <= 3.0;
  std::printf("  metas (resumo < 50 ms, razão ≤ 3): %s\n", dentro ? "atendidas" : "NÃO atendidas");
  // This line keeps a fixed `key=value` form, so it can be parsed by a script.
  std::printf("resumo_ms=%.2f razao_saude=%.2f\n", resumoMs, razao);
  return dentro ? 0 : 2;
}

}  // namespace

int main() {
  // Caught here so the backend's process is stopped by the unwinding instead of outliving us.
  try {
    // Returns 0 if the targets were met and 2 if they were missed; any exception becomes exit code
    // 1 below.
    return medirInicio();
  } catch (const std::exception& erro) {
    std::fprintf(stderr, "bench-inicio: %s\n", erro.what());
    return 1;
  }
}
