#pragma once
// Sends a stored photo file in a reply without reading it whole: the bytes are streamed from disk as the
// connection takes them, and a `Range: bytes=N-` request resumes where an interrupted download stopped.

#include <httplib.h>

#include "armazenamento/armazenamento.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace estudix::vitrine {

// How a browser may keep the file. `revogavel`: a file whose access can be taken back (an original, which a
// refund or a closed gallery must stop at once) is never kept; proofs may be kept a day.
enum class CacheArquivo { reutilizavel, revogavel };

// The stored file `sha256` (of `bytes` bytes and MIME type `tipo`), read from the store as it is sent; its
// ETag is its hash.
void enviarArquivo(httplib::Response& resposta, const Armazenamento& armazenamento, const std::string& sha256,
                   std::int64_t bytes, const std::string& tipo, CacheArquivo cache,
                   const std::optional<std::string>& nomeAnexo = std::nullopt);

// A header value naming a download: the plain ASCII form for old browsers and the UTF-8 form (RFC 6266).
std::string disposicaoAnexo(const std::string& nome);

}  // namespace estudix::vitrine
