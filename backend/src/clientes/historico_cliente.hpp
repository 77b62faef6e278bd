#pragma once
// A client with records elsewhere (sessions, appointments, quotes, contracts, finance entries) is
// deactivated, never deleted, so that history keeps its client.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "comum/banco.hpp"

namespace estudix::clientes {

struct ReferenciaAoCliente {
  std::string_view tabela;     // a table of ours; never text from a request
  std::string_view coluna;     // its column holding the client's id
  std::string_view descricao;  // plural noun for the refusal message
};

// Each module that keeps records of a client adds its table here. Tables a database does not have
// yet are skipped, so the list may run ahead of the migrations.
inline constexpr std::array<ReferenciaAoCliente, 5> kHistoricoDoCliente{{
    {"ensaios", "cliente_id", "ensaios"},
    {"agendamentos", "cliente_id", "agendamentos"},
    {"orcamentos", "cliente_id", "orçamentos"},
    {"contratos", "cliente_id", "contratos"},
    {"lancamentos", "cliente_id", "lançamentos financeiros"},
}};

// The descriptions of the tables that hold records of the client, in the order above.
std::vector<std::string_view> historicoDoCliente(banco::Conexao& conexao, std::int64_t clienteId);

// The refusal text for deleting a client whose history is `historico` (empty: history of an unnamed kind).
std::string mensagemClienteComHistorico(const std::vector<std::string_view>& historico);

}  // namespace estudix::clientes
