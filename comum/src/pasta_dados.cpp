#include "comum/pasta_dados.hpp"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace estudix {

namespace {

std::filesystem::path variavelAbsoluta(const char* nome) {
  const char* valor = std::getenv(nome);
  if (!valor || !*valor) return {};
  std::filesystem::path caminho(valor);
  // The XDG rule: a relative value is invalid and must be ignored.
  return caminho.is_absolute() ? caminho : std::filesystem::path{};
}

std::filesystem::path baseDosDados() {
#ifdef _WIN32
  if (auto local = variavelAbsoluta("LOCALAPPDATA"); !local.empty()) return local;
#else
  if (auto xdg = variavelAbsoluta("XDG_DATA_HOME"); !xdg.empty()) return xdg;
  if (auto home = variavelAbsoluta("HOME"); !home.empty()) return home / ".local" / "share";
#endif
  throw std::runtime_error("não foi possível encontrar a pasta de dados do usuário");
}

}  // namespace

std::filesystem::path pastaDadosUsuario(std::string_view nomePrograma) {
  return baseDosDados() / std::string(nomePrograma);
}

void criarPastaPrivada(const std::filesystem::path& pasta) {
  std::error_code erro;
  const bool criada = std::filesystem::create_directories(pasta, erro);
  if (erro) throw std::runtime_error("não foi possível criar a pasta " + pasta.string() + ": " + erro.message());
  // A folder that already existed keeps the permissions its owner chose (it may be shared on purpose).
  if (!criada) return;
  std::filesystem::permissions(pasta, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                               erro);
  if (erro) throw std::runtime_error("não foi possível proteger a pasta " + pasta.string() + ": " + erro.message());
}

}  // namespace estudix
