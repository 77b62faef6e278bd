#include "fotos/registro_fotos.hpp"

#include <filesystem>

#include "comum/http_json.hpp"
#include "comum/relogio.hpp"
#include "ensaios/ensaios_repositorio.hpp"

namespace estudix::fotos {

std::string caminhoCanonico(const std::string& caminho) {
  std::error_code erro;
  auto canonico = std::filesystem::weakly_canonical(std::filesystem::absolute(caminho), erro);
  if (erro) return std::filesystem::absolute(caminho).lexically_normal().string();
  return canonico.string();
}

ResultadoRegistro registrarFotos(banco::Conexao& conexao, std::int64_t ensaioId, std::span<const FotoProcessada> fotos) {
  {
    auto existe = conexao.preparar("SELECT 1 FROM ensaios WHERE id = ?");
    existe.com(ensaioId);
    if (!existe.proximaLinha()) throw http::ErroHttp(404, "Ensaio não encontrado", "ensaio_nao_encontrado");
  }
  ResultadoRegistro resultado;
  const std::string agora = agoraIsoLocal();
  bool algumaComMarca = false;
  constexpr std::string_view kInserir =
      "INSERT INTO fotos (ensaio_id, arquivo_original, prova, miniatura, prova_marcada, miniatura_marcada, largura,"
      " altura, status, preset_id, preco_centavos, criado_em) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
      " ON CONFLICT (ensaio_id, arquivo_original) DO NOTHING";
  for (const FotoProcessada& foto : fotos) {
    const std::string original = caminhoCanonico(foto.arquivoOriginal);
    // Marked proofs from a batch stand in both places: there is no unmarked preview of them.
    const std::optional<std::string> marcada = foto.comMarca ? std::optional(foto.prova) : std::nullopt;
    const std::optional<std::string> miniMarcada = foto.comMarca ? std::optional(foto.miniatura) : std::nullopt;
    auto inserir = conexao.preparar(kInserir);
    inserir.com(ensaioId, original, foto.prova, foto.miniatura, marcada, miniMarcada, foto.largura, foto.altura,
                foto.comMarca ? "com_marca" : "importada", foto.presetId, foto.precoCentavos, agora);
    inserir.executar();
    if (conexao.linhasAlteradas() == 0) {
      resultado.ignoradas.push_back(original);
    } else {
      resultado.registradas.push_back(conexao.ultimoIdInserido());
      algumaComMarca = algumaComMarca || foto.comMarca;
    }
  }
  if (!resultado.registradas.empty())
    ensaios::avancarPorFotos(conexao, ensaioId, algumaComMarca ? "em_edicao" : "fotos_importadas");
  return resultado;
}

}  // namespace estudix::fotos
