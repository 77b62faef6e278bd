/*
 * Holds the selling rules shared by the cart pages and the JSON routes. galeriaParaVenda lets a
 * gallery sell, and the escolha functions turn requested ids into items with a per-photo price.
 * valoresDaEscolha prices a choice, validarComprador normalises the buyer, and abrirPedido opens
 * the charge and stores the order. Prices and counts come from the gallery's JSON data through
 * centavosDaGaleria. Refunds and money formatting for display are handled here too.
 */
#include "vendas/vendas.hpp"

#include <algorithm>
#include <set>

#include "comum/campos_json.hpp"
#include "vendas/aviso_pagamento.hpp"
#include "comum/relogio.hpp"
#include "galerias/situacao_galeria.hpp"

namespace estudix::vitrine {

using http::ErroHttp;

Galeria galeriaParaVenda(ContextoVitrine& c, std::string_view slug, std::string_view modo) {
  return galeriaParaVenda(c, c.galerias.porSlug(slug), modo);
}

// The checks run in a fixed order. An unpublished gallery and an inactive account both give the
// same 404. After that come closed (409), sales or provider off (409), and a mode mismatch (409),
// in that order.
Galeria galeriaParaVenda(ContextoVitrine& c, std::optional<Galeria> galeria, std::string_view modo) {
  if (!galeria || !galeria->publicada()) throw ErroHttp(404, "Galeria não encontrada.", "galeria_nao_encontrada");
  auto conta = c.galerias.situacaoDaConta(galeria->contaId);
  if (conta.status != "ATIVA") throw ErroHttp(404, "Galeria não encontrada.", "galeria_nao_encontrada");
  if (situacaoEfetiva(galeria->situacao.value_or(""), galeria->encerraEm, segundosDesdeEpoca()) != kNoAr)
    throw ErroHttp(409, "Esta galeria não está vendendo agora.", "galeria_fechada");
  if (!conta.vendasAtivas || !c.pagamento)
    throw ErroHttp(409, "Este estúdio não está recebendo pagamentos.", "vendas_inativas");
  if (galeria->modoVenda() != modo) throw ErroHttp(409, "Esta galeria não vende assim.", "modo_diferente");
  return std::move(*galeria);
}

std::int64_t centavosDaGaleria(const Galeria& galeria, const char* campo, std::int64_t padrao) {
  auto item = galeria.dados.find(campo);
  // An absent field or a non-integer such as 12.5 or "1500" gives the default.
  if (item == galeria.dados.end() || !item->is_number_integer()) return padrao;
  return item->get<std::int64_t>();
}

// A negative price means no extras are sold; a price of zero still allows free extras.
bool temPrecoExtra(const Galeria& galeria) { return centavosDaGaleria(galeria, "preco_foto_extra_centavos") >= 0; }

namespace {

void exigirDaGaleria(const std::set<std::int64_t>& daGaleria, const std::vector<std::int64_t>& ids,
                     std::string_view campo) {
  // Throws on the first id not in the gallery.
  for (auto id : ids)
    if (!daGaleria.contains(id)) http::campoInvalido(campo, "tem uma foto que não está nesta galeria.");
}

std::set<std::int64_t> idsDe(const std::vector<FotoDaGaleria>& fotos) {
  std::set<std::int64_t> ids;
  for (const auto& foto : fotos) ids.insert(foto.id);
  return ids;
}

// Keeps the first occurrence in order, so [5,3,5] becomes [5,3].
std::vector<std::int64_t> semRepetir(const std::vector<std::int64_t>& ids) {
  std::vector<std::int64_t> unicos;
  for (auto id : ids)
    if (std::find(unicos.begin(), unicos.end(), id) == unicos.end()) unicos.push_back(id);
  return unicos;
}

}  // namespace

std::set<std::int64_t> fotosDaGaleriaEntre(ContextoVitrine& c, const Galeria& galeria,
                                           const std::vector<std::int64_t>& ids) {
  std::set<std::int64_t> achadas;
  // Without a version or ids no query runs, and the caller then refuses every id.
  if (!galeria.versaoId || ids.empty()) return achadas;
  // A fixed number of places per statement (the last id repeated to fill them), so one prepared text serves
  // any choice; each look-up is by primary key.
  constexpr std::size_t kPorConsulta = 16;
  std::string sql = "SELECT id FROM fotos_versao WHERE versao_id = ? AND id IN (?";
  for (std::size_t i = 1; i < kPorConsulta; ++i) sql += ",?";
  sql += ")";
  c.banco.ler([&](banco::Conexao& conexao) {
    auto consulta = conexao.preparar(sql);
    // The one prepared statement is reset and rebound for each group of 16 ids.
    for (std::size_t inicio = 0; inicio < ids.size(); inicio += kPorConsulta) {
      consulta.reiniciar().vincular(1, *galeria.versaoId);
      for (std::size_t i = 0; i < kPorConsulta; ++i)
        consulta.vincular(static_cast<int>(i) + 2, ids[std::min(inicio + i, ids.size() - 1)]);
      while (consulta.proximaLinha()) achadas.insert(consulta.inteiro(0));
    }
  });
  return achadas;
}

Escolha escolhaAvulsa(const Galeria& galeria, const std::vector<FotoDaGaleria>& fotos,
                      const std::vector<std::int64_t>& ids) {
  return escolhaAvulsa(galeria, idsDe(fotos), ids);
}

Escolha escolhaAvulsa(const Galeria& galeria, const std::set<std::int64_t>& daGaleria,
                      const std::vector<std::int64_t>& ids) {
  // Duplicates are removed before the checks, so a repeated id is not an error. Only a list that
  // is empty after that is refused.
  auto unicos = semRepetir(ids);
  exigirDaGaleria(daGaleria, unicos, "fotos");
  if (unicos.empty()) http::campoInvalido("fotos", "escolha ao menos uma foto.");
  // A negative or absent extra price counts as zero for loose photos.
  Escolha escolha{{}, std::max<std::int64_t>(0, centavosDaGaleria(galeria, "preco_foto_extra_centavos", 0))};
  for (auto id : unicos) escolha.itens.push_back({id, false});
  return escolha;
}

Escolha escolhaDoPacote(const Galeria& galeria, const std::vector<FotoDaGaleria>& fotos,
                        const std::vector<std::int64_t>& incluidas, const std::vector<std::int64_t>& extras) {
  return escolhaDoPacote(galeria, idsDe(fotos), incluidas, extras);
}

Escolha escolhaDoPacote(const Galeria& galeria, const std::set<std::int64_t>& daGaleria,
                        const std::vector<std::int64_t>& incluidasPedidas,
                        const std::vector<std::int64_t>& extrasPedidos) {
  auto incluidas = semRepetir(incluidasPedidas);
  auto extras = semRepetir(extrasPedidos);
  exigirDaGaleria(daGaleria, incluidas, "incluidas");
  exigirDaGaleria(daGaleria, extras, "extras");
  const auto limite = std::max<std::int64_t>(0, centavosDaGaleria(galeria, "fotos_incluidas", 0));
  // With fotos_incluidas 3, four included photos are refused, and an absent limit allows none.
  if (static_cast<std::int64_t>(incluidas.size()) > limite)
    http::campoInvalido("incluidas", "passa das " + std::to_string(limite) + " fotos do pacote.");
  if (!extras.empty() && !temPrecoExtra(galeria)) http::campoInvalido("extras", "esta galeria não vende fotos extras.");
  // A photo may not be both included and extra.
  for (auto id : extras)
    if (std::find(incluidas.begin(), incluidas.end(), id) != incluidas.end())
      http::campoInvalido("extras", "tem uma foto que já está entre as incluídas.");
  if (incluidas.empty() && extras.empty()) http::campoInvalido("incluidas", "escolha ao menos uma foto.");
  Escolha escolha{{}, std::max<std::int64_t>(0, centavosDaGaleria(galeria, "preco_foto_extra_centavos", 0))};
  // Included photos come first and cost nothing in valoresDaEscolha; extras follow at precoFoto.
  for (auto id : incluidas) escolha.itens.push_back({id, true});
  for (auto id : extras) escolha.itens.push_back({id, false});
  return escolha;
}

void dividirPacote(const Galeria& galeria, const std::vector<std::int64_t>& escolhidas,
                   std::vector<std::int64_t>& incluidas, std::vector<std::int64_t>& extras) {
  const auto limite = static_cast<std::size_t>(std::max<std::int64_t>(0, centavosDaGaleria(galeria, "fotos_incluidas", 0)));
  // Splits the ids by position only and does not check gallery membership; that is left to
  // escolhaDoPacote.
  for (auto id : semRepetir(escolhidas)) (incluidas.size() < limite ? incluidas : extras).push_back(id);
}

ValoresPedido valoresDaEscolha(const ContextoVitrine& c, const Escolha& escolha) {
  std::int64_t subtotal = 0;
  // Two extras at 1500 cents give a subtotal of 3000; the discount is always zero here.
  for (const auto& item : escolha.itens) subtotal += item.incluida ? 0 : escolha.precoFoto;
  return calcularValores(subtotal, 0, c.pedidos->regras());
}

ErrosDeCampo validarComprador(std::string_view nome, std::string_view email, std::string_view telefone,
                              Comprador& comprador) {
  ErrosDeCampo erros;
  comprador.nome = http::aparar(nome);
  comprador.email = http::aparar(email);
  comprador.telefone.reset();
  auto caracteres = http::contarCaracteres(comprador.nome);
  if (comprador.nome.empty()) {
    erros["nome"] = "Informe seu nome.";
  } else if (!caracteres || *caracteres > kMaxCaracteresNome) {
    erros["nome"] = "Use no máximo 120 caracteres.";
  }
  if (comprador.email.empty()) {
    erros["email"] = "Informe seu e-mail.";
  } else if (comprador.email.size() > kMaxCaracteresEmail || !emailValido(comprador.email)) {
    erros["email"] = "Informe um e-mail válido, como nome@exemplo.com.";
  }
  std::string digitos;
  // "(11) 98765-4321" keeps 11 digits and is accepted, but raw text over 40 characters is refused
  // whatever its digits.
  for (char c : telefone)
    if (c >= '0' && c <= '9') digitos += c;
  if (!digitos.empty()) {
    if (digitos.size() < 10 || digitos.size() > 11 || telefone.size() > 40) {
      erros["telefone"] = "Informe o telefone com DDD: 10 ou 11 dígitos.";
    } else {
      comprador.telefone = digitos;
    }
  } else if (!http::aparar(telefone).empty()) {
    erros["telefone"] = "Informe o telefone com DDD: 10 ou 11 dígitos.";
  }
  return erros;
}

PedidoAberto abrirPedido(ContextoVitrine& c, const Galeria& galeria, const Escolha& escolha,
                         const Comprador& comprador) {
  const auto agora = segundosDesdeEpoca();
  // The charge is opened first (the provider is outside our transaction) and stored with the order in the
  // order's one transaction. A charge whose order then fails is never shown to the buyer: nobody can pay it.
  std::optional<std::string> cobranca;
  // Only a positive total needs a payment provider and a charge.
  if (const auto total = valoresDaEscolha(c, escolha).total; total > 0) {
    if (!c.pagamento) throw ErroHttp(409, "Este estúdio não está recebendo pagamentos.", "vendas_inativas");
    // A package choice already held is refused before a charge is opened for it; the unique index still
    // decides between two buyers at once.
    if (galeria.modoVenda() == "pacote" && c.pedidos->selecaoFeita(galeria.id, agora))
      throw ErroHttp(409, "A seleção desta galeria já foi feita.", "selecao_feita");
    // The charge is opened before the order is stored.
    cobranca = c.pagamento->criarCobranca(total);
  }
  auto novo = c.pedidos->criar(galeria, escolha.itens, escolha.precoFoto, comprador, agora, cobranca);
  const auto entrega = "/pedido/" + novo.tokenEntrega;
  PedidoAberto aberto{novo, std::nullopt, c.urlPublica + entrega};
  // The payment address carries the delivery path as its return.
  if (cobranca) aberto.pagamento = c.urlPublica + c.pagamento->enderecoPagamento(*cobranca, entrega);
  // No mail server yet: the buyer's link waits in the outbox, for the studio to pass on if the buyer loses it.
  if (c.caixaDeSaida) {
    c.caixaDeSaida->deixar(c.registro, "link de entrega do pedido " + std::to_string(novo.id), comprador.email,
                           "Seu pedido", "Seu pedido e as fotos compradas ficam neste link:\n" + aberto.entrega);
  }
  return aberto;
}

void estornarPedido(ContextoVitrine& c, std::int64_t contaId, std::int64_t pedidoId) {
  auto cobranca = c.pedidos->cobrancaEstornavel(contaId, pedidoId);
  if (!c.pagamento) throw ErroHttp(409, "Sem provedor de pagamento.", "nao_estornavel");
  c.pagamento->estornar(cobranca);
  // The provider's notice applies the refund; applying it here too keeps the answer current either way.
  if (c.pagamento->estado(cobranca) == "estornada")
    aplicarAvisoPagamento(*c.pedidos, *c.pagamento, c.registro, cobranca, segundosDesdeEpoca());
  c.registro.info("pedido " + std::to_string(pedidoId) + " estornado pela conta " + std::to_string(contaId));
}

std::string reaisDeCentavosTexto(std::int64_t centavos) {
  const bool negativo = centavos < 0;
  // Negating in unsigned arithmetic also handles the most negative int64.
  const std::uint64_t valor = negativo ? -static_cast<std::uint64_t>(centavos) : static_cast<std::uint64_t>(centavos);
  std::string inteiros = std::to_string(valor / 100);
  // 123456789 cents gives "1234567" before the dots and ends as "R$ 1.234.567,89"; -5 gives "−R$
  // 0,05".
  for (int i = static_cast<int>(inteiros.size()) - 3; i > 0; i -= 3) inteiros.insert(static_cast<size_t>(i), ".");
  const auto resto = valor % 100;
  return std::string(negativo ? "−" : "") + "R$ " + inteiros + "," + (resto < 10 ? "0" : "") + std::to_string(resto);
}

}  // namespace estudix::vitrine
