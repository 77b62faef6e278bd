// /documentos-online: publishing a sent quote or contract for the client to answer from a link, withdrawing
// it, and reading its state and the evidence of the online answer.
#include "comum/relogio.hpp"
#include "documentos_online/conteudo_documento.hpp"
#include "documentos_online/documentos_online_rotas.hpp"
#include "servidor/modulos.hpp"
#include "servidor/nucleo.hpp"

namespace estudix::backend {

namespace {

using http::ErroHttp;
using http::Json;

// The type is the route's first capture, so it is always "orcamento" or "contrato".
std::string tipoDoCaminho(const httplib::Request& req) { return req.matches[1].str(); }

// Reads the account's stored platform token; without one, nothing is sent and the request answers
// 409.
std::string tokenDaPlataforma(Nucleo& nucleo, const Contexto& ctx) {
  auto token = nucleo.cofre.ler(ctx.contaId, ctx.pastaConta);
  if (!token) throw ErroHttp(409, "Entre com a internet ligada para enviar documentos pela plataforma.", "sem_plataforma");
  return *token;
}

// An unreachable platform gives 503; any other failure gives 502 with the platform's "detail"
// field when present, else its description.
[[noreturn]] void plataformaFalhou(const RespostaPlataforma& resposta) {
  if (resposta.inacessivel())
    throw ErroHttp(503, "Não foi possível falar com a plataforma agora. Tente de novo em instantes.", "plataforma_inacessivel");
  throw ErroHttp(502, "A plataforma recusou o envio: " + resposta.corpo.value("detail", resposta.descricao()), "plataforma_recusou");
}

// Returns only the document's latest publication (highest id), joined to its evidence if any; a
// document never published gives both keys null.
Json estadoDoDocumento(banco::Conexao& c, const std::string& tipo, std::int64_t id) {
  auto consulta = c.preparar(
      "SELECT d.id, d.plataforma_id, d.link, d.sha256, d.status, d.publicado_em, e.opcao_id, e.nome, e.cpf, e.sha256, "
      "e.respondido_em_utc, e.respondido_em_sao_paulo, e.endereco, e.navegador, e.documento_online_id "
      "FROM documentos_online d LEFT JOIN evidencias_online e ON e.documento_online_id = d.id "
      "WHERE d.tipo = ? AND d.documento_id = ? ORDER BY d.id DESC LIMIT 1");
  consulta.com(tipo, id);
  if (!consulta.proximaLinha()) return Json{{"publicacao", nullptr}, {"evidencia", nullptr}};
  auto ouNulo = [&](int coluna) { return consulta.nulo(coluna) ? Json(nullptr) : Json(consulta.texto(coluna)); };
  Json publicacao{{"link_id", consulta.inteiro(1)}, {"link", consulta.texto(2)}, {"sha256", consulta.texto(3)},
                  {"status", consulta.texto(4)}, {"publicado_em", consulta.texto(5)}};
  Json evidencia = nullptr;
  // Column 14 is the evidence's own key, non-null only when an evidence row joined; it separates
  // "no evidence" from evidence whose optional columns are null.
  if (!consulta.nulo(14))
    evidencia = Json{{"opcao_id", consulta.nulo(6) ? Json(nullptr) : Json(consulta.inteiro(6))},
                     {"nome", ouNulo(7)}, {"cpf", ouNulo(8)}, {"sha256", consulta.texto(9)},
                     {"respondido_em_utc", consulta.texto(10)}, {"respondido_em_sao_paulo", consulta.texto(11)},
                     {"endereco", consulta.texto(12)}, {"navegador", consulta.texto(13)}, {"link_id", consulta.inteiro(1)}};
  return Json{{"publicacao", publicacao}, {"evidencia", evidencia}};
}

void publicar(Nucleo& nucleo, const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto tipo = tipoDoCaminho(req);
  const auto id = idDoCaminho(req, 2);  // the first group is the type
  // The token is checked before the database read and the platform call, so an account without it
  // fails before anything else happens.
  const auto token = tokenDaPlataforma(nucleo, ctx);
  // Builds the content in a read-only pass; its 404, 409 or 422 stops the publication before
  // anything is sent.
  auto documento = ctx.estudio.ler([&](banco::Conexao& c) { return documentos_online::documentoParaCliente(c, tipo, id); });
  Json corpo{{"tipo", tipo}, {"documento_id", id}, {"conteudo", documento.conteudo}, {"sha256", documento.sha256}};
  if (documento.cpfCliente) corpo["cpf_cliente"] = *documento.cpfCliente;
  if (documento.validoAte) corpo["valido_ate"] = *documento.validoAte;
  auto resposta = nucleo.plataforma.chamar("POST", "/api/v1/documentos", corpo, token);
  // Only a 201 with an object body counts as published; anything else throws and nothing is
  // written locally.
  if (resposta.status != 201 || !resposta.corpo.is_object()) plataformaFalhou(resposta);
  // The local withdrawal and the new row share one transaction, so the unique index allowing one
  // 'publicado' row per document holds throughout.
  http::responderJson(res, ctx.estudio.transacao([&](banco::Conexao& c) {
    // The platform withdrew the earlier link of this document when it issued this one.
    c.preparar("UPDATE documentos_online SET status = 'retirado' WHERE tipo = ? AND documento_id = ? AND status = 'publicado'")
        .com(tipo, id)
        .executar();
    c.preparar("INSERT INTO documentos_online (tipo, documento_id, plataforma_id, link, sha256, status, publicado_em) "
               "VALUES (?, ?, ?, ?, ?, 'publicado', ?)")
        .com(tipo, id, resposta.corpo.at("id").get<std::int64_t>(), resposta.corpo.at("link").get<std::string>(),
             documento.sha256, agoraIsoLocal())
        .executar();
    return estadoDoDocumento(c, tipo, id);
  }), 201);
}

void retirar(Nucleo& nucleo, const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto tipo = tipoDoCaminho(req);
  const auto id = idDoCaminho(req, 2);
  const auto token = tokenDaPlataforma(nucleo, ctx);
  auto estado = ctx.estudio.ler([&](banco::Conexao& c) { return estadoDoDocumento(c, tipo, id); });
  // Only the latest publication is considered, and only while it is still 'publicado'.
  if (estado["publicacao"].is_null() || estado["publicacao"]["status"] != "publicado")
    throw ErroHttp(409, "Este documento não tem link ativo.", "sem_link_ativo");
  const auto plataformaId = estado["publicacao"]["link_id"].get<std::int64_t>();
  auto resposta = nucleo.plataforma.chamar("POST", "/api/v1/documentos/" + std::to_string(plataformaId) + "/retirar",
                                           Json::object(), token);
  // A 409 from the platform means the client answered first; the local row stays 'publicado' until
  // a sync applies the answer.
  if (resposta.status == 409)
    throw ErroHttp(409, "O cliente já respondeu. Sincronize para ver a resposta.", "documento_respondido");
  // A 404 is accepted like a 200: the platform no longer has the link, so it is marked withdrawn
  // locally as well.
  if (resposta.status != 200 && resposta.status != 404) plataformaFalhou(resposta);
  http::responderJson(res, ctx.estudio.transacao([&](banco::Conexao& c) {
    // Matches by platform id and current status, so a publication that left 'publicado' in the
    // meantime is left as it is.
    c.preparar("UPDATE documentos_online SET status = 'retirado' WHERE plataforma_id = ? AND status = 'publicado'")
        .com(plataformaId)
        .executar();
    return estadoDoDocumento(c, tipo, id);
  }));
}

}  // namespace

void registrarRotasDocumentosOnline(Rotas& rotas, Nucleo& nucleo) {
  // Capture group 1 is the type and group 2 the id, which is why the handlers read the id with
  // index 2.
  const std::string item = std::string("/documentos-online/(orcamento|contrato)/") + kPadraoId;
  rotas.protegida(Metodo::Get, item, [](const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
    const auto tipo = tipoDoCaminho(req);
    const auto id = idDoCaminho(req, 2);  // the first group is the type
    http::responderJson(res, ctx.estudio.ler([&](banco::Conexao& c) { return estadoDoDocumento(c, tipo, id); }));
  });
  // The handlers capture nucleo by reference, so it must outlive the registered routes.
  rotas.protegida(Metodo::Post, item + "/publicar",
                  [&nucleo](const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
                    publicar(nucleo, ctx, req, res);
                  });
  rotas.protegida(Metodo::Post, item + "/retirar",
                  [&nucleo](const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
                    retirar(nucleo, ctx, req, res);
                  });
}

}  // namespace estudix::backend
