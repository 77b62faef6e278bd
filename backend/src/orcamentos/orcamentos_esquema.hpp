#pragma once
// Schema step of the quotes: the quote, its options and their lines, and the counter of printed numbers.
#include <string_view>

namespace estudix::orcamentos {

// Money in integer cents. A line keeps its rounded subtotal and the quote the total it shows (the chosen
// option's once accepted, else the first option's), so lists and summaries never add lines up.
// Printed numbers come from `numeracao`, never from MAX(numero): a deleted quote's number is not reused.
inline constexpr std::string_view kEsquemaOrcamentos = R"sql(
  CREATE TABLE numeracao (
    documento TEXT PRIMARY KEY,
    ultimo INTEGER NOT NULL
  );
  INSERT INTO numeracao (documento, ultimo) VALUES ('orcamentos', 0), ('contratos', 0);

  CREATE TABLE orcamentos (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    numero INTEGER NOT NULL UNIQUE,
    status TEXT NOT NULL CHECK (status IN ('rascunho', 'enviado', 'aceito', 'recusado')),
    cliente_id INTEGER REFERENCES clientes (id),
    lead_nome TEXT,
    lead_telefone TEXT,
    lead_email TEXT,
    categoria TEXT NOT NULL CHECK (categoria IN ('studio', 'externo', 'evento')),
    titulo TEXT NOT NULL CHECK (titulo <> ''),
    data_prevista TEXT,
    local TEXT,
    sinal_percentual REAL CHECK (sinal_percentual IS NULL OR sinal_percentual BETWEEN 0 AND 100),
    parcelas_restante INTEGER CHECK (parcelas_restante IS NULL OR parcelas_restante >= 1),
    valido_ate TEXT,
    observacoes TEXT,
    total_centavos INTEGER NOT NULL,
    opcao_escolhida_id INTEGER,
    ensaio_id INTEGER,
    agendamento_id INTEGER,
    motivo_recusa TEXT,
    criado_em TEXT NOT NULL,
    enviado_em TEXT,
    aceito_em TEXT,
    recusado_em TEXT
  );
  CREATE INDEX orcamentos_por_cliente ON orcamentos (cliente_id);

  CREATE TABLE orcamento_opcoes (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    orcamento_id INTEGER NOT NULL REFERENCES orcamentos (id) ON DELETE CASCADE,
    posicao INTEGER NOT NULL,
    nome TEXT NOT NULL,
    pacote_id INTEGER REFERENCES pacotes (id),
    fotos_incluidas INTEGER CHECK (fotos_incluidas IS NULL OR fotos_incluidas >= 0),
    preco_foto_extra_centavos INTEGER CHECK (preco_foto_extra_centavos IS NULL OR preco_foto_extra_centavos >= 0),
    total_centavos INTEGER NOT NULL
  );
  CREATE INDEX opcoes_por_orcamento ON orcamento_opcoes (orcamento_id, posicao);

  CREATE TABLE orcamento_itens (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    opcao_id INTEGER NOT NULL REFERENCES orcamento_opcoes (id) ON DELETE CASCADE,
    posicao INTEGER NOT NULL,
    tipo TEXT NOT NULL CHECK (tipo IN ('pacote', 'adicional', 'desconto')),
    descricao TEXT NOT NULL,
    quantidade REAL NOT NULL,
    valor_unitario_centavos INTEGER NOT NULL,
    subtotal_centavos INTEGER NOT NULL
  );
  CREATE INDEX itens_por_opcao ON orcamento_itens (opcao_id, posicao);
)sql";

}  // namespace estudix::orcamentos
