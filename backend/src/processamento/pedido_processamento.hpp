#pragma once
// The bodies of the batch screen's two calls, read and checked before any file is touched. Every path must be
// absolute: the backend's working folder means nothing to the user, so a relative path is never resolved
// against it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "comum/http_json.hpp"

namespace estudix::processamento {

// The most files one call of /fotos/processar takes: the screen sends slices of four, so that a stop takes
// effect after one slice and the progress bar moves even with RAW files.
inline constexpr std::size_t kArquivosPorFatia = 4;

struct PedidoListagem {
  std::optional<std::filesystem::path> pasta;  // a folder…
  bool subpastas = false;
  std::vector<std::filesystem::path> arquivos;  // …or chosen files
};

struct PedidoProcessamento {
  std::vector<std::string> arquivos;  // as sent: the answer names each file the way the screen knows it
  std::filesystem::path pastaSaida;
  std::int64_t presetId = 0;
  std::optional<std::int64_t> ensaioId;
  std::optional<std::int64_t> precoCentavos;
  bool removerLocalizacao = true;  // "Remover localização": the outputs carry no GPS
};

// 422 for a body that is neither a folder nor a list of files, or a relative path.
PedidoListagem lerPedidoListagem(const http::Json& corpo);
// 422 for no files or more than four, a missing preset, a relative or blank output folder, a bad price or a
// price without a session. A relative input file is not refused here: it is that file's error.
PedidoProcessamento lerPedidoProcessamento(const http::Json& corpo);

}  // namespace estudix::processamento
