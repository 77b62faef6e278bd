/*
 * Tests that ReservatorioDeTarefas grows to run many blocking tasks at the same time and later
 * shrinks its idle workers. The first test deadlocks unless all hundred tasks run at once. The
 * second submits short tasks and then polls until the pool is back to one worker.
 */
#include "ponte/reservatorio_tarefas.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

using estudix::ponte::ReservatorioDeTarefas;

namespace {

// Every task waits until all have started: only a pool that runs them all at once can finish.
TEST(ReservatorioDeTarefas, RunsAHundredBlockingTasksAtOnce) {
  constexpr int kTarefas = 100;
  std::mutex trava;
  std::condition_variable todas;
  int iniciadas = 0;
  int terminadas = 0;
  {
    ReservatorioDeTarefas reservatorio;
    for (int i = 0; i < kTarefas; ++i) {
      reservatorio.enviar([&] {
        std::unique_lock guarda(trava);
        ++iniciadas;
        todas.notify_all();
        // The predicate wait is bounded at 20 s, so a pool that runs too few tasks at once ends
        // the test as a failure rather than hanging. Only tasks that saw all hundred start are
        // counted.
        if (todas.wait_for(guarda, std::chrono::seconds(20), [&] { return iniciadas == kTarefas; })) ++terminadas;
      });
    }
  }  // the destructor waits for every task
  EXPECT_EQ(terminadas, kTarefas);
}

TEST(ReservatorioDeTarefas, IdleWorkersAboveTheFloorLeave) {
  // The test expects the pool to drop back to a single worker once eight 20 ms tasks are done and
  // the workers have been idle longer than 50 ms.
  ReservatorioDeTarefas reservatorio(1, 64, std::chrono::milliseconds(50));
  std::atomic<int> feitas{0};
  for (int i = 0; i < 8; ++i) {
    reservatorio.enviar([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ++feitas;
    });
  }
  // Polls in 10 ms steps for at most about 2 s, until all tasks are done and the extra workers
  // have left.
  for (int i = 0; i < 200 && (feitas < 8 || reservatorio.trabalhadores() > 1); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(feitas, 8);
  EXPECT_EQ(reservatorio.trabalhadores(), 1u);
}

}  // namespace
