#include "presets/logo_preset.hpp"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "comum/http_json.hpp"
#include "comum/pasta_dados.hpp"
#include "comum/token.hpp"
#include "imagem/imagem.hpp"

namespace estudix::presets {

namespace fs = std::filesystem;

namespace {

// A logo is a small picture; this keeps a photo chosen by mistake from being held in memory as a mark.
constexpr std::uintmax_t kMaiorLogoBytes = 25 * 1024 * 1024;

[[noreturn]] void recusarLogo(const std::string& detail) { throw http::ErroHttp(422, detail, "imagem_invalida"); }

fs::path pastaLogos(const fs::path& pastaConta) { return pastaConta / "marcas"; }

// The original's extension when it is a plain one, so the copy still says what it is.
std::string extensaoDaCopia(const fs::path& origem) {
  std::string ext = origem.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const bool simples = ext.size() >= 2 && ext.size() <= 6 &&
                       std::all_of(ext.begin() + 1, ext.end(), [](unsigned char c) { return std::isalnum(c); });
  return simples ? ext : ".img";
}

}  // namespace

std::string guardarLogo(const fs::path& pastaConta, const std::string& origem) {
  const fs::path caminho(origem);
  if (!caminho.is_absolute()) recusarLogo("O caminho da imagem da marca deve ser absoluto.");
  std::error_code erro;
  if (!fs::is_regular_file(caminho, erro)) recusarLogo("A imagem da marca não foi encontrada: " + origem);
  if (fs::file_size(caminho, erro) > kMaiorLogoBytes) recusarLogo("A imagem da marca é grande demais (até 25 MB).");

  const fs::path pasta = pastaLogos(pastaConta);
  criarPastaPrivada(pasta);
  const std::string nome = seguranca::gerarToken().substr(0, 24) + extensaoDaCopia(caminho);
  const fs::path temporario = pasta / ("." + nome + ".parcial");
  const fs::path copia = pasta / nome;
  if (!fs::copy_file(caminho, temporario, fs::copy_options::overwrite_existing, erro))
    recusarLogo("Não foi possível ler a imagem da marca: " + origem);
  try {
    // The copy is what will be drawn, so that is what is checked.
    imagem::Marca::dePreset(nlohmann::json{{"tipo", "imagem"}, {"imagem_path", temporario.string()}});
  } catch (const imagem::ErroImagem&) {
    fs::remove(temporario, erro);
    recusarLogo("A imagem da marca não é uma imagem legível: " + caminho.filename().string());
  }
  fs::rename(temporario, copia, erro);
  if (erro) {
    fs::remove(temporario, erro);
    throw std::runtime_error("não foi possível guardar a imagem da marca em " + copia.string());
  }
  return copia.string();
}

void apagarLogo(const fs::path& pastaConta, const std::string& copia) noexcept {
  const fs::path caminho(copia);
  if (caminho.parent_path() != pastaLogos(pastaConta)) return;
  std::error_code erro;
  fs::remove(caminho, erro);
}

}  // namespace estudix::presets
