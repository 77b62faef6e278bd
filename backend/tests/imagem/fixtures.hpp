// Test fixtures made on the spot: images with known pixels in every format the engine reads, a synthetic
// DNG, damaged files. Nothing is downloaded or committed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fixtures {

namespace fs = std::filesystem;

struct Rgb {
  int r, g, b;
};

// An RGB picture in memory.
struct Imagem {
  int largura = 0;
  int altura = 0;
  std::vector<std::uint8_t> pixels;  // RGB, rows top to bottom

  Rgb em(int x, int y) const;
  // Mean colour of a rectangle.
  Rgb media(int x, int y, int largura, int altura) const;
};

// Upright test picture: red top-left, green top-right, blue bottom-left, white bottom-right quadrants.
Imagem quadrantes(int largura, int altura);
Imagem lisa(int largura, int altura, Rgb cor);
// The same picture stored the way a camera with EXIF `orientacao` stores it (the inverse of displaying it).
Imagem comoGravada(const Imagem& upright, int orientacao);

// A temporary folder removed at the end of the test.
class Pasta {
 public:
  Pasta();
  ~Pasta();
  const fs::path& caminho() const { return caminho_; }
  fs::path operator/(const std::string& nome) const { return caminho_ / nome; }

 private:
  fs::path caminho_;
};

// With EXIF: the orientation and the artist "Estudix Teste".
void gravarJpeg(const fs::path& destino, const Imagem& imagem, int orientacao = 1, int qualidade = 95);
std::vector<std::uint8_t> jpegEmMemoria(const Imagem& imagem, int qualidade = 95);
// PNG, TIFF or WebP, by the destination's extension.
void gravarPorExtensao(const fs::path& destino, const Imagem& imagem);
// Colour variants decoders get wrong easily: a 16-bit PNG and a CMYK JPEG.
void gravarPng16Bits(const fs::path& destino, const Imagem& imagem);
void gravarJpegCmyk(const fs::path& destino, const Imagem& imagem);
// A logo: an opaque `cor` square filling the middle half, transparent around it.
void gravarPngComAlfa(const fs::path& destino, int largura, int altura, Rgb cor);
void gravarTexto(const fs::path& destino, const std::string& conteudo);
// The first `fracao` of a file, as a card pulled out mid-copy leaves it.
void truncar(const fs::path& arquivo, double fracao);

enum class Dng { revelavel, so_previa, sem_nada, sem_dados };
// An uncompressed DNG whose sensor data (RGGB, 16-bit) and full-size JPEG preview both come from `upright`,
// stored with `orientacao`. so_previa: sensor data LibRaw cannot decode. sem_nada: that and a tiny preview.
// sem_dados: a stripped file, its sensor data cut off (the tags still point past the end) and a tiny preview.
void gravarDng(const fs::path& destino, const Imagem& upright, int orientacao, Dng tipo);

// Decodes an output as stored (no rotation applied), and its EXIF orientation (0 when absent).
Imagem ler(const fs::path& arquivo);
int orientacaoGravada(const fs::path& arquivo);
// The raw EXIF block of a file as text, to look for a tag's value in it (empty when there is none).
std::string exifGravado(const fs::path& arquivo);

std::vector<std::uint8_t> bytesDe(const fs::path& arquivo);

// Metadata through the metadata library: writes keys ("Exif.GPSInfo.GPSLatitude", "Xmp.dc.rights",
// "Iptc.Application2.Copyright"…) with values as text into a file, and reads every key of a file back.
void gravarMetadados(const fs::path& arquivo, const std::map<std::string, std::string>& valores);
std::map<std::string, std::string> metadadosLidos(const fs::path& arquivo);
// Drops the embedded colour profile, leaving the pixels as they are.
void removerPerfilIcc(const fs::path& arquivo);

bool perto(Rgb a, Rgb b, int tolerancia);
std::string texto(Rgb c);

}  // namespace fixtures
