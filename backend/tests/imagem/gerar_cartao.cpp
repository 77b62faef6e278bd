// estudix-gerar-cartao: a memory card as the end-to-end tests need it, made on the spot.
//   estudix-gerar-cartao CARTAO LOGO.png LARGURA ALTURA
// CARTAO/DCIM/100: JPEGs stored in four EXIF orientations (upright they are all LARGURA x ALTURA), a PNG, a TIFF,
// a synthetic DNG, a truncated JPEG and a text file. LOGO.png: a logo with a transparent background.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "fixtures.hpp"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "uso: estudix-gerar-cartao CARTAO LOGO.png LARGURA ALTURA\n";
    return 2;
  }
  const std::filesystem::path pasta = std::filesystem::path(argv[1]) / "DCIM" / "100";
  std::filesystem::create_directories(pasta);
  const fixtures::Imagem foto = fixtures::quadrantes(std::atoi(argv[3]), std::atoi(argv[4]));
  const int orientacoes[] = {1, 3, 6, 8, 1, 1, 1};
  for (int i = 0; i < 7; ++i) {
    const int o = orientacoes[i];
    fixtures::gravarJpeg(pasta / ("IMG_000" + std::to_string(i + 1) + ".JPG"), fixtures::comoGravada(foto, o), o);
  }
  fixtures::gravarPorExtensao(pasta / "arte.png", foto);
  fixtures::gravarPorExtensao(pasta / "scan.tif", foto);
  fixtures::gravarDng(pasta / "RAW_0001.DNG", foto, 1, fixtures::Dng::revelavel);
  fixtures::gravarJpeg(pasta / "cortada.jpg", foto);
  fixtures::truncar(pasta / "cortada.jpg", 0.4);
  fixtures::gravarTexto(pasta / "leia-me.txt", "notas do cartão");
  fixtures::gravarPngComAlfa(argv[2], 400, 200, {201, 169, 110});
  return 0;
}
