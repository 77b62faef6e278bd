/*
 * Registers photos whose previews already exist as rows of one session, inside the caller's
 * transaction. registrarFotos checks that the session exists, then inserts one row per photo keyed
 * by the canonical path of its original (caminhoCanonico), letting the unique (ensaio_id,
 * arquivo_original) key skip repeats. When a marked photo hits that key, substituirMarcada updates
 * the existing row's previews instead and collects the files it displaced in previasAntigas, for
 * the caller to delete once the commit is through. Finally the session's status advances when
 * anything was inserted or replaced.
 */
#include "fotos/registro_fotos.hpp"

#include <filesystem>

#include "comum/http_json.hpp"
#include "comum/relogio.hpp"
#include "ensaios/ensaios_repositorio.hpp"

namespace estudix::fotos {

std::string caminhoCanonico(const std::string& caminho) {
  std::error_code erro;
  auto canonico = std::filesystem::weakly_canonical(std::filesystem::absolute(caminho), erro);
  // When the filesystem query fails, falls back to lexical normalisation: "/a/b/../c" still
  // becomes "/a/c", but symbolic links stay unresolved.
  if (erro) return std::filesystem::absolute(caminho).lexically_normal().string();
  return canonico.string();
}

namespace {

// The photo already registered from `original` takes the new marked previews. A batch photo's proof is its
// marked one (there is no unmarked preview of it), so both move together; an imported photo keeps its
// unmarked preview.
bool substituirMarcada(banco::Conexao& conexao, std::int64_t ensaioId, const std::string& original,
                       const FotoProcessada& foto, ResultadoRegistro& resultado) {
  auto busca = conexao.preparar(
      "SELECT id, prova, miniatura, prova_marcada, miniatura_marcada FROM fotos WHERE ensaio_id = ? AND arquivo_original = ?");
  busca.com(ensaioId, original);
  if (!busca.proximaLinha()) return false;
  const std::int64_t id = busca.inteiro(0);
  const auto prova = busca.textoOuNulo(1), miniatura = busca.textoOuNulo(2);
  const auto provaMarcada = busca.textoOuNulo(3), miniaturaMarcada = busca.textoOuNulo(4);
  // True only for a batch photo, whose proof and marked proof are the same file: prova "p.jpg" and
  // prova_marcada "p.jpg" gives true, while an imported photo with marked proof "m.jpg" gives
  // false. A null proof also gives false.
  const bool soMarcada = prova && prova == provaMarcada;
  // The same flag is bound twice, once for each CASE, so the unmarked columns follow the new files
  // only for a batch photo; size, preset and status are overwritten either way.
  conexao
      .preparar(
          "UPDATE fotos SET prova_marcada = ?, miniatura_marcada = ?, prova = CASE WHEN ? THEN ? ELSE prova END,"
          " miniatura = CASE WHEN ? THEN ? ELSE miniatura END, status = 'com_marca', preset_id = ?, largura = ?,"
          " altura = ? WHERE id = ?")
      .com(foto.prova, foto.miniatura, soMarcada ? 1 : 0, foto.prova, soMarcada ? 1 : 0, foto.miniatura, foto.presetId,
           foto.largura, foto.altura, id)
      .executar();
  // The old marked files are no longer referenced by the row, so they are queued for deletion
  // after the commit.
  for (const auto& antiga : {provaMarcada, miniaturaMarcada})
    if (antiga) resultado.previasAntigas.push_back(*antiga);
  // A batch photo's old unmarked thumbnail is queued only when it differs from the marked one
  // already queued, so no path is listed twice; its proof equals the marked proof and is already
  // in the list.
  if (soMarcada && miniatura && miniatura != miniaturaMarcada) resultado.previasAntigas.push_back(*miniatura);
  resultado.substituidas.push_back(id);
  return true;
}

}  // namespace

ResultadoRegistro registrarFotos(banco::Conexao& conexao, std::int64_t ensaioId, std::span<const FotoProcessada> fotos) {
  {
    auto existe = conexao.preparar("SELECT 1 FROM ensaios WHERE id = ?");
    existe.com(ensaioId);
    // Checked before any insert, so a missing session fails with 404 and nothing is written.
    if (!existe.proximaLinha()) throw http::ErroHttp(404, "Ensaio não encontrado", "ensaio_nao_encontrado");
  }
  ResultadoRegistro resultado;
  // One timestamp for the whole call: every row inserted here shares the same criado_em.
  const std::string agora = agoraIsoLocal();
  bool algumaComMarca = false;
  // A repeated original, whether already in the session or earlier in this same batch, makes the
  // insert change no row instead of failing; the loop reads that as zero changed rows.
  constexpr std::string_view kInserir =
      "INSERT INTO fotos (ensaio_id, arquivo_original, prova, miniatura, prova_marcada, miniatura_marcada, largura,"
      " altura, status, preset_id, preco_centavos, criado_em) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
      " ON CONFLICT (ensaio_id, arquivo_original) DO NOTHING";
  for (const FotoProcessada& foto : fotos) {
    // The canonical form makes two spellings of the same file collide on the unique key.
    const std::string original = caminhoCanonico(foto.arquivoOriginal);
    // Marked proofs from a batch stand in both places: there is no unmarked preview of them.
    const std::optional<std::string> marcada = foto.comMarca ? std::optional(foto.prova) : std::nullopt;
    const std::optional<std::string> miniMarcada = foto.comMarca ? std::optional(foto.miniatura) : std::nullopt;
    auto inserir = conexao.preparar(kInserir);
    inserir.com(ensaioId, original, foto.prova, foto.miniatura, marcada, miniMarcada, foto.largura, foto.altura,
                foto.comMarca ? "com_marca" : "importada", foto.presetId, foto.precoCentavos, agora);
    inserir.executar();
    // Zero changed rows means the conflict fired. A marked duplicate replaces the existing row's
    // previews; an unmarked one, or a marked one whose row is not found, is reported as ignored.
    if (conexao.linhasAlteradas() == 0) {
      if (foto.comMarca && substituirMarcada(conexao, ensaioId, original, foto, resultado)) {
        algumaComMarca = true;
        continue;
      }
      resultado.ignoradas.push_back(original);
    } else {
      // Read right after the insert, before another statement can change the last inserted id.
      resultado.registradas.push_back(conexao.ultimoIdInserido());
      algumaComMarca = algumaComMarca || foto.comMarca;
    }
  }
  // A call that only met duplicates leaves the session untouched; any marked photo inserted or
  // replaced chooses em_edicao.
  if (!resultado.registradas.empty() || !resultado.substituidas.empty())
    ensaios::avancarPorFotos(conexao, ensaioId, algumaComMarca ? "em_edicao" : "fotos_importadas");
  return resultado;
}

}  // namespace estudix::fotos
