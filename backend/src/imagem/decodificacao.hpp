// Opening a photo file of any supported format as upright RGB rows (FonteLinhas).
#pragma once

#include <memory>
#include <optional>

#include "exif.hpp"
#include "fonte_linhas.hpp"
#include "imagem.hpp"

namespace estudix::imagem {

struct PedidoLeitura {
  // 0: full size. Otherwise the decoder may return a smaller image whose long side is still at least this
  // many pixels (thumbnails: JPEG shrink-on-load, a RAW's embedded preview).
  int lado_minimo = 0;
};

// Throws ErroImagem with the reason when the file cannot be read.
std::unique_ptr<FonteLinhas> abrirFoto(const fs::path& arquivo, const Opcoes& opcoes, const PedidoLeitura& pedido = {});

// Per format; abrirFoto chooses.
std::unique_ptr<FonteLinhas> abrirJpegArquivo(const fs::path& arquivo, const Opcoes& opcoes, const PedidoLeitura& pedido);
// A JPEG in memory (a RAW's embedded preview) whose orientation comes from elsewhere.
std::unique_ptr<FonteLinhas> abrirJpegMemoria(Bytes dados, int orientacao, const Opcoes& opcoes,
                                              const PedidoLeitura& pedido);
std::unique_ptr<FonteLinhas> abrirVipsArquivo(const fs::path& arquivo, const Opcoes& opcoes);
// `orientacao` replaces the one recorded in the data when given.
std::unique_ptr<FonteLinhas> abrirVipsMemoria(const Bytes& dados, std::optional<int> orientacao, const Opcoes& opcoes);
std::unique_ptr<FonteLinhas> abrirRaw(const fs::path& arquivo, const Opcoes& opcoes, const PedidoLeitura& pedido);

}  // namespace estudix::imagem
