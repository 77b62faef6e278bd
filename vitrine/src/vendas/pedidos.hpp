#pragma once
// The orders of the galleries, as stored.
//
// Promises:
// - Amounts are computed here from the gallery's prices (valores_pedido.hpp); callers pass photo ids only.
// - A state change is applied once: `aplicarCobranca` with a state the order already has changes nothing, so
//   late, repeated or replayed payment notices are harmless.
// - Every change to `pago` or `estornado` takes the account's next feed sequence number in its transaction.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "banco/banco.hpp"
#include "comum/http_json.hpp"
#include "galerias/galerias.hpp"
#include "vendas/valores_pedido.hpp"

namespace estudix::vitrine {

inline constexpr std::int64_t kValidadePagamentoSegundos = 60 * 60;

struct Comprador {
  std::string nome;
  std::string email;
  std::optional<std::string> telefone;  // digits only
};

struct ItemEscolhido {
  std::int64_t fotoVersaoId = 0;
  bool incluida = false;
};

struct PedidoNovo {
  std::int64_t id = 0;
  std::string status;
  std::int64_t total = 0;
  std::string tokenEntrega;  // shown once; only its hash is kept
};

// One line of the photographer's panel.
struct ResumoPedido {
  std::int64_t id = 0;
  std::int64_t galeriaId = 0;
  std::string status;
  std::string compradorNome;
  std::string compradorEmail;
  std::int64_t total = 0;
  std::int64_t repasse = 0;
  std::int64_t criadoEm = 0;
  std::optional<std::int64_t> pagoEm;
  int fotos = 0;
  std::optional<std::string> motivoEstorno;
};

// What applying a provider state did to its order.
struct CobrancaAplicada {
  bool alterado = false;  // the order changed state
  // The charge must be refunded at the provider: the order is already recorded as refunded by the platform
  // (a late payment for a package choice someone else holds). True again on every later notice of the same
  // charge while the provider still reports it approved, so a failed refund call is retried.
  bool estornarNoProvedor = false;
  std::string status;  // the order's state afterwards; empty for a charge of no order
};

// Why the platform refunded a payment itself.
inline constexpr const char* kMotivoSelecaoJaFeita = "selecao_ja_feita";
// The reason as the photographer reads it.
std::string textoMotivoEstorno(std::string_view motivo);

struct PedidoDaEntrega {
  std::int64_t id = 0;
  std::int64_t contaId = 0;
  std::string status;
  std::vector<FotoDaGaleria> fotos;
};

class Pedidos {
 public:
  Pedidos(banco::Banco& banco, RegrasVenda regras) : banco_(banco), regras_(regras) {}

  const RegrasVenda& regras() const { return regras_; }

  // `precoFoto` is charged for each item not included. 409 `selecao_feita` for a second package choice.
  // `cobranca`, when the charge was opened before, is stored with the order in the same transaction.
  PedidoNovo criar(const Galeria& galeria, const std::vector<ItemEscolhido>& itens, std::int64_t precoFoto,
                   const Comprador& comprador, std::int64_t agora,
                   const std::optional<std::string>& cobranca = std::nullopt);
  void ligarCobranca(std::int64_t pedidoId, const std::string& cobranca);
  // The provider's state of a charge (`aprovada`, `recusada`, `estornada`, `pendente`) applied to its order, in
  // one transaction. An approved charge always ends in a paid order or in a refunded one: a late payment of
  // an expired package choice revives it when the gallery's choice is free, and is refunded (reason
  // `selecao_ja_feita`) when another live order holds it. Callers go through aplicarAvisoPagamento, which
  // also calls the provider's refund.
  CobrancaAplicada aplicarCobranca(const std::string& cobranca, std::string_view estado, std::int64_t agora);
  void expirarVencidos(std::int64_t agora);

  // Paid and refunded orders of the account with `seq` above `desde`, by `seq`.
  http::Json feed(std::int64_t contaId, std::int64_t desde, int limite);
  // The charge of a paid order of the account; 404 `pedido_nao_encontrado`, 409 `nao_estornavel`.
  std::string cobrancaEstornavel(std::int64_t contaId, std::int64_t pedidoId);
  std::optional<http::Json> registro(std::int64_t contaId, std::int64_t pedidoId);
  // The account's orders of every state bought with `email` (any case), by id, with their items.
  std::vector<http::Json> doComprador(std::int64_t contaId, const std::string& email);
  std::optional<PedidoDaEntrega> daEntrega(std::string_view token);

  // Whether a package gallery already has its choice (waiting or paid; a refunded or expired one frees it).
  bool selecaoFeita(std::int64_t galeriaId, std::int64_t agora);
  // The account's orders of every state, newest first.
  // `antesDe`: only orders with a smaller id (the panel's next page).
  std::vector<ResumoPedido> daConta(std::int64_t contaId, int limite,
                                    std::int64_t antesDe = std::numeric_limits<std::int64_t>::max());

 private:
  banco::Banco& banco_;
  RegrasVenda regras_;
};

}  // namespace estudix::vitrine
