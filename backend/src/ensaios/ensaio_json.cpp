/*
 * Converts sessions between the API's JSON and the session structs. It reads a POST body into
 * NovoEnsaio, applies a PATCH body to a loaded Ensaio, and writes a session back out. Amounts come
 * in through http::dinheiroOpcional and go out through reaisDeCentavos, counts must be whole, and
 * ids take integers or digit strings. `aplicarAlteracao` changes only the struct; writing it to
 * the database is left to the caller.
 */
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
  // Examples: 20 and 20.0 give 20; 20.5, -1 and 2e9 are refused; a string is refused by
  // campoInvalido.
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
  // The field must be text listed in `valores`; a null or absent value is refused too.
  const auto texto = http::textoOpcional(corpo, campo, 40);
  if (!texto || std::find(valores.begin(), valores.end(), *texto) == valores.end())
    recusar(std::move(detail), std::move(codigo));
  return *texto;
}

// A photo id that exists but belongs to another session is refused.
void verificarCapa(banco::Conexao& conexao, const Ensaio& ensaio, std::int64_t fotoId) {
  auto comando = conexao.preparar("SELECT 1 FROM fotos WHERE id = ? AND ensaio_id = ?");
  comando.com(fotoId, ensaio.id);
  if (!comando.proximaLinha()) recusar("A capa precisa ser uma foto deste ensaio", "capa_invalida");
}

}  // namespace

// Examples: 7 and "7" give 7; "" and null give nullopt; 0, -3, 2.5, "7a" and true reach
// campoInvalido.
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

// Only reads and shapes the body, with no database access. A missing title or category becomes ""
// and is refused later by criarEnsaio.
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

// Fields absent from the body keep their stored values; status and cover are checked as soon as
// they are read.
void aplicarAlteracao(banco::Conexao& conexao, Ensaio& ensaio, const Json& corpo) {
  if (presente(corpo, "status"))
    ensaio.status = textoDeUm(corpo, "status", kStatus, "Status inválido", "status_invalido");
  if (presente(corpo, "capa_foto_id")) {
    // A null `capa_foto_id` clears the cover; an id must name a photo of this session.
    ensaio.capaFotoId = idOpcional(corpo, "capa_foto_id");
    if (ensaio.capaFotoId) verificarCapa(conexao, ensaio, *ensaio.capaFotoId);
  }
  const bool mudaVenda = presente(corpo, "modo_venda") || presente(corpo, "fotos_incluidas") ||
                         presente(corpo, "preco_pacote") || presente(corpo, "preco_foto_extra");
  if (!mudaVenda) return;
  // The sale is merged on a copy, so a PATCH with only `preco_foto_extra` keeps the stored mode,
  // and `ensaio.venda` changes only after validation.
  Venda venda = ensaio.venda;
  if (presente(corpo, "modo_venda"))
    venda.modo = textoDeUm(corpo, "modo_venda", kModosVenda, "Modo de venda inválido: use pacote, avulso ou entrega.",
                           "modo_venda_invalido");
  if (presente(corpo, "fotos_incluidas")) venda.fotosIncluidas = contagemOpcional(corpo, "fotos_incluidas");
  if (presente(corpo, "preco_pacote")) venda.precoPacoteCentavos = http::dinheiroOpcional(corpo, "preco_pacote");
  if (presente(corpo, "preco_foto_extra"))
    venda.precoFotoExtraCentavos = http::dinheiroOpcional(corpo, "preco_foto_extra");
  // Validation runs after the merge. Switching to `avulso` clears the photo count and package
  // price, which then differ from the stored ones and detach the package below.
  validarVenda(venda);
  // Values typed for this session no longer are the package's.
  if (venda.modo != "pacote" || venda.fotosIncluidas != ensaio.venda.fotosIncluidas ||
      venda.precoPacoteCentavos != ensaio.venda.precoPacoteCentavos)
    ensaio.pacoteId.reset();
  ensaio.venda = std::move(venda);
}

// Amounts leave in reais through reaisDeCentavos, and absent optional values are written as null.
void escreverJson(http::EscritorJson& json, const Ensaio& e) {
  const auto reais = [&](const std::optional<std::int64_t>& centavos) {
    if (centavos) json.numero(reaisDeCentavos(*centavos));
    else json.nulo();
  };
  json.abrirObjeto();
  json.chave("id").inteiro(e.id);
  json.chave("titulo").texto(e.titulo);
  json.chave("categoria").texto(e.categoria);
  json.chave("status").texto(e.status);
  json.chave("modo_venda").texto(e.venda.modo);
  json.chave("fotos_incluidas").inteiroOuNulo(e.venda.fotosIncluidas);
  json.chave("preco_pacote");
  reais(e.venda.precoPacoteCentavos);
  json.chave("preco_foto_extra");
  reais(e.venda.precoFotoExtraCentavos);
  json.chave("pacote_id").inteiroOuNulo(e.pacoteId);
  json.chave("cliente_id").inteiroOuNulo(e.clienteId);
  json.chave("cliente_nome").textoOuNulo(e.clienteNome);
  json.chave("data_sessao").textoOuNulo(e.dataSessao);
  json.chave("local").textoOuNulo(e.local);
  json.chave("descricao").textoOuNulo(e.descricao);
  json.chave("total_fotos").inteiro(e.totalFotos);
  json.chave("capa").textoOuNulo(e.capa);
  json.chave("capa_foto_id").inteiroOuNulo(e.capaFotoId);
  json.chave("agendamento_id").inteiroOuNulo(e.agendamentoId);
  json.chave("orcamento_id").inteiroOuNulo(e.orcamentoId);
  json.chave("criado_em").texto(e.criadoEm);
  json.chave("atualizado_em").texto(e.atualizadoEm);
  json.fecharObjeto();
}

// Builds the tree through the same writer, so tree replies and text replies carry identical
// fields.
Json paraJson(const Ensaio& ensaio) {
  return http::arvoreEscrita([&](http::EscritorJson& json) { escreverJson(json, ensaio); });
}

}  // namespace estudix::ensaios
