#pragma once
// Erasing a client's personal data on the person's request, keeping what tax and contract law requires.
//
// Promises:
// - One transaction: the client's name becomes "Cliente removido #<id>"; documents, contacts, birth date,
//   notes and addresses are erased; the client leaves the active lists. The personal values are also blotted
//   out of the texts tied to the client (titles, places and notes of appointments, quotes, contracts, entries
//   and sessions; the contracts' generated text and signer), and the online orders bought with the client's
//   e-mail lose their buyer data. Amounts, dates, numbers, statuses and every link between records stay, so
//   lists, totals and the start page read as before.
// - A line of `solicitacoes_privacidade` records the date and what was done, with no personal data.
// - `limparVestigios`, called after the commit, leaves no erased text in the database's free pages nor in its
//   write-ahead log.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "comum/banco.hpp"

namespace estudix::privacidade {

struct ClienteParaExcluir {
  std::int64_t id = 0;
  std::optional<std::string> email;
  std::vector<std::int64_t> ensaios;
  // Platform numbers of the online orders stored here with the client's e-mail (numbers are not personal).
  std::vector<std::string> pedidosOnline;
};

// Null when the client does not exist.
std::optional<ClienteParaExcluir> clienteParaExcluir(banco::Conexao& conexao, std::int64_t clienteId);

struct ResultadoExclusao {
  std::string nome;  // the anonymised name
  int textosAlterados = 0;
  int pedidosAnonimizados = 0;
};

// `agora` is the local ISO moment; `resumo` is what the request record says was done.
ResultadoExclusao excluirDadosPessoais(banco::Conexao& conexao, std::int64_t clienteId, const std::string& agora,
                                       const std::string& resumo);

// Outside any transaction: rewrites the database without its free pages and empties the write-ahead log.
void limparVestigios(banco::Banco& banco);

// The name an erased client keeps.
std::string nomeAnonimo(std::int64_t clienteId);

}  // namespace estudix::privacidade
