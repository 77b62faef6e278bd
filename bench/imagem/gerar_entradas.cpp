// bench-imagem-gerar: the benchmark's inputs, made on the spot. Photo-like JPEGs (smooth light, texture and
// sensor noise, so the codecs work as hard as on real photos) and, with --dng, one DNG of the same size.
//   bench-imagem-gerar PASTA N LARGURA ALTURA [--dng]
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "fixtures.hpp"

namespace fs = std::filesystem;

namespace {

fixtures::Imagem foto(int largura, int altura, unsigned semente) {
  std::mt19937 gerador(semente);
  std::uniform_real_distribution<double> fase(0, 6.28);
  const double f1 = fase(gerador), f2 = fase(gerador), f3 = fase(gerador);
  // Separable light and texture from small tables: 24 MP in a fraction of a second.
  std::vector<double> luzX(largura), luzY(altura), texX(largura), texY(altura), diagonal(largura + altura);
  for (int x = 0; x < largura; ++x) {
    luzX[x] = std::sin(3.0 * x / largura + f1);
    texX[x] = std::sin(x * 0.05 + f3);
  }
  for (int y = 0; y < altura; ++y) {
    luzY[y] = std::cos(2.0 * y / altura + f2);
    texY[y] = std::sin(y * 0.037);
  }
  for (int d = 0; d < largura + altura; ++d) diagonal[d] = 10 * std::sin(d * 0.21);
  std::uint32_t estado = semente * 2654435761u + 1;  // xorshift: sensor-like noise, cheaply
  const auto ruido = [&] {
    estado ^= estado << 13, estado ^= estado >> 17, estado ^= estado << 5;
    return static_cast<int>(estado % 21) - 10;
  };
  fixtures::Imagem imagem{largura, altura, std::vector<std::uint8_t>(static_cast<std::size_t>(largura) * altura * 3)};
  std::uint8_t* p = imagem.pixels.data();
  for (int y = 0; y < altura; ++y)
    for (int x = 0; x < largura; ++x) {
      const double luz = 0.55 + 0.35 * luzX[x] * luzY[y];
      const double textura = 18 * texX[x] * texY[y] + diagonal[x + y];
      const double base[3] = {200 * luz + textura, 170 * luz + 0.7 * textura, 140 * luz + 0.5 * textura};
      for (double b : base) *p++ = static_cast<std::uint8_t>(std::clamp(b + ruido(), 0.0, 255.0));
    }
  return imagem;
}

void gravarFoto(const fs::path& destino, const fixtures::Imagem& imagem) {
  tjhandle c = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long tamanho = 0;
  tjCompress2(c, imagem.pixels.data(), imagem.largura, 0, imagem.altura, TJPF_RGB, &jpeg, &tamanho, TJSAMP_420, 95, 0);
  std::ofstream(destino, std::ios::binary).write(reinterpret_cast<char*>(jpeg), tamanho);
  tjFree(jpeg);
  tjDestroy(c);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "uso: bench-imagem-gerar PASTA N LARGURA ALTURA [--dng]\n");
    return 2;
  }
  const fs::path pasta = argv[1];
  const int n = std::stoi(argv[2]), largura = std::stoi(argv[3]), altura = std::stoi(argv[4]);
  const bool dng = argc > 5 && std::string(argv[5]) == "--dng";
  fs::create_directories(pasta);
  for (int i = 0; i < n; ++i) {
    char nome[32];
    std::snprintf(nome, sizeof nome, "foto_%03d.jpg", i);
    gravarFoto(pasta / nome, foto(largura, altura, static_cast<unsigned>(i + 1)));
  }
  if (dng) fixtures::gravarDng(pasta / "raw_24mp.dng", foto(largura, altura, 999), 1, fixtures::Dng::revelavel);
  return 0;
}
