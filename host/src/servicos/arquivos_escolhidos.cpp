/*
 * Keeps the paths picked during this run in a mutex-guarded set and answers membership by
 * comparing the resolved forms from forma_unica.
 */
#include "servicos/arquivos_escolhidos.h"

namespace estudix::servicos {

namespace {

std::filesystem::path forma_unica(const std::filesystem::path& caminho) {
  std::error_code erro;
  auto canonico = std::filesystem::weakly_canonical(caminho, erro);
  // weakly_canonical resolves links and ".."; on error, the purely lexical form is used.
  return erro ? caminho.lexically_normal() : canonico;
}

}  // namespace

void ArquivosEscolhidos::lembrar(const Escolha& escolha) {
  if (!escolha) return;
  std::lock_guard trava(trava_);
  for (const auto& caminho : *escolha) caminhos_.insert(forma_unica(caminho));
}

bool ArquivosEscolhidos::contem(const std::filesystem::path& caminho) const {
  if (!caminho.is_absolute()) return false;
  const auto procurado = forma_unica(caminho);
  std::lock_guard trava(trava_);
  return caminhos_.contains(procurado);
}

}  // namespace estudix::servicos
