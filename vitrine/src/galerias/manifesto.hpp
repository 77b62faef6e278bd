#pragma once
// The manifest a desktop sends to publish a version of a gallery, and the sale values it may change later
// without uploading. Reading checks every rule; a broken one answers 422 naming the field.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "comum/http_json.hpp"

namespace estudix::vitrine {

struct ArquivoDeclarado {
  std::string sha256;
  std::int64_t bytes = 0;
};

// A narrower copy of a proof for small screens, made and marked from the proof by the desktop.
struct TamanhoDeclarado {
  int largura = 0;
  int altura = 0;
  ArquivoDeclarado arquivo;
};

struct FotoDoManifesto {
  std::int64_t fotoId = 0;
  std::string nomeArquivo;
  std::optional<std::string> numeroIdentificacao;
  ArquivoDeclarado prova;
  ArquivoDeclarado original;
  std::optional<int> largura;  // the proof's pixel size, when the desktop sends it
  std::optional<int> altura;
  std::vector<TamanhoDeclarado> tamanhos;  // narrowest first
};

struct Manifesto {
  std::string computadorId;
  std::string computador;
  // What the gallery shows and sells by: titulo, categoria, categoria_web, data_sessao, local, descricao,
  // encerra_em and the sale values, kept as the API names them.
  http::Json dados;
  std::vector<FotoDoManifesto> fotos;
};

Manifesto lerManifesto(const http::Json& corpo);

// A photo's file name with each control or bidirectional-control character replaced by "_".
std::string nomeSemControles(std::string_view nome);

// `modo_venda` and the three values, checked together; returns them as the manifest's `dados` holds them.
http::Json lerValoresVenda(const http::Json& corpo);

}  // namespace estudix::vitrine
