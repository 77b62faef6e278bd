#pragma once
// Schema step that creates the finance categories and the book of entries (lançamentos).
#include <string_view>

namespace estudix::financeiro {

// Categories the automatic bookings use carry a fixed `chave`, so renaming or deactivating one never
// breaks them. An entry's amount is integer cents, never zero; `restante_de` links the pending remainder of
// a partial payment to the entry that was paid; `pedido_plataforma` keys an online sale's entry so that the
// same order is booked once; `categoria_ensaio` is the kind of job of the contract or sale it came from.
inline constexpr std::string_view kEsquemaFinanceiro = R"sql(
  CREATE TABLE categorias_financeiras (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    tipo TEXT NOT NULL CHECK (tipo IN ('receber', 'pagar')),
    nome TEXT NOT NULL CHECK (nome <> ''),
    ativo INTEGER NOT NULL DEFAULT 1 CHECK (ativo IN (0, 1)),
    chave TEXT UNIQUE
  );
  CREATE UNIQUE INDEX categorias_financeiras_por_nome ON categorias_financeiras (tipo, nome COLLATE NOCASE);

  INSERT INTO categorias_financeiras (tipo, nome, chave) VALUES
    ('receber', 'Sinal', 'sinal'),
    ('receber', 'Parcela', 'parcela'),
    ('receber', 'Venda na vitrine', 'venda_vitrine'),
    ('receber', 'Foto extra', NULL),
    ('receber', 'Outras receitas', NULL),
    ('pagar', 'Equipamento', NULL),
    ('pagar', 'Aluguel', NULL),
    ('pagar', 'Marketing', NULL),
    ('pagar', 'Transporte', NULL),
    ('pagar', 'Impostos', NULL),
    ('pagar', 'Outras despesas', NULL);

  CREATE TABLE lancamentos (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    tipo TEXT NOT NULL CHECK (tipo IN ('receber', 'pagar')),
    descricao TEXT NOT NULL CHECK (descricao <> ''),
    valor_centavos INTEGER NOT NULL CHECK (valor_centavos > 0),
    vencimento TEXT NOT NULL CHECK (length(vencimento) = 10),
    categoria_id INTEGER REFERENCES categorias_financeiras (id),
    cliente_id INTEGER REFERENCES clientes (id),
    observacoes TEXT,
    status TEXT NOT NULL CHECK (status IN ('pendente', 'pago', 'cancelado')),
    pago_em TEXT,
    forma_pagamento TEXT
      CHECK (forma_pagamento IS NULL OR forma_pagamento IN ('pix', 'dinheiro', 'cartao', 'transferencia', 'outro')),
    parcela_numero INTEGER,
    parcela_total INTEGER,
    contrato_id INTEGER,
    origem TEXT CHECK (origem IS NULL OR origem IN ('contrato', 'vitrine')),
    pedido_plataforma TEXT UNIQUE,
    categoria_ensaio TEXT CHECK (categoria_ensaio IS NULL OR categoria_ensaio IN ('studio', 'externo', 'evento')),
    restante_de INTEGER REFERENCES lancamentos (id),
    criado_em TEXT NOT NULL,
    CHECK (status <> 'pago' OR pago_em IS NOT NULL),
    CHECK (status <> 'pendente' OR pago_em IS NULL)
  );
  CREATE INDEX lancamentos_por_vencimento ON lancamentos (vencimento, id);
  CREATE INDEX lancamentos_por_pagamento ON lancamentos (pago_em) WHERE status = 'pago';
  CREATE INDEX lancamentos_a_receber_pendentes ON lancamentos (vencimento) WHERE status = 'pendente' AND tipo = 'receber';
  CREATE INDEX lancamentos_por_cliente ON lancamentos (cliente_id) WHERE cliente_id IS NOT NULL;
  CREATE INDEX lancamentos_por_contrato ON lancamentos (contrato_id) WHERE contrato_id IS NOT NULL;
  CREATE INDEX lancamentos_por_restante ON lancamentos (restante_de) WHERE restante_de IS NOT NULL;
)sql";

}  // namespace estudix::financeiro
