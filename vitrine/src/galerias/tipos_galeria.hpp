#pragma once
// The gallery types a publication names (`categoria_web`), in the order the showcase lists them.

#include <array>
#include <string_view>

namespace estudix::vitrine {

struct TipoGaleria {
  std::string_view chave;
  std::string_view rotulo;
};

inline constexpr std::array<TipoGaleria, 20> kTiposGaleria{{
    {"CORRIDA_RUA", "Corrida de rua"}, {"TRAIL", "Trail / montanha"}, {"CICLISMO", "Ciclismo"},
    {"TRIATLO", "Triatlo"},            {"NATACAO", "Natação"},         {"ESPORTIVO", "Outro esporte"},
    {"FORMATURA", "Formatura"},        {"CASAMENTO", "Casamento"},     {"FESTA", "Festa / aniversário"},
    {"CORPORATIVO", "Corporativo"},    {"GESTANTE", "Gestante"},       {"NEWBORN", "Newborn"},
    {"FAMILIA", "Família"},            {"INFANTIL", "Infantil"},       {"QUINZE_ANOS", "15 anos"},
    {"CASAL", "Casal / pré-wedding"},  {"PESSOAL", "Retrato / pessoal"}, {"MODA", "Moda"},
    {"PRODUTO", "Produto"},            {"OUTRO", "Outro"},
}};

// The types whose photos carry bib numbers (races and sports): only their pages offer the number search.
inline constexpr bool temNumeroDePeito(std::string_view chave) {
  for (std::string_view esporte : {"CORRIDA_RUA", "TRAIL", "CICLISMO", "TRIATLO", "NATACAO", "ESPORTIVO"}) {
    if (chave == esporte) return true;
  }
  return false;
}

}  // namespace estudix::vitrine
