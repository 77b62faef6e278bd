#pragma once
// Registering photos whose previews are already made (by the import here, or by the batch processor) in a
// session. Callers hold the session's lock (fotos/travas_ensaio.hpp) from making the files to the commit.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "comum/banco.hpp"

namespace estudix::fotos {

struct FotoProcessada {
  std::string arquivoOriginal;  // absolute path of the user's file; compared in canonical form
  std::string prova;            // the proof, 1600 px wide
  std::string miniatura;        // the 480 px thumbnail
  int largura = 0;              // the original's size as shown (orientation applied)
  int altura = 0;
  // The batch processor registers proofs that already carry the preset's mark.
  bool comMarca = false;
  std::optional<std::int64_t> presetId;
  std::optional<std::int64_t> precoCentavos;
};

struct ResultadoRegistro {
  std::vector<std::int64_t> registradas;  // new photo ids, in the order given
  std::vector<std::string> ignoradas;     // originals already in the session (canonical paths)
  std::vector<std::int64_t> substituidas;  // photos already there whose marked previews were replaced
  std::vector<std::string> previasAntigas;  // the replaced previews: delete them after the commit
};

// Inside the CALLER's transaction: inserts the photos whose original is not in the session yet (the same
// original twice is registered once). A marked photo (the batch processor's) whose original is already there
// replaces that photo's marked proof and thumbnail instead: processing it again is meant to show. Moves a `rascunho` session to `fotos_importadas` (or `em_edicao` when
// the photos carry a mark) and stamps the session's last change. 404 http::ErroHttp when the session is gone.
ResultadoRegistro registrarFotos(banco::Conexao& conexao, std::int64_t ensaioId, std::span<const FotoProcessada> fotos);

// The form an original is compared in: absolute, symbolic links and "." / ".." resolved when it exists.
std::string caminhoCanonico(const std::string& caminho);

}  // namespace estudix::fotos
