#pragma once
// Worker threads for the bridge's requests. The pool grows when every worker is busy, so a call that waits
// on a slow backend (or sleeps between retries) never holds up another call; idle workers above the floor
// leave after a while.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace estudix::ponte {

class ReservatorioDeTarefas {
 public:
  explicit ReservatorioDeTarefas(std::size_t minimo = 2, std::size_t maximo = 512,
                                 std::chrono::milliseconds ocioso = std::chrono::seconds(30));
  ~ReservatorioDeTarefas();  // runs what is queued, then joins every worker
  ReservatorioDeTarefas(const ReservatorioDeTarefas&) = delete;
  ReservatorioDeTarefas& operator=(const ReservatorioDeTarefas&) = delete;

  void enviar(std::function<void()> tarefa);
  std::size_t trabalhadores() const;

 private:
  void trabalhar();

  const std::size_t minimo_;
  const std::size_t maximo_;
  const std::chrono::milliseconds ocioso_;
  mutable std::mutex trava_;
  std::condition_variable tem_tarefa_;
  std::condition_variable terminou_;
  std::deque<std::function<void()>> fila_;
  std::size_t vivos_ = 0;
  std::size_t livres_ = 0;
  bool encerrando_ = false;
};

}  // namespace estudix::ponte
