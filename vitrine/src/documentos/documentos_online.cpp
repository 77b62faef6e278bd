/*
 * Persists the documents published for clients and the clients' answers, on top of banco::Banco
 * transactions and reads. Every full read goes through buscar, which joins each document with its
 * answer and hands the row to documentoDaLinha, so the column order in kColunas is a contract
 * between them. publicar and retirar move a document out of 'aberto'. responder moves it to
 * 'respondido' and stores the answer with the account's next position, which feed then pages
 * through. Link tokens are hashed on every way in, so only publicar's return value ever carries
 * one.
 */
#include "documentos/documentos_online.hpp"

#include <ctime>

#include "comum/token.hpp"

namespace estudix::vitrine {

namespace {

using http::ErroHttp;
using http::Json;

// Columns 0 to 8 are the document and 9 to 17 its answer. documentoDaLinha reads them by these
// positions, so adding or moving a column means changing both.
constexpr const char* kColunas =
    "d.id, d.conta_id, d.tipo, d.documento_id, d.conteudo, d.sha256, d.cpf_cliente, d.valido_ate, d.status, "
    "r.id, r.seq, r.opcao_id, r.nome, r.cpf, r.sha256, r.respondido_em, r.endereco, r.navegador";

std::optional<std::int64_t> inteiroOuNulo(const banco::Comando& c, int coluna) {
  if (c.nulo(coluna)) return std::nullopt;
  return c.inteiro(coluna);
}

// With the LEFT JOIN, an unanswered document has NULL answer columns, so a NULL r.id (column 9)
// leaves resposta empty.
DocumentoOnline documentoDaLinha(const banco::Comando& c) {
  DocumentoOnline d{c.inteiro(0), c.inteiro(1), c.texto(2), c.inteiro(3), Json::parse(c.texto(4)), c.texto(5),
                    c.textoOuNulo(6), inteiroOuNulo(c, 7), c.texto(8), std::nullopt};
  if (!c.nulo(9))
    d.resposta = RespostaDocumento{c.inteiro(9),      c.inteiro(10), inteiroOuNulo(c, 11), c.textoOuNulo(12),
                                   c.textoOuNulo(13), c.texto(14),   c.inteiro(15),        c.texto(16),
                                   c.texto(17)};
  return d;
}

// `onde` is pasted into the SQL, so callers pass fixed text with ? placeholders and bind the
// values through com. Only the first row is read.
std::optional<DocumentoOnline> buscar(banco::Conexao& conexao, const std::string& onde, const auto&... valores) {
  auto consulta = conexao.preparar(std::string("SELECT ") + kColunas +
                                   " FROM documentos_online d LEFT JOIN respostas_documentos r"
                                   " ON r.documento_online_id = d.id WHERE " + onde);
  consulta.com(valores...);
  if (!consulta.proximaLinha()) return std::nullopt;
  return documentoDaLinha(consulta);
}

// The account filter makes another account's id look the same as a missing one: both throw 404.
DocumentoOnline daConta(banco::Conexao& conexao, std::int64_t contaId, std::int64_t id) {
  auto documento = buscar(conexao, "d.id = ? AND d.conta_id = ?", id, contaId);
  if (!documento) throw ErroHttp(404, "Documento não encontrado.", "documento_nao_encontrado");
  return std::move(*documento);
}

// The content, the client's CPF and the expiry stay out of the record. An answered document
// carries its answer through respostaJson.
Json registroJson(const DocumentoOnline& d) {
  return Json{{"id", d.id},
              {"tipo", d.tipo},
              {"documento_id", d.documentoId},
              {"sha256", d.sha256},
              {"status", d.status},
              {"resposta", d.resposta ? respostaJson(d, *d.resposta) : Json(nullptr)}};
}

// gmtime_r always formats in UTC. The 40-byte buffer holds both formats used here, which produce
// 20 and 19 characters.
std::string formatar(std::int64_t segundos, const char* formato) {
  std::time_t t = static_cast<std::time_t>(segundos);
  std::tm partes{};
  gmtime_r(&t, &partes);
  char texto[40];
  std::strftime(texto, sizeof texto, formato, &partes);
  return texto;
}

}  // namespace

// Uses the same hash function as the link tokens, applied to dump()'s compact text.
// lerNovoDocumento compares the desktop's hash with this one.
std::string hashDoConteudo(const Json& conteudo) { return seguranca::hashToken(conteudo.dump()); }

// momentoUtc(0) gives 1970-01-01T00:00:00Z, and momentoSaoPaulo(0), shifted three hours earlier,
// gives 31/12/1969 21:00:00.
std::string momentoUtc(std::int64_t segundos) { return formatar(segundos, "%Y-%m-%dT%H:%M:%SZ"); }

// Brazil has kept no daylight-saving time since 2019, so São Paulo is UTC−3 all year.
std::string momentoSaoPaulo(std::int64_t segundos) { return formatar(segundos - 3 * 3600, "%d/%m/%Y %H:%M:%S"); }

Json respostaJson(const DocumentoOnline& d, const RespostaDocumento& r) {
  // A missing optional is written as JSON null rather than being left out, so every key is always
  // present.
  auto ouNulo = [](const auto& v) { return v ? Json(*v) : Json(nullptr); };
  return Json{{"seq", r.seq},
              {"documento_online_id", d.id},
              {"tipo", d.tipo},
              {"documento_id", d.documentoId},
              {"opcao_id", ouNulo(r.opcaoId)},
              {"nome", ouNulo(r.nome)},
              {"cpf", ouNulo(r.cpf)},
              {"sha256", r.sha256},
              {"respondido_em", r.respondidoEm},
              {"respondido_em_utc", momentoUtc(r.respondidoEm)},
              {"respondido_em_sao_paulo", momentoSaoPaulo(r.respondidoEm)},
              {"endereco", r.endereco},
              {"navegador", r.navegador}};
}

Json DocumentosOnline::publicar(std::int64_t contaId, const NovoDocumento& novo, std::int64_t agora,
                                const std::string& urlPublica) {
  // The token is made before the transaction and only its hash is stored. The plain token appears
  // only in this response's link, and registro later returns no link.
  const std::string token = seguranca::gerarToken();
  const auto id = banco_.transacao([&](banco::Conexao& conexao) {
    // Withdrawing the earlier open link of the same type and document in the same transaction as
    // the insert leaves a republished document's old link withdrawn, stamped with agora.
    conexao
        .preparar("UPDATE documentos_online SET status = 'retirado', retirado_em = ? "
                  "WHERE conta_id = ? AND tipo = ? AND documento_id = ? AND status = 'aberto'")
        .com(agora, contaId, novo.tipo, novo.documentoId)
        .executar();
    auto inserir = conexao.preparar(
        "INSERT INTO documentos_online (conta_id, tipo, documento_id, link_hash, conteudo, sha256, cpf_cliente, "
        "valido_ate, status, publicado_em) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'aberto', ?) RETURNING id");
    inserir.com(contaId, novo.tipo, novo.documentoId, seguranca::hashToken(token), novo.conteudo.dump(), novo.sha256,
                novo.cpfCliente, novo.validoAte, agora);
    // RETURNING id yields one row for the insert, and its first column is the new id.
    inserir.proximaLinha();
    return inserir.inteiro(0);
  });
  // The record is read back in a separate read after the commit, and the link is then added to it.
  auto resposta = registro(contaId, id);
  resposta["link"] = urlPublica + "/d/" + token;
  return resposta;
}

Json DocumentosOnline::registro(std::int64_t contaId, std::int64_t id) {
  return banco_.ler([&](banco::Conexao& conexao) { return registroJson(daConta(conexao, contaId, id)); });
}

Json DocumentosOnline::retirar(std::int64_t contaId, std::int64_t id, std::int64_t agora) {
  return banco_.transacao([&](banco::Conexao& conexao) {
    // daConta throws 404 for another account's id before anything changes.
    auto documento = daConta(conexao, contaId, id);
    if (documento.status == "respondido")
      throw ErroHttp(409, "O cliente já respondeu a este documento.", "documento_respondido");
    // Only an open row changes, so withdrawing twice keeps the first retirado_em. The returned
    // record says 'retirado' either way.
    conexao
        .preparar("UPDATE documentos_online SET status = 'retirado', retirado_em = ? WHERE id = ? AND status = 'aberto'")
        .com(agora, id)
        .executar();
    documento.status = "retirado";
    return registroJson(documento);
  });
}

std::optional<DocumentoOnline> DocumentosOnline::doLink(const std::string& token) {
  // There is no account filter: holding the token is what grants access to the document.
  return banco_.ler([&](banco::Conexao& conexao) { return buscar(conexao, "d.link_hash = ?", seguranca::hashToken(token)); });
}

ResultadoResposta DocumentosOnline::responder(std::int64_t id, const std::string& sha256Visto,
                                              const RespostaDocumento& r, std::int64_t agora) {
  try {
    return banco_.transacao([&](banco::Conexao& conexao) {
      // The checks run in this order, so an answered document reports JaRespondido even when it
      // has also expired, and a missing row counts as withdrawn.
      auto consulta = conexao.preparar("SELECT conta_id, status, sha256, valido_ate FROM documentos_online WHERE id = ?");
      consulta.com(id);
      if (!consulta.proximaLinha()) return ResultadoResposta::Retirado;
      const auto contaId = consulta.inteiro(0);
      const auto status = consulta.texto(1);
      if (status == "respondido") return ResultadoResposta::JaRespondido;
      if (status == "retirado") return ResultadoResposta::Retirado;
      // A NULL valido_ate never expires. When agora equals valido_ate, the answer is still on
      // time.
      if (!consulta.nulo(3) && agora > consulta.inteiro(3)) return ResultadoResposta::Vencido;
      // sha256Visto is the hash the client was shown. A mismatch means the stored content differs
      // from what the page displayed.
      if (consulta.texto(2) != sha256Visto) return ResultadoResposta::DocumentoMudou;
      // The status moves only from open: of two answers racing past the read above, one updates a row.
      auto mover = conexao.preparar(
          "UPDATE documentos_online SET status = 'respondido' WHERE id = ? AND status = 'aberto' RETURNING id");
      mover.com(id);
      // No row back means another answer moved the status first.
      if (!mover.proximaLinha()) return ResultadoResposta::JaRespondido;
      // Incrementing and then reading back inside the transaction gives this answer the account's
      // next position: a counter at 41 becomes 42, and the answer stores 42.
      conexao.preparar("UPDATE contas SET seq_documentos = seq_documentos + 1 WHERE id = ?").com(contaId).executar();
      auto seq = conexao.preparar("SELECT seq_documentos FROM contas WHERE id = ?");
      seq.com(contaId);
      seq.proximaLinha();
      conexao
          .preparar("INSERT INTO respostas_documentos (documento_online_id, conta_id, seq, opcao_id, nome, cpf, sha256, "
                    "respondido_em, endereco, navegador) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
          .com(id, contaId, seq.inteiro(0), r.opcaoId, r.nome, r.cpf, sha256Visto, agora, r.endereco, r.navegador)
          .executar();
      return ResultadoResposta::Aceita;
    });
  } catch (const banco::ErroBanco& erro) {
    // The one-answer key: another answer committed first.
    if (erro.violouRestricao()) return ResultadoResposta::JaRespondido;
    // Any other database error goes up to the caller unchanged.
    throw;
  }
}

// Asks for one row beyond limite, and that extra row only reports that more exist. ate is the seq
// of the last answer returned, or desde when none is returned, so the next call passes it as
// desde. For example, with desde 4, limite 2 and answers 5, 6 and 7, the call returns 5 and 6 with
// ate 6 and mais true.
Json DocumentosOnline::feed(std::int64_t contaId, std::int64_t desde, int limite) {
  return banco_.ler([&](banco::Conexao& conexao) {
    auto consulta = conexao.preparar(std::string("SELECT ") + kColunas +
                                     " FROM respostas_documentos r JOIN documentos_online d"
                                     " ON d.id = r.documento_online_id WHERE r.conta_id = ? AND r.seq > ?"
                                     " ORDER BY r.seq LIMIT ?");
    consulta.com(contaId, desde, limite + 1);
    Json respostas = Json::array();
    std::int64_t ate = desde;
    while (consulta.proximaLinha()) {
      if (respostas.size() == static_cast<size_t>(limite)) return Json{{"respostas", respostas}, {"ate", ate}, {"mais", true}};
      auto d = documentoDaLinha(consulta);
      // Every row of this inner join has an answer, so resposta is set here.
      ate = d.resposta->seq;
      respostas.push_back(respostaJson(d, *d.resposta));
    }
    return Json{{"respostas", respostas}, {"ate", ate}, {"mais", false}};
  });
}

}  // namespace estudix::vitrine
