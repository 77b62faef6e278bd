/*
 * Builds, from the local database, the JSON a client sees for a sent quote or contract, together
 * with its SHA-256 fingerprint. documentoParaCliente sends any type other than "orcamento" to the
 * contract path. Each path checks that the document exists and is sent, then gathers the studio
 * name and the client's first name. It returns the content, its hash, and either the client's CPF
 * for contracts or the validity date for quotes.
 */
#include "documentos_online/conteudo_documento.hpp"

#include <cstdio>

#include "comum/campos_json.hpp"
#include "comum/dinheiro.hpp"
#include "comum/token.hpp"
#include "contratos/contratos_repositorio.hpp"
#include "orcamentos/orcamentos_repositorio.hpp"

namespace estudix::documentos_online {

namespace {

using http::ErroHttp;
using http::Json;

// Gives an empty name when the studio profile row is missing.
std::string nomeDoEstudio(banco::Conexao& conexao) {
  auto consulta = conexao.preparar("SELECT nome_fantasia FROM estudio WHERE id = 1");
  return consulta.proximaLinha() ? consulta.texto(0) : std::string{};
}

struct ClienteDoDocumento {
  std::string nome;
  std::optional<std::string> cpf;
};

// An unknown client yields an empty name and no CPF rather than an error.
ClienteDoDocumento clienteDoDocumento(banco::Conexao& conexao, std::int64_t id) {
  auto consulta = conexao.preparar("SELECT nome, cpf FROM clientes WHERE id = ?");
  consulta.com(id);
  if (!consulta.proximaLinha()) return {};
  return {consulta.texto(0), consulta.textoOuNulo(1)};
}

void exigirEnviado(const std::string& status, const char* mensagem) {
  if (status != "enviado") throw ErroHttp(409, mensagem, "documento_nao_enviado");
}

// Turns an optional into its value or JSON null, so absent fields are sent as keys with null
// rather than left out.
Json ouNulo(const auto& valor) { return valor ? Json(*valor) : Json(nullptr); }

// Payment terms for a quote, with the deposit in %g's shortest form. Deposit 30 and 3 instalments
// → "Sinal de 30% na assinatura, saldo em 3 parcelas". No deposit and no count → "Pagamento: saldo
// em 1 parcela". Any count of one or less also reads "1 parcela".
std::string condicoes(std::optional<double> sinal, std::optional<std::int64_t> parcelas) {
  std::string texto;
  if (sinal && *sinal > 0) {
    char numero[16];
    std::snprintf(numero, sizeof numero, "%g", *sinal);
    texto = "Sinal de " + std::string(numero) + "% na assinatura";
  }
  const auto n = parcelas.value_or(1);
  const std::string resto = n > 1 ? "saldo em " + std::to_string(n) + " parcelas" : "saldo em 1 parcela";
  return texto.empty() ? "Pagamento: " + resto : texto + ", " + resto;
}

DocumentoParaCliente doOrcamento(banco::Conexao& conexao, std::int64_t id) {
  auto o = orcamentos::obterOrcamento(conexao, id);
  if (!o) throw ErroHttp(404, "Orçamento não encontrado.", "orcamento_nao_encontrado");
  exigirEnviado(o->status, "Só um orçamento enviado vai para o cliente escolher.");
  // Checked after the status, so an unsent quote to a lead answers 409 rather than 422.
  if (!o->clienteId) http::recusar("Cadastre o cliente antes de enviar o orçamento para ele escolher", "cliente_obrigatorio");
  const auto cliente = clienteDoDocumento(conexao, *o->clienteId);
  Json opcoes = Json::array();
  for (const auto& opcao : o->opcoes) {
    Json itens = Json::array();
    for (const auto& item : opcao.itens)
      itens.push_back(Json{{"descricao", item.descricao}, {"quantidade", item.quantidade}, {"subtotal", item.subtotalCentavos}});
    opcoes.push_back(Json{{"id", opcao.id}, {"nome", opcao.nome}, {"total", opcao.totalCentavos}, {"itens", itens}});
  }
  Json conteudo{{"tipo", "orcamento"},
                {"numero", o->numero},
                {"estudio", nomeDoEstudio(conexao)},
                {"cliente", primeiroNome(cliente.nome)},
                {"titulo", o->titulo},
                {"data_prevista", ouNulo(o->dataPrevista)},
                {"local", ouNulo(o->local)},
                {"condicoes", condicoes(o->sinalPercentual, o->parcelasRestante)},
                {"observacoes", ouNulo(o->observacoes)},
                {"valido_ate", ouNulo(o->validoAte)},
                {"opcoes", opcoes}};
  // Quotes carry a validity date and no CPF.
  return {conteudo, sha256DoConteudo(conteudo), std::nullopt, o->validoAte};
}

DocumentoParaCliente doContrato(banco::Conexao& conexao, std::int64_t id) {
  auto k = contratos::obterContrato(conexao, id);
  if (!k) throw ErroHttp(404, "Contrato não encontrado.", "contrato_nao_encontrado");
  exigirEnviado(k->status, "Só um contrato enviado vai para assinatura.");
  const auto cliente = clienteDoDocumento(conexao, k->clienteId);
  // The same split used for the contract text and finance; the page receives the deposit and each
  // instalment in centavos.
  const auto pagamento = pagamentoDe(k->valorTotalCentavos, k->sinalPercentual, k->parcelasRestante);
  Json conteudo{{"tipo", "contrato"},
                {"numero", k->numero},
                {"estudio", nomeDoEstudio(conexao)},
                {"cliente", primeiroNome(cliente.nome)},
                {"titulo", k->titulo},
                {"texto", k->corpo},
                {"valor_total", k->valorTotalCentavos},
                {"sinal", pagamento.sinal},
                {"parcelas", pagamento.parcelas}};
  // Contracts carry the client's CPF, when registered, and no validity date.
  return {conteudo, sha256DoConteudo(conteudo), cliente.cpf, std::nullopt};
}

}  // namespace

// The hash is taken over dump() of the whole content, so any change to any field, including the
// contract text, changes the fingerprint.
std::string sha256DoConteudo(const Json& conteudo) { return seguranca::hashToken(conteudo.dump()); }

// Skips leading spaces and stops at the next space: "  Ana Maria" → "Ana". A blank or empty name
// gives an empty string. With no later space, npos minus the start still reaches the end, so the
// rest is taken whole.
std::string primeiroNome(const std::string& nome) {
  const auto inicio = nome.find_first_not_of(' ');
  if (inicio == std::string::npos) return {};
  return nome.substr(inicio, nome.find(' ', inicio) - inicio);
}

DocumentoParaCliente documentoParaCliente(banco::Conexao& conexao, const std::string& tipo, std::int64_t id) {
  return tipo == "orcamento" ? doOrcamento(conexao, id) : doContrato(conexao, id);
}

}  // namespace estudix::documentos_online
