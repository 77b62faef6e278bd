#pragma once
// A package of the studio's price table: photos included, price, and the price of each extra photo,
// optionally only for one category of session.
#include <cstdint>
#include <optional>
#include <string>

namespace estudix::pacotes {

struct Pacote {
  std::int64_t id = 0;
  std::string nome;
  std::optional<std::string> descricao;
  std::optional<std::string> categoria;  // "studio", "externo", "evento"; none means any category
  std::int64_t fotosIncluidas = 0;
  std::int64_t precoCentavos = 0;
  std::optional<std::int64_t> precoFotoExtraCentavos;  // none when extra photos are not offered
  bool ativo = true;
  std::string criadoEm;
};

}  // namespace estudix::pacotes
