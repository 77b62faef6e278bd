// /contratos: contracts, their state moves and summary, the templates and the variables they may use.
#include <array>
#include <string>

#include "comum/data_iso.hpp"
#include "comum/campos_json.hpp"
#include "comum/dinheiro.hpp"
#include "comum/relogio.hpp"
#include "contratos/contrato_json.hpp"
#include "contratos/contratos_repositorio.hpp"
#include "contratos/efeitos_assinatura.hpp"
#include "contratos/resumo_contratos.hpp"
#include "contratos/variaveis_contrato.hpp"
#include "documentos_online/retirada_online.hpp"
#include "orcamentos/orcamentos_repositorio.hpp"
#include "servidor/modulos.hpp"

namespace estudix::backend {

namespace {

using contratos::Contrato;
using contratos::Modelo;

// Loads the contract or ends the request with a 404. The result includes corpo, so the routes that
// answer with it send the full record.
Contrato contratoExistente(banco::Conexao& conexao, std::int64_t id) {
  auto contrato = contratos::obterContrato(conexao, id);
  if (!contrato) throw http::ErroHttp(404, "Contrato não encontrado.", "contrato_nao_encontrado");
  return std::move(*contrato);
}

// Like contratoExistente, but for a template named in the path.
Modelo modeloExistente(banco::Conexao& conexao, std::int64_t id) {
  auto modelo = contratos::obterModelo(conexao, id);
  if (!modelo) throw http::ErroHttp(404, "Modelo não encontrado.", "modelo_nao_encontrado");
  return std::move(*modelo);
}

// The template a body names (`modelo_id`), else the default one.
Modelo modeloEscolhido(banco::Conexao& conexao, const http::Json& corpo) {
  // A named template that does not exist is refused through recusar as modelo_inexistente, unlike
  // the 404 for a template named in the path. Without modelo_id, the default is used, and
  // sem_modelo arises only when no template exists at all.
  const auto id = http::inteiroOpcional(corpo, "modelo_id", 1);
  if (id) {
    auto modelo = contratos::obterModelo(conexao, *id);
    if (!modelo) http::recusar("Modelo não encontrado", "modelo_inexistente");
    return std::move(*modelo);
  }
  auto padrao = contratos::modeloPadrao(conexao);
  if (!padrao) http::recusar("Crie um modelo de contrato em Meu estúdio → Contratos", "sem_modelo");
  return std::move(*padrao);
}

// Replaces corpo entirely, so any hand edits made through atualizar are lost, and modeloId records
// which template produced the text. The values come from the contract as it stands plus today's
// local date, so placeholders that print the number need numero already set.
void gerarTexto(banco::Conexao& conexao, Contrato& contrato, const Modelo& modelo) {
  contrato.modeloId = modelo.id;
  contrato.corpo = contratos::preencherModelo(modelo.corpo, contratos::valoresDoContrato(conexao, contrato, hojeIsoLocal()));
}

// Any listed status passes. Otherwise the answer is a 409 with code contrato_estado and the given
// message.
void exigirStatus(const Contrato& contrato, std::initializer_list<std::string_view> permitidos, const char* mensagem) {
  for (auto status : permitidos)
    if (contrato.status == status) return;
  throw http::ErroHttp(409, mensagem, "contrato_estado");
}

// Summaries only, read in one pass without a transaction.
void listar(const Contexto& ctx, const httplib::Request&, httplib::Response& res) {
  http::Json lista = http::Json::array();
  ctx.estudio.ler([&](banco::Conexao& c) {
    contratos::percorrerContratos(c, [&](const Contrato& k) { lista.push_back(contratos::resumoParaJson(k)); });
  });
  http::responderJson(res, lista);
}

// hoje is computed once and passed to resumirContratos. The month's signed value is converted from
// cents to reais for the answer.
void resumo(const Contexto& ctx, const httplib::Request&, httplib::Response& res) {
  const std::string hoje = hojeIsoLocal();
  const auto r = ctx.estudio.ler([&](banco::Conexao& c) { return contratos::resumirContratos(c, hoje); });
  http::responderJson(res, http::Json{{"rascunhos", r.rascunhos},
                                      {"aguardando_assinatura", r.aguardandoAssinatura},
                                      {"assinados_mes", r.assinadosMes},
                                      {"valor_assinados_mes", reaisDeCentavos(r.valorAssinadosMesCentavos)},
                                      {"eventos_sem_contrato", r.eventosSemContrato}});
}

void obter(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto id = idDoCaminho(req);
  http::responderJson(res, contratos::paraJson(ctx.estudio.ler([&](banco::Conexao& c) { return contratoExistente(c, id); })));
}

// Stores a new contract, generates its text and answers the record.
void criarComTexto(const Contexto& ctx, httplib::Response& res, const http::Json& corpo,
                   const std::function<void(banco::Conexao&, Contrato&)>& preencher) {
  // The whole creation is one transaction, so the row, its number and its text commit together,
  // and a refusal from preencher or modeloEscolhido rolls everything back. The template is
  // resolved before the insert, so a missing template fails before any number is taken. The row is
  // written twice: once by the insert and once by gravarContrato after the text is generated.
  const Contrato criado = ctx.estudio.transacao([&](banco::Conexao& c) {
    Contrato contrato;
    preencher(c, contrato);
    const Modelo modelo = modeloEscolhido(c, corpo);
    contratos::inserirContrato(c, contrato);  // the number first: the text may print it
    gerarTexto(c, contrato, modelo);
    contratos::gravarContrato(c, contrato);
    // Reloaded so the answer carries clienteNome from the join, which the filled struct does not
    // have.
    return contratoExistente(c, contrato.id);
  });
  http::responderJson(res, contratos::paraJson(criado), 201);
}

void criar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const http::Json corpo = http::lerObjetoJson(req);
  criarComTexto(ctx, res, corpo, [&](banco::Conexao& c, Contrato& contrato) {
    contratos::lerCorpoAvulso(contrato, corpo);
    // lerCorpoAvulso only reads cliente_id. The client's existence is checked here, inside the
    // transaction, so an unknown id is refused as cliente_inexistente before the insert.
    auto cliente = c.preparar("SELECT 1 FROM clientes WHERE id = ?");
    cliente.com(contrato.clienteId);
    if (!cliente.proximaLinha()) http::recusar("Cliente não encontrado", "cliente_inexistente");
  });
}

void criarDeOrcamento(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto orcamentoId = idDoCaminho(req);
  // An empty body is allowed and means the default template; a body may name modelo_id.
  const http::Json corpo = req.body.empty() ? http::Json::object() : http::lerObjetoJson(req);
  criarComTexto(ctx, res, corpo, [&](banco::Conexao& c, Contrato& contrato) {
    auto orcamento = orcamentos::obterOrcamento(c, orcamentoId);
    if (!orcamento) throw http::ErroHttp(404, "Orçamento não encontrado.", "orcamento_nao_encontrado");
    // A quote that is not accepted and a quote without a client both get the same 409, because a
    // contract needs a client.
    if (orcamento->status != "aceito" || !orcamento->clienteId)
      throw http::ErroHttp(409, "Só um orçamento aceito gera contrato.", "orcamento_nao_aceito");
    // A second live contract of the same quote would book its deposit and instalments again when signed.
    auto existente = c.preparar("SELECT numero FROM contratos WHERE orcamento_id = ? AND status <> 'cancelado' "
                                "ORDER BY numero LIMIT 1");
    existente.com(orcamentoId);
    // Cancelled contracts are ignored, so cancelling the existing contract unblocks a new one from
    // the same quote.
    if (existente.proximaLinha())
      throw http::ErroHttp(409, "Este orçamento já tem o contrato nº " + std::to_string(existente.inteiro(0)) +
                                    ". Cancele-o antes de gerar outro.", "orcamento_com_contrato");
    // Starts from the first option and switches to the one whose id matches opcaoEscolhidaId. With
    // no chosen id, or no match, the first option supplies fotos_incluidas.
    const orcamentos::Opcao* opcao = &orcamento->opcoes.front();
    for (const auto& o : orcamento->opcoes)
      if (orcamento->opcaoEscolhidaId && o.id == *orcamento->opcaoEscolhidaId) opcao = &o;
    // Money and payment terms come from the quote itself; only fotos_incluidas comes from the
    // option.
    contrato.clienteId = *orcamento->clienteId;
    contrato.titulo = orcamento->titulo;
    contrato.categoria = orcamento->categoria;
    contrato.dataEvento = orcamento->dataPrevista;
    contrato.local = orcamento->local;
    contrato.fotosIncluidas = opcao->fotosIncluidas;
    contrato.valorTotalCentavos = orcamento->totalCentavos;
    contrato.sinalPercentual = orcamento->sinalPercentual;
    contrato.parcelasRestante = orcamento->parcelasRestante;
    contrato.orcamentoId = orcamento->id;
    contrato.ensaioId = orcamento->ensaioId;
    contrato.agendamentoId = orcamento->agendamentoId;
    // The schema requires valor_total_centavos > 0, so a quote with no value is refused here,
    // pointing the user to a stand-alone contract.
    if (contrato.valorTotalCentavos <= 0)
      http::recusar("O orçamento aceito não tem valor; faça um contrato avulso", "valor_obrigatorio");
  });
}

// Runs one change on the stored contract inside a transaction and answers the record it leaves.
template <class Mudanca>
void mudar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res, Mudanca mudanca) {
  const auto id = idDoCaminho(req);
  // Empty bodies become an empty object, so actions such as enviar and cancelar can be posted
  // without a body.
  const http::Json corpo = req.body.empty() ? http::Json::object() : http::lerObjetoJson(req);
  // Load, change, full write and reload all share one transaction, so a throw from mudanca (409 on
  // state, 422 on the body) leaves the stored contract unchanged.
  http::responderJson(res, contratos::paraJson(ctx.estudio.transacao([&](banco::Conexao& c) {
    Contrato contrato = contratoExistente(c, id);
    mudanca(c, contrato, corpo);
    contratos::gravarContrato(c, contrato);
    return contratoExistente(c, id);
  })));
}

// Shared by atualizar and renderizar, the two actions that rewrite corpo.
constexpr const char* kSoRascunho = "O texto só muda enquanto o contrato é rascunho.";

// Only the text can be edited here, and it is stored exactly as typed.
void atualizar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  mudar(ctx, req, res, [](banco::Conexao&, Contrato& k, const http::Json& corpo) {
    exigirStatus(k, {"rascunho"}, kSoRascunho);
    k.corpo = contratos::lerTexto(corpo, "O texto do contrato não pode ficar vazio", "corpo_obrigatorio");
  });
}

// Regenerates the text from the named template or the default, replacing any hand edits.
void renderizar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  mudar(ctx, req, res, [](banco::Conexao& c, Contrato& k, const http::Json& corpo) {
    exigirStatus(k, {"rascunho"}, kSoRascunho);
    gerarTexto(c, k, modeloEscolhido(c, corpo));
  });
}

// Records the time of sending; the status becomes enviado.
void enviar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  mudar(ctx, req, res, [](banco::Conexao&, Contrato& k, const http::Json&) {
    exigirStatus(k, {"rascunho"}, "Só um rascunho é marcado como enviado.");
    k.status = "enviado";
    k.enviadoEm = agoraIsoLocal();
  });
}

// State checks and the effects of signing are left to assinarContrato. The documentos_online call
// then runs in the same transaction, so a failure there also undoes the signature.
void assinar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  mudar(ctx, req, res, [](banco::Conexao& c, Contrato& k, const http::Json& corpo) {
    contratos::assinarContrato(c, k, corpo);
    documentos_online::retirarAoDecidirNoComputador(c, "contrato", k.id);
  });
}

// Only a rascunho or an enviado contract may be cancelled. After cancelling, criarDeOrcamento no
// longer counts the contract against its quote.
void cancelar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  mudar(ctx, req, res, [](banco::Conexao& c, Contrato& k, const http::Json&) {
    exigirStatus(k, {"rascunho", "enviado"}, "Um contrato assinado ou já cancelado não é cancelado.");
    k.status = "cancelado";
    documentos_online::retirarAoDecidirNoComputador(c, "contrato", k.id);
  });
}

// Any status except assinado may be deleted. The check and the delete share a transaction, and the
// answer is a 204 with no body.
void excluir(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto id = idDoCaminho(req);
  ctx.estudio.transacao([&](banco::Conexao& c) {
    exigirStatus(contratoExistente(c, id), {"rascunho", "enviado", "cancelado"},
                 "Um contrato assinado não pode ser excluído.");
    contratos::excluirContrato(c, id);
  });
  res.status = 204;
}

// A fixed list from variaveisDeContrato; no database read.
void variaveis(const Contexto&, const httplib::Request&, httplib::Response& res) {
  http::Json lista = http::Json::array();
  for (const auto& v : contratos::variaveisDeContrato())
    lista.push_back(http::Json{{"chave", v.chave}, {"descricao", v.descricao}});
  http::responderJson(res, lista);
}

void listarModelos(const Contexto& ctx, const httplib::Request&, httplib::Response& res) {
  http::Json lista = http::Json::array();
  for (const Modelo& m : ctx.estudio.ler([](banco::Conexao& c) { return contratos::listarModelos(c); }))
    lista.push_back(contratos::paraJson(m));
  http::responderJson(res, lista);
}

// The body is read and checked before the transaction opens. The answer is the struct as written,
// with its id filled in by inserirModelo; a template created with padrao true takes the default
// from the previous one.
void criarModelo(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  Modelo modelo;
  contratos::lerCorpoModelo(modelo, http::lerObjetoJson(req), false);
  ctx.estudio.transacao([&](banco::Conexao& c) { contratos::inserirModelo(c, modelo); });
  http::responderJson(res, contratos::paraJson(modelo), 201);
}

void atualizarModelo(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto id = idDoCaminho(req);
  const http::Json corpo = http::lerObjetoJson(req);
  http::responderJson(res, contratos::paraJson(ctx.estudio.transacao([&](banco::Conexao& c) {
    Modelo modelo = modeloExistente(c, id);
    // Captured before the PATCH is applied, so the old and new values of padrao can be compared.
    const bool eraPadrao = modelo.padrao;
    contratos::lerCorpoModelo(modelo, corpo, true);
    // The default moves by marking another one; unmarking would leave contracts without a default, so it is
    // refused with the reason rather than silently kept.
    if (eraPadrao && !modelo.padrao)
      throw http::ErroHttp(409, "Este é o modelo padrão. Para trocar, marque outro modelo como padrão.", "modelo_padrao");
    contratos::gravarModelo(c, modelo);
    return modelo;
  })));
}

void excluirModelo(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto id = idDoCaminho(req);
  ctx.estudio.transacao([&](banco::Conexao& c) {
    // The existence check comes first, so an unknown id is a 404 rather than ultimo_modelo.
    // Keeping at least one template means modeloPadrao always finds one.
    modeloExistente(c, id);
    if (contratos::contarModelos(c) == 1)
      throw http::ErroHttp(409, "Mantenha ao menos um modelo: é dele que os contratos são gerados.", "ultimo_modelo");
    contratos::excluirModelo(c, id);
  });
  res.status = 204;
}

}  // namespace

// Every route goes through rotas.protegida. Templates live under /contratos/modelos, and in
// /contratos/de-orcamento/{id} the id is the quote's, not a contract's.
void registrarRotasContratos(Rotas& rotas) {
  const std::string item = std::string("/contratos/") + kPadraoId;
  const std::string modelo = std::string("/contratos/modelos/") + kPadraoId;
  rotas.protegida(Metodo::Get, "/contratos/", listar);
  rotas.protegida(Metodo::Get, "/contratos/resumo", resumo);
  rotas.protegida(Metodo::Get, "/contratos/variaveis", variaveis);
  rotas.protegida(Metodo::Get, "/contratos/modelos", listarModelos);
  rotas.protegida(Metodo::Post, "/contratos/modelos", criarModelo);
  rotas.protegida(Metodo::Patch, modelo, atualizarModelo);
  rotas.protegida(Metodo::Delete, modelo, excluirModelo);
  rotas.protegida(Metodo::Post, "/contratos/", criar);
  rotas.protegida(Metodo::Post, std::string("/contratos/de-orcamento/") + kPadraoId, criarDeOrcamento);
  rotas.protegida(Metodo::Get, item, obter);
  rotas.protegida(Metodo::Patch, item, atualizar);
  rotas.protegida(Metodo::Delete, item, excluir);
  rotas.protegida(Metodo::Post, item + "/renderizar", renderizar);
  rotas.protegida(Metodo::Post, item + "/enviar", enviar);
  rotas.protegida(Metodo::Post, item + "/assinar", assinar);
  rotas.protegida(Metodo::Post, item + "/cancelar", cancelar);
}

}  // namespace estudix::backend
