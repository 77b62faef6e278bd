#pragma once
// Storage of quotes in the studio database; each function runs in the caller's transaction.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "comum/banco.hpp"
#include "orcamentos/orcamento.hpp"

namespace estudix::orcamentos {

// The next printed number of a kind of document ("orcamentos", "contratos"); never hands out one twice.
std::int64_t proximoNumero(banco::Conexao& conexao, std::string_view documento);

// Newest first, without options (the list screen never shows them).
void percorrerOrcamentos(banco::Conexao& conexao, const std::function<void(const Orcamento&)>& visitar);
std::optional<Orcamento> obterOrcamento(banco::Conexao& conexao, std::int64_t id);
// Inserts the quote with a new number and its options; fills ids, numero and criado_em.
void inserirOrcamento(banco::Conexao& conexao, Orcamento& orcamento);
// Stores every field of the quote's own row.
void gravarOrcamento(banco::Conexao& conexao, const Orcamento& orcamento);
// Replaces the stored options and lines with the quote's, in their order; fills their new ids.
void substituirOpcoes(banco::Conexao& conexao, Orcamento& orcamento);
void excluirOrcamento(banco::Conexao& conexao, std::int64_t id);

}  // namespace estudix::orcamentos
