// JPEG decoding with libjpeg(-turbo) directly: a baseline camera JPEG streams row by row through the whole
// pipeline, which keeps the batch close to the codec's own speed and its memory to a few rows.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <memory>

#include <jpeglib.h>
#include <jerror.h>

#include "decodificacao.hpp"
#include "metadados.hpp"
#include "motivos.hpp"

namespace estudix::imagem {

namespace {

struct ErroJpeg {
  jpeg_error_mgr base;
  std::jmp_buf salto;
  Falha falha = Falha::corrompido;
};

extern "C" void jpegSair(j_common_ptr info) {
  auto* erro = reinterpret_cast<ErroJpeg*>(info->err);
  erro->falha = Falha::corrompido;
  std::longjmp(erro->salto, 1);
}

// libjpeg only warns about a truncated or damaged stream and fills the rest with grey; a photo that lost
// data must fail instead. Harmless warnings (extra bytes after the image) still pass.
extern "C" void jpegMensagem(j_common_ptr info, int nivel) {
  if (nivel != -1) return;
  auto* erro = reinterpret_cast<ErroJpeg*>(info->err);
  switch (info->err->msg_code) {
    case JWRN_JPEG_EOF:
      erro->falha = Falha::truncado;
      std::longjmp(erro->salto, 1);
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_NOT_SEQUENTIAL:
      erro->falha = Falha::corrompido;
      std::longjmp(erro->salto, 1);
    default:
      break;
  }
}

// One decompression. Every libjpeg call goes through protegido(), whose frame receives libjpeg's longjmp
// and turns it into an exception; the callables passed in hold nothing that needs destroying.
class Descompressor {
 public:
  explicit Descompressor(const fs::path& arquivo) {
    iniciarInfo();
    arquivo_ = std::fopen(arquivo.c_str(), "rb");
    if (!arquivo_) throw erroPadrao(Falha::nao_encontrado);
    protegido([&] { jpeg_stdio_src(&info_, arquivo_); });
  }
  Descompressor(const std::uint8_t* dados, std::size_t tamanho) {
    iniciarInfo();
    protegido([&] { jpeg_mem_src(&info_, dados, static_cast<unsigned long>(tamanho)); });
  }
  ~Descompressor() {
    jpeg_destroy_decompress(&info_);
    if (arquivo_) std::fclose(arquivo_);
  }
  Descompressor(const Descompressor&) = delete;
  Descompressor& operator=(const Descompressor&) = delete;

  void lerCabecalho(const Opcoes& opcoes) {
    protegido([&] {
      jpeg_save_markers(&info_, JPEG_APP0 + 1, 0xFFFF);
      jpeg_save_markers(&info_, JPEG_APP0 + 2, 0xFFFF);
      jpeg_read_header(&info_, TRUE);
    });
    verificarTamanho(info_.image_width, info_.image_height, opcoes);
  }

  Bytes exif() const {
    for (auto* m = info_.marker_list; m; m = m->next)
      if (m->marker == JPEG_APP0 + 1 && m->data_length > 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0)
        return Bytes(m->data, m->data + m->data_length);
    return {};
  }
  bool temPerfilIcc() const {
    for (auto* m = info_.marker_list; m; m = m->next)
      if (m->marker == JPEG_APP0 + 2 && m->data_length > 12 && std::memcmp(m->data, "ICC_PROFILE", 11) == 0)
        return true;
    return false;
  }
  // CMYK, embedded colour profiles and Adobe RGB marked only in EXIF need colour management, which the
  // libvips path does.
  bool precisaGestaoDeCor() const {
    return temPerfilIcc() || info_.jpeg_color_space == JCS_CMYK || info_.jpeg_color_space == JCS_YCCK ||
           adobeRgbPorExif(exif());
  }

  // Starts decoding to RGB, shrunk by the largest DCT factor (1/2, 1/4, 1/8) keeping the long side >= lado_minimo.
  void iniciar(int lado_minimo) {
    protegido([&] {
      info_.out_color_space = JCS_RGB;
      if (lado_minimo > 0) {
        const unsigned longo = std::max(info_.image_width, info_.image_height);
        unsigned divisor = 8;
        while (divisor > 1 && longo / divisor < static_cast<unsigned>(lado_minimo)) divisor /= 2;
        info_.scale_num = 1;
        info_.scale_denom = divisor;
      }
      jpeg_start_decompress(&info_);
    });
  }
  int largura() const { return static_cast<int>(info_.output_width); }
  int altura() const { return static_cast<int>(info_.output_height); }

  void lerLinhas(std::uint8_t* destino, int n) {
    const std::size_t passo = static_cast<std::size_t>(largura()) * 3;
    int lidas = 0;
    while (lidas < n) {
      JSAMPROW linhas[16];
      const int pedir = std::min(16, n - lidas);
      for (int i = 0; i < pedir; ++i) linhas[i] = destino + (lidas + i) * passo;
      JDIMENSION obtidas = 0;
      protegido([&] { obtidas = jpeg_read_scanlines(&info_, linhas, pedir); });
      if (obtidas == 0) throw erroPadrao(Falha::truncado);
      lidas += static_cast<int>(obtidas);
    }
    if (info_.output_scanline == info_.output_height) protegido([&] { jpeg_finish_decompress(&info_); });
  }

 private:
  void iniciarInfo() {
    info_.err = jpeg_std_error(&erro_.base);
    erro_.base.error_exit = jpegSair;
    erro_.base.emit_message = jpegMensagem;
    jpeg_create_decompress(&info_);
  }

  template <class F>
  void protegido(F&& f) {
    if (setjmp(erro_.salto)) throw erroPadrao(erro_.falha);
    f();
  }

  jpeg_decompress_struct info_{};
  ErroJpeg erro_{};
  std::FILE* arquivo_ = nullptr;
};

class FonteJpeg final : public FonteLinhas {
 public:
  // `dados` keeps an in-memory JPEG alive while it streams.
  FonteJpeg(std::unique_ptr<Descompressor> d, std::shared_ptr<const Bytes> dados)
      : dados_(std::move(dados)), d_(std::move(d)) {
    largura_ = d_->largura();
    altura_ = d_->altura();
  }
  void ler(std::uint8_t* destino, int n) override { d_->lerLinhas(destino, n); }

 private:
  std::shared_ptr<const Bytes> dados_;
  std::unique_ptr<Descompressor> d_;
};

// After the header: stream when the photo is already upright, else decode it whole and read it rotated.
std::unique_ptr<FonteLinhas> fonteDe(std::unique_ptr<Descompressor> d, int orientacao, const PedidoLeitura& pedido,
                                     std::shared_ptr<const Bytes> dados = nullptr) {
  Bytes exif = d->exif();
  d->iniciar(pedido.lado_minimo);
  std::unique_ptr<FonteLinhas> fonte;
  if (orientacao <= 1) {
    fonte = std::make_unique<FonteJpeg>(std::move(d), std::move(dados));
  } else {
    const int largura = d->largura();
    const int altura = d->altura();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(largura) * altura * 3);
    d->lerLinhas(pixels.data(), altura);
    fonte = std::make_unique<FonteBuffer>(std::move(pixels), largura, altura, orientacao);
  }
  fonte->definirExif(std::move(exif));
  return fonte;
}

}  // namespace

std::unique_ptr<FonteLinhas> abrirJpegArquivo(const fs::path& arquivo, const Opcoes& opcoes, const PedidoLeitura& pedido) {
  auto d = std::make_unique<Descompressor>(arquivo);
  d->lerCabecalho(opcoes);
  if (d->precisaGestaoDeCor()) return abrirVipsArquivo(arquivo, opcoes);
  const int orientacao = orientacaoExif(d->exif());
  return fonteDe(std::move(d), orientacao, pedido);
}

std::unique_ptr<FonteLinhas> abrirJpegMemoria(Bytes dados, int orientacao, const Opcoes& opcoes,
                                              const PedidoLeitura& pedido) {
  auto dono = std::make_shared<const Bytes>(std::move(dados));
  auto d = std::make_unique<Descompressor>(dono->data(), dono->size());
  d->lerCabecalho(opcoes);
  if (d->precisaGestaoDeCor()) return abrirVipsMemoria(*dono, orientacao, opcoes);
  return fonteDe(std::move(d), orientacao, pedido, std::move(dono));
}

}  // namespace estudix::imagem
