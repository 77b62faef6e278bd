#pragma once

// Looks postal codes up in a public CEP web service that answers, for an address template such as
// `https://host/ws/{cep}/json/`, a JSON object with `cep`, `logradouro`, `bairro`, `localidade` and
// `uf`, or `{"erro": true}` for a code that does not exist.

#include <chrono>
#include <string>
#include <variant>

#include "cep/cep.hpp"

namespace estudix::cep {

enum class FalhaConsultaCep {
  inexistente,   // the service answered that the code does not exist
  indisponivel,  // no usable answer: unreachable, timed out, or an answer we cannot read
};

using ResultadoConsultaCep = std::variant<EnderecoDoCep, FalhaConsultaCep>;

class ConsultaCepWeb {
 public:
  // `modeloUrl` holds `{cep}` where the eight digits go.
  ConsultaCepWeb(std::string modeloUrl, std::chrono::milliseconds limite);

  // `digitos` must already satisfy cepValido: it is placed in the address unescaped.
  ResultadoConsultaCep consultar(const std::string& digitos) const;

  // The address from ESTUDIX_CEP_URL, or the public default.
  static ConsultaCepWeb doAmbiente();

 private:
  std::string modeloUrl_;
  std::chrono::milliseconds limite_;
};

// Reads the service's answer (HTTP status and body). Separate from the transfer so the
// interpretation of odd answers can be reasoned about on its own.
ResultadoConsultaCep interpretarRespostaCep(long status, const std::string& corpo, const std::string& digitos);

}  // namespace estudix::cep
