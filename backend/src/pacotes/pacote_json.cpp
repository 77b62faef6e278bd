#include "pacotes/pacote_json.hpp"

#include <cmath>

#include "comum/campos_json.hpp"
#include "comum/dinheiro.hpp"
#include "ensaios/criacao_ensaio.hpp"

namespace estudix::pacotes {

namespace {

using http::Json;
using http::presente;
using http::recusar;

// Far above any real count of photos.
constexpr double kMaiorQuantidade = 1e9;

// A non-negative finite number, or none when absent, null, of another type or out of range.
std::optional<double> numeroNaoNegativo(const Json& corpo, std::string_view campo) {
  const auto item = corpo.find(campo);
  if (item == corpo.end() || !item->is_number()) return std::nullopt;
  const double valor = item->get<double>();
  if (!std::isfinite(valor) || valor < 0 || valor > kMaiorQuantidade) return std::nullopt;
  return valor;
}

void lerNome(Pacote& pacote, const Json& corpo) {
  auto nome = http::textoOpcional(corpo, "nome", 200);
  if (!nome) recusar("Informe o nome do pacote", "nome_obrigatorio");
  pacote.nome = std::move(*nome);
}

void lerCategoria(Pacote& pacote, const Json& corpo) {
  auto categoria = http::textoOpcional(corpo, "categoria", 20);
  if (categoria) ensaios::exigirCategoria(*categoria);
  pacote.categoria = std::move(categoria);
}

void lerFotosIncluidas(Pacote& pacote, const Json& corpo) {
  const auto fotos = numeroNaoNegativo(corpo, "fotos_incluidas");
  if (!fotos) recusar("Informe quantas fotos estão incluídas", "fotos_incluidas_invalidas");
  // Photos are counted whole; silently rounding 20,5 would change what the client is promised.
  if (std::floor(*fotos) != *fotos)
    recusar("O número de fotos incluídas deve ser inteiro", "fotos_incluidas_invalidas");
  pacote.fotosIncluidas = static_cast<std::int64_t>(*fotos);
}

// Amounts go through the shared money reader: a third decimal or a negative price is refused, never rounded.
void lerPreco(Pacote& pacote, const Json& corpo) { pacote.precoCentavos = http::dinheiroObrigatorio(corpo, "preco"); }

void lerPrecoFotoExtra(Pacote& pacote, const Json& corpo) {
  pacote.precoFotoExtraCentavos = http::dinheiroOpcional(corpo, "preco_foto_extra");
}

}  // namespace

Pacote lerNovoPacote(const Json& corpo) {
  Pacote pacote;
  // Required fields are read even when absent, so their own message explains what is missing.
  lerNome(pacote, corpo);
  lerFotosIncluidas(pacote, corpo);
  lerPreco(pacote, corpo);
  aplicarAlteracao(pacote, corpo);
  return pacote;
}

void aplicarAlteracao(Pacote& pacote, const Json& corpo) {
  if (presente(corpo, "nome")) lerNome(pacote, corpo);
  if (presente(corpo, "descricao")) pacote.descricao = http::textoOpcional(corpo, "descricao", 5000);
  if (presente(corpo, "categoria")) lerCategoria(pacote, corpo);
  if (presente(corpo, "fotos_incluidas")) lerFotosIncluidas(pacote, corpo);
  if (presente(corpo, "preco")) lerPreco(pacote, corpo);
  if (presente(corpo, "preco_foto_extra")) lerPrecoFotoExtra(pacote, corpo);
  if (presente(corpo, "ativo")) pacote.ativo = http::booleano(corpo, "ativo");
}

Json paraJson(const Pacote& pacote) {
  const auto reais = reaisDeCentavos;
  return Json{
      {"id", pacote.id},
      {"nome", pacote.nome},
      {"descricao", pacote.descricao ? Json(*pacote.descricao) : Json(nullptr)},
      {"categoria", pacote.categoria ? Json(*pacote.categoria) : Json(nullptr)},
      {"fotos_incluidas", pacote.fotosIncluidas},
      {"preco", reais(pacote.precoCentavos)},
      {"preco_foto_extra", pacote.precoFotoExtraCentavos ? Json(reais(*pacote.precoFotoExtraCentavos)) : Json(nullptr)},
      {"ativo", pacote.ativo},
      {"criado_em", pacote.criadoEm},
  };
}

}  // namespace estudix::pacotes
