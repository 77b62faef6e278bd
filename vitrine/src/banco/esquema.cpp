#include "banco/esquema.hpp"

namespace estudix::vitrine {

namespace {

// Times that are compared (expiry, rate-limit windows) are Unix seconds; creation dates people read are
// ISO texts. E-mails are unique ignoring (ASCII) case, the way people type them.
constexpr banco::Migracao kMigracoes[] = {
    {1, R"SQL(
CREATE TABLE contas (
  id INTEGER PRIMARY KEY,
  nome TEXT NOT NULL,
  email TEXT NOT NULL COLLATE NOCASE UNIQUE,
  senha_hash TEXT NOT NULL,
  criado_em TEXT NOT NULL
);
CREATE TABLE tokens (
  hash TEXT PRIMARY KEY,
  conta_id INTEGER NOT NULL REFERENCES contas(id) ON DELETE CASCADE,
  criado_em INTEGER NOT NULL,
  expira_em INTEGER NOT NULL
);
CREATE INDEX tokens_por_conta ON tokens(conta_id);
CREATE TABLE pedidos_recuperacao (
  id INTEGER PRIMARY KEY,
  conta_id INTEGER NOT NULL REFERENCES contas(id) ON DELETE CASCADE,
  token_hash TEXT NOT NULL UNIQUE,
  criado_em INTEGER NOT NULL,
  expira_em INTEGER NOT NULL,
  usado_em INTEGER
);
CREATE INDEX pedidos_recuperacao_por_conta ON pedidos_recuperacao(conta_id);
CREATE TABLE falhas_login (
  id INTEGER PRIMARY KEY,
  email TEXT NOT NULL COLLATE NOCASE,
  endereco TEXT NOT NULL,
  ocorrida_em INTEGER NOT NULL
);
CREATE INDEX falhas_login_por_email ON falhas_login(email, ocorrida_em);
CREATE INDEX falhas_login_por_endereco ON falhas_login(endereco, ocorrida_em);
CREATE INDEX falhas_login_por_momento ON falhas_login(ocorrida_em);
)SQL"},
    {2, R"SQL(
CREATE TABLE pedidos_recuperacao_recentes (
  id INTEGER PRIMARY KEY,
  email TEXT NOT NULL COLLATE NOCASE,
  endereco TEXT NOT NULL,
  ocorrida_em INTEGER NOT NULL
);
CREATE INDEX pedidos_recuperacao_recentes_por_email ON pedidos_recuperacao_recentes(email, ocorrida_em);
CREATE INDEX pedidos_recuperacao_recentes_por_endereco ON pedidos_recuperacao_recentes(endereco, ocorrida_em);
)SQL"},
    // Galleries: a published session and its versions. A version's photos point at stored files by hash;
    // `arquivos` records which account uploaded which file (the bytes on disk are shared by hash), so one
    // account never reaches another's photo by naming its hash. Ids are never reused: desktops keep them.
    {3, R"SQL(
ALTER TABLE contas ADD COLUMN status TEXT NOT NULL DEFAULT 'ATIVA';
ALTER TABLE contas ADD COLUMN vendas_ativas INTEGER NOT NULL DEFAULT 1;
CREATE TABLE galerias (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  conta_id INTEGER NOT NULL REFERENCES contas(id),
  slug TEXT NOT NULL UNIQUE,
  codigo_acesso TEXT,
  situacao TEXT,
  encerra_em INTEGER,
  versao_no_ar INTEGER REFERENCES versoes(id),
  criada_em INTEGER NOT NULL
);
CREATE INDEX galerias_por_conta ON galerias(conta_id);
CREATE TABLE versoes (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  galeria_id INTEGER NOT NULL REFERENCES galerias(id),
  numero INTEGER NOT NULL,
  estado TEXT NOT NULL,
  dados TEXT NOT NULL,
  computador_id TEXT NOT NULL,
  computador TEXT NOT NULL,
  criada_em INTEGER NOT NULL,
  confirmada_em INTEGER,
  UNIQUE (galeria_id, numero)
);
CREATE TABLE fotos_versao (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  versao_id INTEGER NOT NULL REFERENCES versoes(id),
  ordem INTEGER NOT NULL,
  foto_id INTEGER NOT NULL,
  nome_arquivo TEXT NOT NULL,
  numero_identificacao TEXT,
  prova_sha256 TEXT NOT NULL,
  prova_bytes INTEGER NOT NULL,
  original_sha256 TEXT NOT NULL,
  original_bytes INTEGER NOT NULL
);
CREATE INDEX fotos_versao_por_versao ON fotos_versao(versao_id, ordem);
CREATE TABLE arquivos (
  conta_id INTEGER NOT NULL REFERENCES contas(id),
  sha256 TEXT NOT NULL,
  bytes INTEGER NOT NULL,
  crc32 INTEGER NOT NULL,
  tipo TEXT NOT NULL,
  PRIMARY KEY (conta_id, sha256)
);
CREATE TABLE acessos_galeria (
  token_hash TEXT PRIMARY KEY,
  galeria_id INTEGER NOT NULL REFERENCES galerias(id),
  expira_em INTEGER NOT NULL
);
)SQL"},
    // Orders. `seq` is the account's feed position, given when an order becomes paid or refunded, inside the
    // same transaction as the change: the desktop reads the feed by it, never by time. One live choice per
    // package gallery: the gallery link is public, so the free choice is not spendable twice.
    {4, R"SQL(
ALTER TABLE contas ADD COLUMN seq_pedidos INTEGER NOT NULL DEFAULT 0;
CREATE TABLE pedidos (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  conta_id INTEGER NOT NULL REFERENCES contas(id),
  galeria_id INTEGER NOT NULL REFERENCES galerias(id),
  tipo TEXT NOT NULL CHECK (tipo IN ('avulso', 'pacote')),
  status TEXT NOT NULL CHECK (status IN ('aguardando', 'pago', 'recusado', 'expirado', 'estornado')),
  comprador_nome TEXT NOT NULL,
  comprador_email TEXT NOT NULL,
  comprador_whatsapp TEXT,
  subtotal INTEGER NOT NULL,
  desconto INTEGER NOT NULL,
  comissao INTEGER NOT NULL,
  taxa INTEGER NOT NULL,
  repasse INTEGER NOT NULL,
  total INTEGER NOT NULL,
  taxa_cliente INTEGER NOT NULL,
  cobranca TEXT UNIQUE,
  entrega_hash TEXT NOT NULL UNIQUE,
  seq INTEGER,
  criado_em INTEGER NOT NULL,
  expira_em INTEGER NOT NULL,
  pago_em INTEGER,
  estornado_em INTEGER,
  CHECK (subtotal - desconto - comissao - repasse = CASE WHEN taxa_cliente <> 0 THEN 0 ELSE taxa END),
  CHECK (total = subtotal - desconto + CASE WHEN taxa_cliente <> 0 THEN taxa ELSE 0 END)
);
CREATE UNIQUE INDEX pedidos_por_seq ON pedidos(conta_id, seq) WHERE seq IS NOT NULL;
CREATE UNIQUE INDEX uma_selecao_por_galeria ON pedidos(galeria_id)
  WHERE tipo = 'pacote' AND status IN ('aguardando', 'pago', 'estornado');
CREATE INDEX pedidos_aguardando ON pedidos(status, expira_em);
CREATE TABLE itens_pedido (
  pedido_id INTEGER NOT NULL REFERENCES pedidos(id),
  foto_versao_id INTEGER NOT NULL REFERENCES fotos_versao(id),
  incluida INTEGER NOT NULL,
  preco INTEGER NOT NULL,
  PRIMARY KEY (pedido_id, foto_versao_id)
);
CREATE TABLE cobrancas_simuladas (
  id TEXT PRIMARY KEY,
  valor INTEGER NOT NULL,
  estado TEXT NOT NULL CHECK (estado IN ('pendente', 'aprovada', 'recusada', 'estornada'))
);
)SQL"},
    // Lookups that cross every account: whether any account still holds a file (when one forgets it), and an
    // account's orders (its panel, and the files its orders keep alive).
    {5, R"SQL(
CREATE INDEX arquivos_por_hash ON arquivos(sha256);
CREATE INDEX pedidos_por_conta ON pedidos(conta_id, id);
)SQL"},
    // Quotes and contracts the studios publish for their clients to accept or sign from a link. The link is
    // kept only as its hash. One answer per document, enforced by the UNIQUE key, so two phones at once
    // cannot both answer; `seq` is the account's answer-feed position, taken in the answer's transaction.
    {6, R"SQL(
ALTER TABLE contas ADD COLUMN seq_documentos INTEGER NOT NULL DEFAULT 0;
CREATE TABLE documentos_online (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  conta_id INTEGER NOT NULL REFERENCES contas(id),
  tipo TEXT NOT NULL CHECK (tipo IN ('orcamento', 'contrato')),
  documento_id INTEGER NOT NULL,
  link_hash TEXT NOT NULL UNIQUE,
  conteudo TEXT NOT NULL,
  sha256 TEXT NOT NULL,
  cpf_cliente TEXT,
  valido_ate INTEGER,
  status TEXT NOT NULL CHECK (status IN ('aberto', 'respondido', 'retirado')),
  publicado_em INTEGER NOT NULL,
  retirado_em INTEGER
);
CREATE UNIQUE INDEX um_documento_aberto ON documentos_online(conta_id, tipo, documento_id) WHERE status = 'aberto';
CREATE TABLE respostas_documentos (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  documento_online_id INTEGER NOT NULL UNIQUE REFERENCES documentos_online(id),
  conta_id INTEGER NOT NULL REFERENCES contas(id),
  seq INTEGER NOT NULL,
  opcao_id INTEGER,
  nome TEXT,
  cpf TEXT,
  sha256 TEXT NOT NULL,
  respondido_em INTEGER NOT NULL,
  endereco TEXT NOT NULL,
  navegador TEXT NOT NULL,
  UNIQUE (conta_id, seq)
);
CREATE TABLE tentativas_documentos (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  email TEXT NOT NULL,
  endereco TEXT NOT NULL,
  ocorrida_em INTEGER NOT NULL
);
CREATE INDEX tentativas_documentos_por_link ON tentativas_documentos(email, ocorrida_em);
CREATE INDEX tentativas_documentos_por_endereco ON tentativas_documentos(endereco, ocorrida_em);
)SQL"},
    // A package gallery's one choice is held only by a live order (waiting or paid): a refunded or expired
    // choice frees the gallery for the next buyer. `motivo_estorno` says why the platform itself refunded a
    // payment (a late payment for a choice someone else already holds); null for the studio's own refunds.
    {7, R"SQL(
ALTER TABLE pedidos ADD COLUMN motivo_estorno TEXT;
DROP INDEX uma_selecao_por_galeria;
CREATE UNIQUE INDEX uma_selecao_por_galeria ON pedidos(galeria_id)
  WHERE tipo = 'pacote' AND status IN ('aguardando', 'pago');
)SQL"},
    // Wrong access codes of delivery galleries, counted apart from sign-ins; `email` holds `galeria:{id}`.
    {8, R"SQL(
CREATE TABLE falhas_codigo_galeria (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  email TEXT NOT NULL,
  endereco TEXT NOT NULL,
  ocorrida_em INTEGER NOT NULL
);
CREATE INDEX falhas_codigo_galeria_por_email ON falhas_codigo_galeria(email, ocorrida_em);
CREATE INDEX falhas_codigo_galeria_por_endereco ON falhas_codigo_galeria(endereco, ocorrida_em);
CREATE INDEX falhas_codigo_galeria_por_momento ON falhas_codigo_galeria(ocorrida_em);
)SQL"},
    // The studio's time zone (an IANA name) for the times its buyers read; null is America/Sao_Paulo.
    {9, R"SQL(
ALTER TABLE contas ADD COLUMN fuso_horario TEXT;
)SQL"},
    // Screen sizes of each proof (narrower copies made by the desktop), part of their version like the proof:
    // uploaded by hash, checked, and forgotten with it. The proof's own pixel size lets pages reserve its place.
    {10, R"SQL(
ALTER TABLE fotos_versao ADD COLUMN largura INTEGER;
ALTER TABLE fotos_versao ADD COLUMN altura INTEGER;
CREATE TABLE tamanhos_foto (
  foto_versao_id INTEGER NOT NULL REFERENCES fotos_versao(id),
  largura INTEGER NOT NULL,
  altura INTEGER NOT NULL,
  sha256 TEXT NOT NULL,
  bytes INTEGER NOT NULL,
  PRIMARY KEY (foto_versao_id, largura)
);
)SQL"},
    // The charges the periodic check re-asks the provider about: recent orders still open or refunded by the
    // platform itself.
    {11, R"SQL(
CREATE INDEX pedidos_a_conferir ON pedidos(criado_em) WHERE status IN ('aguardando', 'expirado', 'estornado');
)SQL"},
    // Costs that must not grow with a gallery or an account:
    // - a version's photo count, size and sale mode are kept with it (counted once, when it is registered), and
    //   a gallery's publication moment with the gallery, so lists page through an index;
    // - files are found by hash (a public image, whether a file is still in use);
    // - `arquivos_a_conferir` holds the files a version dropped (a replaced live or pending version): the
    //   background sweep looks only at those, never at the whole account. Every file already stored is queued
    //   once here, so the first sweeps catch up with anything left unused before.
    {12, R"SQL(
ALTER TABLE versoes ADD COLUMN total_fotos INTEGER NOT NULL DEFAULT 0;
ALTER TABLE versoes ADD COLUMN tamanho_bytes INTEGER NOT NULL DEFAULT 0;
ALTER TABLE versoes ADD COLUMN modo_venda TEXT;
UPDATE versoes SET
  total_fotos = (SELECT COUNT(*) FROM fotos_versao f WHERE f.versao_id = versoes.id),
  tamanho_bytes = (SELECT COALESCE(SUM(f.original_bytes), 0) FROM fotos_versao f WHERE f.versao_id = versoes.id),
  modo_venda = CASE WHEN dados LIKE '%"modo_venda":"entrega"%' THEN 'entrega'
                    WHEN dados LIKE '%"modo_venda":"pacote"%' THEN 'pacote' ELSE 'avulso' END;
ALTER TABLE galerias ADD COLUMN publicada_em INTEGER;
UPDATE galerias SET publicada_em = (SELECT v.confirmada_em FROM versoes v WHERE v.id = galerias.versao_no_ar);
CREATE INDEX galerias_publicadas ON galerias(conta_id, publicada_em, id);
CREATE INDEX fotos_versao_por_prova ON fotos_versao(prova_sha256);
CREATE INDEX fotos_versao_por_original ON fotos_versao(original_sha256);
CREATE INDEX tamanhos_foto_por_hash ON tamanhos_foto(sha256);
CREATE INDEX itens_pedido_por_foto ON itens_pedido(foto_versao_id);
CREATE TABLE arquivos_a_conferir (
  conta_id INTEGER NOT NULL,
  sha256 TEXT NOT NULL,
  PRIMARY KEY (conta_id, sha256)
);
INSERT INTO arquivos_a_conferir (conta_id, sha256) SELECT conta_id, sha256 FROM arquivos;
)SQL"},
};

}  // namespace

std::span<const banco::Migracao> migracoesDaVitrine() { return kMigracoes; }

}  // namespace estudix::vitrine
