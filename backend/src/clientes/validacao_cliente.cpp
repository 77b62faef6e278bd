/*
 * Checks a client or an address before it is stored, raising the first failing rule through
 * recusar with a message and a code. The client's kind picks which data block must be present and
 * which must be absent. Every address the client carries is checked too.
 */
#include "clientes/validacao_cliente.hpp"

#include "cep/cep.hpp"
#include "clientes/documento.hpp"
#include "clientes/uf.hpp"
#include "comum/campos_json.hpp"
#include "comum/email.hpp"
#include "comum/relogio.hpp"

namespace estudix::clientes {

using http::recusar;

namespace {

void validarPf(const DadosPf& pf) {
  // The empty case is tested first, so a missing CPF gets cpf_obrigatorio rather than
  // cpf_invalido.
  if (pf.cpf.empty()) recusar("Informe o CPF", "cpf_obrigatorio");
  if (!cpfValido(pf.cpf)) recusar("CPF inválido", "cpf_invalido");
  if (pf.data_nascimento && !dataIsoValida(*pf.data_nascimento))
    recusar("Data de nascimento inválida", "data_nascimento_invalida");
}

void validarPj(const DadosPj& pj) {
  if (pj.cnpj.empty()) recusar("Informe o CNPJ", "cnpj_obrigatorio");
  if (!cnpjValido(pj.cnpj)) recusar("CNPJ inválido", "cnpj_invalido");
  if (pj.razao_social.empty()) recusar("Informe a razão social", "razao_social_obrigatoria");
}

}  // namespace

void validarCliente(const Cliente& cliente) {
  // This is an exact, lower-case match, so "PF" is refused.
  if (cliente.tipo != "pf" && cliente.tipo != "pj")
    recusar("Tipo de cliente inválido: use \"pf\" (pessoa física) ou \"pj\" (pessoa jurídica).", "tipo_invalido");
  if (cliente.nome.empty()) recusar("Informe o nome", "nome_obrigatorio");
  if (cliente.email && !formaDeEmail(*cliente.email)) recusar("E-mail inválido", "email_invalido");

  if (cliente.tipo == "pf") {
    // A block of the other kind is refused rather than ignored, and a missing block gives the same
    // code as an empty document.
    if (cliente.pj) recusar("Um cliente pessoa física não tem dados de pessoa jurídica.", "tipo_incompativel");
    if (!cliente.pf) recusar("Informe o CPF", "cpf_obrigatorio");
    validarPf(*cliente.pf);
  } else {
    if (cliente.pf) recusar("Um cliente pessoa jurídica não tem dados de pessoa física.", "tipo_incompativel");
    if (!cliente.pj) recusar("Informe o CNPJ", "cnpj_obrigatorio");
    validarPj(*cliente.pj);
  }
  for (const Endereco& endereco : cliente.enderecos) validarEndereco(endereco);
}

void validarEndereco(const Endereco& endereco) {
  if (endereco.logradouro.empty()) recusar("Informe o logradouro", "logradouro_obrigatorio");
  if (endereco.cidade.empty()) recusar("Informe a cidade", "cidade_obrigatoria");
  if (endereco.uf.empty()) recusar("Informe a UF", "uf_obrigatoria");
  // The match is case-sensitive, so "sp" fails here even though it passed the emptiness check
  // above.
  if (!ufValida(endereco.uf)) recusar("UF inválida", "uf_invalida");
  if (endereco.cep && !cep::cepValido(*endereco.cep)) recusar("CEP inválido", "cep_invalido");
}

}  // namespace estudix::clientes
