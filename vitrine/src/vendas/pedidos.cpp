/*
 * Stores orders and moves them among `aguardando`, `pago`, `expirado`, `recusado` and `estornado`.
 * criar and aplicarCobranca run expirar first inside their transaction, so overdue waiting orders
 * are already `expirado` when the package's one-choice rule is checked. Each move to `pago` or
 * `estornado`, and each order created free, takes the account's next seq from contas.seq_pedidos.
 * feed pages by that seq, so orders without one never appear in it. Readers build each order's
 * JSON with pedidoDaLinha over the shared column list, then attach its items with one extra query
 * through juntarItens.
 */
#include "vendas/pedidos.hpp"

#include <map>

#include "comum/campos_json.hpp"
#include "comum/token.hpp"
#include "servidor/relogio.hpp"

namespace estudix::vitrine {

namespace {

using http::Json;

// Takes the account's next feed position; runs inside the caller's transaction.
std::int64_t proximoSeq(banco::Conexao& conexao, std::int64_t contaId) {
  // Increment and read are one statement in the caller's transaction, so two payments on one
  // account get consecutive numbers such as 41 then 42. A missing account row throws, and the
  // caller's work fails with it.
  auto consulta = conexao.preparar("UPDATE contas SET seq_pedidos = seq_pedidos + 1 WHERE id = ? RETURNING seq_pedidos");
  consulta.com(contaId);
  if (!consulta.proximaLinha()) throw std::runtime_error("conta sem registro: " + std::to_string(contaId));
  return consulta.inteiro(0);
}

void expirar(banco::Conexao& conexao, std::int64_t agora) {
  // Only `aguardando` rows past their deadline move, and expira_em equal to agora already counts
  // as overdue. No seq is taken, so expiries stay out of the feed.
  conexao.preparar("UPDATE pedidos SET status = 'expirado' WHERE status = 'aguardando' AND expira_em <= ?")
      .com(agora)
      .executar();
}

// Whether another order holds the package gallery's one choice (the rows the unique index covers).
bool outraSelecaoViva(banco::Conexao& conexao, std::int64_t galeriaId, std::int64_t pedidoId) {
  // The order itself is excluded, so an expired order being revived is not counted against itself.
  // Expired, refused and refunded orders fall outside the status list.
  auto consulta = conexao.preparar(
      "SELECT 1 FROM pedidos WHERE galeria_id = ? AND tipo = 'pacote' AND status IN ('aguardando', 'pago') "
      "AND id <> ?");
  consulta.com(galeriaId, pedidoId);
  return consulta.proximaLinha();
}

// These sixteen columns are read by position 0 to 15 in pedidoDaLinha; inserting or moving one
// shifts every index after it.
constexpr const char* kColunasPedido =
    "p.id, p.seq, p.galeria_id, p.status, p.comprador_nome, p.comprador_email, p.comprador_whatsapp, p.pago_em, "
    "p.subtotal, p.desconto, p.comissao, p.taxa, p.repasse, p.total, p.taxa_cliente, p.motivo_estorno";

Json pedidoDaLinha(banco::Comando& c) {
  // `numero` repeats the id as a string. Nullable columns become JSON null, and `itens` starts
  // empty for juntarItens to fill.
  return Json{{"id", c.inteiro(0)},
              {"numero", std::to_string(c.inteiro(0))},
              {"seq", c.nulo(1) ? Json(nullptr) : Json(c.inteiro(1))},
              {"galeria_id", c.inteiro(2)},
              {"status", c.texto(3)},
              {"comprador_nome", c.texto(4)},
              {"comprador_email", c.texto(5)},
              {"comprador_whatsapp", c.nulo(6) ? Json(nullptr) : Json(c.texto(6))},
              {"pago_em", c.nulo(7) ? Json(nullptr) : Json(isoUtc(c.inteiro(7)))},
              {"subtotal", c.inteiro(8)},
              {"desconto", c.inteiro(9)},
              {"comissao", c.inteiro(10)},
              {"taxa", c.inteiro(11)},
              {"repasse", c.inteiro(12)},
              {"total", c.inteiro(13)},
              {"taxa_cliente", c.inteiro(14) != 0},
              {"motivo_estorno", c.nulo(15) ? Json(nullptr) : Json(c.texto(15))},
              {"itens", Json::array()}};
}

// Fills the `itens` of orders already read, by id.
void juntarItens(banco::Conexao& conexao, std::vector<Json>& pedidos, std::string_view filtro, auto... valores) {
  // Indexes the orders already read by id so one query can attach every item. `filtro` with
  // `valores` must select at least those same orders.
  std::map<std::int64_t, Json*> porId;
  for (auto& pedido : pedidos) porId[pedido["id"].get<std::int64_t>()] = &pedido;
  auto consulta = conexao.preparar(
      "SELECT i.pedido_id, f.foto_id, f.numero_identificacao, i.incluida, i.preco FROM itens_pedido i "
      "JOIN pedidos p ON p.id = i.pedido_id JOIN fotos_versao f ON f.id = i.foto_versao_id WHERE " +
      std::string(filtro) + " ORDER BY i.pedido_id, f.ordem");
  consulta.com(valores...);
  while (consulta.proximaLinha()) {
    auto it = porId.find(consulta.inteiro(0));
    // Item rows of orders the filter matched but the caller did not keep are skipped.
    if (it == porId.end()) continue;
    (*it->second)["itens"].push_back(
        Json{{"foto_id", consulta.inteiro(1)},
             {"numero_identificacao", consulta.nulo(2) ? Json(nullptr) : Json(consulta.texto(2))},
             {"incluida", consulta.inteiro(3) != 0},
             {"preco", consulta.inteiro(4)}});
  }
}

}  // namespace

// Only the platform's own reason code gets a sentence; any other stored reason is returned
// unchanged.
std::string textoMotivoEstorno(std::string_view motivo) {
  if (motivo == kMotivoSelecaoJaFeita)
    return "Pagamento aprovado depois que a seleção desta galeria já era de outro comprador: valor devolvido.";
  return std::string(motivo);
}

PedidoNovo Pedidos::criar(const Galeria& galeria, const std::vector<ItemEscolhido>& itens, std::int64_t precoFoto,
                          const Comprador& comprador, std::int64_t agora, const std::optional<std::string>& cobranca) {
  std::int64_t subtotal = 0;
  // Each item not included in the package costs precoFoto. For example, three items, one of them
  // included, at 1500 cents give a subtotal of 3000.
  for (const auto& item : itens) subtotal += item.incluida ? 0 : precoFoto;
  const auto valores = calcularValores(subtotal, 0, regras_);
  // A zero total needs no payment: the order is born `pago`, with pago_em set and, further down,
  // its feed seq.
  const bool gratis = valores.total == 0;
  PedidoNovo novo{0, gratis ? "pago" : "aguardando", valores.total, seguranca::gerarToken()};
  banco_.transacao([&](banco::Conexao& conexao) {
    // Expiring first frees a lapsed waiting package choice before this insert can collide with it.
    expirar(conexao, agora);
    try {
      auto insercao = conexao.preparar(
          "INSERT INTO pedidos (conta_id, galeria_id, tipo, status, comprador_nome, comprador_email, "
          "comprador_whatsapp, subtotal, desconto, comissao, taxa, repasse, total, taxa_cliente, "
          "entrega_hash, criado_em, expira_em, pago_em, cobranca) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?) "
          "RETURNING id");
      // Only the delivery token's hash is stored; the plain token leaves this method in
      // PedidoNovo. Payment is due kValidadePagamentoSegundos after agora.
      insercao.com(galeria.contaId, galeria.id, galeria.modoVenda(), novo.status, comprador.nome, comprador.email,
               comprador.telefone, valores.subtotal, valores.desconto, valores.comissao, valores.taxa,
               valores.repasse, valores.total, valores.taxaCliente ? 1 : 0, seguranca::hashToken(novo.tokenEntrega),
               agora, agora + kValidadePagamentoSegundos, gratis ? std::optional(agora) : std::nullopt, cobranca)
          .proximaLinha();
      novo.id = insercao.inteiro(0);
    } catch (const banco::ErroBanco& erro) {
      // Any constraint violation on this insert is reported as a taken package choice. Other
      // database errors are rethrown unchanged.
      if (!erro.violouRestricao()) throw;
      throw http::ErroHttp(409, "A seleção desta galeria já foi feita.", "selecao_feita");
    }
    // One prepared statement is reset and rebound per item; an included item is stored at price 0.
    auto item = conexao.preparar("INSERT INTO itens_pedido (pedido_id, foto_versao_id, incluida, preco) VALUES (?,?,?,?)");
    for (const auto& escolhido : itens) {
      item.reiniciar()
          .com(novo.id, escolhido.fotoVersaoId, escolhido.incluida ? 1 : 0, escolhido.incluida ? 0 : precoFoto)
          .executar();
    }
    if (gratis) {
      // A free order takes its seq here because it never passes through aplicarCobranca.
      conexao.preparar("UPDATE pedidos SET seq = ? WHERE id = ?").com(proximoSeq(conexao, galeria.contaId), novo.id)
          .executar();
    }
  });
  return novo;
}

// Attaches a charge opened after the order was created; without it, aplicarCobranca and the
// periodic check cannot find the order by charge.
void Pedidos::ligarCobranca(std::int64_t pedidoId, const std::string& cobranca) {
  banco_.transacao([&](banco::Conexao& conexao) {
    conexao.preparar("UPDATE pedidos SET cobranca = ? WHERE id = ?").com(cobranca, pedidoId).executar();
  });
}

CobrancaAplicada Pedidos::aplicarCobranca(const std::string& cobranca, std::string_view estado,
                                          std::int64_t agora) {
  return banco_.transacao([&](banco::Conexao& conexao) {
    CobrancaAplicada aplicada;
    // Overdue choices first, so that "someone else holds the choice" below reads what the index enforces.
    expirar(conexao, agora);
    auto consulta = conexao.preparar(
        "SELECT id, conta_id, galeria_id, tipo, status, motivo_estorno FROM pedidos WHERE cobranca = ?");
    consulta.com(cobranca);
    // A charge that no order carries returns with alterado false and an empty status.
    if (!consulta.proximaLinha()) return aplicada;
    const auto id = consulta.inteiro(0);
    const auto contaId = consulta.inteiro(1);
    const auto galeriaId = consulta.inteiro(2);
    const bool pacote = consulta.texto(3) == "pacote";
    const auto atual = consulta.texto(4);
    // A non-null motivo_estorno marks a refund the platform decided itself, as opposed to one
    // reported by the provider.
    const bool estornoNosso = !consulta.nulo(5);
    aplicada.status = atual;

    // Every state change goes through here. `recusado` keeps the old seq because COALESCE receives
    // null; any other target takes a new one. pago_em or estornado_em is stamped only for the
    // matching target, and motivo_estorno is only ever set, never cleared.
    auto mudar = [&](const std::string& novo, const char* motivo) {
      std::optional<std::int64_t> seq;
      if (novo != "recusado") seq = proximoSeq(conexao, contaId);
      conexao
          .preparar("UPDATE pedidos SET status = ?1, seq = COALESCE(?2, seq), "
                    "pago_em = CASE WHEN ?1 = 'pago' THEN ?3 ELSE pago_em END, "
                    "estornado_em = CASE WHEN ?1 = 'estornado' THEN ?3 ELSE estornado_em END, "
                    "motivo_estorno = COALESCE(?5, motivo_estorno) WHERE id = ?4")
          .com(novo, seq, agora, id, motivo ? std::optional<std::string>(motivo) : std::nullopt)
          .executar();
      aplicada.alterado = true;
      aplicada.status = novo;
    };

    // An order already `pago`, or refunded by the provider, matches no branch, so a repeated
    // approval changes nothing.
    if (estado == "aprovada") {
      if (atual == "estornado" && estornoNosso) {
        aplicada.estornarNoProvedor = true;  // our refund has not reached the provider yet
      } else if (atual == "aguardando" || atual == "expirado") {
        // A payment that arrives late is still the buyer's money: it buys the order, unless the package's
        // one choice now belongs to another live order, in which case the money goes back.
        if (pacote && atual == "expirado" && outraSelecaoViva(conexao, galeriaId, id)) {
          // Example: A's package order expired and B then took the choice and is waiting. A's late
          // approval finds B, so A is recorded as refunded with the reason code and the caller is
          // told to refund at the provider.
          mudar("estornado", kMotivoSelecaoJaFeita);
          aplicada.estornarNoProvedor = true;
        } else {
          // A waiting order, or an expired one whose choice is free, becomes paid and takes a seq.
          mudar("pago", nullptr);
        }
      }
    } else if (estado == "recusada") {
      // A refusal only moves a waiting order; an expired one stays expired.
      if (atual == "aguardando") mudar("recusado", nullptr);
    } else if (estado == "estornada") {
      // A provider refund only moves a paid order, so an order the platform already refunded is
      // not stamped again.
      if (atual == "pago") mudar("estornado", nullptr);
    }
    return aplicada;
  });
}

void Pedidos::expirarVencidos(std::int64_t agora) {
  banco_.transacao([&](banco::Conexao& conexao) { expirar(conexao, agora); });
}

// Reads one row beyond `limite` to learn whether more remain: with limite 50 and 51 rows, `mais`
// is true and the 51st is dropped. `ate` is the last returned seq, or `desde` when there is none,
// and is meant as the next call's `desde`.
Json Pedidos::feed(std::int64_t contaId, std::int64_t desde, int limite) {
  return banco_.ler([&](banco::Conexao& conexao) {
    std::vector<Json> pedidos;
    auto consulta = conexao.preparar(std::string("SELECT ") + kColunasPedido +
                                     " FROM pedidos p WHERE p.conta_id = ? AND p.seq > ? ORDER BY p.seq LIMIT ?");
    consulta.com(contaId, desde, limite + 1);
    while (consulta.proximaLinha()) pedidos.push_back(pedidoDaLinha(consulta));
    const bool mais = pedidos.size() > static_cast<size_t>(limite);
    if (mais) pedidos.pop_back();
    const std::int64_t ate = pedidos.empty() ? desde : pedidos.back()["seq"].get<std::int64_t>();
    // Items use the same range (desde, ate], so item rows of the dropped extra order are not
    // loaded.
    juntarItens(conexao, pedidos, "p.conta_id = ? AND p.seq > ? AND p.seq <= ?", contaId, desde, ate);
    return Json{{"pedidos", pedidos}, {"ate", ate}, {"mais", mais}};
  });
}

// Scoped to the account, so another account's order id gives nullopt.
std::optional<Json> Pedidos::registro(std::int64_t contaId, std::int64_t pedidoId) {
  return banco_.ler([&](banco::Conexao& conexao) -> std::optional<Json> {
    auto consulta = conexao.preparar(std::string("SELECT ") + kColunasPedido +
                                     " FROM pedidos p WHERE p.conta_id = ? AND p.id = ?");
    consulta.com(contaId, pedidoId);
    if (!consulta.proximaLinha()) return std::nullopt;
    std::vector<Json> pedidos{pedidoDaLinha(consulta)};
    juntarItens(conexao, pedidos, "p.id = ?", pedidoId);
    return pedidos.front();
  });
}

std::vector<Json> Pedidos::doComprador(std::int64_t contaId, const std::string& email) {
  return banco_.ler([&](banco::Conexao& conexao) {
    std::vector<Json> pedidos;
    // Both sides are lowered in SQL, so the email matches in any case; the same filter selects the
    // items.
    constexpr std::string_view kFiltro = "p.conta_id = ? AND lower(p.comprador_email) = lower(?)";
    auto consulta = conexao.preparar(std::string("SELECT ") + kColunasPedido + ", p.criado_em FROM pedidos p WHERE " +
                                     std::string(kFiltro) + " ORDER BY p.id");
    consulta.com(contaId, email);
    while (consulta.proximaLinha()) {
      pedidos.push_back(pedidoDaLinha(consulta));
      pedidos.back()["criado_em"] = isoUtc(consulta.inteiro(15));
    }
    juntarItens(conexao, pedidos, kFiltro, contaId, email);
    return pedidos;
  });
}

// Refundable means `pago` with a charge attached; a paid order without a charge gets 409.
std::string Pedidos::cobrancaEstornavel(std::int64_t contaId, std::int64_t pedidoId) {
  return banco_.ler([&](banco::Conexao& conexao) {
    auto consulta = conexao.preparar("SELECT status, cobranca FROM pedidos WHERE conta_id = ? AND id = ?");
    consulta.com(contaId, pedidoId);
    if (!consulta.proximaLinha()) throw http::ErroHttp(404, "Pedido não encontrado.", "pedido_nao_encontrado");
    if (consulta.texto(0) != "pago" || consulta.nulo(1))
      throw http::ErroHttp(409, "Só um pedido pago e cobrado pode ser estornado.", "nao_estornavel");
    return consulta.texto(1);
  });
}

// Looks the order up by the hash of the token, the same hash criar stored. The order is returned
// in any status, with its photos in gallery order.
std::optional<PedidoDaEntrega> Pedidos::daEntrega(std::string_view token) {
  return banco_.ler([&](banco::Conexao& conexao) -> std::optional<PedidoDaEntrega> {
    auto consulta = conexao.preparar("SELECT id, conta_id, status FROM pedidos WHERE entrega_hash = ?");
    consulta.com(seguranca::hashToken(token));
    if (!consulta.proximaLinha()) return std::nullopt;
    PedidoDaEntrega pedido{consulta.inteiro(0), consulta.inteiro(1), consulta.texto(2), {}};
    auto fotos = conexao.preparar(
        "SELECT f.id, f.foto_id, f.nome_arquivo, f.numero_identificacao, f.prova_sha256, f.prova_bytes, "
        "f.original_sha256, f.original_bytes FROM itens_pedido i JOIN fotos_versao f ON f.id = i.foto_versao_id "
        "WHERE i.pedido_id = ? ORDER BY f.ordem");
    fotos.com(pedido.id);
    while (fotos.proximaLinha()) {
      pedido.fotos.push_back(FotoDaGaleria{fotos.inteiro(0), fotos.inteiro(1), fotos.texto(2), fotos.textoOuNulo(3),
                                           {fotos.texto(4), fotos.inteiro(5)}, {fotos.texto(6), fotos.inteiro(7)}});
    }
    return pedido;
  });
}

// Overdue waiting orders are excluded in the query itself, so this read-only check sees the choice
// free as soon as it lapses, even before expirar has run.
bool Pedidos::selecaoFeita(std::int64_t galeriaId, std::int64_t agora) {
  return banco_.ler([&](banco::Conexao& conexao) {
    auto consulta = conexao.preparar(
        "SELECT 1 FROM pedidos WHERE galeria_id = ? AND tipo = 'pacote' AND status IN ('aguardando', 'pago') "
        "AND NOT (status = 'aguardando' AND expira_em <= ?)");
    consulta.com(galeriaId, agora);
    return consulta.proximaLinha();
  });
}

// Keyset paging by id: pass the smallest id of the previous page as antesDe; the default maximum
// starts from the newest order. The photo count is a subquery per row.
std::vector<ResumoPedido> Pedidos::daConta(std::int64_t contaId, int limite, std::int64_t antesDe) {
  return banco_.ler([&](banco::Conexao& conexao) {
    std::vector<ResumoPedido> pedidos;
    auto consulta = conexao.preparar(
        "SELECT p.id, p.galeria_id, p.status, p.comprador_nome, p.comprador_email, p.total, p.repasse, p.criado_em, "
        "p.pago_em, (SELECT COUNT(*) FROM itens_pedido i WHERE i.pedido_id = p.id), p.motivo_estorno FROM pedidos p "
        "WHERE p.conta_id = ? AND p.id < ? ORDER BY p.id DESC LIMIT ?");
    consulta.com(contaId, antesDe, limite);
    while (consulta.proximaLinha()) {
      pedidos.push_back(ResumoPedido{consulta.inteiro(0), consulta.inteiro(1), consulta.texto(2), consulta.texto(3),
                                     consulta.texto(4), consulta.inteiro(5), consulta.inteiro(6), consulta.inteiro(7),
                                     consulta.nulo(8) ? std::nullopt : std::optional(consulta.inteiro(8)),
                                     static_cast<int>(consulta.inteiro(9)), consulta.textoOuNulo(10)});
    }
    return pedidos;
  });
}

}  // namespace estudix::vitrine
