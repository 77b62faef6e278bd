#pragma once
// Serves the embedded interface files to the view's private origin.

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "arquivos/tabela_embutida.h"

namespace estudix::arquivos {

struct ArquivoServido {
  std::string caminho;  // the table entry that answered
  std::string tipo;     // content type
  std::string conteudo; // decompressed bytes
};

class ArquivosEmbutidos {
 public:
  explicit ArquivosEmbutidos(std::span<const EntradaEmbutida> entradas);

  // Lookup order: the path, path + ".html", path + "/index.html", then "/index.html", so every
  // history-style route of the interface reloads into its start page. Empty only when the table lacks
  // index.html too. Throws when an entry cannot be decompressed (a corrupt build).
  std::optional<ArquivoServido> servir(std::string_view caminho_pedido) const;

  // The entry that answers a path, without decompressing it.
  std::optional<std::string> entrada_para(std::string_view caminho_pedido) const;

 private:
  std::map<std::string, std::string_view, std::less<>> entradas_;
};

std::string tipo_de_conteudo(std::string_view caminho);
std::string descomprimir_brotli(std::string_view comprimido);

}  // namespace estudix::arquivos
