/*
 * Encodes RGB rows into a baseline JPEG file with libjpeg. The GravadorJpeg constructor opens the
 * file, configures the compressor and writes the metadata markers. escrever then feeds rows, and
 * concluir finishes the stream and closes the file. libjpeg reports errors through error_exit,
 * which longjmps back into Estado::protegido, where they become ErroImagem escrita. gravarJpeg
 * runs all three steps for an image held entirely in memory.
 */
#include "gravacao_jpeg.hpp"

#include <csetjmp>

#include <jpeglib.h>

namespace estudix::imagem {

namespace {

// base must come first: libjpeg holds a pointer to base, and gravacaoSair casts that pointer back
// to the whole struct to reach salto.
struct ErroGravacao {
  jpeg_error_mgr base;
  std::jmp_buf salto;
};

// error_exit must not return to libjpeg; this jumps to the most recent setjmp in protegido.
extern "C" void gravacaoSair(j_common_ptr info) { std::longjmp(reinterpret_cast<ErroGravacao*>(info->err)->salto, 1); }

ErroImagem erroEscrita(const fs::path& destino) {
  return ErroImagem(Falha::escrita, "Não foi possível gravar " + destino.filename().string() +
                                        " (disco cheio ou pasta sem permissão de escrita)");
}

}  // namespace

struct GravadorJpeg::Estado {
  jpeg_compress_struct info{};
  ErroGravacao erro{};
  std::FILE* arquivo = nullptr;
  fs::path destino;

  // libjpeg reports errors by longjmp; this frame receives it and throws.
  template <class F>
  void protegido(F&& f) {
    // setjmp returns nonzero only when arriving back by longjmp, which means a libjpeg call inside
    // f failed.
    if (setjmp(erro.salto)) throw erroEscrita(destino);
    f();
  }
};

GravadorJpeg::GravadorJpeg(const fs::path& destino, int largura, int altura, int qualidade,
                           const MetadadosSaida& metadados)
    : estado_(std::make_unique<Estado>()) {
  Estado& e = *estado_;
  e.destino = destino;
  e.info.err = jpeg_std_error(&e.erro.base);
  e.erro.base.error_exit = gravacaoSair;
  jpeg_create_compress(&e.info);
  e.arquivo = std::fopen(destino.c_str(), "wb");
  if (!e.arquivo) throw erroEscrita(destino);
  // Uses a 1 MiB fully buffered stream, so the encoder's output reaches the disk in large writes.
  std::setvbuf(e.arquivo, nullptr, _IOFBF, 1 << 20);
  e.protegido([&] {
    jpeg_stdio_dest(&e.info, e.arquivo);
    e.info.image_width = static_cast<JDIMENSION>(largura);
    e.info.image_height = static_cast<JDIMENSION>(altura);
    e.info.input_components = 3;
    e.info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&e.info);  // YCbCr 4:2:0, baseline, like camera JPEGs
    jpeg_set_quality(&e.info, qualidade, TRUE);
    // A file that has EXIF gets no JFIF APP0 marker.
    e.info.write_JFIF_header = metadados.exif.empty() ? TRUE : FALSE;  // Exif files carry APP1 first
    jpeg_start_compress(&e.info, TRUE);
    // Markers are written in this order: EXIF, then XMP (both APP1), then IPTC (APP13). Empty ones
    // are skipped.
    for (const auto& [marcador, dados] : {std::pair{JPEG_APP0 + 1, &metadados.exif}, std::pair{JPEG_APP0 + 1, &metadados.xmp},
                                          std::pair{JPEG_APP0 + 13, &metadados.iptc}})
      if (!dados->empty()) jpeg_write_marker(&e.info, marcador, dados->data(), static_cast<unsigned>(dados->size()));
  });
}

// Frees the compressor in every case. The file is closed here only when concluir did not already
// close it.
GravadorJpeg::~GravadorJpeg() {
  jpeg_destroy_compress(&estado_->info);
  if (estado_->arquivo) std::fclose(estado_->arquivo);
}

void GravadorJpeg::escrever(const std::uint8_t* linhas, int n) {
  Estado& e = *estado_;
  const std::size_t passo = static_cast<std::size_t>(e.info.image_width) * 3;
  e.protegido([&] {
    for (int i = 0; i < n;) {
      JSAMPROW ponteiros[16];
      // Passes at most 16 row pointers per call. jpeg_write_scanlines may accept fewer rows than
      // offered, so i advances by its return value.
      const int lote = std::min(16, n - i);
      for (int k = 0; k < lote; ++k) ponteiros[k] = const_cast<JSAMPROW>(linhas + (i + k) * passo);
      i += static_cast<int>(jpeg_write_scanlines(&e.info, ponteiros, static_cast<JDIMENSION>(lote)));
    }
  });
}

void GravadorJpeg::concluir() {
  Estado& e = *estado_;
  e.protegido([&] { jpeg_finish_compress(&e.info); });
  // ferror must be read before fclose, because the stream cannot be used afterwards. fclose can
  // still fail while flushing the last buffered bytes.
  const bool falhou = std::ferror(e.arquivo) != 0;
  const bool fechou = std::fclose(e.arquivo) == 0;
  // Cleared so the destructor does not close the file a second time.
  e.arquivo = nullptr;
  if (falhou || !fechou) throw erroEscrita(e.destino);
}

void gravarJpeg(const fs::path& destino, const std::uint8_t* pixels, int largura, int altura, int qualidade,
                const MetadadosSaida& metadados) {
  GravadorJpeg gravador(destino, largura, altura, qualidade, metadados);
  gravador.escrever(pixels, altura);
  gravador.concluir();
}

}  // namespace estudix::imagem
