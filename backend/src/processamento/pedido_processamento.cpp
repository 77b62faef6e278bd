/*
 * Reads the JSON bodies of the photo listing and processing requests into `PedidoListagem` and
 * `PedidoProcessamento`. Any missing or malformed field ends the call through `recusar` or
 * `http::campoInvalido` with a message in Portuguese and an error code. The helpers check absolute
 * paths, bounded lists of path texts and ids that may arrive as text or as integers. A listing
 * names either a folder or a list of files. A processing request names a bounded batch of files,
 * an output folder and a required watermark preset.
 */
#include "processamento/pedido_processamento.hpp"

#include "comum/campos_json.hpp"
#include "comum/dinheiro.hpp"

namespace estudix::processamento {

namespace fs = std::filesystem;
using http::Json;
using http::recusar;

namespace {

constexpr std::size_t kMaiorCaminho = 4096;
// A memory card holds a few thousand photos; the screen never sends more than one card's worth at once.
constexpr std::size_t kMaisArquivosPorListagem = 20000;

fs::path caminhoAbsoluto(const Json& corpo, std::string_view campo, const std::string& oQue) {
  const auto texto = http::textoOpcional(corpo, campo, kMaiorCaminho);
  if (!texto) recusar("Informe " + oQue + ".", "campo_invalido");
  fs::path caminho(*texto);
  if (!caminho.is_absolute()) {
    std::string sujeito = oQue;
    // `oQue` is passed in lower case, so capitalising its first letter turns "a pasta de saída"
    // into "A pasta de saída" for the start of the message.
    sujeito[0] = 'A';  // "a pasta…" opens the sentence
    recusar(sujeito + " deve ser um caminho absoluto: " + *texto, "caminho_relativo");
  }
  return caminho;
}

std::vector<std::string> listaDeTextos(const Json& corpo, std::string_view campo, std::size_t maximo) {
  const auto item = corpo.find(campo);
  if (item == corpo.end() || !item->is_array()) http::campoInvalido(campo, "deve ser uma lista de caminhos.");
  // The size is checked before any entry, so an oversized list is refused without reading it.
  if (item->size() > maximo)
    recusar("Envie no máximo " + std::to_string(maximo) + " arquivos por vez.", "arquivos_demais");
  std::vector<std::string> textos;
  for (const Json& valor : *item) {
    // Each entry must be a non-empty text no longer than `kMaiorCaminho`; one bad entry refuses
    // the whole list.
    if (!valor.is_string() || valor.get_ref<const std::string&>().empty() ||
        valor.get_ref<const std::string&>().size() > kMaiorCaminho)
      http::campoInvalido(campo, "deve conter apenas caminhos de arquivo.");
    textos.push_back(valor.get<std::string>());
  }
  return textos;
}

std::optional<std::int64_t> idOpcional(const Json& corpo, std::string_view campo) {
  const auto item = corpo.find(campo);
  if (item == corpo.end() || item->is_null()) return std::nullopt;
  // The screen keeps the session id as text (it comes from a select); both forms name the same session.
  if (item->is_string()) {
    const std::string& texto = item->get_ref<const std::string&>();
    if (texto.empty()) return std::nullopt;
    // Only plain digit strings are accepted, and the limit of 18 digits keeps `stoll` within the
    // `int64` range: "42" gives 42, while "-1", "4a" and a 19-digit string fall through. An empty
    // text reads as no id.
    if (texto.size() <= 18 && texto.find_first_not_of("0123456789") == std::string::npos) return std::stoll(texto);
  } else if (item->is_number_integer() && item->get<std::int64_t>() > 0) {
    return item->get<std::int64_t>();
  }
  // Every form not returned above ends here, including zero, negative and real numbers.
  http::campoInvalido(campo, "deve ser um identificador.");
}

}  // namespace

PedidoListagem lerPedidoListagem(const Json& corpo) {
  PedidoListagem pedido;
  // A non-null `pasta` decides the request: `arquivos` is then ignored, and `subpastas` is false
  // unless it is given as true.
  if (http::presente(corpo, "pasta") && !corpo.at("pasta").is_null()) {
    pedido.pasta = caminhoAbsoluto(corpo, "pasta", "a pasta");
    pedido.subpastas = corpo.contains("subpastas") && !corpo.at("subpastas").is_null() && http::booleano(corpo, "subpastas");
    return pedido;
  }
  for (const std::string& texto : listaDeTextos(corpo, "arquivos", kMaisArquivosPorListagem)) {
    fs::path caminho(texto);
    // Each file is checked separately, and the message names the first relative one.
    if (!caminho.is_absolute()) recusar("O caminho do arquivo deve ser absoluto: " + texto, "caminho_relativo");
    pedido.arquivos.push_back(std::move(caminho));
  }
  return pedido;
}

PedidoProcessamento lerPedidoProcessamento(const Json& corpo) {
  PedidoProcessamento pedido;
  // The batch is bounded by `kArquivosPorFatia` and must not be empty.
  pedido.arquivos = listaDeTextos(corpo, "arquivos", kArquivosPorFatia);
  if (pedido.arquivos.empty()) recusar("Envie ao menos um arquivo.", "campo_invalido");
  pedido.pastaSaida = caminhoAbsoluto(corpo, "pasta_saida", "a pasta de saída");
  const auto preset = idOpcional(corpo, "preset_id");
  if (!preset) recusar("Escolha um modelo de marca d'água.", "preset_obrigatorio");
  pedido.presetId = *preset;
  pedido.ensaioId = idOpcional(corpo, "ensaio_id");
  pedido.precoCentavos = http::dinheiroOpcional(corpo, "preco");
  // `remover_localizacao` is changed only when it is present and non-null; otherwise
  // `PedidoProcessamento` keeps its own default.
  if (http::presente(corpo, "remover_localizacao") && !corpo.at("remover_localizacao").is_null())
    pedido.removerLocalizacao = http::booleano(corpo, "remover_localizacao");
  // A price needs a session to register the photos in, so `preco` without `ensaio_id` is refused,
  // even though each field is valid alone.
  if (pedido.precoCentavos && !pedido.ensaioId)
    recusar("O preço por foto só vale ao registrar as fotos num ensaio.", "preco_sem_ensaio");
  return pedido;
}

}  // namespace estudix::processamento
