#pragma once
// The postal codes already found, kept in the studio database so each is asked outside only once.
// Only found addresses are kept: a code the service did not know may be created later.
#include <optional>
#include <string>

#include "cep/cep.hpp"
#include "comum/banco.hpp"

namespace estudix::cep {

std::optional<EnderecoDoCep> cepConsultado(banco::Conexao& conexao, const std::string& digitos);
void guardarCepConsultado(banco::Conexao& conexao, const EnderecoDoCep& endereco);

}  // namespace estudix::cep
