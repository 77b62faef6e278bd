/*
 * Turns client and address request bodies into Cliente and Endereco values and writes them back as
 * JSON. lerNovoCliente and lerNovoEndereco start from default records and use the same field
 * readers as the PATCH path, aplicarAlteracao, which change only the fields present in the body.
 * Phone, postal code and documents are reduced to a bare form only when that form is usable, so
 * later checks still see bad input. The writers emit every field and use null for absent
 * optionals.
 */
#include "clientes/cliente_json.hpp"

#include <algorithm>
#include <cctype>

#include "clientes/documento.hpp"
#include "comum/campos_json.hpp"

namespace estudix::clientes {

namespace {

using http::booleano;
using http::Json;
using http::presente;
using http::textoOpcional;

// Generous limits: they only keep a runaway body from filling the database.
constexpr std::size_t kCurto = 40;
// kCurto covers codes and documents, kMedio covers names and address lines, and kLongo covers
// free-text notes.
constexpr std::size_t kMedio = 200;
constexpr std::size_t kLongo = 10000;

// Digits only, or null when nothing digit-like was sent (documents, phone and postal code).
std::optional<std::string> digitosOpcionais(const Json& corpo, std::string_view campo) {
  const auto texto = textoOpcional(corpo, campo, kCurto);
  if (!texto) return std::nullopt;
  // Example: "(11) 98765-4321" becomes "11987654321", while "n/a" has no digits and is returned
  // unchanged.
  std::string digitos = apenasDigitos(*texto);
  // A text with no digits at all is kept as sent, so validation rejects it instead of storing null.
  return digitos.empty() ? *texto : digitos;
}

// A valid document is stored bare (a CPF's digits, a CNPJ's digits and letters upper-cased); anything else is
// kept as sent so that validation refuses it: stray characters are never dropped to make a number fit.
std::optional<std::string> documentoOpcional(const Json& corpo, std::string_view campo,
                                             bool (*valido)(std::string_view),
                                             std::string (*semMascara)(std::string_view)) {
  const auto texto = textoOpcional(corpo, campo, kCurto);
  if (!texto) return std::nullopt;
  // A masked document that passes valido comes back without its mask; one that fails, masked or
  // not, is returned exactly as typed.
  return valido(*texto) ? semMascara(*texto) : *texto;
}

std::string maiusculas(std::string texto) {
  // Going through unsigned char keeps std::toupper defined for bytes above 127.
  std::transform(texto.begin(), texto.end(), texto.begin(), [](unsigned char c) { return std::toupper(c); });
  return texto;
}

// An optional sub-object (`pf`, `pj`): absent or null → nullptr.
const Json* objetoOpcional(const Json& corpo, std::string_view campo) {
  const auto item = corpo.find(campo);
  if (item == corpo.end() || item->is_null()) return nullptr;
  // Any other JSON type, such as a string or a list, is rejected through campoInvalido rather than
  // ignored.
  if (!item->is_object()) http::campoInvalido(campo, "deve ser um objeto.");
  return &*item;
}

std::optional<DadosPf> lerPf(const Json& corpo) {
  const Json* pf = objetoOpcional(corpo, "pf");
  if (!pf) return std::nullopt;
  // A pf object without cpf gives an empty cpf rather than no details, and the schema's length
  // check cannot accept an empty cpf.
  return DadosPf{
      .cpf = documentoOpcional(*pf, "cpf", cpfValido, apenasDigitos).value_or(""),
      .rg = textoOpcional(*pf, "rg", kCurto),
      .data_nascimento = textoOpcional(*pf, "data_nascimento", kCurto),
  };
}

std::optional<DadosPj> lerPj(const Json& corpo) {
  const Json* pj = objetoOpcional(corpo, "pj");
  if (!pj) return std::nullopt;
  // An absent cnpj or razao_social likewise becomes an empty text.
  return DadosPj{
      .cnpj = documentoOpcional(*pj, "cnpj", cnpjValido, documentoSemMascara).value_or(""),
      .razao_social = textoOpcional(*pj, "razao_social", kMedio).value_or(""),
      .inscricao_estadual = textoOpcional(*pj, "inscricao_estadual", kCurto),
      .contato_nome = textoOpcional(*pj, "contato_nome", kMedio),
  };
}

}  // namespace

Cliente lerNovoCliente(const Json& corpo) {
  Cliente cliente;
  const auto tipo = textoOpcional(corpo, "tipo", kCurto);
  // A missing tipo or nome becomes an empty text rather than stopping here.
  cliente.tipo = tipo.value_or("");
  cliente.nome = textoOpcional(corpo, "nome", kMedio).value_or("");
  cliente.email = textoOpcional(corpo, "email", kMedio);
  cliente.telefone = digitosOpcionais(corpo, "telefone");
  cliente.observacoes = textoOpcional(corpo, "observacoes", kLongo);
  cliente.pf = lerPf(corpo);
  cliente.pj = lerPj(corpo);
  // ativo stays true unless the body sends it.
  if (presente(corpo, "ativo")) cliente.ativo = booleano(corpo, "ativo");

  const auto enderecos = corpo.find("enderecos");
  // A null enderecos is treated as absent; a list of one address is read, and a longer list is
  // refused.
  if (enderecos != corpo.end() && !enderecos->is_null()) {
    if (!enderecos->is_array()) http::campoInvalido("enderecos", "deve ser uma lista.");
    if (enderecos->size() > 1) http::campoInvalido("enderecos", "aceita no máximo um endereço ao criar o cliente.");
    for (const Json& endereco : *enderecos) cliente.enderecos.push_back(lerNovoEndereco(endereco));
  }
  return cliente;
}

void aplicarAlteracao(Cliente& cliente, const Json& corpo) {
  if (presente(corpo, "tipo")) {
    // Example: a client of tipo "pf" accepts "tipo": "pf", but "tipo": "pj" throws tipo_imutavel
    // with status 422.
    if (textoOpcional(corpo, "tipo", kCurto).value_or("") != cliente.tipo)
      throw http::ErroHttp(422, "O tipo não muda depois de criado.", "tipo_imutavel");
  }
  if (presente(corpo, "nome")) cliente.nome = textoOpcional(corpo, "nome", kMedio).value_or("");
  if (presente(corpo, "email")) cliente.email = textoOpcional(corpo, "email", kMedio);
  if (presente(corpo, "telefone")) cliente.telefone = digitosOpcionais(corpo, "telefone");
  if (presente(corpo, "observacoes")) cliente.observacoes = textoOpcional(corpo, "observacoes", kLongo);
  if (presente(corpo, "ativo")) cliente.ativo = booleano(corpo, "ativo");
  // Details of the client's own kind are replaced whole, as the dialog sends them; the other
  // kind's details may only come as null, which is what they already are.
  if (presente(corpo, "pf")) cliente.pf = lerPf(corpo);
  if (presente(corpo, "pj")) cliente.pj = lerPj(corpo);
}

Endereco lerNovoEndereco(const Json& corpo) {
  if (!corpo.is_object()) http::campoInvalido("enderecos", "deve conter objetos de endereço.");
  Endereco endereco;
  // Reuses the PATCH reader on a blank Endereco, so unsent fields keep their defaults: empty
  // logradouro, cidade and uf, and principal false.
  aplicarAlteracao(endereco, corpo);
  return endereco;
}

void aplicarAlteracao(Endereco& endereco, const Json& corpo) {
  // Fields missing from the body keep the value they had, which lets one reader serve both
  // creation and partial updates.
  if (presente(corpo, "rotulo")) endereco.rotulo = textoOpcional(corpo, "rotulo", kCurto);
  if (presente(corpo, "cep")) endereco.cep = digitosOpcionais(corpo, "cep");
  if (presente(corpo, "logradouro")) endereco.logradouro = textoOpcional(corpo, "logradouro", kMedio).value_or("");
  if (presente(corpo, "numero")) endereco.numero = textoOpcional(corpo, "numero", kCurto);
  if (presente(corpo, "complemento")) endereco.complemento = textoOpcional(corpo, "complemento", kMedio);
  if (presente(corpo, "bairro")) endereco.bairro = textoOpcional(corpo, "bairro", kMedio);
  if (presente(corpo, "cidade")) endereco.cidade = textoOpcional(corpo, "cidade", kMedio).value_or("");
  // The state is upper-cased, so "sp" is stored as "SP".
  if (presente(corpo, "uf")) endereco.uf = maiusculas(textoOpcional(corpo, "uf", kCurto).value_or(""));
  if (presente(corpo, "principal")) endereco.principal = booleano(corpo, "principal");
}

namespace {

void escrever(http::EscritorJson& json, const Endereco& endereco) {
  json.abrirObjeto();
  json.chave("id").inteiro(endereco.id);
  json.chave("rotulo").textoOuNulo(endereco.rotulo);
  json.chave("cep").textoOuNulo(endereco.cep);
  json.chave("logradouro").texto(endereco.logradouro);
  json.chave("numero").textoOuNulo(endereco.numero);
  json.chave("complemento").textoOuNulo(endereco.complemento);
  json.chave("bairro").textoOuNulo(endereco.bairro);
  json.chave("cidade").texto(endereco.cidade);
  json.chave("uf").texto(endereco.uf);
  json.chave("principal").booleano(endereco.principal);
  json.fecharObjeto();
}

void escreverPf(http::EscritorJson& json, const std::optional<DadosPf>& pf) {
  // An absent pf is written as JSON null, so the key is always present in the output.
  if (!pf) return json.nulo();
  json.abrirObjeto();
  json.chave("cpf").texto(pf->cpf);
  json.chave("rg").textoOuNulo(pf->rg);
  json.chave("data_nascimento").textoOuNulo(pf->data_nascimento);
  json.fecharObjeto();
}

void escreverPj(http::EscritorJson& json, const std::optional<DadosPj>& pj) {
  if (!pj) return json.nulo();
  json.abrirObjeto();
  json.chave("cnpj").texto(pj->cnpj);
  json.chave("razao_social").texto(pj->razao_social);
  json.chave("inscricao_estadual").textoOuNulo(pj->inscricao_estadual);
  json.chave("contato_nome").textoOuNulo(pj->contato_nome);
  json.fecharObjeto();
}

}  // namespace

void escreverJson(http::EscritorJson& json, const Cliente& cliente) {
  json.abrirObjeto();
  json.chave("id").inteiro(cliente.id);
  json.chave("tipo").texto(cliente.tipo);
  json.chave("nome").texto(cliente.nome);
  json.chave("email").textoOuNulo(cliente.email);
  json.chave("telefone").textoOuNulo(cliente.telefone);
  json.chave("observacoes").textoOuNulo(cliente.observacoes);
  json.chave("ativo").booleano(cliente.ativo);
  json.chave("criado_em").texto(cliente.criado_em);
  json.chave("anonimizado_em").textoOuNulo(cliente.anonimizado_em);
  // chave returns the writer at the key's value, which escreverPf and escreverPj then fill with an
  // object or null.
  escreverPf(json.chave("pf"), cliente.pf);
  escreverPj(json.chave("pj"), cliente.pj);
  // Addresses are written in the order the record holds them.
  json.chave("enderecos").abrirLista();
  for (const Endereco& endereco : cliente.enderecos) escrever(json, endereco);
  json.fecharLista();
  json.fecharObjeto();
}

std::string textoJson(const Endereco& endereco) {
  http::EscritorJson json;
  escrever(json, endereco);
  // resultado is taken from the writer as an rvalue once the object has been fully written.
  return std::move(json).resultado();
}

std::string textoJson(const Cliente& cliente) {
  http::EscritorJson json;
  escreverJson(json, cliente);
  return std::move(json).resultado();
}

}  // namespace estudix::clientes
