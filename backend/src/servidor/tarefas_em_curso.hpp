#pragma once
// The long jobs this process is running, by (account, record). A job's state saved as running while its key is
// not here was cut by the program's closing; starting takes the key once, so a second click never runs it twice.
#include <cstdint>
#include <mutex>
#include <set>
#include <utility>

namespace estudix::backend {

class TarefasEmCurso {
 public:
  bool rodando(std::int64_t contaId, std::int64_t id) const {
    std::lock_guard trava(mutex_);
    return chaves_.contains({contaId, id});
  }
  // False when that job already runs.
  bool comecar(std::int64_t contaId, std::int64_t id) {
    std::lock_guard trava(mutex_);
    return chaves_.insert({contaId, id}).second;
  }
  void terminar(std::int64_t contaId, std::int64_t id) {
    std::lock_guard trava(mutex_);
    chaves_.erase({contaId, id});
  }

 private:
  mutable std::mutex mutex_;
  std::set<std::pair<std::int64_t, std::int64_t>> chaves_;
};

}  // namespace estudix::backend
