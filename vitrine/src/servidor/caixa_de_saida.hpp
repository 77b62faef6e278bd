#pragma once
// Messages the platform would e-mail: a password-reset link, a buyer's delivery link. There is no mail server
// yet, so each message is a file of its own in the data folder's `caixa-de-saida`, readable by its owner only,
// for whoever runs the platform to pass on. The log says that a message was left there and for whom, never
// its link: a log is copied and read far more widely than a folder of secrets.

#include <filesystem>
#include <string>
#include <string_view>

#include "comum/registro.hpp"

namespace estudix::vitrine {

class CaixaDeSaida {
 public:
  // Creates the folder (owner-only) when missing.
  explicit CaixaDeSaida(std::filesystem::path pasta);

  // Leaves one message; answers the file's name (unique across processes sharing the folder). Throws
  // std::runtime_error when it cannot be written.
  std::string guardar(std::string_view para, std::string_view assunto, std::string_view texto) const;

  // Leaves one message and logs `descricao` with the file's name; a message that cannot be written is logged
  // as an error (without its text) and does not fail the request that sent it.
  void deixar(Registro& registro, std::string_view descricao, std::string_view para, std::string_view assunto,
              std::string_view texto) const;

  const std::filesystem::path& pasta() const { return pasta_; }

 private:
  std::filesystem::path pasta_;
};

}  // namespace estudix::vitrine
