#include "fonte_linhas.hpp"

#include <cstring>

namespace estudix::imagem {

namespace {
// Moves the vector to the heap first, so its data pointer is taken from where it will live.
std::shared_ptr<const std::vector<std::uint8_t>> guardar(std::vector<std::uint8_t> pixels) {
  return std::make_shared<const std::vector<std::uint8_t>>(std::move(pixels));
}
}  // namespace

FonteBuffer::FonteBuffer(std::vector<std::uint8_t> pixels, int largura, int altura, int orientacao)
    : FonteBuffer(guardar(std::move(pixels)), largura, altura, orientacao) {}

FonteBuffer::FonteBuffer(std::shared_ptr<const std::vector<std::uint8_t>> pixels, int largura, int altura,
                         int orientacao)
    : FonteBuffer(pixels->data(), pixels, largura, altura, orientacao) {}

FonteBuffer::FonteBuffer(const std::uint8_t* pixels, std::shared_ptr<const void> dono, int largura, int altura,
                         int orientacao)
    : dono_(std::move(dono)), pixels_(pixels) {
  const std::ptrdiff_t px = 3;
  const std::ptrdiff_t linha = static_cast<std::ptrdiff_t>(largura) * 3;
  const std::ptrdiff_t ultimaColuna = (largura - 1) * px;
  const std::ptrdiff_t ultimaLinha = (altura - 1) * linha;
  const bool transposta = orientacao >= 5 && orientacao <= 8;
  largura_ = transposta ? altura : largura;
  altura_ = transposta ? largura : altura;
  // Upright pixel (u, v) lives at origem_ + u * passo_u_ + v * passo_v_ in the stored buffer.
  switch (orientacao) {
    case 2: origem_ = ultimaColuna; passo_u_ = -px; passo_v_ = linha; break;
    case 3: origem_ = ultimaLinha + ultimaColuna; passo_u_ = -px; passo_v_ = -linha; break;
    case 4: origem_ = ultimaLinha; passo_u_ = px; passo_v_ = -linha; break;
    case 5: origem_ = 0; passo_u_ = linha; passo_v_ = px; break;
    case 6: origem_ = ultimaLinha; passo_u_ = -linha; passo_v_ = px; break;
    case 7: origem_ = ultimaLinha + ultimaColuna; passo_u_ = -linha; passo_v_ = -px; break;
    case 8: origem_ = ultimaColuna; passo_u_ = linha; passo_v_ = -px; break;
    default: origem_ = 0; passo_u_ = px; passo_v_ = linha; break;
  }
}

void FonteBuffer::ler(std::uint8_t* destino, int n) {
  const std::size_t bytesLinha = static_cast<std::size_t>(largura_) * 3;
  const std::uint8_t* base = pixels_ + origem_;
  if (passo_u_ == 3) {  // rows are contiguous and in order in storage: plain copies
    for (int i = 0; i < n; ++i)
      std::memcpy(destino + i * bytesLinha, base + (proxima_ + i) * passo_v_, bytesLinha);
  } else if (passo_u_ == -3) {  // mirrored rows
    for (int i = 0; i < n; ++i) {
      const std::uint8_t* origem = base + (proxima_ + i) * passo_v_;
      std::uint8_t* saida = destino + i * bytesLinha;
      for (int u = 0; u < largura_; ++u, origem -= 3, saida += 3) {
        saida[0] = origem[0];
        saida[1] = origem[1];
        saida[2] = origem[2];
      }
    }
  } else {
    // Transposed: column-outer order walks the stored buffer along its rows, which keeps the reads in
    // cache; the writes go to n short rows.
    for (int u = 0; u < largura_; ++u) {
      const std::uint8_t* coluna = base + u * passo_u_ + proxima_ * passo_v_;
      std::uint8_t* saida = destino + static_cast<std::size_t>(u) * 3;
      for (int i = 0; i < n; ++i, coluna += passo_v_, saida += bytesLinha) {
        saida[0] = coluna[0];
        saida[1] = coluna[1];
        saida[2] = coluna[2];
      }
    }
  }
  proxima_ += n;
}

}  // namespace estudix::imagem
