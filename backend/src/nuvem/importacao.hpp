#pragma once
// Bringing a session published from another computer of the account: the gallery's manifest is read at once
// (so another account's gallery or a platform that is away answers right there), then a thread of its own
// downloads every file with resume and checks its SHA-256, makes the previews, and only when everything is
// verified creates the session, its photos and its publication in one transaction. The state is written at
// every step, so the page can poll it and a restart reports an unfinished import.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "comum/banco.hpp"
#include "comum/http_json.hpp"
#include "plataforma/http_plataforma.hpp"

namespace estudix::nuvem {

struct EstadoImportacao {
  std::string fase;  // baixando, miniaturas, concluida, erro
  std::int64_t feitos = 0;
  std::int64_t total = 0;
  std::optional<std::string> erro;
  std::optional<std::int64_t> ensaioId;  // the local session, once created
};

struct PedidoImportacao {
  std::int64_t contaId = 0;
  banco::Banco& banco;
  std::filesystem::path pastaConta;
  std::string tokenPlataforma;
  const backend::HttpPlataforma& plataforma;
  std::int64_t galeriaId = 0;
};

// Starts (or resumes) the import of a gallery; an import already running answers its state. 404 for a
// gallery the account does not have, 409 when the session is already here or the platform refuses.
EstadoImportacao iniciarImportacao(const PedidoImportacao& pedido);

// The stored state (none when never started), with a running phase that no thread of this process runs
// turned into `erro` (the program stopped in the middle).
std::optional<EstadoImportacao> estadoImportacao(banco::Banco& banco, std::int64_t contaId, std::int64_t galeriaId);
// The same for several galleries in one transaction, by gallery id; galleries never imported are left out.
std::map<std::int64_t, EstadoImportacao> estadosImportacao(banco::Banco& banco, std::int64_t contaId,
                                                           const std::vector<std::int64_t>& galeriaIds);

http::Json estadoJson(const std::optional<EstadoImportacao>& estado);

// For the photos brought from the gallery: local photo id → the id the gallery (and its orders) know it by.
std::map<std::int64_t, std::int64_t> idsNaGaleria(banco::Conexao& conexao, std::int64_t galeriaId);

}  // namespace estudix::nuvem
