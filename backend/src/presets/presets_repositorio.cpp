/*
 * Reads and writes rows of the presets table through a `banco::Conexao` given by the caller.
 * `kColunas` fixes the column order that `lerPreset` reads by index. `inserirPreset` stamps the
 * creation time and writes the new id back into the preset it was given. `atualizarPreset`
 * rewrites every column except `criado_em`, matched by id.
 */
#include "presets/presets_repositorio.hpp"

#include "comum/relogio.hpp"

namespace estudix::presets {

namespace {

// The order here must match the indices in `lerPreset`: 0 is id through 11, which is criado_em. A
// new column means changing both.
constexpr std::string_view kColunas =
    "id, nome, tipo, texto, tamanho, cor, opacidade, imagem_path, escala, posicao, margem, criado_em";

Preset lerPreset(const banco::Comando& linha) {
  Preset preset;
  preset.id = linha.inteiro(0);
  preset.nome = linha.texto(1);
  preset.tipo = linha.texto(2);
  preset.texto = linha.textoOuNulo(3);
  // `tamanho` and `escala` are optional; the null test comes first, so a preset without them keeps
  // them empty.
  if (!linha.nulo(4)) preset.tamanho = linha.inteiro(4);
  preset.cor = linha.textoOuNulo(5);
  preset.opacidade = linha.real(6);
  preset.imagemPath = linha.textoOuNulo(7);
  if (!linha.nulo(8)) preset.escala = linha.real(8);
  preset.posicao = linha.texto(9);
  preset.margem = linha.inteiro(10);
  preset.criadoEm = linha.texto(11);
  return preset;
}

}  // namespace

std::vector<Preset> listarPresets(banco::Conexao& conexao) {
  // `id` is an AUTOINCREMENT key, so ordering by it gives creation order.
  auto comando = conexao.preparar("SELECT " + std::string(kColunas) + " FROM presets ORDER BY id");
  std::vector<Preset> lista;
  while (comando.proximaLinha()) lista.push_back(lerPreset(comando));
  return lista;
}

std::optional<Preset> obterPreset(banco::Conexao& conexao, std::int64_t id) {
  auto comando = conexao.preparar("SELECT " + std::string(kColunas) + " FROM presets WHERE id = ?");
  comando.com(id);
  // No matching row gives nullopt rather than an error; callers decide what a missing preset
  // means.
  if (!comando.proximaLinha()) return std::nullopt;
  return lerPreset(comando);
}

std::int64_t inserirPreset(banco::Conexao& conexao, Preset& preset) {
  // The creation time is always set here, overwriting whatever the preset carried.
  preset.criadoEm = agoraIsoLocal();
  conexao
      .preparar(
          "INSERT INTO presets (nome, tipo, texto, tamanho, cor, opacidade, imagem_path, escala, posicao, margem,"
          " criado_em) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
      .com(preset.nome, preset.tipo, preset.texto, preset.tamanho, preset.cor, preset.opacidade, preset.imagemPath,
           preset.escala, preset.posicao, preset.margem, preset.criadoEm)
      .executar();
  // The id is written into the caller's preset too, so it can be sent back complete.
  preset.id = conexao.ultimoIdInserido();
  return preset.id;
}

// `criado_em` is not in the SET list, so the creation time never changes. An id with no row
// updates nothing.
void atualizarPreset(banco::Conexao& conexao, const Preset& preset) {
  conexao
      .preparar(
          "UPDATE presets SET nome = ?, tipo = ?, texto = ?, tamanho = ?, cor = ?, opacidade = ?, imagem_path = ?,"
          " escala = ?, posicao = ?, margem = ? WHERE id = ?")
      .com(preset.nome, preset.tipo, preset.texto, preset.tamanho, preset.cor, preset.opacidade, preset.imagemPath,
           preset.escala, preset.posicao, preset.margem, preset.id)
      .executar();
}

void excluirPreset(banco::Conexao& conexao, std::int64_t id) {
  // Deleting an id that has no row affects nothing and raises no error here.
  conexao.preparar("DELETE FROM presets WHERE id = ?").com(id).executar();
}

}  // namespace estudix::presets
