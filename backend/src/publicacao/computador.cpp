/*
 * Resolves this installation's id and name: the environment variables win, then a 32-character id
 * kept in the data folder's computador.id and the host's name. A new id is written to a .tmp file
 * and renamed over computador.id, so the file is replaced in one step rather than written in
 * place.
 */
#include "publicacao/computador.hpp"

#include <cstdlib>
#include <fstream>

#include "comum/sistema/nome_do_computador.hpp"
#include "comum/token.hpp"

namespace estudix::publicacao {

namespace {

std::string variavel(const char* nome) {
  const char* valor = std::getenv(nome);
  return valor ? valor : "";
}

std::string idGuardado(const std::filesystem::path& pastaDados) {
  auto arquivo = pastaDados / "computador.id";
  std::string id;
  // A stored id is reused only when its first word is exactly 32 characters long; anything else is
  // replaced by a new one.
  if (std::ifstream entrada(arquivo); entrada >> id && id.size() == 32) return id;
  id = seguranca::gerarToken().substr(0, 32);
  auto temporario = arquivo;
  temporario += ".tmp";
  std::ofstream(temporario) << id << "\n";
  std::filesystem::rename(temporario, arquivo);
  return id;
}

}  // namespace

Computador computadorDestaInstalacao(const std::filesystem::path& pastaDados) {
  Computador computador{variavel("ESTUDIX_COMPUTADOR_ID"), variavel("ESTUDIX_COMPUTADOR_NOME")};
  if (computador.id.empty()) computador.id = idGuardado(pastaDados);
  if (computador.nome.empty()) {
    computador.nome = sistema::nomeDoComputador();
    // A fixed label when the host's name is empty too, so the name is never blank.
    if (computador.nome.empty()) computador.nome = "Computador sem nome";
  }
  return computador;
}

}  // namespace estudix::publicacao
