#pragma once
// Storage of contracts and templates in the studio database; each function runs in the caller's transaction.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "comum/banco.hpp"
#include "contratos/contrato.hpp"

namespace estudix::contratos {

// Newest first; `corpo` is left empty (lists never carry the texts).
void percorrerContratos(banco::Conexao& conexao, const std::function<void(const Contrato&)>& visitar);
std::optional<Contrato> obterContrato(banco::Conexao& conexao, std::int64_t id);
// Gives the contract a new number and stores it; fills id, numero and criado_em.
void inserirContrato(banco::Conexao& conexao, Contrato& contrato);
void gravarContrato(banco::Conexao& conexao, const Contrato& contrato);
void excluirContrato(banco::Conexao& conexao, std::int64_t id);

// Templates in creation order.
std::vector<Modelo> listarModelos(banco::Conexao& conexao);
std::int64_t contarModelos(banco::Conexao& conexao);
std::optional<Modelo> obterModelo(banco::Conexao& conexao, std::int64_t id);
// The default template, else the oldest; none only when there is no template at all.
std::optional<Modelo> modeloPadrao(banco::Conexao& conexao);
void inserirModelo(banco::Conexao& conexao, Modelo& modelo);
// Stores the template; when it is the default, the others stop being one.
void gravarModelo(banco::Conexao& conexao, const Modelo& modelo);
// Deletes a template; when it was the default, the oldest remaining one takes its place.
void excluirModelo(banco::Conexao& conexao, std::int64_t id);

}  // namespace estudix::contratos
