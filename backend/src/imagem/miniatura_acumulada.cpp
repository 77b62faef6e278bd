#include "miniatura_acumulada.hpp"

#include <algorithm>
#include <cmath>

namespace estudix::imagem {

AcumuladorMiniatura::AcumuladorMiniatura(int largura, int altura, int lado) : largura_(largura), altura_(altura) {
  const double escala = std::min(1.0, static_cast<double>(lado) / std::max(largura, altura));
  largura_saida_ = std::max(1, static_cast<int>(std::lround(largura * escala)));
  altura_saida_ = std::max(1, static_cast<int>(std::lround(altura * escala)));
  coluna_para_saida_.resize(largura);
  pixels_por_coluna_.assign(largura_saida_, 0);
  for (int x = 0; x < largura; ++x) {
    const int destino = static_cast<int>(static_cast<std::int64_t>(x) * largura_saida_ / largura);
    coluna_para_saida_[x] = destino;
    ++pixels_por_coluna_[destino];
  }
  soma_vertical_.assign(static_cast<std::size_t>(largura) * 3, 0);
  saida_.resize(static_cast<std::size_t>(largura_saida_) * altura_saida_ * 3);
}

void AcumuladorMiniatura::acumular(const std::uint8_t* linhas, int n) {
  const std::size_t bytes = static_cast<std::size_t>(largura_) * 3;
  for (int i = 0; i < n; ++i, ++linha_fonte_) {
    // Vertical sums first: a flat loop the compiler vectorises; the horizontal pass runs once per output row.
    const std::uint8_t* linha = linhas + i * bytes;
    std::uint32_t* soma = soma_vertical_.data();
    for (std::size_t k = 0; k < bytes; ++k) soma[k] += linha[k];
    ++linhas_somadas_;
    const int proximaSaida = static_cast<int>(static_cast<std::int64_t>(linha_fonte_ + 1) * altura_saida_ / altura_);
    if (proximaSaida > linha_saida_) emitirLinha();
  }
}

void AcumuladorMiniatura::emitirLinha() {
  std::vector<std::uint64_t> somas(static_cast<std::size_t>(largura_saida_) * 3, 0);
  for (int x = 0; x < largura_; ++x) {
    const std::size_t d = static_cast<std::size_t>(coluna_para_saida_[x]) * 3;
    const std::size_t s = static_cast<std::size_t>(x) * 3;
    somas[d] += soma_vertical_[s];
    somas[d + 1] += soma_vertical_[s + 1];
    somas[d + 2] += soma_vertical_[s + 2];
  }
  std::uint8_t* destino = saida_.data() + static_cast<std::size_t>(linha_saida_) * largura_saida_ * 3;
  for (int x = 0; x < largura_saida_; ++x) {
    const std::uint64_t area = static_cast<std::uint64_t>(pixels_por_coluna_[x]) * linhas_somadas_;
    for (int c = 0; c < 3; ++c) destino[x * 3 + c] = static_cast<std::uint8_t>((somas[x * 3 + c] + area / 2) / area);
  }
  std::fill(soma_vertical_.begin(), soma_vertical_.end(), 0);
  linhas_somadas_ = 0;
  ++linha_saida_;
}

}  // namespace estudix::imagem
