#pragma once
// One slice of the batch screen: up to four files marked with one preset into one output folder, processed in
// parallel on every core, and optionally registered in a session.
#include "comum/http_json.hpp"
#include "fotos/operacoes_fotos.hpp"
#include "imagem/imagem.hpp"
#include "processamento/pedido_processamento.hpp"

namespace estudix::processamento {

// Answers every file of the slice, in the order sent, in `processadas` ({arquivo_original, arquivo_tratado})
// or `erros` ({arquivo, erro}). Faults of the whole call are http::ErroHttp: an output folder that cannot be
// created or written (422), an unknown session (404), a price for a session that does not sell photo by
// photo (422).
//
// With a session, each processed photo joins it as its original, with a 1,600 px proof and a thumbnail made
// from the marked output (so they carry the mark) in the account's folder; a file already in the session is
// not added twice: processing it again replaces its marked proof and thumbnail. A price sets the session's
// price per photo (the one price the gallery sells each photo at); when that changed the price, the answer
// says so in `preco_ensaio` ({anterior, atual}, reais; `anterior` null when there was none).
// `removerLocalizacao` (default) keeps GPS out of the outputs.
http::Json processarFatia(const fotos::Local& local, const PedidoProcessamento& pedido, const imagem::Marca& marca);

}  // namespace estudix::processamento
