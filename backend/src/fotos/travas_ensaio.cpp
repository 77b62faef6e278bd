#include "fotos/travas_ensaio.hpp"

#include <map>
#include <memory>
#include <utility>

namespace estudix::fotos {

std::unique_lock<std::mutex> travarEnsaio(std::int64_t contaId, std::int64_t ensaioId) {
  static std::mutex guardaMapa;
  // Entries are never removed: one mutex per session touched since start is a few bytes each.
  static std::map<std::pair<std::int64_t, std::int64_t>, std::unique_ptr<std::mutex>> travas;
  std::mutex* trava = nullptr;
  {
    std::lock_guard guarda(guardaMapa);
    auto& item = travas[{contaId, ensaioId}];
    if (!item) item = std::make_unique<std::mutex>();
    trava = item.get();
  }
  return std::unique_lock(*trava);
}

}  // namespace estudix::fotos
