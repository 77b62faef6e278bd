/*
 * Keeps handlers by name and runs them. registrar replaces any handler already under that name.
 * despachar rejects an unknown name and turns a handler's std::exception into a rejection.
 * ler_chamada_da_pagina checks the shape of a page message.
 */
#include "ponte/comandos.h"

#include <stdexcept>

namespace estudix::ponte {

void TabelaDeComandos::registrar(const std::string& nome, Manipulador manipulador) {
  manipuladores_[nome] = std::move(manipulador);
}

void TabelaDeComandos::despachar(const std::string& nome, const nlohmann::json& argumentos,
                                 const Resposta& resposta) const {
  const auto encontrado = manipuladores_.find(nome);
  if (encontrado == manipuladores_.end()) {
    resposta.rejeitar("comando desconhecido ou não permitido: " + nome);
    return;
  }
  // The one boundary of the bridge: whatever a handler throws becomes the rejection text of that call.
  try {
    encontrado->second(argumentos, resposta);
  } catch (const std::exception& erro) {
    resposta.rejeitar(erro.what());
  }
}

ChamadaDaPagina ler_chamada_da_pagina(const std::string& mensagem) {
  // Invalid JSON yields a discarded value, which is not an object and so is refused by the next
  // line.
  const auto valor = nlohmann::json::parse(mensagem, nullptr, /*allow_exceptions=*/false);
  if (!valor.is_object()) throw std::invalid_argument("mensagem da página não é um objeto JSON");
  for (const auto* campo : {"chave", "id", "comando"}) {
    if (!valor.contains(campo) || !valor[campo].is_string()) {
      throw std::invalid_argument(std::string("mensagem da página sem o texto ") + campo);
    }
  }
  // An absent argumentos becomes an empty object; a present one is kept whatever its type.
  return {valor["chave"], valor["id"], valor["comando"],
          valor.contains("argumentos") ? valor["argumentos"] : nlohmann::json::object()};
}

}  // namespace estudix::ponte
