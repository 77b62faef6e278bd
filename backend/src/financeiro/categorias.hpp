#pragma once
// Finance categories: one list for money to receive, one for money to pay. Those the automatic bookings use
// are found by their fixed key, whatever the photographer has renamed them to or whether they are active.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comum/banco.hpp"

namespace estudix::financeiro {

struct Categoria {
  std::int64_t id = 0;
  std::string tipo;  // "receber" or "pagar"
  std::string nome;
  bool ativo = true;
};

// Keys of the categories the system books into.
inline constexpr std::string_view kCategoriaSinal = "sinal";
inline constexpr std::string_view kCategoriaParcela = "parcela";
inline constexpr std::string_view kCategoriaVendaVitrine = "venda_vitrine";

// Money to receive first, then to pay; each by name, the Portuguese way.
std::vector<Categoria> listarCategorias(banco::Conexao& conexao, bool incluirInativas);
std::optional<Categoria> obterCategoria(banco::Conexao& conexao, std::int64_t id);
// The id of the category with that fixed key (always present: created with the schema).
std::int64_t categoriaPorChave(banco::Conexao& conexao, std::string_view chave);
// Whether another category of the same kind already has this name (case folded).
bool nomeDeCategoriaEmUso(banco::Conexao& conexao, std::string_view tipo, std::string_view nome,
                          std::optional<std::int64_t> excetoId);
std::int64_t inserirCategoria(banco::Conexao& conexao, Categoria& categoria);
void gravarCategoria(banco::Conexao& conexao, const Categoria& categoria);

}  // namespace estudix::financeiro
