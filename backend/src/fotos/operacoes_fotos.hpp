#pragma once
// The long operations on a session's photos. Image work runs outside any database transaction (one holds
// the database for every other screen); files are written first and the rows committed after, and the files
// of rows that went are deleted after the commit. Each operation holds the session's lock throughout.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "comum/banco.hpp"
#include "comum/http_json.hpp"
#include "imagem/imagem.hpp"

namespace estudix::fotos {

struct Local {
  std::int64_t contaId;
  banco::Banco& banco;
  std::filesystem::path pastaConta;
};

// `pasta` (with its subfolders; only DCIM on a card's root) or `arquivos`, all absolute paths. Answers
// `importadas` (list of {id, arquivo}), `ignoradas` (paths already in the session) and `erros` ({arquivo,
// erro}); for a folder also `encontradas` (photos found), `pastas` (the subfolders they were in, relative to
// the folder, "." for itself) and `nao_fotos` (other files skipped).
http::Json importar(const Local& local, std::int64_t ensaioId, const std::optional<std::string>& pasta,
                    const std::vector<std::string>& arquivos);

// Draws `marca` on the proofs of the chosen photos (all when `ids` is empty). Answers `processadas` (ids) and
// `erros` ({foto_id, arquivo, erro}).
http::Json marcar(const Local& local, std::int64_t ensaioId, const imagem::Marca& marca, std::int64_t presetId,
                  const std::optional<std::vector<std::int64_t>>& ids);

// Removes the chosen photos (all when `ids` is empty) from the session; their originals stay. A session left
// without photos goes back to `rascunho`. Returns how many.
std::int64_t remover(const Local& local, std::int64_t ensaioId, const std::optional<std::vector<std::int64_t>>& ids);

// Copies the chosen photos' originals into `destino` (a RAW developed into a JPEG). Answers `exportadas` and
// `ja_existiam` (lists of {foto_id, arquivo}) and `erros` ({foto_id, arquivo, erro}).
http::Json exportar(const Local& local, std::int64_t ensaioId, const std::filesystem::path& destino,
                    const std::vector<std::int64_t>& ids);

}  // namespace estudix::fotos
