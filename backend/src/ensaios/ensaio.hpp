#pragma once
// A photo session: its work (title, client, date, place), how its photos sell, and where it is in its life.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace estudix::ensaios {

inline constexpr std::array<std::string_view, 3> kCategorias{"studio", "externo", "evento"};
inline bool categoriaConhecida(std::string_view categoria) {
  return std::find(kCategorias.begin(), kCategorias.end(), categoria) != kCategorias.end();
}
inline constexpr std::array<std::string_view, 3> kModosVenda{"pacote", "avulso", "entrega"};
inline constexpr std::array<std::string_view, 7> kStatus{"rascunho",      "fotos_importadas", "em_edicao", "publicado",
                                                         "selecao_feita", "entregue",         "arquivado"};

// The sale settings, kept consistent with the mode: `entrega` has no prices, `avulso` only the price per photo.
struct Venda {
  std::string modo;  // one of kModosVenda
  std::optional<std::int64_t> fotosIncluidas;
  std::optional<std::int64_t> precoPacoteCentavos;
  std::optional<std::int64_t> precoFotoExtraCentavos;
};

struct Ensaio {
  std::int64_t id = 0;
  std::string titulo;
  std::string categoria;
  std::string status;
  Venda venda;
  std::optional<std::int64_t> pacoteId;
  std::optional<std::int64_t> clienteId;
  std::optional<std::string> clienteNome;  // joined in on reading
  std::optional<std::string> dataSessao;   // YYYY-MM-DD
  std::optional<std::string> local;
  std::optional<std::string> descricao;
  std::optional<std::int64_t> capaFotoId;
  std::optional<std::string> capa;  // the cover's thumbnail path (the chosen photo's, else the first photo's)
  std::int64_t totalFotos = 0;
  std::optional<std::int64_t> agendamentoId;
  std::optional<std::int64_t> orcamentoId;
  std::string criadoEm;
  std::string atualizadoEm;
};

// What creating a session takes: what the new-session dialog sends, plus the links of the record it came
// from when another module creates it (an appointment done, a quote accepted).
struct NovoEnsaio {
  std::string titulo;
  std::string categoria;  // one of kCategorias
  // When empty, the category's default mode (`avulso` for `evento`, else `pacote`).
  std::optional<std::string> modoVenda;
  std::optional<std::int64_t> pacoteId;
  std::optional<std::int64_t> fotosIncluidas;
  std::optional<std::int64_t> precoPacoteCentavos;
  std::optional<std::int64_t> precoFotoExtraCentavos;
  std::optional<std::int64_t> clienteId;
  std::optional<std::string> dataSessao;  // YYYY-MM-DD
  std::optional<std::string> local;
  std::optional<std::string> descricao;
  std::optional<std::int64_t> agendamentoId;
  std::optional<std::int64_t> orcamentoId;
};

std::string_view modoPadrao(std::string_view categoria);

}  // namespace estudix::ensaios
