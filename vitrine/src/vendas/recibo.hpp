#pragma once
// The buyer's receipt on the delivery page: who sold, what was bought at which price, the fee, the total, when,
// and whom to ask when something is wrong. Read from the order as it was charged, never recomputed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "banco/banco.hpp"

namespace estudix::vitrine {

struct ItemDoRecibo {
  std::int64_t fotoVersaoId = 0;
  std::string nomeArquivo;
  std::optional<std::string> numeroIdentificacao;
  bool incluida = false;
  std::int64_t preco = 0;  // cents
};

struct Recibo {
  std::int64_t numero = 0;
  std::string estudio;  // the studio's name from the publication, else the account's
  std::optional<std::string> telefone;
  std::string email;  // the studio's, else the account's sign-in address
  std::string galeria;
  std::optional<std::int64_t> pagoEm;
  std::int64_t subtotal = 0;
  std::int64_t desconto = 0;
  std::int64_t taxa = 0;
  bool taxaCliente = false;
  std::int64_t total = 0;
  std::vector<ItemDoRecibo> itens;
};

std::optional<Recibo> lerRecibo(banco::Conexao& conexao, std::int64_t pedidoId);

// The receipt's markup (escaped), ready for the delivery page; `baseDownloads` is `/pedido/{token}`.
std::string reciboEmHtml(const Recibo& recibo, const std::string& baseDownloads);

}  // namespace estudix::vitrine
