#pragma once
// What the client sees of a quote or a contract, as the JSON the platform renders; its SHA-256 (over the same
// canonical text the platform hashes) is the document's fingerprint on both sides.
#include <cstdint>
#include <optional>
#include <string>

#include "comum/banco.hpp"
#include "comum/http_json.hpp"

namespace estudix::documentos_online {

struct DocumentoParaCliente {
  http::Json conteudo;
  std::string sha256;
  std::optional<std::string> cpfCliente;
  std::optional<std::string> validoAte;
};

// 404 for an unknown document; 409 unless it is sent (the state in which its text is frozen); 422 for a quote
// to a lead (the acceptance needs a registered client).
DocumentoParaCliente documentoParaCliente(banco::Conexao& conexao, const std::string& tipo, std::int64_t id);

std::string sha256DoConteudo(const http::Json& conteudo);
std::string primeiroNome(const std::string& nome);

}  // namespace estudix::documentos_online
