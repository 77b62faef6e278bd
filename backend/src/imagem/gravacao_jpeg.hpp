// JPEG encoding row by row (libjpeg): the full-size output is written while the photo is still being read.
#pragma once

#include <cstdio>
#include <memory>

#include "imagem.hpp"
#include "metadados.hpp"

namespace estudix::imagem {

class GravadorJpeg {
 public:
  // Opens `destino` for writing an RGB image; the metadata markers (each may be empty) go in unchanged.
  GravadorJpeg(const fs::path& destino, int largura, int altura, int qualidade, const MetadadosSaida& metadados);
  ~GravadorJpeg();
  GravadorJpeg(const GravadorJpeg&) = delete;
  GravadorJpeg& operator=(const GravadorJpeg&) = delete;

  void escrever(const std::uint8_t* linhas, int n);
  // Finishes the stream and closes the file; throws ErroImagem escrita when the disk refused it.
  void concluir();

 private:
  struct Estado;
  std::unique_ptr<Estado> estado_;
};

// A whole RGB image in memory to a JPEG file.
void gravarJpeg(const fs::path& destino, const std::uint8_t* pixels, int largura, int altura, int qualidade,
                const MetadadosSaida& metadados = {});

}  // namespace estudix::imagem
