/*
 * Turns a desktop's JSON manifest into a Manifesto, checking every field and answering 422 through
 * http::campoInvalido at the first broken rule. lerManifesto reads the sale values through
 * lerValoresVenda, then the descriptive fields into dados, then the photos through lerFotos,
 * lerFoto, lerArquivo and lerDimensoes. An error inside a photo is raised again with that photo's
 * 1-based position. nomeSemControles cleans file names, and lerValoresVenda is also called alone
 * when only the sale values change.
 */
#include "galerias/manifesto.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "armazenamento/armazenamento.hpp"
#include "comum/campos_json.hpp"
#include "servidor/relogio.hpp"
#include "galerias/tipos_galeria.hpp"

namespace estudix::vitrine {

namespace {

using http::Json;

// Upper bound for the photo list; lerFotos checks it together with the lower bound of one.
constexpr std::size_t kMaxFotos = 5000;
constexpr std::array<std::string_view, 3> kCategorias{"studio", "externo", "evento"};
// The three sale modes; lerValoresVenda decides which prices each one keeps.
constexpr std::array<std::string_view, 3> kModos{"pacote", "avulso", "entrega"};

// Built at compile time from kTiposGaleria's keys, so umDe checks categoria_web against the same
// list the types table defines.
constexpr auto kChavesTiposGaleria = [] {
  std::array<std::string_view, kTiposGaleria.size()> chaves{};
  for (size_t i = 0; i < chaves.size(); ++i) chaves[i] = kTiposGaleria[i].chave;
  return chaves;
}();

// Reads a required text within a length limit of 40 and refuses any value not in aceitos; the
// comparison is exact, so case matters.
template <std::size_t N>
std::string umDe(const Json& objeto, std::string_view campo, const std::array<std::string_view, N>& aceitos) {
  std::string valor = http::textoObrigatorio(objeto, campo, 40);
  if (std::find(aceitos.begin(), aceitos.end(), valor) == aceitos.end()) {
    http::campoInvalido(campo, "tem um valor desconhecido.");
  }
  return valor;
}

// A non-negative integer, or nullopt for absent/null.
std::optional<std::int64_t> inteiroOpcional(const Json& objeto, std::string_view campo, std::int64_t maximo) {
  // Absent and JSON null both give nullopt. A float such as 3.0 or a string is refused, and so is
  // a negative value or one above maximo.
  auto item = objeto.find(campo);
  if (item == objeto.end() || item->is_null()) return std::nullopt;
  if (!item->is_number_integer()) http::campoInvalido(campo, "deve ser um número inteiro.");
  auto valor = item->get<std::int64_t>();
  if (valor < 0 || valor > maximo) http::campoInvalido(campo, "está fora do intervalo aceito.");
  return valor;
}

// Absence is refused here, and the lower bound is checked after inteiroOpcional's range check, so
// minimo 1 also rejects zero.
std::int64_t inteiroObrigatorio(const Json& objeto, std::string_view campo, std::int64_t minimo, std::int64_t maximo) {
  auto valor = inteiroOpcional(objeto, campo, maximo);
  if (!valor) http::campoInvalido(campo, "é obrigatório.");
  if (*valor < minimo) http::campoInvalido(campo, "está fora do intervalo aceito.");
  return *valor;
}

// Cap, in cents, for both the package price and the extra-photo price.
constexpr std::int64_t kMaxCentavos = 100'000'000'00;

}  // namespace

std::string nomeSemControles(std::string_view nome) {
  // Control characters (C0, DEL, C1) and the bidirectional controls that reorder how a name reads: a ZIP
  // entry "foto.jpg\0.exe" lists as "foto.jpg", and "foto\u202Egpj.exe" shows as "fotoexe.jpg".
  auto oculto = [](char32_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x061c || c == 0x200e || c == 0x200f ||
           (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
  };
  std::string limpo;
  // Decodes UTF-8 from the lead byte. For E2 80 AE the lead gives length 3 and bits 0x02; then
  // (0x02<<6)|0x00 = 0x80 and (0x80<<6)|0x2E = 0x202E, which oculto matches.
  for (size_t i = 0; i < nome.size();) {
    const auto byte = static_cast<unsigned char>(nome[i]);
    const size_t tamanho = byte < 0x80 ? 1 : byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc0 ? 2 : 1;
    char32_t c = tamanho == 1 ? byte : byte & (0xff >> (tamanho + 1));
    // Stops at the string's end, so a sequence cut short is decoded from the bytes that are there
    // and copied as is by substr.
    for (size_t k = 1; k < tamanho && i + k < nome.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(nome[i + k]) & 0x3f);
    // Each hidden character becomes a single underscore whatever its byte length, so the result
    // can be shorter than the input.
    if (oculto(c))
      limpo += '_';
    else
      limpo.append(nome.substr(i, tamanho));
    i += tamanho;
  }
  return limpo;
}

namespace {

// Requires the object form, a 64-digit lowercase hex hash and a byte count between 1 and
// kMaxBytesArquivo.
ArquivoDeclarado lerArquivo(const Json& foto, std::string_view campo) {
  auto item = foto.find(campo);
  if (item == foto.end() || !item->is_object()) http::campoInvalido(campo, "deve ser um objeto {sha256, bytes}.");
  std::string sha256 = http::textoObrigatorio(*item, "sha256", 64);
  if (!pareceSha256(sha256)) http::campoInvalido("sha256", "deve ter 64 dígitos hexadecimais minúsculos.");
  return {sha256, inteiroObrigatorio(*item, "bytes", 1, kMaxBytesArquivo)};
}

constexpr std::int64_t kMaxLado = 20000;
constexpr std::size_t kMaxTamanhos = 4;

// The proof's size and its narrower copies: optional together (a desktop that makes no sizes sends neither),
// each copy narrower than the proof and with its proportions, no width twice.
void lerDimensoes(const Json& foto, FotoDoManifesto& lida) {
  auto largura = inteiroOpcional(foto, "largura", kMaxLado);
  auto altura = inteiroOpcional(foto, "altura", kMaxLado);
  auto lista = foto.find("tamanhos");
  const bool temTamanhos = lista != foto.end() && !lista->is_null();
  if (!largura && !altura && !temTamanhos) return;
  // Zero passes inteiroOpcional but is refused here, which also keeps the ratio check below from
  // dividing by zero.
  if (!largura || *largura < 1) http::campoInvalido("largura", "é obrigatória com os tamanhos da prova.");
  if (!altura || *altura < 1) http::campoInvalido("altura", "é obrigatória com os tamanhos da prova.");
  lida.largura = static_cast<int>(*largura);
  lida.altura = static_cast<int>(*altura);
  // A size with no copies is accepted.
  if (!temTamanhos) return;
  if (!lista->is_array() || lista->size() > kMaxTamanhos) {
    http::campoInvalido("tamanhos", "deve ser uma lista de até " + std::to_string(kMaxTamanhos) + " arquivos.");
  }
  std::set<int> larguras;
  for (const auto& item : *lista) {
    if (!item.is_object()) http::campoInvalido("tamanhos", "deve ser uma lista de objetos.");
    TamanhoDeclarado tamanho;
    // The maximum of largura - 1 makes every copy narrower than the proof.
    tamanho.largura = static_cast<int>(inteiroObrigatorio(item, "largura", 1, *largura - 1));
    tamanho.altura = static_cast<int>(inteiroObrigatorio(item, "altura", 1, kMaxLado));
    // Rounding may move a side by a pixel or two; anything more is another picture.
    const double esperada = static_cast<double>(tamanho.largura) * *altura / *largura;
    if (std::abs(esperada - tamanho.altura) > 2.0) http::campoInvalido("tamanhos", "não têm as proporções da prova.");
    tamanho.arquivo = lerArquivo(item, "arquivo");
    // The repeated-width check runs only after the copy's file has been read, so it is reported
    // once all the copy's other fields are valid.
    if (!larguras.insert(tamanho.largura).second) http::campoInvalido("tamanhos", "repetem uma largura.");
    lida.tamanhos.push_back(std::move(tamanho));
  }
  // Sorted so the stored order is narrowest first, whatever order the desktop sent.
  std::sort(lida.tamanhos.begin(), lida.tamanhos.end(),
            [](const auto& a, const auto& b) { return a.largura < b.largura; });
}

FotoDoManifesto lerFoto(const Json& foto) {
  if (!foto.is_object()) http::campoInvalido("fotos", "deve ser uma lista de objetos.");
  FotoDoManifesto lida;
  // Zero is an accepted foto_id; lerFotos checks that each one is unique.
  lida.fotoId = inteiroObrigatorio(foto, "foto_id", 0, INT64_MAX);
  // Control characters are replaced before the slash check, so the check sees the name as it will
  // be stored.
  lida.nomeArquivo = nomeSemControles(http::textoObrigatorio(foto, "nome_arquivo", 255));
  if (lida.nomeArquivo.find_first_of("/\\") != std::string::npos || lida.nomeArquivo == "." ||
      lida.nomeArquivo == "..") {
    http::campoInvalido("nome_arquivo", "não pode conter barras.");
  }
  lida.numeroIdentificacao = http::textoOpcional(foto, "numero_identificacao", 40);
  lida.prova = lerArquivo(foto, "prova");
  lida.original = lerArquivo(foto, "original");
  lerDimensoes(foto, lida);
  return lida;
}

std::vector<FotoDoManifesto> lerFotos(const Json& corpo) {
  auto lista = corpo.find("fotos");
  // An absent, non-array or empty list, or one longer than kMaxFotos, all give the same message.
  if (lista == corpo.end() || !lista->is_array() || lista->empty() || lista->size() > kMaxFotos) {
    http::campoInvalido("fotos", "deve ser uma lista de 1 a " + std::to_string(kMaxFotos) + " fotos.");
  }
  std::vector<FotoDoManifesto> fotos;
  std::set<std::int64_t> ids;
  for (std::size_t i = 0; i < lista->size(); ++i) {
    try {
      fotos.push_back(lerFoto((*lista)[i]));
    } catch (const http::ErroHttp& erro) {
      throw http::ErroHttp(erro.status(), "Foto " + std::to_string(i + 1) + ": " + erro.what(), erro.codigo());
    }
    // Duplicates are found by foto_id, and the message names the later occurrence.
    if (!ids.insert(fotos.back().fotoId).second) {
      http::campoInvalido("foto_id", "se repete na foto " + std::to_string(i + 1) + ".");
    }
  }
  return fotos;
}

Json textoOuNulo(const std::optional<std::string>& texto) { return texto ? Json(*texto) : Json(nullptr); }

Json inteiroOuNulo(const std::optional<std::int64_t>& valor) { return valor ? Json(*valor) : Json(nullptr); }

// Only the format is checked, by parsing the date as midnight UTC; the stored text stays as it was
// sent.
std::optional<std::string> dataOpcional(const Json& objeto, std::string_view campo) {
  auto data = http::textoOpcional(objeto, campo, 10);
  if (data && !segundosDeIsoUtc(*data + "T00:00:00Z")) http::campoInvalido(campo, "deve ser uma data AAAA-MM-DD.");
  return data;
}

// The studio as the desktop's profile names it, shown on the pages instead of the account's name.
Json lerEstudio(const Json& corpo) {
  // Absent or null gives JSON null, and empty strings are dropped. An object without a non-empty
  // nome becomes null as well, so a phone number alone is discarded.
  auto item = corpo.find("estudio");
  if (item == corpo.end() || item->is_null()) return nullptr;
  if (!item->is_object()) http::campoInvalido("estudio", "deve ser um objeto {nome, telefone, email}.");
  Json estudio = Json::object();
  for (auto [campo, maximo] : {std::pair{"nome", 120}, {"telefone", 40}, {"email", 254}}) {
    auto valor = http::textoOpcional(*item, campo, maximo);
    if (valor && !valor->empty()) estudio[campo] = *valor;
  }
  return estudio.contains("nome") ? estudio : Json(nullptr);
}

}  // namespace

// Example: entrega keeps no price at all; avulso requires the extra-photo price and keeps only
// that one; pacote requires fotos_incluidas and the package price, and keeps an extra price if one
// is sent.
Json lerValoresVenda(const Json& corpo) {
  std::string modo = umDe(corpo, "modo_venda", kModos);
  auto incluidas = inteiroOpcional(corpo, "fotos_incluidas", 100000);
  auto pacote = inteiroOpcional(corpo, "preco_pacote_centavos", kMaxCentavos);
  auto extra = inteiroOpcional(corpo, "preco_foto_extra_centavos", kMaxCentavos);
  if (modo == "pacote") {
    if (!incluidas) http::campoInvalido("fotos_incluidas", "é obrigatório no modo pacote.");
    if (!pacote) http::campoInvalido("preco_pacote_centavos", "é obrigatório no modo pacote.");
  } else {
    incluidas.reset();
    pacote.reset();
    if (modo == "avulso" && !extra) http::campoInvalido("preco_foto_extra_centavos", "é obrigatório na venda avulsa.");
    if (modo == "entrega") extra.reset();
  }
  // All four keys are always present, null when unused, so a value stored under an earlier mode is
  // overwritten.
  return Json{{"modo_venda", modo},
              {"fotos_incluidas", inteiroOuNulo(incluidas)},
              {"preco_pacote_centavos", inteiroOuNulo(pacote)},
              {"preco_foto_extra_centavos", inteiroOuNulo(extra)}};
}

// The sale values are read first, so their errors are reported before those of titulo or the
// photos.
Manifesto lerManifesto(const Json& corpo) {
  Manifesto manifesto;
  manifesto.computadorId = http::textoObrigatorio(corpo, "computador_id", 100);
  manifesto.computador = http::textoObrigatorio(corpo, "computador", 120);
  Json dados = lerValoresVenda(corpo);
  dados["titulo"] = http::textoObrigatorio(corpo, "titulo", 200);
  dados["categoria"] = umDe(corpo, "categoria", kCategorias);
  dados["categoria_web"] = umDe(corpo, "categoria_web", kChavesTiposGaleria);
  dados["data_sessao"] = textoOuNulo(dataOpcional(corpo, "data_sessao"));
  dados["local"] = textoOuNulo(http::textoOpcional(corpo, "local", 200));
  dados["descricao"] = textoOuNulo(http::textoOpcional(corpo, "descricao", 2000));
  auto encerra = http::textoOpcional(corpo, "encerra_em", 20);
  // encerra_em is kept as the text that was sent, after checking that it parses as a UTC moment.
  if (encerra && !segundosDeIsoUtc(*encerra)) http::campoInvalido("encerra_em", "deve ser um momento AAAA-MM-DDTHH:MM:SSZ.");
  dados["encerra_em"] = textoOuNulo(encerra);
  dados["estudio"] = lerEstudio(corpo);
  manifesto.dados = std::move(dados);
  // Photos are read last, once every gallery-level field has passed.
  manifesto.fotos = lerFotos(corpo);
  return manifesto;
}

}  // namespace estudix::vitrine
