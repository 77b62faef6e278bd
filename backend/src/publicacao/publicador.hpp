#pragma once
// Publishing a session's gallery: the checks made at once, then the work on a thread of its own —
// preparing the files (the marked proofs, or the unmarked ones for a delivery, and the full photos as the
// export makes them), sending the manifest, uploading what the platform lacks, and confirming the version.
// The state is written at every step, so the page can poll it and a restart reports an unfinished one.
#include <cstdint>
#include <filesystem>
#include <string>

#include "comum/banco.hpp"
#include "plataforma/http_plataforma.hpp"
#include "publicacao/computador.hpp"
#include "publicacao/estado_publicacao.hpp"

namespace estudix::publicacao {

struct PedidoPublicacao {
  std::int64_t contaId = 0;
  banco::Banco& banco;
  std::filesystem::path pastaConta;
  std::string tokenPlataforma;
  const backend::HttpPlataforma& plataforma;
  Computador computador;
  std::int64_t ensaioId = 0;
  std::string categoriaWeb;
};

// 409 when the session cannot be published as it is (no photo, unmarked photos for a sale, one already
// running); otherwise records `preparando` and starts the thread. Returns the state just recorded.
EstadoPublicacao iniciarPublicacao(const PedidoPublicacao& pedido);

// Where a publication keeps the delivery copies it makes (formats a browser cannot show), removed when it
// ends; nothing else of the session is kept there.
std::filesystem::path pastaPublicacao(const std::filesystem::path& pastaConta, std::int64_t ensaioId);

// Removes the publication folders no running publication uses: left by an interrupted one, by a deleted
// session, or by versions of this program that kept a copy of every original there.
void varrerCopiasDeEntrega(std::int64_t contaId, const std::filesystem::path& pastaConta);

// Whether this process is running the session's publication right now.
bool publicacaoEmCurso(std::int64_t contaId, std::int64_t ensaioId);

// The stored state, with a running phase that no thread of this process runs turned into `erro`
// (the program stopped in the middle).
EstadoPublicacao estadoAtual(banco::Banco& banco, std::int64_t contaId, std::int64_t ensaioId);

// The platform's complaint in a reply, or a plain text for a reply without one.
std::string motivoDaPlataforma(const backend::RespostaPlataforma& resposta);

}  // namespace estudix::publicacao
