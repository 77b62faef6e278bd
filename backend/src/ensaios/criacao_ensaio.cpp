/*
 * Validates and inserts new sessions and keeps their sale settings consistent with the mode.
 * `criarEnsaio` trims the title, checks the category and picks the mode, either given or the
 * category's default. It runs `validarVenda`, then checks the package, client and date before the
 * single INSERT. Every check refuses through http::recusar before anything is written.
 */
#include "ensaios/criacao_ensaio.hpp"

#include <algorithm>

#include "comum/data_iso.hpp"
#include "comum/campos_json.hpp"
#include "comum/relogio.hpp"

namespace estudix::ensaios {

using http::recusar;

namespace {

// A linear search in a fixed list of accepted names.
template <std::size_t N>
bool umDe(const std::array<std::string_view, N>& valores, std::string_view valor) {
  return std::find(valores.begin(), valores.end(), valor) != valores.end();
}

// Absent values pass; only a present negative value is refused.
void naoNegativo(const std::optional<std::int64_t>& valor, std::string detail, std::string codigo) {
  if (valor && *valor < 0) recusar(std::move(detail), std::move(codigo));
}

bool existe(banco::Conexao& conexao, std::string_view sql, std::int64_t id) {
  auto comando = conexao.preparar(sql);
  comando.com(id);
  return comando.proximaLinha();
}

// A package whose category is NULL fits any session category; a missing package is refused before
// its category is read.
void validarPacote(banco::Conexao& conexao, std::int64_t pacoteId, std::string_view categoria) {
  auto comando = conexao.preparar("SELECT categoria FROM pacotes WHERE id = ?");
  comando.com(pacoteId);
  if (!comando.proximaLinha()) recusar("Pacote não encontrado", "pacote_invalido");
  const auto categoriaPacote = comando.textoOuNulo(0);
  if (categoriaPacote && *categoriaPacote != categoria)
    recusar("Este pacote é de outra categoria de ensaio", "pacote_invalido");
}

// Blank optional texts from callers are stored as absent, like the API's own blank fields.
std::optional<std::string> limpo(const std::optional<std::string>& texto) {
  if (!texto) return std::nullopt;
  // Whitespace-only text such as "  " becomes absent; "  Praia " is stored as "Praia".
  std::string aparado = http::aparar(*texto);
  if (aparado.empty()) return std::nullopt;
  return aparado;
}

}  // namespace

void exigirCategoria(std::string_view categoria) {
  if (!categoriaConhecida(categoria)) recusar("Categoria inválida: use studio, externo ou evento.", "categoria_invalida");
}

// `evento` → `avulso`; `studio` and `externo` → `pacote`.
std::string_view modoPadrao(std::string_view categoria) { return categoria == "evento" ? "avulso" : "pacote"; }

// The mode and signs are checked before anything is cleared. For example, `avulso` with 30 photos,
// 50000 and 1500 cents keeps only 1500; `entrega` clears all three.
void validarVenda(Venda& venda) {
  if (!umDe(kModosVenda, venda.modo)) recusar("Modo de venda inválido: use pacote, avulso ou entrega.", "modo_venda_invalido");
  naoNegativo(venda.fotosIncluidas, "O número de fotos incluídas não pode ser negativo", "fotos_incluidas_invalidas");
  naoNegativo(venda.precoPacoteCentavos, "O valor do pacote não pode ser negativo", "preco_pacote_invalido");
  naoNegativo(venda.precoFotoExtraCentavos, "O preço por foto não pode ser negativo", "preco_foto_extra_invalido");
  if (venda.modo != "pacote") {
    venda.fotosIncluidas.reset();
    venda.precoPacoteCentavos.reset();
  }
  if (venda.modo == "entrega") venda.precoFotoExtraCentavos.reset();
}

std::int64_t criarEnsaio(banco::Conexao& conexao, const NovoEnsaio& dados) {
  const std::string titulo = http::aparar(dados.titulo);
  if (titulo.empty()) recusar("Informe o título", "titulo_obrigatorio");
  exigirCategoria(dados.categoria);
  // An empty `modoVenda` counts as absent and takes the category default.
  Venda venda{
      .modo = dados.modoVenda && !dados.modoVenda->empty() ? *dados.modoVenda
                                                           : std::string(modoPadrao(dados.categoria)),
      .fotosIncluidas = dados.fotosIncluidas,
      .precoPacoteCentavos = dados.precoPacoteCentavos,
      .precoFotoExtraCentavos = dados.precoFotoExtraCentavos,
  };
  validarVenda(venda);
  // A package only describes a `pacote` sale; its numbers were copied into the session's own fields.
  const std::optional<std::int64_t> pacoteId = venda.modo == "pacote" ? dados.pacoteId : std::nullopt;
  // Skipped for `avulso` and `entrega`, since their package id was dropped just above.
  if (pacoteId) validarPacote(conexao, *pacoteId, dados.categoria);
  if (dados.clienteId && !existe(conexao, "SELECT 1 FROM clientes WHERE id = ?", *dados.clienteId))
    recusar("Cliente não encontrado", "cliente_invalido");
  // The date is checked after trimming, so a blank date is stored as NULL rather than refused.
  if (limpo(dados.dataSessao) && !dataIsoValida(*limpo(dados.dataSessao))) recusar("Data da sessão inválida", "data_sessao_invalida");

  // One timestamp fills both `criado_em` and `atualizado_em`, so a new session has equal values.
  const std::string agora = agoraIsoLocal();
  conexao
      .preparar(
          "INSERT INTO ensaios (titulo, categoria, status, modo_venda, pacote_id, fotos_incluidas,"
          " preco_pacote_centavos, preco_foto_extra_centavos, cliente_id, data_sessao, local, descricao,"
          " agendamento_id, orcamento_id, criado_em, atualizado_em)"
          " VALUES (?, ?, 'rascunho', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
      .com(titulo, dados.categoria, venda.modo, pacoteId, venda.fotosIncluidas, venda.precoPacoteCentavos,
           venda.precoFotoExtraCentavos, dados.clienteId, limpo(dados.dataSessao), limpo(dados.local), limpo(dados.descricao),
           dados.agendamentoId, dados.orcamentoId, agora, agora)
      .executar();
  // Read on the same connection right after the INSERT, so it is this session's id.
  return conexao.ultimoIdInserido();
}

}  // namespace estudix::ensaios
