/*
 * Stores galleries and their versions, and tracks which uploaded files each account still needs.
 * criar makes an empty gallery under a random slug. registrarVersao records a pending version from
 * a manifest, replacing older pending ones, and answers with the hashes the account lacks;
 * bytesEsperados and registrarArquivo serve the uploads of those files. confirmar puts the version
 * on the air once nothing is missing. Files of versions that stop being live or pending are queued
 * in arquivos_a_conferir, and conferirArquivos later drops the account's rows for those no longer
 * referenced. Reads run through banco_.ler and every write through banco_.transacao.
 */
#include "galerias/galerias.hpp"

#include <sodium.h>

#include <limits>
#include <set>

#include "comum/campos_json.hpp"
#include "comum/token.hpp"
#include "servidor/relogio.hpp"
#include "galerias/situacao_galeria.hpp"
#include "galerias/tamanhos_foto.hpp"

namespace estudix::vitrine {

namespace {

using http::ErroHttp;
using http::Json;

// lerGaleria reads these columns by position, so any column added or moved here must be matched
// there. The LEFT JOIN keeps galleries with no live version, whose version columns then come back
// NULL.
constexpr std::string_view kSelecaoGaleria = R"SQL(
SELECT g.id, g.conta_id, g.slug, g.codigo_acesso, g.situacao, g.encerra_em, g.versao_no_ar, v.numero, v.dados,
       v.confirmada_em, v.computador_id, v.computador, v.total_fotos, v.tamanho_bytes, g.publicada_em
FROM galerias g LEFT JOIN versoes v ON v.id = g.versao_no_ar
)SQL";

std::optional<std::int64_t> inteiroOuNada(const banco::Comando& linha, int coluna) {
  return linha.nulo(coluna) ? std::nullopt : std::optional(linha.inteiro(coluna));
}

// Columns 7–14 are read only when versao_no_ar is set; an unpublished gallery keeps the defaults
// of those fields.
Galeria lerGaleria(const banco::Comando& linha) {
  Galeria g;
  g.id = linha.inteiro(0);
  g.contaId = linha.inteiro(1);
  g.slug = linha.texto(2);
  g.codigoAcesso = linha.textoOuNulo(3);
  g.situacao = linha.textoOuNulo(4);
  g.encerraEm = inteiroOuNada(linha, 5);
  g.versaoId = inteiroOuNada(linha, 6);
  if (g.versaoId) {
    g.versaoNumero = static_cast<int>(linha.inteiro(7));
    g.dados = Json::parse(linha.texto(8));
    g.publicadaEm = inteiroOuNada(linha, 9);
    g.computadorId = linha.textoOuNulo(10);
    g.computador = linha.textoOuNulo(11);
    g.totalFotos = linha.inteiro(12);
    g.tamanhoBytes = linha.inteiro(13);
    if (!linha.nulo(14)) g.publicadaEm = linha.inteiro(14);
  }
  return g;
}

// `filtro` is spliced after WHERE as SQL text and `valores` are bound to its placeholders in
// order; only the first matching row is read.
std::optional<Galeria> buscar(banco::Conexao& conexao, std::string_view filtro, auto... valores) {
  auto consulta = conexao.preparar(std::string(kSelecaoGaleria) + " WHERE " + std::string(filtro));
  consulta.com(valores...);
  if (!consulta.proximaLinha()) return std::nullopt;
  return lerGaleria(consulta);
}

// Column order must be: id, foto_id, nome_arquivo, numero_identificacao, proof hash and bytes,
// original hash and bytes, largura, altura. Dimensions are set only when largura is not NULL, and
// altura is then taken as present too.
FotoDaGaleria lerFoto(const banco::Comando& consulta) {
  FotoDaGaleria foto{consulta.inteiro(0),
                     consulta.inteiro(1),
                     consulta.texto(2),
                     consulta.textoOuNulo(3),
                     {consulta.texto(4), consulta.inteiro(5)},
                     {consulta.texto(6), consulta.inteiro(7)}};
  if (!consulta.nulo(8)) {
    foto.largura = static_cast<int>(consulta.inteiro(8));
    foto.altura = static_cast<int>(consulta.inteiro(9));
  }
  return foto;
}

// Dereferences without checking, so the id must exist; callers use it inside the same transaction
// that inserted or updated the row.
Galeria recarregar(banco::Conexao& conexao, std::int64_t id) { return *buscar(conexao, "g.id = ?", id); }

[[noreturn]] void versaoEncerrada() {
  throw ErroHttp(409, "Esta versão da galeria já foi confirmada ou substituída. Publique de novo.", "versao_encerrada");
}

struct LinhaVersao {
  std::int64_t id;
  std::string estado;
};

// Despite the name it returns the version in any state; callers compare `estado` themselves. An
// unknown (gallery, number) pair is a 404.
LinhaVersao versaoPendente(banco::Conexao& conexao, std::int64_t galeriaId, int numero) {
  auto consulta = conexao.preparar("SELECT id, estado FROM versoes WHERE galeria_id = ? AND numero = ?");
  consulta.com(galeriaId, numero);
  if (!consulta.proximaLinha()) throw ErroHttp(404, "Versão não encontrada.", "nao_encontrado");
  return {consulta.inteiro(0), consulta.texto(1)};
}

// Hashes of the version (proofs, their screen sizes and full files) the account has not stored yet, each once.
std::vector<std::string> faltandoDaVersao(banco::Conexao& conexao, std::int64_t contaId, std::int64_t versaoId) {
  // Each photo contributes three kinds of file: proof (lado 0), original (lado 1) and every screen
  // size (lado 2). They are ordered by photo order, then kind, and any hash the account already
  // has in `arquivos` is dropped.
  auto consulta = conexao.preparar(R"SQL(
SELECT h FROM (
  SELECT prova_sha256 AS h, ordem, 0 AS lado FROM fotos_versao WHERE versao_id = ?1
  UNION ALL SELECT original_sha256, ordem, 1 FROM fotos_versao WHERE versao_id = ?1
  UNION ALL SELECT t.sha256, f.ordem, 2 FROM tamanhos_foto t JOIN fotos_versao f ON f.id = t.foto_versao_id
  WHERE f.versao_id = ?1) AS lados
WHERE NOT EXISTS (SELECT 1 FROM arquivos a WHERE a.conta_id = ?2 AND a.sha256 = lados.h)
ORDER BY ordem, lado)SQL");
  consulta.com(versaoId, contaId);
  std::vector<std::string> faltando;
  // The same hash can come from several photos or kinds; the set lets only its first occurrence
  // through, keeping the SQL order.
  std::set<std::string> vistos;
  while (consulta.proximaLinha()) {
    auto hash = consulta.texto(0);
    if (vistos.insert(hash).second) faltando.push_back(std::move(hash));
  }
  return faltando;
}

// Queues for the background sweep every file of the gallery's versions that `versoes` selects (an SQL
// subquery over the gallery's id, `?1`): called as versions stop being live or pending, before their rows go.
// Costs what those versions hold, never what the account holds.
void marcarParaConferir(banco::Conexao& conexao, std::int64_t galeriaId, std::string_view versoes) {
  // `versoes` is spliced three times as SQL text, and its `?1` is bound to galeriaId below.
  // DISTINCT and ON CONFLICT DO NOTHING keep a file queued once even if it is already waiting.
  const std::string deVersoes = "versao_id IN (" + std::string(versoes) + ")";
  conexao
      .preparar("INSERT INTO arquivos_a_conferir (conta_id, sha256) SELECT DISTINCT g.conta_id, lados.h FROM "
                "galerias g, (SELECT prova_sha256 AS h FROM fotos_versao WHERE " + deVersoes +
                " UNION ALL SELECT original_sha256 FROM fotos_versao WHERE " + deVersoes +
                " UNION ALL SELECT t.sha256 FROM tamanhos_foto t JOIN fotos_versao f ON f.id = t.foto_versao_id "
                "WHERE f." + deVersoes + ") AS lados WHERE g.id = ?1 ON CONFLICT (conta_id, sha256) DO NOTHING")
      .com(galeriaId)
      .executar();
}

// Whether anything of the account still refers to the file: a live or pending version of its galleries, or an
// order (a buyer's delivery page outlives the version it bought from). Found through the hash indexes.
bool arquivoEmUso(banco::Conexao& conexao, std::int64_t contaId, const std::string& sha256) {
  // fv gathers every photo row that uses the hash as proof, original or size. The first branch
  // asks for a pending or live version of one of the account's galleries; the second asks for an
  // order item of the account. LIMIT 1 stops at the first hit.
  auto consulta = conexao.preparar(R"SQL(
WITH fv(id) AS (
  SELECT id FROM fotos_versao WHERE prova_sha256 = ?2
  UNION SELECT id FROM fotos_versao WHERE original_sha256 = ?2
  UNION SELECT foto_versao_id FROM tamanhos_foto WHERE sha256 = ?2)
SELECT 1 FROM fv JOIN fotos_versao f ON f.id = fv.id JOIN versoes v ON v.id = f.versao_id
  JOIN galerias g ON g.id = v.galeria_id
  WHERE g.conta_id = ?1 AND (v.estado = 'pendente' OR v.id = g.versao_no_ar)
UNION ALL
SELECT 1 FROM fv JOIN itens_pedido i ON i.foto_versao_id = fv.id JOIN pedidos p ON p.id = i.pedido_id
  WHERE p.conta_id = ?1
LIMIT 1)SQL");
  consulta.com(contaId, sha256);
  return consulta.proximaLinha();
}

// "{moment}-{id}" of a list's last item, and back.
std::string cursorDe(const Galeria& galeria) {
  // A gallery with publicada_em 1000 and id 42 gives "1000-42"; a missing moment is written as 0.
  return std::to_string(galeria.publicadaEm.value_or(0)) + "-" + std::to_string(galeria.id);
}

// Splits at the first dash; each part must be 1–18 digits, which keeps std::stoll within int64.
// "1000-42" gives {1000, 42}, while "1000", "-42" and "a-1" are rejected.
std::pair<std::int64_t, std::int64_t> lerCursor(const std::string& texto) {
  const auto traco = texto.find('-');
  const auto numero = [&](std::string_view parte) {
    if (parte.empty() || parte.size() > 18 || parte.find_first_not_of("0123456789") != std::string_view::npos) {
      http::campoInvalido("depois", "deve ser o valor de `proxima` de uma página anterior.");
    }
    return std::stoll(std::string(parte));
  };
  // With no dash, an empty part is checked, so the text meets the same rejection as a malformed
  // part.
  if (traco == std::string::npos) numero("");
  return {numero(std::string_view(texto).substr(0, traco)), numero(std::string_view(texto).substr(traco + 1))};
}

// 8 characters a client can read aloud and type: no 0/O, 1/I/L.
std::string novoCodigoAcesso() {
  // 31 characters, so 31^8 possible codes; randombytes_uniform picks each index without modulo
  // bias once libsodium is initialised.
  constexpr std::string_view kAlfabeto = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
  seguranca::iniciarSodium();
  std::string codigo;
  for (int i = 0; i < 8; ++i) codigo += kAlfabeto[randombytes_uniform(static_cast<std::uint32_t>(kAlfabeto.size()))];
  return codigo;
}

void exigirPublicada(const Galeria& galeria) {
  if (!galeria.publicada()) nadaPublicado();
}

}  // namespace

// Shared outside this file so other code can give the same 409 "nada_publicado" answer.
void nadaPublicado() {
  throw ErroHttp(409, "Esta galeria ainda não foi publicada.", "nada_publicado");
}

Galeria Galerias::criar(std::int64_t contaId, std::int64_t agora) {
  return banco_.transacao([&](banco::Conexao& conexao) {
    // 80 random bits: a gallery's address is not guessable from another's.
    std::string slug = seguranca::gerarToken().substr(0, 20);
    // RETURNING gives the new id, so the full row can be reloaded in the same transaction.
    auto insercao = conexao.preparar("INSERT INTO galerias (conta_id, slug, criada_em) VALUES (?, ?, ?) RETURNING id");
    insercao.com(contaId, slug, agora).proximaLinha();
    return recarregar(conexao, insercao.inteiro(0));
  });
}

// Filtering by conta_id as well makes another account's gallery answer the same 404 as one that
// does not exist.
Galeria Galerias::obter(std::int64_t contaId, std::int64_t id) {
  auto galeria = banco_.ler([&](banco::Conexao& conexao) { return buscar(conexao, "g.id = ? AND g.conta_id = ?", id, contaId); });
  if (!galeria) throw ErroHttp(404, "Galeria não encontrada.", "galeria_nao_encontrada");
  return *galeria;
}

// No account or status filter: any gallery with this slug comes back, published or not.
std::optional<Galeria> Galerias::porSlug(std::string_view slug) {
  return banco_.ler([&](banco::Conexao& conexao) { return buscar(conexao, "g.slug = ?", slug); });
}

// Unpaged: every published gallery of the account, newest first, with id breaking ties.
std::vector<Galeria> Galerias::listar(std::int64_t contaId) {
  return banco_.ler([&](banco::Conexao& conexao) {
    auto consulta = conexao.preparar(std::string(kSelecaoGaleria) +
                                     " WHERE g.conta_id = ? AND g.versao_no_ar IS NOT NULL"
                                     " ORDER BY g.publicada_em DESC, g.id DESC");
    consulta.com(contaId);
    std::vector<Galeria> galerias;
    while (consulta.proximaLinha()) galerias.push_back(lerGaleria(consulta));
    return galerias;
  });
}

// Without a cursor the moment starts at the int64 maximum, so the first page begins at the newest
// gallery.
PaginaGalerias Galerias::listar(std::int64_t contaId, const FiltroLista& filtro, std::int64_t agora) {
  // Walks the (conta_id, publicada_em, id) index backwards from the cursor: a page costs its own size.
  const auto [momento, id] = filtro.depois ? lerCursor(*filtro.depois)
                                           : std::pair(std::numeric_limits<std::int64_t>::max(), std::int64_t{0});
  std::string sql = std::string(kSelecaoGaleria) +
                    " WHERE g.conta_id = ?1 AND g.versao_no_ar IS NOT NULL"
                    " AND (g.publicada_em < ?2 OR (g.publicada_em = ?2 AND g.id < ?3))";
  // Every placeholder is used (PostgreSQL wants each numbered parameter in the text).
  if (filtro.soVitrine) {
    // Showcase listing keeps only galleries "no_ar" or "pausada" whose closing time is absent or
    // after `agora` (?5). It also drops versions whose modo_venda is "entrega"; a NULL mode counts
    // as "".
    sql += " AND g.situacao IN ('no_ar', 'pausada') AND (g.encerra_em IS NULL OR g.encerra_em > ?5)"
           " AND COALESCE(v.modo_venda, '') <> 'entrega'";
  }
  sql += " ORDER BY g.publicada_em DESC, g.id DESC LIMIT ?4";
  // The cursor's id only matters for ties on the moment; the first page uses the maximum so no tie
  // is cut off.
  const auto primeiroId = filtro.depois ? id : std::numeric_limits<std::int64_t>::max();
  return banco_.ler([&](banco::Conexao& conexao) {
    auto consulta = conexao.preparar(sql);
    // One extra row reveals whether a further page exists. With limite 20, 21 rows are asked for;
    // if 21 come back, the 21st is dropped and the 20th becomes the cursor. If 20 or fewer come
    // back, `proxima` stays empty.
    const auto limite = static_cast<std::int64_t>(filtro.limite + 1);
    // ?5 appears in the SQL only in showcase mode, so the number of bound values must follow the
    // same condition.
    if (filtro.soVitrine) {
      consulta.com(contaId, momento, primeiroId, limite, agora);
    } else {
      consulta.com(contaId, momento, primeiroId, limite);
    }
    PaginaGalerias pagina;
    while (consulta.proximaLinha()) pagina.galerias.push_back(lerGaleria(consulta));
    if (pagina.galerias.size() > filtro.limite) {
      pagina.galerias.pop_back();
      pagina.proxima = cursorDe(pagina.galerias.back());
    }
    return pagina;
  });
}

// Only galleries of the account that have a live version appear; a version without "titulo" maps
// to "".
std::map<std::int64_t, std::string> Galerias::titulos(std::int64_t contaId, const std::set<std::int64_t>& ids) {
  std::map<std::int64_t, std::string> titulos;
  // An empty set returns before building the query, since "IN ()" would not be valid SQL.
  if (ids.empty()) return titulos;
  std::string marcas;
  for (std::size_t i = 0; i < ids.size(); ++i) marcas += i ? ", ?" : "?";
  banco_.ler([&](banco::Conexao& conexao) {
    auto consulta = conexao.preparar("SELECT g.id, v.dados FROM galerias g JOIN versoes v ON v.id = g.versao_no_ar "
                                     "WHERE g.conta_id = ? AND g.id IN (" + marcas + ")");
    // The account is parameter 1, so the ids are bound from 2 onward in the set's ascending order.
    consulta.vincular(1, contaId);
    int indice = 1;
    for (auto id : ids) consulta.vincular(++indice, id);
    while (consulta.proximaLinha()) titulos[consulta.inteiro(0)] = Json::parse(consulta.texto(1)).value("titulo", "");
  });
  return titulos;
}

SituacaoDaConta Galerias::situacaoDaConta(std::int64_t contaId) {
  return banco_.ler([&](banco::Conexao& conexao) {
    auto consulta = conexao.preparar("SELECT nome, status, vendas_ativas, fuso_horario FROM contas WHERE id = ?");
    consulta.com(contaId);
    // An unknown account is reported as blocked, with no name and sales off.
    if (!consulta.proximaLinha()) return SituacaoDaConta{"", "BLOQUEADA", false};
    return SituacaoDaConta{consulta.texto(0), consulta.texto(1), consulta.inteiro(2) != 0,
                           consulta.textoOuNulo(3).value_or(kFusoPadrao)};
  });
}

// The version's size counts only originals; proofs and screen sizes are left out.
VersaoPendente Galerias::registrarVersao(const Galeria& galeria, const Manifesto& manifesto, std::int64_t agora) {
  std::int64_t tamanhoBytes = 0;
  for (const auto& foto : manifesto.fotos) tamanhoBytes += foto.original.bytes;
  return banco_.transacao([&](banco::Conexao& conexao) {
    // The replaced pending versions' files may now be unused; their rows go below.
    marcarParaConferir(conexao, galeria.id, "SELECT id FROM versoes WHERE galeria_id = ?1 AND estado = 'pendente'");
    // Sizes are removed before the photo rows they belong to are deleted.
    apagarTamanhosPendentes(conexao, galeria.id);
    conexao.preparar("DELETE FROM fotos_versao WHERE versao_id IN "
                     "(SELECT id FROM versoes WHERE galeria_id = ? AND estado = 'pendente')")
        .com(galeria.id)
        .executar();
    // Old pending versions are kept as "substituida", not deleted, so versaoPendente later finds
    // them and answers versao_encerrada.
    conexao.preparar("UPDATE versoes SET estado = 'substituida' WHERE galeria_id = ? AND estado = 'pendente'")
        .com(galeria.id)
        .executar();
    // The number follows the highest of any state, so numbers are never reused; a gallery's first
    // version is 1.
    auto proximo = conexao.preparar("SELECT COALESCE(MAX(numero), 0) + 1 FROM versoes WHERE galeria_id = ?");
    proximo.com(galeria.id);
    proximo.proximaLinha();
    int numero = static_cast<int>(proximo.inteiro(0));
    auto novaVersao =
        conexao.preparar("INSERT INTO versoes (galeria_id, numero, estado, dados, computador_id, computador, "
                         "criada_em, total_fotos, tamanho_bytes, modo_venda) VALUES (?, ?, 'pendente', ?, ?, ?, ?, ?, ?, ?) "
                         "RETURNING id");
    novaVersao
        .com(galeria.id, numero, manifesto.dados.dump(), manifesto.computadorId, manifesto.computador, agora,
             static_cast<std::int64_t>(manifesto.fotos.size()), tamanhoBytes,
             manifesto.dados.value("modo_venda", std::string()))
        .proximaLinha();
    std::int64_t versaoId = novaVersao.inteiro(0);
    // Photo order starts at 1 and follows the manifest.
    int ordem = 0;
    for (const auto& foto : manifesto.fotos) {
      auto insercao = conexao.preparar(
          "INSERT INTO fotos_versao (versao_id, ordem, foto_id, nome_arquivo, numero_identificacao, prova_sha256, "
          "prova_bytes, original_sha256, original_bytes) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id");
      insercao
          .com(versaoId, ++ordem, foto.fotoId, foto.nomeArquivo, foto.numeroIdentificacao, foto.prova.sha256,
               foto.prova.bytes, foto.original.sha256, foto.original.bytes)
          .proximaLinha();
      gravarTamanhos(conexao, insercao.inteiro(0), foto);
    }
    // Computed inside the same transaction, after the new rows exist, so the answer matches what
    // was just stored.
    return VersaoPendente{versaoId, numero, faltandoDaVersao(conexao, galeria.contaId, versaoId)};
  });
}

// Accepts only a pending version. The hash may be any of its proofs, originals or sizes, and the
// declared size of the first match is returned; a hash outside the manifest is a 404.
std::int64_t Galerias::bytesEsperados(const Galeria& galeria, int numero, std::string_view sha256) {
  return banco_.ler([&](banco::Conexao& conexao) {
    auto versao = versaoPendente(conexao, galeria.id, numero);
    if (versao.estado != "pendente") versaoEncerrada();
    auto consulta = conexao.preparar(
        "SELECT prova_bytes FROM fotos_versao WHERE versao_id = ?1 AND prova_sha256 = ?2 "
        "UNION ALL SELECT original_bytes FROM fotos_versao WHERE versao_id = ?1 AND original_sha256 = ?2 "
        "UNION ALL SELECT t.bytes FROM tamanhos_foto t JOIN fotos_versao f ON f.id = t.foto_versao_id "
        "WHERE f.versao_id = ?1 AND t.sha256 = ?2 LIMIT 1");
    consulta.com(versao.id, sha256);
    if (!consulta.proximaLinha()) {
      throw ErroHttp(404, "Este arquivo não está no manifesto da versão.", "arquivo_fora_do_manifesto");
    }
    return consulta.inteiro(0);
  });
}

std::optional<ArquivoDaConta> Galerias::arquivoDaConta(std::int64_t contaId, std::string_view sha256) {
  return banco_.ler([&](banco::Conexao& conexao) -> std::optional<ArquivoDaConta> {
    auto consulta = conexao.preparar("SELECT bytes, crc32, tipo FROM arquivos WHERE conta_id = ? AND sha256 = ?");
    consulta.com(contaId, sha256);
    if (!consulta.proximaLinha()) return std::nullopt;
    // crc32 is stored as a signed 64-bit integer and cast back to 32 bits unsigned on the way out.
    return ArquivoDaConta{consulta.inteiro(0), static_cast<std::uint32_t>(consulta.inteiro(1)), consulta.texto(2)};
  });
}

void Galerias::registrarArquivo(std::int64_t contaId, const ArquivoVerificado& arquivo) {
  banco_.transacao([&](banco::Conexao& conexao) {
    // A repeated upload of a file the account already has leaves the existing row as it is.
    conexao.preparar("INSERT INTO arquivos (conta_id, sha256, bytes, crc32, tipo) VALUES (?, ?, ?, ?, ?) "
                     "ON CONFLICT (conta_id, sha256) DO NOTHING")
        .com(contaId, arquivo.sha256, arquivo.bytes, static_cast<std::int64_t>(arquivo.crc32), arquivo.tipo)
        .executar();
  });
}

// Repeating the confirmation of the live version returns the gallery unchanged, so a retried
// request does not fail.
Galeria Galerias::confirmar(const Galeria& galeria, int numero, std::int64_t agora) {
  return banco_.transacao([&](banco::Conexao& conexao) {
    auto versao = versaoPendente(conexao, galeria.id, numero);
    if (versao.estado == "confirmada" && galeria.versaoId == versao.id) return recarregar(conexao, galeria.id);
    if (versao.estado != "pendente") versaoEncerrada();
    auto faltando = faltandoDaVersao(conexao, galeria.contaId, versao.id);
    if (!faltando.empty()) {
      throw ErroHttp(409, "Ainda faltam " + std::to_string(faltando.size()) + " arquivos desta versão.",
                     "arquivos_faltando");
    }
    auto dadosVersao = conexao.preparar("SELECT dados FROM versoes WHERE id = ?");
    dadosVersao.com(versao.id);
    dadosVersao.proximaLinha();
    Json dados = Json::parse(dadosVersao.texto(0));
    std::optional<std::string> codigo = galeria.codigoAcesso;
    // `at` needs "modo_venda" and "encerra_em" to exist in the version's data. A code is created
    // only for "entrega" and only when the gallery has none, so an existing code survives new
    // versions.
    if (dados.at("modo_venda") == "entrega" && !codigo) codigo = novoCodigoAcesso();
    std::optional<std::int64_t> encerraEm;
    // A non-string "encerra_em" leaves encerraEm empty, which clears any earlier closing time in
    // the UPDATE below.
    if (dados.at("encerra_em").is_string()) encerraEm = segundosDeIsoUtc(dados.at("encerra_em").get<std::string>());
    conexao.preparar("UPDATE versoes SET estado = 'confirmada', confirmada_em = ? WHERE id = ?")
        .com(agora, versao.id)
        .executar();
    // The version going off the air may leave files unused: the background sweep looks at them, off this request.
    marcarParaConferir(conexao, galeria.id, "SELECT versao_no_ar FROM galerias WHERE id = ?1");
    conexao
        .preparar("UPDATE galerias SET versao_no_ar = ?, situacao = 'no_ar', encerra_em = ?, codigo_acesso = ?, "
                  "publicada_em = ? WHERE id = ?")
        .com(versao.id, encerraEm, codigo, agora, galeria.id)
        .executar();
    return recarregar(conexao, galeria.id);
  });
}

// Takes up to `limite` queued (account, hash) pairs. Each is taken off the queue whether or not it
// is still used. An unused one loses the account's row, and if no other account holds the hash it
// is returned in semDono.
ArquivosConferidos Galerias::conferirArquivos(std::size_t limite) {
  return banco_.transacao([&](banco::Conexao& conexao) {
    ArquivosConferidos lote;
    std::vector<std::pair<std::int64_t, std::string>> fila;
    auto proximos = conexao.preparar("SELECT conta_id, sha256 FROM arquivos_a_conferir ORDER BY conta_id, sha256 LIMIT ?");
    proximos.com(static_cast<std::int64_t>(limite));
    while (proximos.proximaLinha()) fila.emplace_back(proximos.inteiro(0), proximos.texto(1));
    auto tirarDaFila = conexao.preparar("DELETE FROM arquivos_a_conferir WHERE conta_id = ? AND sha256 = ?");
    auto esquecer = conexao.preparar("DELETE FROM arquivos WHERE conta_id = ? AND sha256 = ?");
    auto outraConta = conexao.preparar("SELECT 1 FROM arquivos WHERE sha256 = ? LIMIT 1");
    for (auto& [contaId, sha256] : fila) {
      // reiniciar lets the three statements prepared above be reused for every pair of the batch.
      tirarDaFila.reiniciar().com(contaId, sha256).executar();
      ++lote.conferidos;
      if (arquivoEmUso(conexao, contaId, sha256)) continue;
      esquecer.reiniciar().com(contaId, sha256).executar();
      outraConta.reiniciar().com(sha256);
      if (!outraConta.proximaLinha()) lote.semDono.push_back(std::move(sha256));
    }
    return lote;
  });
}

// Edits the live version's data in place, with no new version. `valores` must carry "modo_venda"
// equal to the current mode; its keys overwrite those of `dados`.
Galeria Galerias::atualizarValores(const Galeria& galeria, const Json& valores) {
  exigirPublicada(galeria);
  if (valores.at("modo_venda") != galeria.modoVenda()) {
    throw ErroHttp(409, "O modo de venda mudou: publique a galeria de novo.", "modo_diferente");
  }
  return banco_.transacao([&](banco::Conexao& conexao) {
    Json dados = galeria.dados;
    dados.update(valores);
    conexao.preparar("UPDATE versoes SET dados = ? WHERE id = ?").com(dados.dump(), *galeria.versaoId).executar();
    return recarregar(conexao, galeria.id);
  });
}

Galeria Galerias::alterarSituacao(const Galeria& galeria, std::string_view acao, std::int64_t agora) {
  exigirPublicada(galeria);
  // The action applies to the effective status at `agora`, not the stored one.
  auto transicao = aplicarAcao(situacaoEfetiva(*galeria.situacao, galeria.encerraEm, agora), acao);
  return banco_.transacao([&](banco::Conexao& conexao) {
    auto encerraEm = galeria.encerraEm;
    // Clears only a closing time that has already passed; a future one is kept.
    if (transicao.limparEncerramento && encerraEm && *encerraEm <= agora) encerraEm.reset();
    conexao.preparar("UPDATE galerias SET situacao = ?, encerra_em = ? WHERE id = ?")
        .com(transicao.situacao, encerraEm, galeria.id)
        .executar();
    return recarregar(conexao, galeria.id);
  });
}

Galeria Galerias::definirEncerramento(const Galeria& galeria, std::optional<std::int64_t> encerraEm) {
  exigirPublicada(galeria);
  return banco_.transacao([&](banco::Conexao& conexao) {
    // An empty encerraEm writes NULL, removing the closing time.
    conexao.preparar("UPDATE galerias SET encerra_em = ? WHERE id = ?").com(encerraEm, galeria.id).executar();
    return recarregar(conexao, galeria.id);
  });
}

Galeria Galerias::remover(const Galeria& galeria) {
  exigirPublicada(galeria);
  return banco_.transacao([&](banco::Conexao& conexao) {
    // Only the status changes; the version, photos and files stay in place.
    conexao.preparar("UPDATE galerias SET situacao = 'removida' WHERE id = ?").com(galeria.id).executar();
    return recarregar(conexao, galeria.id);
  });
}

std::vector<FotoDaGaleria> Galerias::fotos(const Galeria& galeria) {
  std::vector<FotoDaGaleria> fotos;
  // A gallery with no live version has no photos; the database is not queried.
  if (!galeria.versaoId) return fotos;
  banco_.ler([&](banco::Conexao& conexao) {
    auto consulta = conexao.preparar(
        "SELECT id, foto_id, nome_arquivo, numero_identificacao, prova_sha256, prova_bytes, original_sha256, "
        "original_bytes, largura, altura FROM fotos_versao WHERE versao_id = ? ORDER BY ordem");
    consulta.com(*galeria.versaoId);
    while (consulta.proximaLinha()) fotos.push_back(lerFoto(consulta));
    // Sizes come grouped by photo id; a photo without sizes keeps an empty list.
    auto tamanhos = tamanhosDaVersao(conexao, *galeria.versaoId);
    for (auto& foto : fotos) {
      if (auto item = tamanhos.find(foto.id); item != tamanhos.end()) foto.tamanhos = std::move(item->second);
    }
  });
  return fotos;
}

// The id must belong to the live version, so a photo of an older version gives nullopt; sizes are
// not loaded here.
std::optional<FotoDaGaleria> Galerias::foto(const Galeria& galeria, std::int64_t id) {
  if (!galeria.versaoId) return std::nullopt;
  return banco_.ler([&](banco::Conexao& conexao) -> std::optional<FotoDaGaleria> {
    auto consulta = conexao.preparar(
        "SELECT id, foto_id, nome_arquivo, numero_identificacao, prova_sha256, prova_bytes, original_sha256, "
        "original_bytes, largura, altura FROM fotos_versao WHERE id = ? AND versao_id = ?");
    consulta.com(id, *galeria.versaoId);
    if (!consulta.proximaLinha()) return std::nullopt;
    return lerFoto(consulta);
  });
}

// The photo with the lowest `ordem`, with its sizes sorted by ascending width.
std::optional<FotoDaGaleria> Galerias::primeiraFoto(const Galeria& galeria) {
  if (!galeria.versaoId) return std::nullopt;
  return banco_.ler([&](banco::Conexao& conexao) -> std::optional<FotoDaGaleria> {
    auto consulta = conexao.preparar(
        "SELECT id, foto_id, nome_arquivo, numero_identificacao, prova_sha256, prova_bytes, original_sha256, "
        "original_bytes, largura, altura FROM fotos_versao WHERE versao_id = ? ORDER BY ordem LIMIT 1");
    consulta.com(*galeria.versaoId);
    if (!consulta.proximaLinha()) return std::nullopt;
    auto foto = lerFoto(consulta);
    auto tamanhos = conexao.preparar(
        "SELECT largura, altura, sha256, bytes FROM tamanhos_foto WHERE foto_versao_id = ? ORDER BY largura");
    tamanhos.com(foto.id);
    while (tamanhos.proximaLinha()) {
      foto.tamanhos.push_back(TamanhoDeclarado{static_cast<int>(tamanhos.inteiro(0)), static_cast<int>(tamanhos.inteiro(1)),
                                               {tamanhos.texto(2), tamanhos.inteiro(3)}});
    }
    return foto;
  });
}

// Proofs and screen sizes of the live version count here; originals do not.
bool Galerias::imagemNoAr(const Galeria& galeria, std::string_view sha256) {
  if (!galeria.versaoId) return false;
  return banco_.ler([&](banco::Conexao& conexao) {
    auto consulta = conexao.preparar(
        "SELECT 1 FROM fotos_versao WHERE versao_id = ?1 AND prova_sha256 = ?2 UNION ALL "
        "SELECT 1 FROM tamanhos_foto t JOIN fotos_versao f ON f.id = t.foto_versao_id "
        "WHERE f.versao_id = ?1 AND t.sha256 = ?2 LIMIT 1");
    consulta.com(*galeria.versaoId, sha256);
    return consulta.proximaLinha();
  });
}

// Proofs and originals of the live version count here; screen sizes do not.
bool Galerias::arquivoNoAr(const Galeria& galeria, std::string_view sha256) {
  if (!galeria.versaoId) return false;
  return banco_.ler([&](banco::Conexao& conexao) {
    auto consulta = conexao.preparar(
        "SELECT 1 FROM fotos_versao WHERE versao_id = ?1 AND (prova_sha256 = ?2 OR original_sha256 = ?2) LIMIT 1");
    consulta.com(*galeria.versaoId, sha256);
    return consulta.proximaLinha();
  });
}

}  // namespace estudix::vitrine
