/*
 * Reads and writes the `fotos` table on the caller's connection. Every full-row read goes through
 * `kColunas` and `lerFoto`, whose column indexes must follow that SELECT's order. Besides row
 * reads and updates, `originaisDoEnsaio` feeds the duplicate check of an import and
 * `previasReferenciadas` feeds the orphan sweep. `previasDe` lists the files a caller deletes once
 * the row's removal is committed.
 */
#include "fotos/fotos_repositorio.hpp"


namespace estudix::fotos {

namespace {

// Column positions here are the indexes `lerFoto` uses, 0 for `id` through 12 for `criado_em`. A
// new column must be appended and read there too.
constexpr std::string_view kColunas =
    "SELECT id, ensaio_id, arquivo_original, prova, miniatura, prova_marcada, miniatura_marcada, largura, altura,"
    " status, preset_id, numero_identificacao, criado_em FROM fotos";

// A NULL column becomes `nullopt` rather than 0.
std::optional<std::int64_t> inteiroOuNulo(const banco::Comando& linha, int coluna) {
  if (linha.nulo(coluna)) return std::nullopt;
  return linha.inteiro(coluna);
}

// The designated initializers must follow `Foto`'s member order, as C++20 requires.
Foto lerFoto(const banco::Comando& linha) {
  return Foto{
      .id = linha.inteiro(0),
      .ensaioId = linha.inteiro(1),
      .arquivoOriginal = linha.texto(2),
      .prova = linha.textoOuNulo(3),
      .miniatura = linha.textoOuNulo(4),
      .provaMarcada = linha.textoOuNulo(5),
      .miniaturaMarcada = linha.textoOuNulo(6),
      .largura = inteiroOuNulo(linha, 7),
      .altura = inteiroOuNulo(linha, 8),
      .status = linha.texto(9),
      .presetId = inteiroOuNulo(linha, 10),
      .numeroIdentificacao = linha.textoOuNulo(11),
      .criadoEm = linha.texto(12),
  };
}

}  // namespace

std::vector<Foto> listarFotos(banco::Conexao& conexao, std::int64_t ensaioId) {
  return fotosDoEnsaio(conexao, ensaioId, std::nullopt);
}

std::vector<Foto> fotosDoEnsaio(banco::Conexao& conexao, std::int64_t ensaioId,
                                const std::optional<std::vector<std::int64_t>>& ids) {
  // Ordering by id gives import order, since rows are inserted as photos are imported.
  auto comando = conexao.preparar(std::string(kColunas) + " WHERE ensaio_id = ? ORDER BY id");
  comando.com(ensaioId);
  // The id filter runs in C++ over every row of the session. An id of another session never
  // matches, repeated ids collapse, and an empty list yields no photos, unlike `nullopt`.
  std::set<std::int64_t> pedidas;
  if (ids) pedidas.insert(ids->begin(), ids->end());
  std::vector<Foto> fotos;
  while (comando.proximaLinha()) {
    if (ids && !pedidas.contains(comando.inteiro(0))) continue;
    fotos.push_back(lerFoto(comando));
  }
  return fotos;
}

std::optional<Foto> obterFoto(banco::Conexao& conexao, std::int64_t id) {
  auto comando = conexao.preparar(std::string(kColunas) + " WHERE id = ?");
  comando.com(id);
  if (!comando.proximaLinha()) return std::nullopt;
  return lerFoto(comando);
}

// These are the stored originals of one session, compared as stored. The import canonicalises its
// candidates before looking them up here.
std::set<std::string> originaisDoEnsaio(banco::Conexao& conexao, std::int64_t ensaioId) {
  auto comando = conexao.preparar("SELECT arquivo_original FROM fotos WHERE ensaio_id = ?");
  comando.com(ensaioId);
  std::set<std::string> originais;
  while (comando.proximaLinha()) originais.insert(comando.texto(0));
  return originais;
}

// This reads the four preview columns of every photo of every session. NULL columns are skipped,
// so only real paths end up in the set.
std::set<std::string> previasReferenciadas(banco::Conexao& conexao) {
  auto comando = conexao.preparar("SELECT prova, miniatura, prova_marcada, miniatura_marcada FROM fotos");
  std::set<std::string> caminhos;
  while (comando.proximaLinha()) {
    for (int coluna = 0; coluna < 4; ++coluna) {
      if (!comando.nulo(coluna)) caminhos.insert(comando.texto(coluna));
    }
  }
  return caminhos;
}

std::int64_t ensaiosComFotosSemMarca(banco::Conexao& conexao) {
  // The stages before delivery named one by one (a NOT IN reads every session), and the unmarked photos from
  // their own index rather than every photo of each session. A direct delivery has no mark by design.
  auto comando = conexao.preparar(
      "SELECT COUNT(*) FROM ensaios AS e"
      " WHERE e.status IN ('rascunho', 'fotos_importadas', 'em_edicao', 'publicado', 'selecao_feita')"
      " AND e.modo_venda <> 'entrega'"
      " AND EXISTS (SELECT 1 FROM fotos AS f WHERE f.ensaio_id = e.id AND f.status = 'importada')");
  // COUNT(*) always yields one row, so the step result is not checked. The count is of sessions,
  // not photos.
  comando.proximaLinha();
  return comando.inteiro(0);
}

// Drawing a mark moves the photo to `com_marca`. A null `presetId` is stored as NULL.
void gravarMarca(banco::Conexao& conexao, std::int64_t fotoId, const std::string& prova, const std::string& miniatura,
                 std::optional<std::int64_t> presetId) {
  conexao
      .preparar(
          "UPDATE fotos SET prova_marcada = ?, miniatura_marcada = ?, status = 'com_marca', preset_id = ? WHERE id = ?")
      .com(prova, miniatura, presetId, fotoId)
      .executar();
}

void gravarNumero(banco::Conexao& conexao, std::int64_t fotoId, const std::optional<std::string>& numero) {
  conexao.preparar("UPDATE fotos SET numero_identificacao = ? WHERE id = ?").com(numero, fotoId).executar();
}

// Only the row goes; the files stay. Callers take `previasDe` before deleting and remove the files
// after the commit.
void excluirFoto(banco::Conexao& conexao, std::int64_t fotoId) {
  conexao.preparar("DELETE FROM fotos WHERE id = ?").com(fotoId).executar();
}

// The order is prova, miniatura, then the marked pair, with absent previews skipped.
std::vector<std::string> previasDe(const Foto& foto) {
  std::vector<std::string> caminhos;
  for (const auto* caminho : {&foto.prova, &foto.miniatura, &foto.provaMarcada, &foto.miniaturaMarcada}) {
    if (*caminho) caminhos.push_back(**caminho);
  }
  return caminhos;
}

}  // namespace estudix::fotos
