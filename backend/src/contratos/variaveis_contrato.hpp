#pragma once
// The variables a contract template may use, and their values for one contract. Templates are filled in
// one pass: a value is never read again for variables, an unknown or unclosed variable stays as written,
// and a value the studio has not registered becomes a blank line to fill in by hand.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "comum/banco.hpp"
#include "contratos/contrato.hpp"

namespace estudix::contratos {

struct Variavel {
  std::string_view chave;  // "grupo.nome"
  std::string_view descricao;
};

const std::vector<Variavel>& variaveisDeContrato();

// What a missing value prints as.
inline constexpr std::string_view kEmBranco = "____________________";

// Every variable's value for the contract (missing ones as kEmBranco), read from the contract, its client
// and the studio profile, with `hoje` as today's local date.
std::map<std::string, std::string, std::less<>> valoresDoContrato(banco::Conexao& conexao, const Contrato& contrato,
                                                                  const std::string& hoje);

std::string preencherModelo(std::string_view modelo, const std::map<std::string, std::string, std::less<>>& valores);

}  // namespace estudix::contratos
