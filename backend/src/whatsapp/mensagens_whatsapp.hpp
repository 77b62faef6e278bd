#pragma once
// Messages ready to send by WhatsApp: the studio's templates (or the defaults), their {variables} filled in,
// and the universal link that opens a chat with the client's mobile with the text typed in.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comum/banco.hpp"

namespace estudix::whatsapp {

struct Modelo {
  std::string_view tipo;  // lancamento, agendamento, galeria, orcamento, contrato
  std::string_view rotulo;
  std::string_view padrao;
  std::vector<std::string_view> variaveis;
};
const std::vector<Modelo>& modelos();
const Modelo* modeloDo(std::string_view tipo);

// The studio's own text for the kind, else the default.
std::string textoDoModelo(banco::Conexao& conexao, const Modelo& modelo);

// Replaces each {name} found in `valores`; other braces stay as typed. Runs of blank lines left by empty
// values become one, and the ends are trimmed.
std::string preencher(std::string_view modelo, const std::map<std::string, std::string>& valores);

// The number wa.me takes for a Brazilian mobile ("55" + area code + 9 digits), or nullopt when the phone is
// missing or a landline.
std::optional<std::string> numeroDoCelular(const std::optional<std::string>& telefone);

// https://wa.me/<numero>?text=<texto percent-encoded as UTF-8>
std::string enderecoWhatsapp(const std::string& numero, std::string_view texto);

}  // namespace estudix::whatsapp
