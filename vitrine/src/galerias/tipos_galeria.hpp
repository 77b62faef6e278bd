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

}  // namespace estudix::vitrine
