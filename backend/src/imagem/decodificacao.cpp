/*
 * Picks a decoder by the detected content format after ruling out missing and empty files; PNG,
 * TIFF, WebP and HEIF share the libvips reader, which takes no reading request.
 */
#include "decodificacao.hpp"

#include <system_error>

#include "formato.hpp"
#include "motivos.hpp"

namespace estudix::imagem {

std::unique_ptr<FonteLinhas> abrirFoto(const fs::path& arquivo, const Opcoes& opcoes, const PedidoLeitura& pedido) {
  std::error_code erro;
  if (!fs::is_regular_file(arquivo, erro)) throw erroPadrao(Falha::nao_encontrado);
  if (fs::file_size(arquivo, erro) == 0) throw erroPadrao(Falha::vazio);
  switch (detectarFormato(arquivo)) {
    case Formato::jpeg: return abrirJpegArquivo(arquivo, opcoes, pedido);
    case Formato::png:
    case Formato::tiff:
    case Formato::webp:
    case Formato::heif: return abrirVipsArquivo(arquivo, opcoes);
    case Formato::raw: return abrirRaw(arquivo, opcoes, pedido);
    // Unrecognised content falls through to nao_imagem.
    case Formato::nenhum: break;
  }
  throw erroPadrao(Falha::nao_imagem);
}

}  // namespace estudix::imagem
