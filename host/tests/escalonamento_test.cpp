// Once the host has given up real time, neither it nor a program it starts can switch a thread to
// round-robin, even when the tests run as root (where the right exists to be given up).
#include "aplicacao/escalonamento.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Runs `corpo` in a child process (so this test process keeps its rights) and returns its exit code.
template <typename Corpo>
int em_processo_filho(Corpo corpo) {
  const pid_t filho = fork();
  if (filho == 0) _exit(corpo());
  int estado = 0;
  waitpid(filho, &estado, 0);
  return WIFEXITED(estado) ? WEXITSTATUS(estado) : 100;
}

int tempo_real_para_si() {
  const sched_param parametro{.sched_priority = 5};
  if (sched_setscheduler(0, SCHED_RR, &parametro) == 0) return 1;
  return errno == EPERM ? 0 : 2;
}

TEST(Escalonamento, SemTempoRealNemParaSiNemParaOsProgramasQueInicia) {
  EXPECT_EQ(em_processo_filho([] {
              estudix::aplicacao::dispensar_tempo_real();
              return tempo_real_para_si();
            }),
            0);
  // A program started afterwards, even one run as root, cannot get the right back.
  EXPECT_NE(em_processo_filho([] {
              estudix::aplicacao::dispensar_tempo_real();
              execl("/usr/bin/chrt", "chrt", "-r", "5", "/bin/true", static_cast<char*>(nullptr));
              return 127;  // chrt missing: nothing was started
            }),
            0);
  // Lowering its own priority stays possible, as background work does.
  EXPECT_EQ(em_processo_filho([] {
              estudix::aplicacao::dispensar_tempo_real();
              return setpriority(PRIO_PROCESS, 0, 5) == 0 ? 0 : 1;
            }),
            0);
}

}  // namespace
