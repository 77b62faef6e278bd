/*
 * Area-averaging downscaler fed row by row. dividir maps each source column and row to its output
 * index and the share of 256 it gives there, spilling the rest into the next one. acumularLinha
 * adds weighted source rows into a current and a next row buffer. emitirLinha collapses the
 * current row horizontally and divides by the covered area, then the spill becomes the new
 * current. Rows must arrive in order, and each source row exactly once.
 */
#include "miniatura_acumulada.hpp"

#include <algorithm>
#include <cmath>

namespace estudix::imagem {

// Example, 5 to 2: sources 0, 1, 3 and 4 give 256 whole, and source 2 spans 4 to 6 across the
// boundary at 5, giving (256*1+1)/2 = 128 to output 0 and 128 to output 1. Each output thus totals
// 640, which is 2.5 source pixels times 256. A split only happens below the last boundary, so j+1
// is always a valid output.
std::vector<AcumuladorMiniatura::Divisao> AcumuladorMiniatura::dividir(int origem, int destino) {
  // In units of 1/(origem*destino): source i spans [i*destino, (i+1)*destino), output j spans
  // [j*origem, (j+1)*origem). With destino <= origem a source pixel touches at most two outputs.
  std::vector<Divisao> divisoes(origem);
  for (int i = 0; i < origem; ++i) {
    const std::int64_t inicio = static_cast<std::int64_t>(i) * destino, fim = inicio + destino;
    const int j = static_cast<int>(inicio / origem);
    const std::int64_t fronteira = static_cast<std::int64_t>(j + 1) * origem;
    const std::uint32_t peso =
        fim <= fronteira ? 256 : static_cast<std::uint32_t>((256 * (fronteira - inicio) + destino / 2) / destino);
    divisoes[i] = {j, peso};
  }
  return divisoes;
}

AcumuladorMiniatura::AcumuladorMiniatura(int largura, int altura, int lado) : largura_(largura), altura_(altura) {
  // Example: 6000x4000 with `lado` 400 scales by 1/15 to 400x267. A `lado` at or above the long
  // side keeps the scale at 1.
  const double escala = std::min(1.0, static_cast<double>(lado) / std::max(largura, altura));
  // The clamp keeps the output at least 1 pixel and never larger than the source, which dividir's
  // at-most-two-outputs rule needs.
  largura_saida_ = std::clamp(static_cast<int>(std::lround(largura * escala)), 1, largura);
  altura_saida_ = std::clamp(static_cast<int>(std::lround(altura * escala)), 1, altura);
  colunas_ = dividir(largura_, largura_saida_);
  linhas_ = dividir(altura_, altura_saida_);
  peso_coluna_.assign(largura_saida_, 0);
  for (const Divisao& d : colunas_) {
    peso_coluna_[d.destino] += d.peso;
    // The spill of a split column belongs to the next output column, so its total is the area
    // divisor emitirLinha uses.
    if (d.peso < 256) peso_coluna_[d.destino + 1] += 256 - d.peso;
  }
  atual_.assign(static_cast<std::size_t>(largura) * 3, 0);
  proxima_.assign(atual_.size(), 0);
  saida_.resize(static_cast<std::size_t>(largura_saida_) * altura_saida_ * 3);
}

void AcumuladorMiniatura::acumular(const std::uint8_t* linhas, int n) {
  for (int i = 0; i < n; ++i) acumularLinha(linhas + static_cast<std::size_t>(i) * largura_ * 3);
}

void AcumuladorMiniatura::acumularLinha(const std::uint8_t* linha) {
  const Divisao d = linhas_[linha_fonte_];
  const std::uint32_t p0 = d.peso, p1 = 256 - d.peso;
  const std::size_t bytes = atual_.size();
  // Flat multiply-adds the compiler vectorises; the horizontal pass runs once per output row.
  std::uint32_t* a = atual_.data();
  for (std::size_t k = 0; k < bytes; ++k) a[k] += p0 * linha[k];
  peso_atual_ += p0;
  // Only a row crossing an output boundary adds into the next buffer.
  if (p1 > 0) {
    std::uint32_t* b = proxima_.data();
    for (std::size_t k = 0; k < bytes; ++k) b[k] += p1 * linha[k];
    peso_proxima_ += p1;
  }
  ++linha_fonte_;
  // The current output row is complete when this source row reached (or crossed) its lower edge.
  const bool fimDaLinha = p1 > 0 || linha_fonte_ == altura_ || linhas_[linha_fonte_].destino != d.destino;
  if (fimDaLinha) emitirLinha();
}

void AcumuladorMiniatura::emitirLinha() {
  // Each source column adds its share to its output column and, when split, the remainder to the
  // one after it (s[3 + c]).
  std::vector<std::uint64_t> somas(static_cast<std::size_t>(largura_saida_) * 3, 0);
  for (int x = 0; x < largura_; ++x) {
    const Divisao d = colunas_[x];
    const std::uint32_t* v = atual_.data() + static_cast<std::size_t>(x) * 3;
    std::uint64_t* s = somas.data() + static_cast<std::size_t>(d.destino) * 3;
    for (int c = 0; c < 3; ++c) s[c] += static_cast<std::uint64_t>(d.peso) * v[c];
    if (d.peso < 256)
      for (int c = 0; c < 3; ++c) s[3 + c] += static_cast<std::uint64_t>(256 - d.peso) * v[c];
  }
  std::uint8_t* destino = saida_.data() + static_cast<std::size_t>(linha_saida_) * largura_saida_ * 3;
  for (int x = 0; x < largura_saida_; ++x) {
    const std::uint64_t area = peso_coluna_[x] * peso_atual_;
    for (int c = 0; c < 3; ++c)
      destino[x * 3 + c] = static_cast<std::uint8_t>(std::min<std::uint64_t>(255, (somas[x * 3 + c] + area / 2) / area));
  }
  // The spill of the crossing row becomes the start of the next output row; the old buffer is
  // zeroed and reused.
  std::swap(atual_, proxima_);
  std::fill(proxima_.begin(), proxima_.end(), 0);
  peso_atual_ = peso_proxima_;
  peso_proxima_ = 0;
  ++linha_saida_;
}

}  // namespace estudix::imagem
