#pragma once
// A watermark preset: a line of text or a logo, with its size, opacity, position and margin. Sizes and
// margins are pixels of a photo 1,600 px wide; the engine scales them with the photo it marks.
#include <cstdint>
#include <optional>
#include <string>

namespace estudix::presets {

struct Preset {
  std::int64_t id = 0;
  std::string nome;
  std::string tipo = "texto";  // "texto" or "imagem"
  // Text presets only.
  std::optional<std::string> texto;
  std::optional<std::int64_t> tamanho;
  std::optional<std::string> cor;
  // Logo presets only: the copy kept in the account's data folder.
  std::optional<std::string> imagemPath;
  std::optional<double> escala;
  double opacidade = 0.5;
  std::string posicao = "inferior-direita";
  std::int64_t margem = 24;
  std::string criadoEm;

  bool ehTexto() const { return tipo == "texto"; }
};

}  // namespace estudix::presets
