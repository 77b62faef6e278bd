// /clientes: the register of clients and, below each one, its addresses.
#include <string>

#include "clientes/cliente_json.hpp"
#include "clientes/documento.hpp"
#include "clientes/clientes_repositorio.hpp"
#include "clientes/historico_cliente.hpp"
#include "clientes/validacao_cliente.hpp"
#include "comum/campos_json.hpp"
#include "comum/http_json.hpp"
#include "servidor/modulos.hpp"

namespace estudix::backend {

namespace {

using clientes::Cliente;
using clientes::Endereco;
using http::Json;

// Loads the client or ends the request with 404 and code cliente_nao_encontrado. Every route that
// acts on one client calls it first, inside the same read or transaction, so a missing id never
// reaches the repository's writes.
Cliente clienteExistente(banco::Conexao& conexao, std::int64_t id) {
  auto cliente = clientes::obterCliente(conexao, id);
  if (!cliente) throw http::ErroHttp(404, "Cliente não encontrado.", "cliente_nao_encontrado");
  return std::move(*cliente);
}

// Looks the address up under its client, so an existing address id reached through another
// client's path still gives 404 endereco_nao_encontrado.
Endereco enderecoExistente(banco::Conexao& conexao, std::int64_t clienteId, std::int64_t enderecoId) {
  auto endereco = clientes::obterEndereco(conexao, clienteId, enderecoId);
  if (!endereco) throw http::ErroHttp(404, "Endereço não encontrado.", "endereco_nao_encontrado");
  return std::move(*endereco);
}

// Sends text that is already JSON, as built by clientes::textoJson, without parsing it again; the
// status defaults to 200 and creation passes 201.
void responderTexto(httplib::Response& res, std::string texto, int status = 200) {
  res.status = status;
  res.set_content(std::move(texto), "application/json");
}

// Only the exact value "true" includes inactive clients, so "1" or "TRUE" leave them out. A search
// that is blank after trimming sets no filter at all, so "?busca=%20" lists as if there were no
// search.
clientes::FiltroClientes filtroDa(const httplib::Request& requisicao) {
  clientes::FiltroClientes filtro;
  filtro.incluirInativos = requisicao.get_param_value("incluir_inativos") == "true";
  std::string busca = http::aparar(requisicao.get_param_value("busca"));
  if (!busca.empty()) filtro.busca = std::move(busca);
  return filtro;
}

// The brackets are written outside the read and each client inside it, while its record is still
// valid. The reply therefore grows row by row instead of first holding the list as records.
void listar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto filtro = filtroDa(req);
  http::EscritorJson json;
  json.abrirLista();
  ctx.estudio.ler([&](banco::Conexao& c) {
    clientes::percorrerClientes(c, filtro, [&](const Cliente& cliente) { clientes::escreverJson(json, cliente); });
  });
  json.fecharLista();
  http::responderJson(res, std::move(json));
}

void obter(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto id = idDoCaminho(req);
  responderTexto(res, clientes::textoJson(ctx.estudio.ler([&](banco::Conexao& c) { return clienteExistente(c, id); })));
}

// Who else has this CPF or CNPJ: every path that creates or edits a client warns before keeping a duplicate.
// `documento` may carry its mask; `exceto` leaves out the client being edited.
void comDocumento(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  // The mask is dropped before the lookup, matching the bare, upper-case form the repository
  // compares: "12.abc.345/01de-35" searches for "12ABC34501DE35". Only an input with no letter or
  // digit at all is refused.
  const auto documento = clientes::documentoSemMascara(req.get_param_value("documento"));
  if (documento.empty()) http::campoInvalido("documento", "é obrigatório.");
  std::optional<std::int64_t> exceto;
  if (req.has_param("exceto")) {
    const auto texto = req.get_param_value("exceto");
    // At most 18 digits and nothing else are allowed, so std::stoll below cannot overflow or
    // throw; the largest accepted value, 999999999999999999, is below 2^63. A sign, a blank, or
    // "exceto=" with no value is refused as invalid.
    if (texto.empty() || texto.size() > 18 || clientes::apenasDigitos(texto) != texto)
      http::campoInvalido("exceto", "deve ser o id de um cliente.");
    exceto = std::stoll(texto);
  }
  const auto encontrados =
      ctx.estudio.ler([&](banco::Conexao& c) { return clientes::clientesComDocumento(c, documento, exceto); });
  // The reply is an empty array, not 404, when no other client has the document.
  Json lista = Json::array();
  for (const auto& cliente : encontrados)
    lista.push_back({{"id", cliente.id}, {"nome", cliente.nome}, {"ativo", cliente.ativo}});
  http::responderJson(res, lista);
}

void criar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  Cliente cliente = clientes::lerNovoCliente(http::lerObjetoJson(req));
  clientes::validarCliente(cliente);
  // The id comes from the insert's transaction; the reply then rereads the client in a separate
  // read, so it shows the stored form with its addresses.
  const auto id = ctx.estudio.transacao([&](banco::Conexao& c) { return clientes::inserirCliente(c, cliente); });
  responderTexto(res, clientes::textoJson(ctx.estudio.ler([&](banco::Conexao& c) { return clienteExistente(c, id); })), 201);
}

void atualizar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto id = idDoCaminho(req);
  const Json corpo = http::lerObjetoJson(req);
  const Cliente atualizado = ctx.estudio.transacao([&](banco::Conexao& c) {
    Cliente cliente = clienteExistente(c, id);
    // An anonymized client is refused with 409 dados_excluidos before the body is applied,
    // whatever fields the body carries.
    if (cliente.anonimizado_em)
      throw http::ErroHttp(409, "Os dados pessoais deste cliente foram excluídos a pedido dele; o cadastro não muda mais.",
                           "dados_excluidos");
    // Changes are merged into the stored client and the whole result is validated again, so a
    // partial body is checked together with the unchanged fields. The reply is reread within the
    // same transaction.
    clientes::aplicarAlteracao(cliente, corpo);
    clientes::validarCliente(cliente);
    clientes::atualizarCliente(c, cliente);
    return clienteExistente(c, id);
  });
  responderTexto(res, clientes::textoJson(atualizado));
}

void excluir(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto id = idDoCaminho(req);
  try {
    ctx.estudio.transacao([&](banco::Conexao& c) {
      // A missing client gives 404 before its history is examined.
      clienteExistente(c, id);
      const auto historico = clientes::historicoDoCliente(c, id);
      if (!historico.empty())
        throw http::ErroHttp(409, clientes::mensagemClienteComHistorico(historico), "cliente_com_historico");
      clientes::excluirCliente(c, id);
    });
  } catch (const banco::ErroBanco& erro) {
    // A table that references clients without being listed in the history still protects its rows.
    if (!erro.violouRestricao()) throw;
    // The empty list yields the generic "histórico registrado" wording, since the table that
    // blocked the delete is unknown here.
    throw http::ErroHttp(409, clientes::mensagemClienteComHistorico({}), "cliente_com_historico");
  }
  res.status = 204;
}

void criarEndereco(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto clienteId = idDoCaminho(req);
  Endereco endereco = clientes::lerNovoEndereco(http::lerObjetoJson(req));
  clientes::validarEndereco(endereco);
  ctx.estudio.transacao([&](banco::Conexao& c) {
    clienteExistente(c, clienteId);
    // The reply is this local address as the insert left it, not a reread.
    clientes::inserirEndereco(c, clienteId, endereco);
  });
  responderTexto(res, clientes::textoJson(endereco), 201);
}

void atualizarEndereco(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto clienteId = idDoCaminho(req);
  const auto enderecoId = idDoCaminho(req, 2);
  const Json corpo = http::lerObjetoJson(req);
  const Endereco atualizado = ctx.estudio.transacao([&](banco::Conexao& c) {
    Endereco endereco = enderecoExistente(c, clienteId, enderecoId);
    clientes::aplicarAlteracao(endereco, corpo);
    clientes::validarEndereco(endereco);
    clientes::atualizarEndereco(c, clienteId, endereco);
    // Returns the merged address as written, without reading it back.
    return endereco;
  });
  responderTexto(res, clientes::textoJson(atualizado));
}

void excluirEndereco(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto clienteId = idDoCaminho(req);
  const auto enderecoId = idDoCaminho(req, 2);
  ctx.estudio.transacao([&](banco::Conexao& c) {
    enderecoExistente(c, clienteId, enderecoId);
    clientes::excluirEndereco(c, clienteId, enderecoId);
  });
  res.status = 204;
}

}  // namespace

void registrarRotasClientes(Rotas& rotas) {
  // Addresses live under a client's path, so each address route carries the client id first and
  // the address id second.
  const std::string item = std::string("/clientes/") + kPadraoId;
  const std::string enderecos = item + "/enderecos";
  rotas.protegida(Metodo::Get, "/clientes/", listar);
  rotas.protegida(Metodo::Get, "/clientes/com-documento", comDocumento);
  rotas.protegida(Metodo::Post, "/clientes/", criar);
  rotas.protegida(Metodo::Get, item, obter);
  rotas.protegida(Metodo::Patch, item, atualizar);
  rotas.protegida(Metodo::Delete, item, excluir);
  rotas.protegida(Metodo::Post, enderecos, criarEndereco);
  rotas.protegida(Metodo::Patch, enderecos + "/" + kPadraoId, atualizarEndereco);
  rotas.protegida(Metodo::Delete, enderecos + "/" + kPadraoId, excluirEndereco);
}

}  // namespace estudix::backend
