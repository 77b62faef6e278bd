/*
 * Pulls the platform's online answers and books them into the studio database. `sincronizar` holds
 * one process-wide lock and first pushes the pending withdrawals. It then loops: it reads the
 * cursor, fetches the page after it, and runs `aplicarPagina` in a transaction that also moves the
 * cursor. `aplicarPagina` matches each answer to a live link and checks its hash. It books the
 * answer through the quote or contract flow under a savepoint, and the link ends `respondido` or
 * `retirado`.
 */
#include "documentos_online/sincronizacao_documentos.hpp"

#include <mutex>

#include "comum/relogio.hpp"
#include "contratos/contratos_repositorio.hpp"
#include "contratos/efeitos_assinatura.hpp"
#include "documentos_online/conteudo_documento.hpp"
#include "orcamentos/aceite_orcamento.hpp"
#include "orcamentos/orcamentos_repositorio.hpp"

namespace estudix::documentos_online {

namespace {

using http::Json;

// A function-local static created on first use, so every sync in this process shares this mutex
// and two syncs never read the same cursor and apply one page together.
std::mutex& travaDasSincronizacoes() {
  static std::mutex trava;
  return trava;
}

struct Publicacao {
  std::int64_t id;
  std::string tipo;
  std::int64_t documentoId;
  std::string sha256;
};

// Matches only a link still `publicado`, so an answered or withdrawn link gives nullopt and a
// replayed answer books nothing; only the first matching row is read.
std::optional<Publicacao> publicacaoViva(banco::Conexao& c, std::int64_t plataformaId) {
  auto consulta = c.preparar(
      "SELECT id, tipo, documento_id, sha256 FROM documentos_online WHERE plataforma_id = ? AND status = 'publicado'");
  consulta.com(plataformaId);
  if (!consulta.proximaLinha()) return std::nullopt;
  return Publicacao{consulta.inteiro(0), consulta.texto(1), consulta.inteiro(2), consulta.texto(3)};
}

void mudarStatus(banco::Conexao& c, std::int64_t id, const char* status) {
  c.preparar("UPDATE documentos_online SET status = ? WHERE id = ?").com(status, id).executar();
}

// `nome` and `cpf` are stored as NULL unless they are strings and `opcao_id` unless it is an
// integer; the other fields fall back to empty text.
void guardarEvidencia(banco::Conexao& c, std::int64_t id, const Json& r) {
  auto textoOuNulo = [&](const char* campo) {
    return r.contains(campo) && r[campo].is_string() ? std::optional(r[campo].get<std::string>()) : std::nullopt;
  };
  c.preparar("INSERT INTO evidencias_online (documento_online_id, opcao_id, nome, cpf, sha256, respondido_em_utc, "
             "respondido_em_sao_paulo, endereco, navegador) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
      .com(id, r["opcao_id"].is_number_integer() ? std::optional(r["opcao_id"].get<std::int64_t>()) : std::nullopt,
           textoOuNulo("nome"), textoOuNulo("cpf"), r.value("sha256", ""), r.value("respondido_em_utc", ""),
           r.value("respondido_em_sao_paulo", ""), r.value("endereco", ""), r.value("navegador", ""))
      .executar();
}

// Runs the studio's own acceptance of the chosen option (session, and the appointment on the planned day).
std::optional<Json> aceitar(banco::Conexao& c, std::int64_t id, const Json& r) {
  // A missing quote, or one past `rascunho`/`enviado`, gives nullopt so the caller withdraws the
  // link; acceptance changes the loaded quote, and gravarOrcamento writes it back inside the same
  // savepoint.
  auto o = orcamentos::obterOrcamento(c, id);
  if (!o || (o->status != "rascunho" && o->status != "enviado")) return std::nullopt;
  orcamentos::aceitarOrcamento(c, *o, Json{{"opcao_id", r["opcao_id"]}, {"criar_agendamento", true}});
  orcamentos::gravarOrcamento(c, *o);
  return Json{{"tipo", "orcamento"}, {"documento_id", id}, {"numero", o->numero},
              {"nome", primeiroNome(o->clienteNome.value_or(""))}};
}

// Runs the studio's own signing (deposit and instalments booked, appointment confirmed) at the online moment.
std::optional<Json> assinar(banco::Conexao& c, std::int64_t id, const Json& r) {
  // Same rule as quotes: only a contract in `rascunho` or `enviado` is signed, otherwise nullopt.
  auto k = contratos::obterContrato(c, id);
  if (!k || (k->status != "rascunho" && k->status != "enviado")) return std::nullopt;
  const std::string nome = r.value("nome", "");
  // The signing time comes from the answer's `respondido_em` through isoLocal; an absent value is
  // passed as 0.
  contratos::assinarContrato(c, *k, Json{{"assinado_por", nome}, {"meio", "outro"},
                                         {"assinado_em", isoLocal(r.value("respondido_em", std::int64_t{0}))}});
  contratos::gravarContrato(c, *k);
  return Json{{"tipo", "contrato"}, {"documento_id", id}, {"numero", k->numero}, {"nome", primeiroNome(nome)}};
}

}  // namespace

// Runs in the caller's transaction and returns only the answers actually booked; skipped and
// withdrawn ones leave no entry.
Json aplicarPagina(banco::Conexao& c, const Json& respostas, std::int64_t ate) {
  Json aplicadas = Json::array();
  for (const auto& r : respostas) {
    // An answer without `documento_online_id` looks up id 0.
    auto publicacao = publicacaoViva(c, r.value("documento_online_id", std::int64_t{0}));
    // Unknown here, already applied, or withdrawn on this computer: nothing to book.
    if (!publicacao) continue;
    // The answer's hash differs from the one stored for the live link, so the link is withdrawn
    // and nothing is booked.
    if (r.value("sha256", "") != publicacao->sha256) {
      mudarStatus(c, publicacao->id, "retirado");
      continue;
    }
    // A savepoint per answer: one the booking refuses (say the option is gone) leaves no half of itself behind
    // and does not hold back the rest of the page.
    std::optional<Json> feito;
    c.executarScript("SAVEPOINT resposta_online");
    try {
      feito = publicacao->tipo == "orcamento" ? aceitar(c, publicacao->documentoId, r)
                                              : assinar(c, publicacao->documentoId, r);
      c.executarScript("RELEASE resposta_online");
    } catch (const http::ErroHttp&) {
      c.executarScript("ROLLBACK TO resposta_online");
      c.executarScript("RELEASE resposta_online");
    }
    // Reached both for a document no longer open and for a refused booking; the withdrawn link is
    // then never matched again.
    if (!feito) {
      mudarStatus(c, publicacao->id, "retirado");
      continue;
    }
    // Evidence and the final status are written outside the savepoint, so they commit with the
    // cursor in the page's transaction.
    guardarEvidencia(c, publicacao->id, r);
    mudarStatus(c, publicacao->id, "respondido");
    (*feito)["mensagem"] = std::string(publicacao->tipo == "orcamento" ? "Proposta aceita por " : "Contrato assinado por ") +
                           (*feito)["nome"].get<std::string>();
    aplicadas.push_back(std::move(*feito));
  }
  // The cursor moves to `ate` even when every answer was skipped, so the same page is not fetched
  // again.
  c.preparar("UPDATE sincronizacao_documentos SET cursor = ? WHERE id = 1").com(ate).executar();
  return aplicadas;
}

namespace {

// The result of proximaLinha is not checked, so the row with id 1 must already exist.
std::int64_t cursor(banco::Conexao& c) {
  auto consulta = c.preparar("SELECT cursor FROM sincronizacao_documentos WHERE id = 1");
  consulta.proximaLinha();
  return consulta.inteiro(0);
}

// Withdrawals decided while the platform was out of reach. An answered link (409) or one the platform no
// longer knows (404) needs nothing more either.
void enviarRetiradas(banco::Banco& estudio, const backend::HttpPlataforma& plataforma, const std::string& token) {
  // The ids are collected in a read before any network call, so no database work stays open while
  // the platform answers.
  auto pendentes = estudio.ler([](banco::Conexao& c) {
    std::vector<std::int64_t> ids;
    auto consulta = c.preparar("SELECT plataforma_id FROM documentos_online WHERE retirar_pendente = 1");
    while (consulta.proximaLinha()) ids.push_back(consulta.inteiro(0));
    return ids;
  });
  for (auto id : pendentes) {
    auto resposta = plataforma.chamar("POST", "/api/v1/documentos/" + std::to_string(id) + "/retirar", Json::object(), token);
    // Any other status stops here: this link and the ones after it stay pending for the next sync.
    // Each success clears its flag in its own transaction, so earlier clears survive a later stop.
    if (resposta.status != 200 && resposta.status != 404 && resposta.status != 409) return;
    estudio.transacao([&](banco::Conexao& c) {
      c.preparar("UPDATE documentos_online SET retirar_pendente = 0 WHERE plataforma_id = ?").com(id).executar();
    });
  }
}

}  // namespace

// Without a token it returns an empty array at once, touching neither the platform nor the
// database.
Json sincronizar(banco::Banco& estudio, const backend::HttpPlataforma& plataforma, const std::optional<std::string>& token) {
  std::lock_guard trava(travaDasSincronizacoes());
  Json aplicadas = Json::array();
  if (!token) return aplicadas;
  enviarRetiradas(estudio, plataforma, *token);
  for (bool mais = true; mais;) {
    const auto desde = estudio.ler([](banco::Conexao& c) { return cursor(c); });
    auto resposta = plataforma.chamar("GET", "/api/v1/documentos/respostas?desde=" + std::to_string(desde) +
                                                 "&limite=" + std::to_string(kRespostasPorPagina),
                                      std::nullopt, token);
    // A failed request or a body without `respostas` ends the sync quietly; pages already applied
    // stay committed.
    if (resposta.status != 200 || !resposta.corpo.is_object() || !resposta.corpo.contains("respostas")) break;
    const auto& pagina = resposta.corpo;
    // A page without `ate` leaves the cursor where it was.
    const auto ate = pagina.value("ate", desde);
    auto novas = estudio.transacao([&](banco::Conexao& c) { return aplicarPagina(c, pagina.at("respostas"), ate); });
    for (auto& item : novas) aplicadas.push_back(std::move(item));
    // It goes on only if the platform reports more and the cursor advanced: `desde` 40, `ate` 40
    // with `mais` true stops instead of refetching forever.
    mais = pagina.value("mais", false) && ate > desde;
  }
  return aplicadas;
}

}  // namespace estudix::documentos_online
