// Watermark presets drawn at full resolution. The geometry is the settings preview's, which stands for a
// photo 1,600 px wide: on a photo W px wide every length of the preset is multiplied by W / 1600.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "imagem.hpp"

namespace estudix::imagem {

constexpr double kLarguraReferencia = 1600.0;
// The preview draws text at `tamanho` x 1.6 of its scale; the engine draws the same proportion.
constexpr double kFatorFonte = 1.6;

enum class Vertical { superior, meio, inferior };
enum class Horizontal { esquerda, centro, direita };

struct Posicao {
  Vertical vertical = Vertical::inferior;
  Horizontal horizontal = Horizontal::direita;
  // "centro" is the middle both ways; any other value is "<vertical>-<horizontal>", unknown parts centre.
  static Posicao deTexto(const std::string& texto);
};

struct Ponto {
  int x = 0;
  int y = 0;
};

// Top-left corner of a mark of `largura` x `altura` in a photo of `fotoLargura` x `fotoAltura`: `margem` px
// from the anchored edges, centred on the others (the margin does not apply to a centred axis).
Ponto posicionar(Posicao posicao, int margem, int largura, int altura, int fotoLargura, int fotoAltura);

// The mark for one photo size, clipped to the photo: straight-alpha RGBA, the preset's opacity included.
struct Sobreposicao {
  int x = 0;
  int y = 0;
  int largura = 0;
  int altura = 0;
  std::vector<std::uint8_t> rgba;

  // Blends the mark into `n` RGB rows of a `fotoLargura`-wide photo, the first being photo row `y0`.
  void aplicar(std::uint8_t* linhas, int fotoLargura, int y0, int n) const;
};

struct PresetMarca {
  enum class Tipo { texto, imagem } tipo = Tipo::texto;
  std::string texto;
  int tamanho = 36;
  std::uint8_t cor[3] = {255, 255, 255};
  double opacidade = 0.5;
  fs::path imagem_path;
  double escala = 0.2;
  Posicao posicao;
  int margem = 24;

  // Throws ErroImagem preset_invalido with the reason.
  static PresetMarca deJson(const nlohmann::json& preset);
};

class Marca::Desenho {
 public:
  explicit Desenho(PresetMarca preset);  // loads the logo; throws ErroImagem preset_invalido
  ~Desenho();
  const PresetMarca& preset() const { return preset_; }

  // Drawn once per photo size and kept: a batch from one camera draws its mark once.
  std::shared_ptr<const Sobreposicao> para(int fotoLargura, int fotoAltura) const;

 private:
  Sobreposicao desenhar(int fotoLargura, int fotoAltura) const;
  Sobreposicao desenharTexto(int fotoLargura, int fotoAltura) const;
  Sobreposicao desenharLogo(int fotoLargura, int fotoAltura) const;

  PresetMarca preset_;
  struct Logo;
  std::unique_ptr<Logo> logo_;
  mutable std::mutex mutex_;
  mutable std::map<std::pair<int, int>, std::shared_ptr<const Sobreposicao>> cache_;
};

}  // namespace estudix::imagem
