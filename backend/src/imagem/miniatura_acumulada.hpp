// A thumbnail built from the rows of the full-size pipeline as they pass, so a photo is decoded once for both
// outputs. Each thumbnail pixel is the exact area average of the source pixels it covers, fractional edges
// included: unequal integer bins would draw a beat pattern over fine textures.
#pragma once

#include <cstdint>
#include <vector>

namespace estudix::imagem {

class AcumuladorMiniatura {
 public:
  // Long side `lado`; an image already that small keeps its size.
  AcumuladorMiniatura(int largura, int altura, int lado);

  // The next `n` RGB rows of the source, in order.
  void acumular(const std::uint8_t* linhas, int n);

  int largura() const { return largura_saida_; }
  int altura() const { return altura_saida_; }
  // RGB pixels of the thumbnail, complete once every source row has been given.
  const std::vector<std::uint8_t>& pixels() const { return saida_; }

 private:
  // How a source row or column splits between two consecutive output ones: weight (of 256) to the first.
  struct Divisao {
    int destino;
    std::uint32_t peso;
  };
  static std::vector<Divisao> dividir(int origem, int destino);
  void acumularLinha(const std::uint8_t* linha);
  void emitirLinha();

  int largura_;
  int altura_;
  int largura_saida_;
  int altura_saida_;
  std::vector<Divisao> colunas_;
  std::vector<Divisao> linhas_;
  std::vector<std::uint64_t> peso_coluna_;  // total weight each output column receives
  std::vector<std::uint32_t> atual_;        // weighted sums of source rows for the current output row
  std::vector<std::uint32_t> proxima_;      // and for the next one
  std::uint64_t peso_atual_ = 0;
  std::uint64_t peso_proxima_ = 0;
  int linha_fonte_ = 0;
  int linha_saida_ = 0;
  std::vector<std::uint8_t> saida_;
};

}  // namespace estudix::imagem
