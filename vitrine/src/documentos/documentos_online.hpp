#pragma once
// Quotes and contracts a studio publishes for its client to accept or sign from a link, and the answers.
//
// Promises:
// - The link is 256 random bits; only its hash is stored, so a copy of the database opens no document.
// - A document is answered once: the answer's UNIQUE key on the document is the guard, so two phones at once
//   (or two processes) cannot both answer; a withdrawn, expired or answered document refuses answers.
// - The answer feed is ordered by a per-account position taken in the answer's own transaction, as the
//   order feed is, so the desktop reads it by cursor and misses nothing.

#include <cstdint>
#include <optional>
#include <string>

#include "banco/banco.hpp"
#include "comum/http_json.hpp"

namespace estudix::vitrine {

struct NovoDocumento {
  std::string tipo;  // "orcamento" or "contrato"
  std::int64_t documentoId = 0;
  http::Json conteudo;
  std::string sha256;
  std::optional<std::string> cpfCliente;  // digits
  std::optional<std::int64_t> validoAte;  // Unix seconds; none for no end
};

struct RespostaDocumento {
  std::int64_t id = 0;
  std::int64_t seq = 0;
  std::optional<std::int64_t> opcaoId;
  std::optional<std::string> nome, cpf;
  std::string sha256;
  std::int64_t respondidoEm = 0;
  std::string endereco, navegador;
};

struct DocumentoOnline {
  std::int64_t id = 0;
  std::int64_t contaId = 0;
  std::string tipo;
  std::int64_t documentoId = 0;
  http::Json conteudo;
  std::string sha256;
  std::optional<std::string> cpfCliente;
  std::optional<std::int64_t> validoAte;
  std::string status;  // "aberto", "respondido", "retirado"
  std::optional<RespostaDocumento> resposta;
};

enum class ResultadoResposta { Aceita, JaRespondido, Retirado, Vencido, DocumentoMudou };

// SHA-256 (hex) of the document's canonical JSON text (keys sorted, no spaces): what both sides keep.
std::string hashDoConteudo(const http::Json& conteudo);
// "2026-12-13T15:04:05Z" and "13/12/2026 12:04:05" (São Paulo, UTC−3 all year since 2019).
std::string momentoUtc(std::int64_t segundos);
std::string momentoSaoPaulo(std::int64_t segundos);

class DocumentosOnline {
 public:
  explicit DocumentosOnline(banco::Banco& banco) : banco_(banco) {}

  // Publishes the document (withdrawing the account's earlier open link of the same document) and returns
  // the record with the link's token, which is never stored.
  http::Json publicar(std::int64_t contaId, const NovoDocumento& novo, std::int64_t agora, const std::string& urlPublica);
  // The account's record (404 for another account's id).
  http::Json registro(std::int64_t contaId, std::int64_t id);
  // Withdraws an open link; an answered one stays answered (409). 404 for another account's id.
  http::Json retirar(std::int64_t contaId, std::int64_t id, std::int64_t agora);
  std::optional<DocumentoOnline> doLink(const std::string& token);
  ResultadoResposta responder(std::int64_t id, const std::string& sha256Visto, const RespostaDocumento& resposta,
                              std::int64_t agora);
  http::Json feed(std::int64_t contaId, std::int64_t desde, int limite);

 private:
  banco::Banco& banco_;
};

http::Json respostaJson(const DocumentoOnline& documento, const RespostaDocumento& resposta);

}  // namespace estudix::vitrine
