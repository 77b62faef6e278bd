/*
 * Decides whether a path requested by the page may be read as an image. The path is
 * percent-decoded and made absolute, canonicalised, checked to lie below the allowed folder, read
 * whole, and then typed from its first 1024 bytes. Every refusal is an `ArquivoRecusado` carrying
 * the status to answer with.
 */
#include "ativos/arquivo_local.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <system_error>

#include "util/percentual.h"

namespace fs = std::filesystem;

namespace estudix::ativos {

fs::path pasta_permitida(const fs::path& dados_do_usuario) { return dados_do_usuario / "Estudix"; }

namespace {

// Accepts both "/%2Fhome%2Fana%2Fx.jpg" (what the page builds) and a plain "/home/ana/x.jpg".
fs::path caminho_absoluto_pedido(std::string_view caminho_pedido) {
  while (!caminho_pedido.empty() && caminho_pedido.front() == '/') caminho_pedido.remove_prefix(1);
  // Decoding happens only after leading slashes are stripped, and one '/' is put back. So
  // "%2Fhome%2Fx.jpg" and "home/x.jpg" both become "/home/x.jpg".
  auto caminho = util::decodificar_percentual(caminho_pedido);
  // An embedded NUL, as produced by "%00", is refused before the path reaches the filesystem.
  if (caminho.find('\0') != std::string::npos) throw ArquivoRecusado(403, "caminho inválido");
  if (caminho.empty() || caminho.front() != '/') caminho.insert(caminho.begin(), '/');
  return fs::path(caminho);
}

bool comeca_com(std::string_view texto, std::string_view prefixo) {
  return texto.substr(0, prefixo.size()) == prefixo;
}

bool parece_svg(std::string_view inicio) {
  // Skip a UTF-8 byte-order mark and leading blanks; an SVG document starts with markup and names <svg early.
  if (comeca_com(inicio, "\xEF\xBB\xBF")) inicio.remove_prefix(3);
  while (!inicio.empty() && std::isspace(static_cast<unsigned char>(inicio.front()))) inicio.remove_prefix(1);
  if (inicio.empty() || inicio.front() != '<') return false;
  // Searches the whole given prefix for "<svg"; when called from `ler_imagem_local`, that prefix
  // is at most 1024 bytes.
  return inicio.find("<svg") != std::string_view::npos;
}

}  // namespace

std::string tipo_de_imagem(std::string_view inicio) {
  if (comeca_com(inicio, "\xFF\xD8\xFF")) return "image/jpeg";
  if (comeca_com(inicio, "\x89PNG\r\n\x1A\n")) return "image/png";
  if (comeca_com(inicio, "GIF87a") || comeca_com(inicio, "GIF89a")) return "image/gif";
  // In a RIFF container, bytes 8 to 11 name the format, so at least 12 bytes are required before
  // reading them.
  if (inicio.size() >= 12 && comeca_com(inicio, "RIFF") && inicio.substr(8, 4) == "WEBP") return "image/webp";
  if (parece_svg(inicio)) return "image/svg+xml";
  return {};
}

fs::path resolver_dentro_da_pasta(std::string_view caminho_pedido, const fs::path& pasta) {
  std::error_code erro;
  // `canonical` requires the path to exist and resolves symbolic links, so a missing data folder
  // is refused outright.
  const auto raiz = fs::canonical(pasta, erro);
  if (erro) throw ArquivoRecusado(403, "pasta de dados inexistente");
  const auto arquivo = fs::canonical(caminho_absoluto_pedido(caminho_pedido), erro);
  if (erro) throw ArquivoRecusado(404, "arquivo não encontrado");
  // Compared after canonicalisation, so neither ".." nor a symbolic link can lead outside the folder.
  const auto raiz_com_barra = raiz.string() + "/";
  if (!comeca_com(arquivo.string(), raiz_com_barra)) throw ArquivoRecusado(403, "fora da pasta permitida");
  if (!fs::is_regular_file(arquivo, erro)) throw ArquivoRecusado(404, "não é um arquivo");
  return arquivo;
}

ImagemLocal ler_imagem_local(std::string_view caminho_pedido, const fs::path& pasta) {
  const auto arquivo = resolver_dentro_da_pasta(caminho_pedido, pasta);
  std::ifstream entrada(arquivo, std::ios::binary);
  if (!entrada) throw ArquivoRecusado(403, "arquivo ilegível");
  std::string conteudo{std::istreambuf_iterator<char>(entrada), std::istreambuf_iterator<char>()};
  // `bad()` separates a real read error from the normal end of file that stops the iterator.
  if (entrada.bad()) throw ArquivoRecusado(403, "arquivo ilegível");
  auto tipo = tipo_de_imagem(std::string_view(conteudo).substr(0, 1024));
  if (tipo.empty()) throw ArquivoRecusado(415, "o arquivo não é uma imagem");
  return {std::move(tipo), std::move(conteudo)};
}

}  // namespace estudix::ativos
