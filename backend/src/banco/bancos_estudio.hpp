#pragma once
// One studio database per platform account, so two photographers sharing a computer never see each
// other's data. Databases are opened (and migrated) on first use and then kept open.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "comum/banco.hpp"

namespace estudix::backend {

class BancosEstudio {
 public:
  explicit BancosEstudio(std::filesystem::path pastaContas);

  banco::Banco& daConta(std::int64_t contaId);
  // The account's own folder (database, and later its photos' previews); created private on demand.
  std::filesystem::path pastaDaConta(std::int64_t contaId) const;

 private:
  std::filesystem::path pastaContas_;
  std::mutex mutex_;
  std::map<std::int64_t, std::unique_ptr<banco::Banco>> abertos_;
};

}  // namespace estudix::backend
