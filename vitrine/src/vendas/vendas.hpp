#pragma once
// The steps of a sale that the buyer's JSON endpoints, the gallery's cart pages and the photographer's panel
// share, so that each rule (who may buy, what a choice may hold, what it costs, how a refund runs) lives once.
//
// Errors are thrown as ErroHttp with the codes API.md gives; the pages turn them into their own messages.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "servidor/contexto.hpp"
#include "contas/regras_conta.hpp"

namespace estudix::vitrine {

// The photos of a choice with what each costs; `precoFoto` is charged for every item not included.
struct Escolha {
  std::vector<ItemEscolhido> itens;
  std::int64_t precoFoto = 0;
};

struct PedidoAberto {
  PedidoNovo pedido;
  std::optional<std::string> pagamento;  // the provider's checkout address, absent for an order of nothing
  std::string entrega;                   // the buyer's delivery address
};

// A gallery that sells now in `modo`: 404 as its page, 409 `galeria_fechada`, `vendas_inativas`, `modo_diferente`.
Galeria galeriaParaVenda(ContextoVitrine& contexto, std::string_view slug, std::string_view modo);
// The same checks on a gallery the caller already read by its slug (nothing when the slug matched none).
Galeria galeriaParaVenda(ContextoVitrine& contexto, std::optional<Galeria> galeria, std::string_view modo);

std::int64_t centavosDaGaleria(const Galeria& galeria, const char* campo, std::int64_t padrao = -1);
bool temPrecoExtra(const Galeria& galeria);

// Which of `ids` are photos of the gallery's live version: a look-up of those ids only, whatever the
// gallery's size.
std::set<std::int64_t> fotosDaGaleriaEntre(ContextoVitrine& contexto, const Galeria& galeria,
                                           const std::vector<std::int64_t>& ids);

// Photo ids must be of the live version (`fotos`, or the ids `fotosDaGaleriaEntre` found); 422
// `campo_invalido` naming `fotos`, `incluidas` or `extras`.
Escolha escolhaAvulsa(const Galeria& galeria, const std::vector<FotoDaGaleria>& fotos,
                      const std::vector<std::int64_t>& ids);
Escolha escolhaAvulsa(const Galeria& galeria, const std::set<std::int64_t>& daGaleria,
                      const std::vector<std::int64_t>& ids);
Escolha escolhaDoPacote(const Galeria& galeria, const std::vector<FotoDaGaleria>& fotos,
                        const std::vector<std::int64_t>& incluidas, const std::vector<std::int64_t>& extras);
Escolha escolhaDoPacote(const Galeria& galeria, const std::set<std::int64_t>& daGaleria,
                        const std::vector<std::int64_t>& incluidas, const std::vector<std::int64_t>& extras);
// The package's split of an ordered pick: the first `fotos_incluidas` are included, the rest are extras.
void dividirPacote(const Galeria& galeria, const std::vector<std::int64_t>& escolhidas,
                   std::vector<std::int64_t>& incluidas, std::vector<std::int64_t>& extras);

// What the choice costs, exactly as the order will be stored.
ValoresPedido valoresDaEscolha(const ContextoVitrine& contexto, const Escolha& escolha);

// Buyer fields under the order rules, with a pt-BR message per wrong field; the phone keeps its digits.
ErrosDeCampo validarComprador(std::string_view nome, std::string_view email, std::string_view telefone,
                              Comprador& comprador);

// Stores the order and opens its charge when it costs something; the delivery link goes to the log.
PedidoAberto abrirPedido(ContextoVitrine& contexto, const Galeria& galeria, const Escolha& escolha,
                         const Comprador& comprador);

// Refunds a paid order of the account through its provider: 404 `pedido_nao_encontrado`, 409 `nao_estornavel`.
void estornarPedido(ContextoVitrine& contexto, std::int64_t contaId, std::int64_t pedidoId);

// "R$ 1.234,56" from cents.
std::string reaisDeCentavosTexto(std::int64_t centavos);

}  // namespace estudix::vitrine
