#pragma once
// Storage of the price table in the studio database; each function runs in the caller's transaction.
#include <cstdint>
#include <optional>
#include <vector>

#include "comum/banco.hpp"
#include "pacotes/pacote.hpp"

namespace estudix::pacotes {

// In creation order, the order the settings screen shows them.
std::vector<Pacote> listarPacotes(banco::Conexao& conexao, bool incluirInativos);
std::optional<Pacote> obterPacote(banco::Conexao& conexao, std::int64_t id);
std::int64_t inserirPacote(banco::Conexao& conexao, Pacote& pacote);
void atualizarPacote(banco::Conexao& conexao, const Pacote& pacote);
void excluirPacote(banco::Conexao& conexao, std::int64_t id);

}  // namespace estudix::pacotes
