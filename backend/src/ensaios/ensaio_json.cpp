#include "ensaios/ensaio_json.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "comum/campos_json.hpp"
#include "comum/dinheiro.hpp"
#include "ensaios/criacao_ensaio.hpp"

namespace estudix::ensaios {

namespace {

using http::Json;
using http::presente;
using http::recusar;

// A whole count of photos ≥ 0; absent or null → nullopt.
std::optional<std::int64_t> contagemOpcional(const Json& corpo, std::string_view campo) {
  const auto item = corpo.find(campo);
  if (item == corpo.end() || item->is_null()) return std::nullopt;
  if (!item->is_number()) http::campoInvalido(campo, "deve ser um número.");
  const double valor = item->get<double>();
  // Photos are counted whole; silently rounding 20,5 would change what the client is promised.
  if (!std::isfinite(valor) || valor < 0 || valor > 1e9 || std::floor(valor) != valor)
    recusar("O número de fotos incluídas deve ser um inteiro maior ou igual a zero", "fotos_incluidas_invalidas");
  return static_cast<std::int64_t>(valor);
}

std::string textoDeUm(const Json& corpo, std::string_view campo, std::span<const std::string_view> valores,
                      std::string detail, std::string codigo) {
  const auto texto = http::textoOpcional(corpo, campo, 40);
  if (!texto || std::find(valores.begin(), valores.end(), *texto) == valores.end())
    recusar(std::move(detail), std::move(codigo));
  return *texto;
}

Json talvez(const std::optional<std::string>& valor) { return valor ? Json(*valor) : Json(nullptr); }
Json talvez(const std::optional<std::int64_t>& valor) { return valor ? Json(*valor) : Json(nullptr); }
Json reaisOuNulo(const std::optional<std::int64_t>& centavos) {
  return centavos ? Json(reaisDeCentavos(*centavos)) : Json(nullptr);
}

void verificarCapa(banco::Conexao& conexao, const Ensaio& ensaio, std::int64_t fotoId) {
  auto comando = conexao.preparar("SELECT 1 FROM fotos WHERE id = ? AND ensaio_id = ?");
  comando.com(fotoId, ensaio.id);
  if (!comando.proximaLinha()) recusar("A capa precisa ser uma foto deste ensaio", "capa_invalida");
}

}  // namespace

std::optional<std::int64_t> idOpcional(const Json& corpo, std::string_view campo) {
  const auto item = corpo.find(campo);
  if (item == corpo.end() || item->is_null()) return std::nullopt;
  if (item->is_number_integer() && item->get<std::int64_t>() > 0) return item->get<std::int64_t>();
  if (item->is_string()) {
    const auto& texto = item->get_ref<const std::string&>();
    if (texto.empty()) return std::nullopt;
    std::int64_t valor = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    if (erro == std::errc() && fim == texto.data() + texto.size() && valor > 0) return valor;
  }
  http::campoInvalido(campo, "deve ser um identificador.");
}

NovoEnsaio lerNovoEnsaio(const Json& corpo) {
  NovoEnsaio dados;
  dados.titulo = http::textoOpcional(corpo, "titulo", 200).value_or("");
  dados.categoria = http::textoOpcional(corpo, "categoria", 20).value_or("");
  dados.modoVenda = http::textoOpcional(corpo, "modo_venda", 20);
  dados.pacoteId = idOpcional(corpo, "pacote_id");
  dados.fotosIncluidas = contagemOpcional(corpo, "fotos_incluidas");
  dados.precoPacoteCentavos = http::dinheiroOpcional(corpo, "preco_pacote");
  dados.precoFotoExtraCentavos = http::dinheiroOpcional(corpo, "preco_foto_extra");
  dados.clienteId = idOpcional(corpo, "cliente_id");
  dados.dataSessao = http::textoOpcional(corpo, "data_sessao", 10);
  dados.local = http::textoOpcional(corpo, "local", 300);
  dados.descricao = http::textoOpcional(corpo, "descricao", 5000);
  dados.agendamentoId = idOpcional(corpo, "agendamento_id");
  dados.orcamentoId = idOpcional(corpo, "orcamento_id");
  return dados;
}

void aplicarAlteracao(banco::Conexao& conexao, Ensaio& ensaio, const Json& corpo) {
  if (presente(corpo, "status"))
    ensaio.status = textoDeUm(corpo, "status", kStatus, "Status inválido", "status_invalido");
  if (presente(corpo, "capa_foto_id")) {
    ensaio.capaFotoId = idOpcional(corpo, "capa_foto_id");
    if (ensaio.capaFotoId) verificarCapa(conexao, ensaio, *ensaio.capaFotoId);
  }
  const bool mudaVenda = presente(corpo, "modo_venda") || presente(corpo, "fotos_incluidas") ||
                         presente(corpo, "preco_pacote") || presente(corpo, "preco_foto_extra");
  if (!mudaVenda) return;
  Venda venda = ensaio.venda;
  if (presente(corpo, "modo_venda"))
    venda.modo = textoDeUm(corpo, "modo_venda", kModosVenda, "Modo de venda inválido: use pacote, avulso ou entrega.",
                           "modo_venda_invalido");
  if (presente(corpo, "fotos_incluidas")) venda.fotosIncluidas = contagemOpcional(corpo, "fotos_incluidas");
  if (presente(corpo, "preco_pacote")) venda.precoPacoteCentavos = http::dinheiroOpcional(corpo, "preco_pacote");
  if (presente(corpo, "preco_foto_extra"))
    venda.precoFotoExtraCentavos = http::dinheiroOpcional(corpo, "preco_foto_extra");
  validarVenda(venda);
  // Values typed for this session no longer are the package's.
  if (venda.modo != "pacote" || venda.fotosIncluidas != ensaio.venda.fotosIncluidas ||
      venda.precoPacoteCentavos != ensaio.venda.precoPacoteCentavos)
    ensaio.pacoteId.reset();
  ensaio.venda = std::move(venda);
}

Json paraJson(const Ensaio& e) {
  return Json{
      {"id", e.id},
      {"titulo", e.titulo},
      {"categoria", e.categoria},
      {"status", e.status},
      {"modo_venda", e.venda.modo},
      {"fotos_incluidas", talvez(e.venda.fotosIncluidas)},
      {"preco_pacote", reaisOuNulo(e.venda.precoPacoteCentavos)},
      {"preco_foto_extra", reaisOuNulo(e.venda.precoFotoExtraCentavos)},
      {"pacote_id", talvez(e.pacoteId)},
      {"cliente_id", talvez(e.clienteId)},
      {"cliente_nome", talvez(e.clienteNome)},
      {"data_sessao", talvez(e.dataSessao)},
      {"local", talvez(e.local)},
      {"descricao", talvez(e.descricao)},
      {"total_fotos", e.totalFotos},
      {"capa", talvez(e.capa)},
      {"capa_foto_id", talvez(e.capaFotoId)},
      {"agendamento_id", talvez(e.agendamentoId)},
      {"orcamento_id", talvez(e.orcamentoId)},
      {"criado_em", e.criadoEm},
      {"atualizado_em", e.atualizadoEm},
  };
}

}  // namespace estudix::ensaios
