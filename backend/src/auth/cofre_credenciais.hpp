#pragma once
// Where the platform token of each account is kept: the desktop's secret store (libsecret) when a session
// bus offers one, else a file in the account's folder readable by the user only. Never in a database
// table, which the page could reach through an endpoint some day.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "comum/registro.hpp"

namespace estudix::backend {

class CofreCredenciais {
 public:
  CofreCredenciais(std::filesystem::path pastaDados, Registro& registro);

  void guardar(std::int64_t contaId, const std::filesystem::path& pastaConta, const std::string& segredo);
  std::optional<std::string> ler(std::int64_t contaId, const std::filesystem::path& pastaConta);

 private:
  bool guardarNoChaveiro(std::int64_t contaId, const std::string& segredo);
  std::optional<std::string> lerDoChaveiro(std::int64_t contaId);

  std::string pastaDados_;  // tells apart the accounts of two data folders in one keyring
  Registro& registro_;
  std::atomic<bool> chaveiroDisponivel_;
};

}  // namespace estudix::backend
