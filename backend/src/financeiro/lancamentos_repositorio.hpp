#pragma once
// Storage of the entries in the studio database; each function runs in the caller's transaction (or read).
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "comum/banco.hpp"
#include "financeiro/lancamento.hpp"

namespace estudix::financeiro {

// The entries of a period [inicio, fim) (ISO dates): those due in it and those paid in it (what makes its cash),
// by due date, with their category's and client's names.
std::vector<Lancamento> lancamentosDoPeriodo(banco::Conexao& conexao, std::string_view inicio, std::string_view fim);
// The same entries handed to `cadaUm` one at a time as they are read, for a reply written as it goes.
void percorrerLancamentosDoPeriodo(banco::Conexao& conexao, std::string_view inicio, std::string_view fim,
                                   const std::function<void(Lancamento&&)>& cadaUm);
std::optional<Lancamento> obterLancamento(banco::Conexao& conexao, std::int64_t id);
std::optional<Lancamento> lancamentoDoPedido(banco::Conexao& conexao, std::string_view pedidoPlataforma);
// The pending remainder left by a partial payment of `id`, if any (whatever its state).
std::optional<Lancamento> restanteDe(banco::Conexao& conexao, std::int64_t id);
bool contratoTemLancamentos(banco::Conexao& conexao, std::int64_t contratoId);

// Stores a new entry (stamping `criadoEm`) and returns its id, also set on `lancamento`.
std::int64_t inserirLancamento(banco::Conexao& conexao, Lancamento& lancamento);
// Writes every stored field of the entry back (not `tipo`, which never changes).
void gravarLancamento(banco::Conexao& conexao, const Lancamento& lancamento);
void excluirLancamento(banco::Conexao& conexao, std::int64_t id);
// Ends the link of a remainder to the entry it was left by (the remainder then stands on its own).
void desligarRestante(banco::Conexao& conexao, std::int64_t id);

// "atrasado": a pending entry past its due date, as of `hoje`.
std::string statusEfetivo(const Lancamento& lancamento, std::string_view hoje);

}  // namespace estudix::financeiro
