#pragma once
// Schema step that creates the photo sessions and their photos (one step: each points at the other).
#include <string_view>

namespace estudix::ensaios {

// AUTOINCREMENT keeps the ids of deleted sessions and photos from ever passing to new ones: orders and
// publications point at them. Money is kept in integer cents; the API speaks reais.
// Photo files: `arquivo_original` is the user's file, never written; the other paths are the previews this
// program made (the proof 1600 px wide, the 480 px thumbnail, and their watermarked versions).
inline constexpr std::string_view kEsquemaEnsaios = R"sql(
  CREATE TABLE ensaios (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    titulo TEXT NOT NULL CHECK (titulo <> ''),
    categoria TEXT NOT NULL CHECK (categoria IN ('studio', 'externo', 'evento')),
    status TEXT NOT NULL DEFAULT 'rascunho' CHECK (status IN ('rascunho', 'fotos_importadas', 'em_edicao',
      'publicado', 'selecao_feita', 'entregue', 'arquivado')),
    modo_venda TEXT NOT NULL CHECK (modo_venda IN ('pacote', 'avulso', 'entrega')),
    pacote_id INTEGER REFERENCES pacotes (id),
    fotos_incluidas INTEGER CHECK (fotos_incluidas IS NULL OR fotos_incluidas >= 0),
    preco_pacote_centavos INTEGER CHECK (preco_pacote_centavos IS NULL OR preco_pacote_centavos >= 0),
    preco_foto_extra_centavos INTEGER CHECK (preco_foto_extra_centavos IS NULL OR preco_foto_extra_centavos >= 0),
    cliente_id INTEGER REFERENCES clientes (id),
    data_sessao TEXT,
    local TEXT,
    descricao TEXT,
    capa_foto_id INTEGER REFERENCES fotos (id) ON DELETE SET NULL,
    agendamento_id INTEGER,
    orcamento_id INTEGER,
    criado_em TEXT NOT NULL,
    atualizado_em TEXT NOT NULL
  );
  CREATE INDEX ensaios_por_alteracao ON ensaios (atualizado_em DESC, id DESC);
  CREATE INDEX ensaios_por_cliente ON ensaios (cliente_id);

  CREATE TABLE fotos (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    ensaio_id INTEGER NOT NULL REFERENCES ensaios (id) ON DELETE CASCADE,
    arquivo_original TEXT NOT NULL CHECK (arquivo_original <> ''),
    prova TEXT,
    miniatura TEXT,
    prova_marcada TEXT,
    miniatura_marcada TEXT,
    largura INTEGER,
    altura INTEGER,
    status TEXT NOT NULL DEFAULT 'importada' CHECK (status IN ('importada', 'com_marca')),
    preset_id INTEGER,
    numero_identificacao TEXT,
    preco_centavos INTEGER CHECK (preco_centavos IS NULL OR preco_centavos >= 0),
    criado_em TEXT NOT NULL,
    UNIQUE (ensaio_id, arquivo_original)
  );
  CREATE INDEX fotos_por_ensaio ON fotos (ensaio_id, id);
)sql";

}  // namespace estudix::ensaios
