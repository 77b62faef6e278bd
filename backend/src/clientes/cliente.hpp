#pragma once

// The studio's clients: people (PF, identified by CPF) and companies (PJ, by CNPJ), with any
// number of addresses, one of them the principal one.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace estudix::clientes {

struct DadosPf {
  std::string cpf;  // 11 digits
  std::optional<std::string> rg;
  std::optional<std::string> data_nascimento;  // YYYY-MM-DD
};

struct DadosPj {
  std::string cnpj;  // 14 digits
  std::string razao_social;
  std::optional<std::string> inscricao_estadual;
  std::optional<std::string> contato_nome;
};

struct Endereco {
  std::int64_t id = 0;
  std::optional<std::string> rotulo;
  std::optional<std::string> cep;  // 8 digits
  std::string logradouro;
  std::optional<std::string> numero;
  std::optional<std::string> complemento;
  std::optional<std::string> bairro;
  std::string cidade;
  std::string uf;
  bool principal = false;
};

struct Cliente {
  std::int64_t id = 0;
  std::string tipo;  // "pf" or "pj"; never changes after creation
  std::string nome;
  std::optional<std::string> email;
  std::optional<std::string> telefone;  // digits only
  std::optional<std::string> observacoes;
  bool ativo = true;
  std::string criado_em;
  // Set when the person's data was erased on request: the record stays only for the history tied to it.
  std::optional<std::string> anonimizado_em;
  std::optional<DadosPf> pf;  // present exactly when tipo is "pf"
  std::optional<DadosPj> pj;  // present exactly when tipo is "pj"
  std::vector<Endereco> enderecos;
};

}  // namespace estudix::clientes
