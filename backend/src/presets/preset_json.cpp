/*
 * Turns request bodies into presets and presets back into JSON. `lerPreset` requires a name and a
 * type. It then reads only the chosen type's fields: text, size and colour for "texto", or image
 * path and scale for "imagem". The other type's fields stay unset, while opacity, position and
 * margin are read for both. A number that is absent or null takes a default, and any value out of
 * range is refused through `recusar`. `aplicarAlteracao` writes the stored preset out with
 * `paraJson`, lays the sent object over it and reads the result again with `lerPreset`, then puts
 * back the id and creation time.
 */
#include "presets/preset_json.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "comum/campos_json.hpp"

namespace estudix::presets {

namespace {

using http::Json;
using http::recusar;

// The nine accepted values of `posicao`: a 3×3 grid named as vertical place then horizontal place.
// `lerPosicao` looks the text up here.
constexpr std::array<std::string_view, 9> kPosicoes{
    "superior-esquerda", "superior-centro", "superior-direita", "meio-esquerda",    "centro",
    "meio-direita",      "inferior-esquerda", "inferior-centro", "inferior-direita",
};

// A number within [minimo, maximo], or `padrao` when absent or null.
double numeroNaFaixa(const Json& corpo, std::string_view campo, double padrao, double minimo, double maximo,
                     const std::string& mensagem) {
  const auto item = corpo.find(campo);
  // A missing key and an explicit null both yield the default, so a merged record carrying null
  // for an unused field reads like an absent one.
  if (item == corpo.end() || item->is_null()) return padrao;
  if (!item->is_number()) recusar(mensagem, "campo_invalido");
  const double valor = item->get<double>();
  // Bounds are inclusive; with minimo 0.05 and maximo 0.6, a value of 0.6 passes and 0.61 is
  // refused. NaN or infinity is refused before the range test.
  if (!std::isfinite(valor) || valor < minimo || valor > maximo) recusar(mensagem, "campo_invalido");
  return valor;
}

// The range is checked on the double first; the floor test then refuses fractions. For example,
// 36.5 fails because floor gives 36, while 36.0 passes and becomes 36.
std::int64_t inteiroNaFaixa(const Json& corpo, std::string_view campo, std::int64_t padrao, std::int64_t minimo,
                            std::int64_t maximo, const std::string& mensagem) {
  const double valor = numeroNaFaixa(corpo, campo, static_cast<double>(padrao), static_cast<double>(minimo),
                                     static_cast<double>(maximo), mensagem);
  if (std::floor(valor) != valor) recusar(mensagem, "campo_invalido");
  return static_cast<std::int64_t>(valor);
}

std::string lerCor(const Json& corpo) {
  const std::string cor = http::textoOpcional(corpo, "cor", 7).value_or("#ffffff");
  // Accepts exactly '#' plus six hex digits, in either case. For example, "#A1b2C3" passes, while
  // "#fff" and "a1b2c3f" are refused.
  const bool valida = cor.size() == 7 && cor[0] == '#' &&
                      std::all_of(cor.begin() + 1, cor.end(), [](unsigned char c) { return std::isxdigit(c); });
  if (!valida) recusar("A cor deve ser # seguido de seis dígitos hexadecimais.", "campo_invalido");
  // Lowercasing stores one spelling per colour, so "#A1B2C3" and "#a1b2c3" end up identical.
  std::string minusculas = cor;
  std::transform(minusculas.begin(), minusculas.end(), minusculas.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return minusculas;
}

std::string lerPosicao(const Json& corpo) {
  const std::string posicao = http::textoOpcional(corpo, "posicao", 20).value_or("inferior-direita");
  if (std::find(kPosicoes.begin(), kPosicoes.end(), posicao) == kPosicoes.end())
    recusar("Posição inválida.", "campo_invalido");
  return posicao;
}

}  // namespace

Preset lerPreset(const Json& corpo) {
  Preset preset;
  const auto nome = http::textoOpcional(corpo, "nome", 120);
  if (!nome) recusar("Informe o nome do preset.", "nome_obrigatorio");
  preset.nome = *nome;

  const auto tipo = http::textoOpcional(corpo, "tipo", 10);
  // Absent or any other text, such as "Texto", is refused with `tipo_invalido`; the comparison is
  // exact.
  if (!tipo || (*tipo != "texto" && *tipo != "imagem")) recusar("Tipo inválido: use texto ou imagem.", "tipo_invalido");
  preset.tipo = *tipo;

  if (preset.ehTexto()) {
    preset.texto = http::textoOpcional(corpo, "texto", 200);
    if (!preset.texto) recusar("Informe o texto da marca.", "texto_obrigatorio");
    // Default 36, accepted from 12 to 160 inclusive. `tamanho` and `cor` are set only for text
    // presets.
    preset.tamanho = inteiroNaFaixa(corpo, "tamanho", 36, 12, 160, "O tamanho do texto deve ser de 12 a 160 px.");
    preset.cor = lerCor(corpo);
  } else {
    preset.imagemPath = http::textoOpcional(corpo, "imagem_path", 4096);
    if (!preset.imagemPath) recusar("Escolha a imagem da marca.", "imagem_obrigatoria");
    // `escala` defaults to 0.2 and is accepted from 0.05 to 0.6. Only image presets get it.
    preset.escala = numeroNaFaixa(corpo, "escala", 0.2, 0.05, 0.6, "O tamanho do logo deve ser de 5% a 60% da largura.");
  }
  // Stored always, so the card and the dialog never disagree about an absent value.
  preset.opacidade =
      numeroNaFaixa(corpo, "opacidade", preset.ehTexto() ? 0.5 : 0.8, 0.05, 1, "A opacidade deve ser de 5% a 100%.");
  preset.posicao = lerPosicao(corpo);
  // Margin is a whole number from 0 to 200 inclusive, defaulting to 24.
  preset.margem = inteiroNaFaixa(corpo, "margem", 24, 0, 200, "A margem deve ser de 0 a 200 px.");
  return preset;
}

Preset aplicarAlteracao(const Preset& atual, const Json& corpo) {
  // `update` replaces only the top-level keys present in `corpo`. For example, sending {"margem":
  // 10} changes the margin and keeps every other stored field, and the whole merged object is then
  // checked again.
  Json mesclado = paraJson(atual);
  mesclado.update(corpo);
  Preset alterado = lerPreset(mesclado);
  // `lerPreset` never reads `id` or `criado_em`, so both are copied from the stored preset.
  alterado.id = atual.id;
  alterado.criadoEm = atual.criadoEm;
  return alterado;
}

Json paraJson(const Preset& preset) {
  // Unset optionals become JSON null, so every key is present in each output, whatever the type.
  auto ouNulo = [](const auto& valor) { return valor ? Json(*valor) : Json(nullptr); };
  return Json{
      {"id", preset.id},
      {"nome", preset.nome},
      {"tipo", preset.tipo},
      {"texto", ouNulo(preset.texto)},
      {"tamanho", ouNulo(preset.tamanho)},
      {"cor", ouNulo(preset.cor)},
      {"opacidade", preset.opacidade},
      {"imagem_path", ouNulo(preset.imagemPath)},
      {"escala", ouNulo(preset.escala)},
      {"posicao", preset.posicao},
      {"margem", preset.margem},
      {"criado_em", preset.criadoEm},
  };
}

}  // namespace estudix::presets
