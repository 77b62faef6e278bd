#pragma once
// Operations on one session's photos (import, watermark, removal, registration by a batch) run one at a
// time per session, so a removal never races an import into leaving rows without files or files without
// rows. Different sessions, and every other screen, go on in parallel.
#include <cstdint>
#include <mutex>

namespace estudix::fotos {

std::unique_lock<std::mutex> travarEnsaio(std::int64_t contaId, std::int64_t ensaioId);

}  // namespace estudix::fotos
