#pragma once
// Schema step of the online orders brought from the platform.
#include <string_view>

namespace estudix::pedidos {

// Orders are keyed by the platform's id, so a sync that runs twice (or from a second computer of the account,
// or after a crash) finds them and adds nothing. `sincronizacao_pedidos` holds one row: the feed position
// read so far and the last successful sync; it changes in the same transaction as the orders it covers.
// The session of an order is found through its photos at read time, so an order for a session imported later
// links by itself.
inline constexpr std::string_view kEsquemaPedidos = R"sql(
  CREATE TABLE pedidos (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    plataforma_id INTEGER NOT NULL UNIQUE,
    numero TEXT NOT NULL,
    galeria_id INTEGER,
    comprador_nome TEXT NOT NULL,
    comprador_email TEXT NOT NULL,
    comprador_whatsapp TEXT,
    status TEXT NOT NULL CHECK (status IN ('pago', 'estornado')),
    pago_em TEXT,
    subtotal INTEGER NOT NULL,
    desconto INTEGER NOT NULL,
    comissao INTEGER NOT NULL,
    repasse INTEGER NOT NULL,
    total INTEGER NOT NULL,
    taxa_cliente INTEGER NOT NULL
  );
  CREATE INDEX pedidos_por_pagamento ON pedidos (pago_em DESC, id DESC);
  CREATE TABLE itens_pedido (
    pedido_id INTEGER NOT NULL REFERENCES pedidos (id) ON DELETE CASCADE,
    posicao INTEGER NOT NULL,
    foto_id_desktop INTEGER NOT NULL,
    numero_identificacao TEXT,
    incluida INTEGER NOT NULL,
    preco INTEGER NOT NULL,
    PRIMARY KEY (pedido_id, posicao)
  );
  CREATE INDEX itens_por_foto ON itens_pedido (foto_id_desktop);
  CREATE TABLE sincronizacao_pedidos (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    cursor INTEGER NOT NULL,
    sincronizado_em TEXT
  );
  INSERT INTO sincronizacao_pedidos (id, cursor, sincronizado_em) VALUES (1, 0, NULL);
)sql";

// The month summary reads only the month's orders, from the index alone: a range on `pago_em` with the
// columns it sums, and the photos sold one by one (items outside the package) counted per order.
inline constexpr std::string_view kIndicesResumoPedidos = R"sql(
  CREATE INDEX pedidos_resumo_mes ON pedidos (pago_em, status, subtotal, desconto, comissao, repasse);
  CREATE INDEX itens_vendidos_por_pedido ON itens_pedido (pedido_id) WHERE incluida = 0;
)sql";

// Why the platform refunded an order (its code, e.g. `selecao_ja_feita`; null for a refund the studio asked
// for or the payment provider made), so the sales screens can say it next to "Estornado".
inline constexpr std::string_view kMotivoEstornoPedidos = R"sql(
  ALTER TABLE pedidos ADD COLUMN motivo_estorno TEXT;
)sql";

}  // namespace estudix::pedidos
