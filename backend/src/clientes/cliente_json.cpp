#include "clientes/cliente_json.hpp"

#include <algorithm>
#include <cctype>

#include "clientes/documento.hpp"
#include "comum/campos_json.hpp"

namespace estudix::clientes {

namespace {

using http::Json;
using http::textoOpcional;

// Generous limits: they only keep a runaway body from filling the database.
constexpr std::size_t kCurto = 40;
constexpr std::size_t kMedio = 200;
constexpr std::size_t kLongo = 10000;

bool presente(const Json& corpo, std::string_view campo) { return corpo.contains(campo); }

bool booleano(const Json& corpo, std::string_view campo) {
  const Json& valor = corpo.at(campo);
  if (!valor.is_boolean()) http::campoInvalido(campo, "deve ser verdadeiro ou falso.");
  return valor.get<bool>();
}

// Digits only, or null when nothing digit-like was sent (documents, phone and postal code).
std::optional<std::string> digitosOpcionais(const Json& corpo, std::string_view campo) {
  const auto texto = textoOpcional(corpo, campo, kCurto);
  if (!texto) return std::nullopt;
  std::string digitos = apenasDigitos(*texto);
  // A text with no digits at all is kept as sent, so validation rejects it instead of storing null.
  return digitos.empty() ? *texto : digitos;
}

std::string maiusculas(std::string texto) {
  std::transform(texto.begin(), texto.end(), texto.begin(), [](unsigned char c) { return std::toupper(c); });
  return texto;
}

// An optional sub-object (`pf`, `pj`): absent or null → nullptr.
const Json* objetoOpcional(const Json& corpo, std::string_view campo) {
  const auto item = corpo.find(campo);
  if (item == corpo.end() || item->is_null()) return nullptr;
  if (!item->is_object()) http::campoInvalido(campo, "deve ser um objeto.");
  return &*item;
}

std::optional<DadosPf> lerPf(const Json& corpo) {
  const Json* pf = objetoOpcional(corpo, "pf");
  if (!pf) return std::nullopt;
  return DadosPf{
      .cpf = digitosOpcionais(*pf, "cpf").value_or(""),
      .rg = textoOpcional(*pf, "rg", kCurto),
      .data_nascimento = textoOpcional(*pf, "data_nascimento", kCurto),
  };
}

std::optional<DadosPj> lerPj(const Json& corpo) {
  const Json* pj = objetoOpcional(corpo, "pj");
  if (!pj) return std::nullopt;
  return DadosPj{
      .cnpj = digitosOpcionais(*pj, "cnpj").value_or(""),
      .razao_social = textoOpcional(*pj, "razao_social", kMedio).value_or(""),
      .inscricao_estadual = textoOpcional(*pj, "inscricao_estadual", kCurto),
      .contato_nome = textoOpcional(*pj, "contato_nome", kMedio),
  };
}

template <class T>
Json opcional(const std::optional<T>& valor) {
  return valor ? Json(*valor) : Json(nullptr);
}

}  // namespace

Cliente lerNovoCliente(const Json& corpo) {
  Cliente cliente;
  const auto tipo = textoOpcional(corpo, "tipo", kCurto);
  cliente.tipo = tipo.value_or("");
  cliente.nome = textoOpcional(corpo, "nome", kMedio).value_or("");
  cliente.email = textoOpcional(corpo, "email", kMedio);
  cliente.telefone = digitosOpcionais(corpo, "telefone");
  cliente.observacoes = textoOpcional(corpo, "observacoes", kLongo);
  cliente.pf = lerPf(corpo);
  cliente.pj = lerPj(corpo);
  if (presente(corpo, "ativo")) cliente.ativo = booleano(corpo, "ativo");

  const auto enderecos = corpo.find("enderecos");
  if (enderecos != corpo.end() && !enderecos->is_null()) {
    if (!enderecos->is_array()) http::campoInvalido("enderecos", "deve ser uma lista.");
    if (enderecos->size() > 1) http::campoInvalido("enderecos", "aceita no máximo um endereço ao criar o cliente.");
    for (const Json& endereco : *enderecos) cliente.enderecos.push_back(lerNovoEndereco(endereco));
  }
  return cliente;
}

void aplicarAlteracao(Cliente& cliente, const Json& corpo) {
  if (presente(corpo, "tipo")) {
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
  aplicarAlteracao(endereco, corpo);
  return endereco;
}

void aplicarAlteracao(Endereco& endereco, const Json& corpo) {
  if (presente(corpo, "rotulo")) endereco.rotulo = textoOpcional(corpo, "rotulo", kCurto);
  if (presente(corpo, "cep")) endereco.cep = digitosOpcionais(corpo, "cep");
  if (presente(corpo, "logradouro")) endereco.logradouro = textoOpcional(corpo, "logradouro", kMedio).value_or("");
  if (presente(corpo, "numero")) endereco.numero = textoOpcional(corpo, "numero", kCurto);
  if (presente(corpo, "complemento")) endereco.complemento = textoOpcional(corpo, "complemento", kMedio);
  if (presente(corpo, "bairro")) endereco.bairro = textoOpcional(corpo, "bairro", kMedio);
  if (presente(corpo, "cidade")) endereco.cidade = textoOpcional(corpo, "cidade", kMedio).value_or("");
  if (presente(corpo, "uf")) endereco.uf = maiusculas(textoOpcional(corpo, "uf", kCurto).value_or(""));
  if (presente(corpo, "principal")) endereco.principal = booleano(corpo, "principal");
}

Json paraJson(const Endereco& endereco) {
  return Json{
      {"id", endereco.id},
      {"rotulo", opcional(endereco.rotulo)},
      {"cep", opcional(endereco.cep)},
      {"logradouro", endereco.logradouro},
      {"numero", opcional(endereco.numero)},
      {"complemento", opcional(endereco.complemento)},
      {"bairro", opcional(endereco.bairro)},
      {"cidade", endereco.cidade},
      {"uf", endereco.uf},
      {"principal", endereco.principal},
  };
}

Json paraJson(const Cliente& cliente) {
  Json pf = nullptr;
  if (cliente.pf)
    pf = Json{{"cpf", cliente.pf->cpf}, {"rg", opcional(cliente.pf->rg)},
              {"data_nascimento", opcional(cliente.pf->data_nascimento)}};
  Json pj = nullptr;
  if (cliente.pj)
    pj = Json{{"cnpj", cliente.pj->cnpj},
              {"razao_social", cliente.pj->razao_social},
              {"inscricao_estadual", opcional(cliente.pj->inscricao_estadual)},
              {"contato_nome", opcional(cliente.pj->contato_nome)}};
  Json enderecos = Json::array();
  for (const Endereco& endereco : cliente.enderecos) enderecos.push_back(paraJson(endereco));
  return Json{
      {"id", cliente.id},
      {"tipo", cliente.tipo},
      {"nome", cliente.nome},
      {"email", opcional(cliente.email)},
      {"telefone", opcional(cliente.telefone)},
      {"observacoes", opcional(cliente.observacoes)},
      {"ativo", cliente.ativo},
      {"criado_em", cliente.criado_em},
      {"pf", std::move(pf)},
      {"pj", std::move(pj)},
      {"enderecos", std::move(enderecos)},
  };
}

}  // namespace estudix::clientes
