#include "aplicacao/escalonamento.h"

#include <sys/capability.h>
#include <sys/resource.h>

namespace estudix::aplicacao {

void dispensar_tempo_real() {
  // Without CAP_SYS_NICE this limit is what decides; an ordinary account already has it at 0.
  const rlimit nenhuma{0, 0};
  setrlimit(RLIMIT_RTPRIO, &nenhuma);

  if (!CAP_IS_SUPPORTED(CAP_SYS_NICE)) return;
  // Out of the bounding set first (allowed only to a privileged process; otherwise there is nothing to drop),
  // so a child that runs a program as root cannot get it back; then out of this process's own sets.
  cap_drop_bound(CAP_SYS_NICE);
  cap_t capacidades = cap_get_proc();
  if (capacidades == nullptr) return;
  const cap_value_t nice[] = {CAP_SYS_NICE};
  cap_set_flag(capacidades, CAP_EFFECTIVE, 1, nice, CAP_CLEAR);
  cap_set_flag(capacidades, CAP_PERMITTED, 1, nice, CAP_CLEAR);
  cap_set_flag(capacidades, CAP_INHERITABLE, 1, nice, CAP_CLEAR);
  cap_set_proc(capacidades);
  cap_free(capacidades);
}

}  // namespace estudix::aplicacao
