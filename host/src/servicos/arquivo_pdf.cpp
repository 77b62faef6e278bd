/*
 * Names and moves a printed PDF. com_extensao_pdf and nome_sugerido_pdf shape the file name,
 * checking the extension case-insensitively through termina_em_pdf. entregar_pdf copies the
 * spooled file beside the destination and renames it into place.
 */
#include "servicos/arquivo_pdf.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string_view>

namespace estudix::servicos {

namespace {

bool termina_em_pdf(const std::string& nome) {
  if (nome.size() < 4) return false;
  std::string fim = nome.substr(nome.size() - 4);
  std::transform(fim.begin(), fim.end(), fim.begin(), [](unsigned char c) { return std::tolower(c); });
  return fim == ".pdf";
}

}  // namespace

std::filesystem::path com_extensao_pdf(const std::filesystem::path& escolhido) {
  // Only the last path component is checked, so a folder named x.pdf does not count.
  if (termina_em_pdf(escolhido.filename().string())) return escolhido;
  auto saida = escolhido;
  saida += ".pdf";
  return saida;
}

std::string nome_sugerido_pdf(const std::string& sugestao) {
  static constexpr std::string_view kProibidos = "/\\:*?\"<>|";
  std::string nome;
  for (unsigned char c : sugestao) {
    if (c < 0x20 || kProibidos.find(static_cast<char>(c)) != std::string_view::npos) continue;
    nome += static_cast<char>(c);
  }
  const auto inicio = nome.find_first_not_of(" .");
  // Example: "../a/b:c" loses '/' and ':' above, giving "..abc", then loses its leading dots here,
  // giving "abc" and finally "abc.pdf".
  nome = inicio == std::string::npos ? std::string() : nome.substr(inicio);
  while (!nome.empty() && nome.back() == ' ') nome.pop_back();
  if (nome.empty() || nome == ".pdf") return "documento.pdf";
  return termina_em_pdf(nome) ? nome : nome + ".pdf";
}

void entregar_pdf(const std::filesystem::path& spool, const std::filesystem::path& destino) {
  std::error_code erro;
  auto parcial = destino;
  parcial += ".parcial";
  std::filesystem::copy_file(spool, parcial, std::filesystem::copy_options::overwrite_existing, erro);
  // The rename runs only after a complete copy.
  if (!erro) std::filesystem::rename(parcial, destino, erro);
  std::error_code ignorado;
  // The spool is removed whether or not the move succeeded.
  std::filesystem::remove(spool, ignorado);
  if (erro) {
    std::filesystem::remove(parcial, ignorado);
    throw std::runtime_error("Não foi possível salvar o PDF em " + destino.string() + ": " + erro.message());
  }
}

}  // namespace estudix::servicos
