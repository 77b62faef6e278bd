/*
 * Runs queued tasks on detached threads that share one mutex, queue, and live and idle counts.
 * Workers leave after idling ocioso_ while above minimo_, and the destructor sets encerrando_ and
 * waits for the live count to reach zero.
 */
#include "ponte/reservatorio_tarefas.h"

namespace estudix::ponte {

ReservatorioDeTarefas::ReservatorioDeTarefas(std::size_t minimo, std::size_t maximo,
                                             std::chrono::milliseconds ocioso)
    : minimo_(minimo), maximo_(maximo < 1 ? 1 : maximo), ocioso_(ocioso) {}

ReservatorioDeTarefas::~ReservatorioDeTarefas() {
  std::unique_lock trava(trava_);
  encerrando_ = true;
  tem_tarefa_.notify_all();
  terminou_.wait(trava, [this] { return vivos_ == 0; });
}

void ReservatorioDeTarefas::enviar(std::function<void()> tarefa) {
  std::lock_guard trava(trava_);
  fila_.push_back(std::move(tarefa));
  // Example: one idle worker and two queued tasks gives 1 < 2, so a thread starts unless maximo_
  // are already alive.
  if (livres_ >= fila_.size() || vivos_ >= maximo_) {
    tem_tarefa_.notify_one();
    return;
  }
  ++vivos_;
  // Detached: the destructor waits on the live count instead of joining, so leaving workers clean up alone.
  std::thread([this] { trabalhar(); }).detach();
}

std::size_t ReservatorioDeTarefas::trabalhadores() const {
  std::lock_guard trava(trava_);
  return vivos_;
}

void ReservatorioDeTarefas::trabalhar() {
  std::unique_lock trava(trava_);
  for (;;) {
    ++livres_;
    const bool chegou = tem_tarefa_.wait_for(trava, ocioso_, [this] { return !fila_.empty() || encerrando_; });
    --livres_;
    // The queue is checked before encerrando_, so a shutting-down worker still drains what is
    // queued.
    if (!fila_.empty()) {
      auto tarefa = std::move(fila_.front());
      fila_.pop_front();
      trava.unlock();
      tarefa();
      trava.lock();
      continue;
    }
    if (encerrando_ || (!chegou && vivos_ > minimo_)) break;
  }
  if (--vivos_ == 0) terminou_.notify_all();
}

}  // namespace estudix::ponte
