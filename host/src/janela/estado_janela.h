#pragma once
// The window's size, place and maximised state as the person left them, kept in a small file of the host's
// own, and fitted again to the monitor it reopens on.

#include <filesystem>
#include <optional>

namespace estudix::janela {

struct Retangulo {
  int x = 0;
  int y = 0;
  int largura = 0;
  int altura = 0;
};

struct EstadoDaJanela {
  Retangulo retangulo;       // the size and place when not maximised
  bool maximizada = false;
};

// Nothing (and a line on stderr when the file exists but cannot be used) when the file is missing,
// unreadable, or holds sizes that are not positive.
std::optional<EstadoDaJanela> ler_estado(const std::filesystem::path& arquivo);

// Written whole or not at all (a temporary file renamed over the old one); false when it could not be.
bool gravar_estado(const std::filesystem::path& arquivo, const EstadoDaJanela& estado);

// The saved rectangle fitted to `area` (the work area of the monitor it reopens on): no smaller than the
// minimum, no larger than the area (unless the minimum itself is larger), and placed wholly inside it.
Retangulo ajustar_a_area(const Retangulo& salvo, const Retangulo& area, int largura_minima, int altura_minima);

}  // namespace estudix::janela
