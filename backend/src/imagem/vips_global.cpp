/*
 * Starts libvips once for the process and turns libvips read errors into the engine's failure
 * reasons by scanning the error text.
 */
#include "vips_global.hpp"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "motivos.hpp"

namespace estudix::imagem {

void iniciarVips() {
  static std::once_flag iniciado;
  // If VIPS_INIT fails, the exception leaves std::call_once without marking the flag as done, so
  // the next call tries again.
  std::call_once(iniciado, [] {
    if (VIPS_INIT("estudix")) throw ErroImagem(Falha::corrompido, "Não foi possível iniciar o motor de imagem");
    vips_concurrency_set(1);
    vips_cache_set_max(0);
    vips_cache_set_max_mem(0);
  });
}

ErroImagem erroDeLeituraVips(const vips::VError& erro) {
  std::string texto = erro.what();
  // The text is lowercased first so the matches ignore case; for example, "Premature end of file"
  // contains "premature" and becomes Falha::truncado.
  std::transform(texto.begin(), texto.end(), texto.begin(), [](unsigned char c) { return std::tolower(c); });
  const bool truncado = texto.find("truncat") != std::string::npos || texto.find("premature") != std::string::npos ||
                        texto.find("end of") != std::string::npos || texto.find("eof") != std::string::npos;
  return erroPadrao(truncado ? Falha::truncado : Falha::corrompido);
}

}  // namespace estudix::imagem
