/*
 * Indexes the embedded table by path and answers requests from it. `entrada_para` picks which key
 * answers a path; `servir` decompresses that entry and pairs it with a content type taken from the
 * key's extension. The map keeps each entry's bytes as a view into the table, so decompression
 * happens once per served request.
 */
#include "arquivos/arquivos_embutidos.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <memory>
#include <cctype>
#include <stdexcept>
#include <utility>

namespace estudix::arquivos {

ArquivosEmbutidos::ArquivosEmbutidos(std::span<const EntradaEmbutida> entradas) {
  // `emplace` keeps the first entry when two entries share a path.
  for (const auto& entrada : entradas) entradas_.emplace(std::string(entrada.caminho), entrada.brotli);
}

std::optional<std::string> ArquivosEmbutidos::entrada_para(std::string_view caminho_pedido) const {
  const std::string caminho(caminho_pedido);
  // For "/sobre" the candidates are "/sobre", "/sobre.html", "/sobre/index.html" and then
  // "/index.html"; the first key present in the map wins.
  const std::array candidatos{caminho, caminho + ".html", caminho + "/index.html", std::string("/index.html")};
  for (const auto& candidato : candidatos) {
    if (entradas_.contains(candidato)) return candidato;
  }
  return std::nullopt;
}

std::optional<ArquivoServido> ArquivosEmbutidos::servir(std::string_view caminho_pedido) const {
  auto encontrado = entrada_para(caminho_pedido);
  if (!encontrado) return std::nullopt;
  // `find` cannot miss here, because `entrada_para` has just returned a key that is in the map.
  auto conteudo = descomprimir_brotli(entradas_.find(*encontrado)->second);
  auto tipo = tipo_de_conteudo(*encontrado);
  return ArquivoServido{std::move(*encontrado), std::move(tipo), std::move(conteudo)};
}

std::string tipo_de_conteudo(std::string_view caminho) {
  static const std::array<std::pair<std::string_view, std::string_view>, 7> tipos{{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".css", "text/css"},
      {".svg", "image/svg+xml"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".png", "image/png"},
  }};
  const auto ponto = caminho.rfind('.');
  // A dot counts only when no '/' follows it. In "/v1.2/app" the last dot belongs to a folder
  // name, so the path gets the octet-stream default.
  if (ponto == std::string_view::npos || caminho.find('/', ponto) != std::string_view::npos) {
    return "application/octet-stream";
  }
  std::string extensao(caminho.substr(ponto));
  // The extension is lowercased first, so "/foto.JPG" maps to image/jpeg.
  std::transform(extensao.begin(), extensao.end(), extensao.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& [sufixo, tipo] : tipos) {
    if (extensao == sufixo) return std::string(tipo);
  }
  return "application/octet-stream";
}

std::string descomprimir_brotli(std::string_view comprimido) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> estado(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), BrotliDecoderDestroyInstance);
  if (!estado) throw std::runtime_error("sem memória para descomprimir");
  std::string saida;
  auto disponivel_entrada = comprimido.size();
  auto proxima_entrada = reinterpret_cast<const uint8_t*>(comprimido.data());
  // Decompresses into a 64 KiB block, appending whatever each pass produced before the block is
  // reused.
  std::array<uint8_t, 64 * 1024> bloco{};
  for (;;) {
    size_t disponivel_saida = bloco.size();
    uint8_t* proxima_saida = bloco.data();
    const auto resultado = BrotliDecoderDecompressStream(estado.get(), &disponivel_entrada, &proxima_entrada,
                                                         &disponivel_saida, &proxima_saida, nullptr);
    saida.append(reinterpret_cast<const char*>(bloco.data()), bloco.size() - disponivel_saida);
    if (resultado == BROTLI_DECODER_RESULT_SUCCESS) return saida;
    // NEEDS_MORE_OUTPUT means the block filled up, so the loop resets it and continues.
    // NEEDS_MORE_INPUT cannot be satisfied, since all input was given at once, so it falls through
    // to the corruption error just as ERROR does.
    if (resultado == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) continue;
    throw std::runtime_error("arquivo embutido corrompido (Brotli inválido)");
  }
}

}  // namespace estudix::arquivos
