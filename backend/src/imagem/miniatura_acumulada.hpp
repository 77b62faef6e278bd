// A thumbnail built from the rows of the full-size pipeline as they pass (area average), so a photo is
// decoded once for both outputs.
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
  void emitirLinha();

  int largura_;
  int altura_;
  int largura_saida_;
  int altura_saida_;
  std::vector<int> coluna_para_saida_;      // source column -> thumbnail column
  std::vector<std::uint32_t> pixels_por_coluna_;  // source columns per thumbnail column
  std::vector<std::uint32_t> soma_vertical_;      // per source byte, rows summed for the current output row
  int linhas_somadas_ = 0;
  int linha_fonte_ = 0;
  int linha_saida_ = 0;
  std::vector<std::uint8_t> saida_;
};

}  // namespace estudix::imagem
