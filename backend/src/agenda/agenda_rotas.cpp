// /agendamentos: the studio's agenda.
#include <filesystem>
#include <fstream>
#include <string>

#include "agenda/agendamento_json.hpp"
#include "agenda/agendamentos_repositorio.hpp"
#include "agenda/calendario_ics.hpp"
#include "agenda/data_hora_local.hpp"
#include "agenda/realizacao.hpp"
#include "comum/campos_json.hpp"
#include "comum/http_json.hpp"
#include "servidor/modulos.hpp"

namespace estudix::backend {

namespace {

namespace fs = std::filesystem;
using agenda::Agendamento;
using agenda::DataHoraLocal;
using http::Json;

// Turns a missing row into a 404. Besides checking existence, it re-reads rows after a write, so
// the reply carries the joined client name and place.
Agendamento agendamentoExistente(banco::Conexao& conexao, std::int64_t id) {
  auto agendamento = agenda::obterAgendamento(conexao, id);
  if (!agendamento) throw http::ErroHttp(404, "Compromisso não encontrado.", "agendamento_nao_encontrado");
  return std::move(*agendamento);
}

// An absent parameter reaches exigirDataHoraLocal as empty text and is judged there under the
// parameter's name.
DataHoraLocal parametro(const httplib::Request& req, const std::string& nome) {
  return agenda::exigirDataHoraLocal(req.get_param_value(nome), nome);
}

// A range [de, ate) of the page, from the query or a body.
std::pair<DataHoraLocal, DataHoraLocal> intervalo(const std::string& de, const std::string& ate) {
  // Equal ends are refused too, so an empty range never reaches the queries; for example, de and
  // ate both at 10:00 are refused.
  auto inicio = agenda::exigirDataHoraLocal(de, "de"), fim = agenda::exigirDataHoraLocal(ate, "ate");
  if (fim <= inicio) http::recusar("O fim do período precisa ser depois do início.", "periodo_invalido");
  return {inicio, fim};
}

// Each record is streamed into one JSON array; an empty vector gives [].
void responderLista(httplib::Response& res, const std::vector<Agendamento>& agendamentos) {
  http::EscritorJson json;
  json.abrirLista();
  for (const Agendamento& agendamento : agendamentos) agenda::escreverJson(json, agendamento);
  json.fecharLista();
  http::responderJson(res, std::move(json));
}

void responderAgendamento(httplib::Response& res, const Agendamento& agendamento, int status = 200) {
  http::EscritorJson json;
  agenda::escreverJson(json, agendamento);
  http::responderJson(res, std::move(json), status);
}

// A missing or bad range fails in intervalo before any database read.
void listar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto [de, ate] = intervalo(req.get_param_value("de"), req.get_param_value("ate"));
  responderLista(res, ctx.estudio.ler([&](banco::Conexao& c) { return agenda::listarAgendamentos(c, de, ate); }));
}

void resumo(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  // A query "agora" lets the caller fix the reference moment; without it, the server's local clock
  // is used.
  const DataHoraLocal agora = req.has_param("agora") ? parametro(req, "agora") : agenda::agoraLocal();
  const auto r = ctx.estudio.ler([&](banco::Conexao& c) { return agenda::resumir(c, agora); });
  Json porTipo = Json::object();
  // semanaPorTipo only holds kinds that have at least one appointment this week, so absent kinds
  // are missing from the object rather than set to zero.
  for (const auto& [tipo, quantidade] : r.semanaPorTipo) porTipo[tipo] = quantidade;
  http::responderJson(res, Json{{"hoje", r.hoje},
                                {"proximo_hoje", r.proximoHoje ? Json(*r.proximoHoje) : Json(nullptr)},
                                {"semana", r.semana},
                                {"semana_por_tipo", porTipo},
                                {"aguardando_confirmacao", r.aguardandoConfirmacao},
                                {"sem_fechar", r.semFechar}});
}

void conflitos(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto inicio = parametro(req, "inicio"), fim = parametro(req, "fim");
  agenda::exigirIntervaloNoMesmoDia(inicio, fim);
  std::optional<std::int64_t> ignorar;
  if (req.has_param("ignorar")) {
    const auto texto = req.get_param_value("ignorar");
    // At most 18 digits keeps the value below the int64 limit, and empty or non-digit text is
    // refused, so std::stoll neither overflows nor meets bad text.
    if (texto.empty() || texto.size() > 18 || texto.find_first_not_of("0123456789") != std::string::npos)
      http::campoInvalido("ignorar", "deve ser um id.");
    ignorar = std::stoll(texto);
  }
  responderLista(res, ctx.estudio.ler([&](banco::Conexao& c) { return agenda::conflitos(c, inicio, fim, ignorar); }));
}

void criar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  Agendamento novo = agenda::lerNovoAgendamento(http::lerObjetoJson(req));
  // The body is parsed before the transaction opens. The client and address checks and the insert
  // share one transaction, so both see the same rows.
  const Agendamento criado = ctx.estudio.transacao([&](banco::Conexao& c) {
    agenda::exigirClienteEEndereco(c, novo);
    return agendamentoExistente(c, agenda::inserirAgendamento(c, novo));
  });
  responderAgendamento(res, criado, 201);
}

void atualizar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto id = idDoCaminho(req);
  const Json corpo = http::lerObjetoJson(req);
  // Only the fields present in the body change. The client and address are then checked on the
  // merged record, so a body carrying just endereco_id is matched against the stored client.
  const Agendamento atualizado = ctx.estudio.transacao([&](banco::Conexao& c) {
    Agendamento agendamento = agendamentoExistente(c, id);
    agenda::aplicarAlteracao(agendamento, corpo);
    agenda::exigirClienteEEndereco(c, agendamento);
    agenda::atualizarAgendamento(c, agendamento);
    return agendamentoExistente(c, id);
  });
  responderAgendamento(res, atualizado);
}

void realizar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto id = idDoCaminho(req);
  const Json corpo = http::lerObjetoJson(req);
  // An absent criar_ensaio means false.
  const bool criarEnsaio = http::presente(corpo, "criar_ensaio") && http::booleano(corpo, "criar_ensaio");
  const Agendamento feito = ctx.estudio.transacao([&](banco::Conexao& c) { return agenda::realizar(c, id, criarEnsaio); });
  responderAgendamento(res, feito);
}

void excluir(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto id = idDoCaminho(req);
  ctx.estudio.transacao([&](banco::Conexao& c) {
    // The existence check turns a missing id into a 404 instead of a silent 204.
    agendamentoExistente(c, id);
    agenda::excluirAgendamento(c, id);
  });
  res.status = 204;
}

// The first free name of the form `agenda-….ics`, ` (2)`, ` (3)`…: an earlier export is never overwritten.
fs::path arquivoLivre(const fs::path& pasta, const std::string& base) {
  fs::path arquivo = pasta / (base + ".ics");
  // Example: with base "agenda-X", it tries "agenda-X.ics", then "agenda-X (2).ics", then
  // "agenda-X (3).ics", and so on, until a name is free.
  for (int n = 2; fs::exists(arquivo); ++n) arquivo = pasta / (base + " (" + std::to_string(n) + ").ics");
  return arquivo;
}

void exportar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const Json corpo = http::lerObjetoJson(req);
  // 19 is the length of the local date-time text, so longer input is refused before parsing.
  const auto [de, ate] = intervalo(http::textoObrigatorio(corpo, "de", 19), http::textoObrigatorio(corpo, "ate", 19));
  const fs::path pasta = http::textoObrigatorio(corpo, "pasta", 4096);
  std::error_code erro;
  // Relative paths are refused, so the file's place never depends on the server's working
  // directory. The error_code form keeps is_directory from throwing: a path that cannot be read
  // counts as not a directory.
  if (!pasta.is_absolute() || !fs::is_directory(pasta, erro))
    http::recusar("Pasta não encontrada: escolha uma pasta existente.", "pasta_invalida");

  const auto agendamentos = ctx.estudio.ler([&](banco::Conexao& c) { return agenda::listarAgendamentos(c, de, ate); });
  const std::string texto = agenda::calendarioIcs(agendamentos, agenda::kZonaDoEstudio);
  const fs::path arquivo =
      arquivoLivre(pasta, "agenda-" + de.textoData() + "-a-" + agenda::inicioDoDia(ate, -1).textoData());
  // Written beside and renamed into place, so a failure never leaves half a calendar under the final name.
  const fs::path temporario = fs::path(arquivo).concat(".parcial");
  {
    // Binary mode writes the calendar text byte for byte, with no newline translation.
    std::ofstream saida(temporario, std::ios::binary);
    saida << texto;
    // The flush result catches a failed write while the stream is still open. The partial file is
    // then removed, and the final name is never created.
    if (!saida.flush()) {
      fs::remove(temporario, erro);
      throw http::ErroHttp(409, "Não foi possível gravar o arquivo nessa pasta.", "falha_gravacao");
    }
  }
  // On a failed rename the temporary file is removed, so no ".parcial" leftover stays in the
  // folder.
  fs::rename(temporario, arquivo, erro);
  if (erro) {
    fs::remove(temporario, erro);
    throw http::ErroHttp(409, "Não foi possível gravar o arquivo nessa pasta.", "falha_gravacao");
  }
  // The reply gives the full path actually used, which may carry a " (n)" suffix, and the number
  // of appointments written.
  http::responderJson(res, Json{{"arquivo", arquivo.string()}, {"quantidade", agendamentos.size()}});
}

}  // namespace

void registrarRotasAgenda(Rotas& rotas) {
  // Only PATCH, DELETE and POST …/realizar use the id pattern, so the literal GET and POST routes
  // cannot be taken for an id. Every route is registered through protegida.
  const std::string item = std::string("/agendamentos/") + kPadraoId;
  rotas.protegida(Metodo::Get, "/agendamentos/", listar);
  rotas.protegida(Metodo::Get, "/agendamentos/resumo", resumo);
  rotas.protegida(Metodo::Get, "/agendamentos/conflitos", conflitos);
  rotas.protegida(Metodo::Post, "/agendamentos/", criar);
  rotas.protegida(Metodo::Post, "/agendamentos/exportar", exportar);
  rotas.protegida(Metodo::Patch, item, atualizar);
  rotas.protegida(Metodo::Post, item + "/realizar", realizar);
  rotas.protegida(Metodo::Delete, item, excluir);
}

}  // namespace estudix::backend
