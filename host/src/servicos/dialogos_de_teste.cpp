/*
 * Turns scripted answers into dialog choices, and choices into the picker's JSON reply.
 * proxima_escolha_de_teste consumes one line of a file per call. resposta_do_seletor refuses a
 * path that is not valid UTF-8, naming it in readable form, and otherwise returns null, one path
 * or an array.
 */
#include "servicos/dialogos_de_teste.h"

#include <glib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace estudix::servicos {

namespace {

using json = nlohmann::json;

std::string nome_legivel(const std::string& caminho) {
  gchar* valido = g_utf8_make_valid(caminho.c_str(), static_cast<gssize>(caminho.size()));
  std::string saida(valido);
  g_free(valido);
  return saida;
}

}  // namespace

Escolha proxima_escolha_de_teste(const std::filesystem::path& arquivo) {
  std::ifstream entrada(arquivo, std::ios::binary);
  if (!entrada) return std::nullopt;
  std::string primeira;
  std::getline(entrada, primeira);
  std::ostringstream resto;
  resto << entrada.rdbuf();
  entrada.close();
  // The file is rewritten without its first line before that line is parsed, so even a line that
  // then throws is used up.
  std::ofstream(arquivo, std::ios::binary | std::ios::trunc) << resto.str();

  if (primeira.find_first_not_of(" \t\r") == std::string::npos) return std::nullopt;
  const auto valor = json::parse(primeira, nullptr, /*allow_exceptions=*/false);
  // A blank line or JSON null gives no choice.
  if (valor.is_null()) return std::nullopt;
  if (valor.is_string()) return std::vector<std::string>{valor.get<std::string>()};
  if (valor.is_array()) {
    std::vector<std::string> caminhos;
    for (const auto& item : valor) {
      if (!item.is_string()) break;
      caminhos.push_back(item.get<std::string>());
    }
    // An empty array gives an empty choice; any non-string item leaves the sizes unequal and falls
    // through to the throw.
    if (caminhos.size() == valor.size()) return caminhos;
  }
  throw std::runtime_error("resposta de teste inválida para o diálogo: " + primeira);
}

json resposta_do_seletor(const Escolha& escolha, bool multiplo) {
  if (!escolha) return nullptr;
  for (const auto& caminho : *escolha) {
    if (!g_utf8_validate(caminho.c_str(), static_cast<gssize>(caminho.size()), nullptr)) {
      throw std::invalid_argument("O nome \"" + nome_legivel(caminho) +
                                  "\" tem caracteres que o Estudix não consegue ler. Renomeie o arquivo ou a "
                                  "pasta e escolha de novo.");
    }
  }
  if (multiplo) return *escolha;
  return escolha->empty() ? json(nullptr) : json(escolha->front());
}

}  // namespace estudix::servicos
