/*
 * Flushes stdio buffers, then fsyncs; true only if both succeed.
 */
#include "comum/sistema/gravacao_no_disco.hpp"

#include <unistd.h>

namespace estudix::sistema {

bool levarAoDisco(std::FILE* arquivo) { return std::fflush(arquivo) == 0 && ::fsync(fileno(arquivo)) == 0; }

}  // namespace estudix::sistema
