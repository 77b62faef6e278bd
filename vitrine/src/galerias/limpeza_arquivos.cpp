/*
 * Runs the unused-file sweep. Each batch asks Galerias which queued files lost their last owner
 * and deletes their bytes under the storage lock. A thread runs the sweep when its timer expires,
 * when avisar is called, or when a stop is requested.
 */
#include "galerias/limpeza_arquivos.hpp"

#include <string>

namespace estudix::vitrine {

std::size_t LimpezaArquivos::limpar(std::size_t lote) {
  std::size_t removidos = 0;
  for (;;) {
    // Held through the batch and its deletions, so an upload cannot register a file between the
    // check and the removal.
    auto trava = armazenamento_.travar();
    auto conferidos = galerias_.conferirArquivos(lote);
    for (const auto& sha256 : conferidos.semDono) armazenamento_.remover(sha256);
    removidos += conferidos.semDono.size();
    // A batch shorter than lote means the queue is empty.
    if (conferidos.conferidos < lote) break;
  }
  if (removidos > 0) registro_.info(std::to_string(removidos) + " arquivos sem uso removidos");
  return removidos;
}

void LimpezaArquivos::avisar() {
  {
    std::lock_guard guarda(trava_);
    avisado_ = true;
  }
  acordar_.notify_one();
}

std::jthread LimpezaArquivos::iniciar(std::chrono::seconds intervalo) {
  return std::jthread([this, intervalo](std::stop_token parar) {
    for (;;) {
      {
        std::unique_lock guarda(trava_);
        acordar_.wait_for(guarda, parar, intervalo, [this] { return avisado_; });
        avisado_ = false;
      }
      if (parar.stop_requested()) return;
      try {
        limpar();
      } catch (const std::exception& falha) {
        // The queue stays as it was; the next pass takes it again.
        registro_.aviso(std::string("limpeza de arquivos sem uso falhou: ") + falha.what());
      }
    }
  });
}

}  // namespace estudix::vitrine
