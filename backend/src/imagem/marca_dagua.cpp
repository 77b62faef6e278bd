/*
 * Validates a watermark preset from JSON and turns it into overlays sized for each photo, which
 * are blended into RGB rows. PresetMarca::deJson produces a text or logo preset; Marca::Desenho
 * decodes and normalises the logo once in its constructor, and para() returns an overlay per photo
 * size, drawing it with desenharTexto or desenharLogo on a cache miss. Each drawing scales with
 * the photo width, is placed by posicionar and clipped by recortar to the photo;
 * Sobreposicao::aplicar then blends it into any band of rows. The cache sits behind a mutex, so
 * one Desenho can serve several threads.
 */
#include "marca_dagua.hpp"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "vips_global.hpp"

namespace estudix::imagem {

namespace {

using nlohmann::json;
using vips::VImage;

// When this many sizes are cached the whole cache is cleared rather than one entry evicted.
constexpr std::size_t kMaximoTamanhosGuardados = 8;

// A logo is drawn at a fraction of the photo's width; one this large only costs memory and time to decode.
constexpr std::uint64_t kLimitePixelsLogo = 40'000'000;

// The only accepted position strings; deJson rejects anything else before Posicao::deTexto parses
// it.
constexpr const char* kPosicoes[] = {"superior-esquerda", "superior-centro", "superior-direita",
                                     "meio-esquerda",     "centro",          "meio-direita",
                                     "inferior-esquerda", "inferior-centro", "inferior-direita"};

ErroImagem presetInvalido(const std::string& motivo) {
  return ErroImagem(Falha::preset_invalido, "Modelo de marca d'água inválido: " + motivo);
}

// A number field with a default when absent or null, checked against its range.
double numero(const json& preset, const char* campo, double padrao, double minimo, double maximo) {
  const auto it = preset.find(campo);
  if (it == preset.end() || it->is_null()) return padrao;
  if (!it->is_number()) throw presetInvalido(std::string(campo) + " deve ser um número");
  const double valor = it->get<double>();
  // The negated range test also rejects NaN, which would pass a plain "valor < minimo || valor >
  // maximo" check.
  if (!(valor >= minimo && valor <= maximo))
    throw presetInvalido(std::string(campo) + " fora do intervalo permitido");
  return valor;
}

std::string campoTexto(const json& preset, const char* campo, const std::string& padrao) {
  const auto it = preset.find(campo);
  if (it == preset.end() || it->is_null()) return padrao;
  if (!it->is_string()) throw presetInvalido(std::string(campo) + " deve ser um texto");
  return it->get<std::string>();
}

std::string aparado(const std::string& s) {
  // Only space, tab, CR and LF are trimmed; an all-whitespace string becomes empty.
  const auto inicio = s.find_first_not_of(" \t\r\n");
  if (inicio == std::string::npos) return {};
  return s.substr(inicio, s.find_last_not_of(" \t\r\n") - inicio + 1);
}

void lerCor(const std::string& cor, std::uint8_t destino[3]) {
  // Exactly '#' plus six hex digits: "#ff8000" gives {255, 128, 0}, while "#fff" is rejected.
  const bool valida = cor.size() == 7 && cor[0] == '#' &&
                      std::all_of(cor.begin() + 1, cor.end(), [](unsigned char c) { return std::isxdigit(c); });
  if (!valida) throw presetInvalido("cor deve ser # seguido de seis dígitos hexadecimais");
  for (int i = 0; i < 3; ++i) destino[i] = static_cast<std::uint8_t>(std::stoi(cor.substr(1 + 2 * i, 2), nullptr, 16));
}

// Cuts the parts of a mark placed at (x, y) that fall outside the photo.
Sobreposicao recortar(int x, int y, int largura, int altura, const std::vector<std::uint8_t>& rgba, int fotoLargura,
                      int fotoAltura) {
  Sobreposicao s;
  // Intersection of the mark with the photo: a 100-wide mark at x = -30 on a 1000-wide photo keeps
  // columns 0..69 and starts reading the source at column 30.
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(fotoLargura, x + largura), y1 = std::min(fotoAltura, y + altura);
  // A mark wholly outside the photo returns s as default-constructed.
  if (x1 <= x0 || y1 <= y0) return s;
  s.x = x0;
  s.y = y0;
  s.largura = x1 - x0;
  s.altura = y1 - y0;
  s.rgba.resize(static_cast<std::size_t>(s.largura) * s.altura * 4);
  for (int linha = 0; linha < s.altura; ++linha) {
    const auto* origem = rgba.data() + ((static_cast<std::size_t>(linha + y0 - y) * largura) + (x0 - x)) * 4;
    std::copy(origem, origem + s.largura * 4, s.rgba.data() + static_cast<std::size_t>(linha) * s.largura * 4);
  }
  return s;
}

std::vector<std::uint8_t> bytesDe(const VImage& imagem) {
  std::size_t tamanho = 0;
  // libvips allocates this buffer with GLib, so it is released with g_free after being copied.
  void* dados = imagem.write_to_memory(&tamanho);
  std::vector<std::uint8_t> bytes(static_cast<std::uint8_t*>(dados), static_cast<std::uint8_t*>(dados) + tamanho);
  g_free(dados);
  return bytes;
}

}  // namespace

Posicao Posicao::deTexto(const std::string& texto) {
  // Defaults to middle/centre; the text is split at the first hyphen, so "inferior-direita" sets
  // both parts while "meio-esquerda" leaves the vertical at meio.
  Posicao p{Vertical::meio, Horizontal::centro};
  if (texto == "centro") return p;
  const auto hifen = texto.find('-');
  const std::string vertical = texto.substr(0, hifen);
  const std::string horizontal = hifen == std::string::npos ? "" : texto.substr(hifen + 1);
  if (vertical == "superior") p.vertical = Vertical::superior;
  if (vertical == "inferior") p.vertical = Vertical::inferior;
  if (horizontal == "esquerda") p.horizontal = Horizontal::esquerda;
  if (horizontal == "direita") p.horizontal = Horizontal::direita;
  return p;
}

// With a 1000-wide photo, 200-wide mark and margin 24, right gives x = 776 and centre gives x =
// 400; a mark larger than the photo yields negative coordinates, which recortar clips.
Ponto posicionar(Posicao posicao, int margem, int largura, int altura, int fotoLargura, int fotoAltura) {
  Ponto p;
  switch (posicao.horizontal) {
    case Horizontal::esquerda: p.x = margem; break;
    case Horizontal::direita: p.x = fotoLargura - margem - largura; break;
    case Horizontal::centro: p.x = (fotoLargura - largura) / 2; break;
  }
  switch (posicao.vertical) {
    case Vertical::superior: p.y = margem; break;
    case Vertical::inferior: p.y = fotoAltura - margem - altura; break;
    case Vertical::meio: p.y = (fotoAltura - altura) / 2; break;
  }
  return p;
}

void Sobreposicao::aplicar(std::uint8_t* linhas, int fotoLargura, int y0, int n) const {
  // linhas holds rows y0 to y0 + n - 1 of the photo at 3 bytes per pixel; only overlay rows inside
  // that band are blended, so a band that misses the overlay changes nothing.
  const int inicio = std::max(y, y0), fim = std::min(y + altura, y0 + n);
  for (int linha = inicio; linha < fim; ++linha) {
    const std::uint8_t* marca = rgba.data() + static_cast<std::size_t>(linha - y) * largura * 4;
    std::uint8_t* foto = linhas + (static_cast<std::size_t>(linha - y0) * fotoLargura + x) * 3;
    for (int i = 0; i < largura; ++i, marca += 4, foto += 3) {
      const unsigned a = marca[3];
      if (a == 0) continue;
      for (int c = 0; c < 3; ++c) {
        // At most 255 * 255 + 128, so it fits; with photo 0, mark 255 and alpha 128, t = 32768 and
        // the result is 128.
        const unsigned t = foto[c] * (255 - a) + marca[c] * a + 128;
        foto[c] = static_cast<std::uint8_t>((t + (t >> 8)) >> 8);  // exact division by 255, rounded
      }
    }
  }
}

PresetMarca PresetMarca::deJson(const json& preset) {
  // tipo defaults to "texto" when absent.
  if (!preset.is_object()) throw presetInvalido("o modelo deve ser um objeto");
  PresetMarca p;
  const std::string tipo = campoTexto(preset, "tipo", "texto");
  if (tipo == "texto") {
    p.tipo = Tipo::texto;
    p.texto = aparado(campoTexto(preset, "texto", ""));
    if (p.texto.empty()) throw presetInvalido("o modelo de texto não tem texto");
    p.tamanho = static_cast<int>(std::lround(numero(preset, "tamanho", 36, 1, 2000)));
    lerCor(campoTexto(preset, "cor", "#ffffff"), p.cor);
    p.opacidade = numero(preset, "opacidade", 0.5, 0, 1);
  } else if (tipo == "imagem") {
    p.tipo = Tipo::imagem;
    p.imagem_path = campoTexto(preset, "imagem_path", "");
    if (p.imagem_path.empty()) throw presetInvalido("o modelo de logo não tem imagem");
    // escala is the logo width as a fraction of the photo width.
    p.escala = numero(preset, "escala", 0.2, 0.001, 1);
    p.opacidade = numero(preset, "opacidade", 0.8, 0, 1);
  } else {
    throw presetInvalido("tipo deve ser texto ou imagem");
  }
  const std::string posicao = campoTexto(preset, "posicao", "inferior-direita");
  if (std::find(std::begin(kPosicoes), std::end(kPosicoes), posicao) == std::end(kPosicoes))
    throw presetInvalido("posição desconhecida: " + posicao);
  p.posicao = Posicao::deTexto(posicao);
  // Like tamanho, the margin is in reference-width units and scaled per photo when drawing.
  p.margem = static_cast<int>(std::lround(numero(preset, "margem", 24, 0, 100000)));
  return p;
}

// The logo, decoded once: 8-bit sRGB with alpha.
struct Marca::Desenho::Logo {
  VImage rgba;
};

Marca::Desenho::Desenho(PresetMarca preset) : preset_(std::move(preset)) {
  iniciarVips();
  if (preset_.tipo != PresetMarca::Tipo::imagem) return;
  // A pipe or a device would be read forever (or never answer); only a plain file is a logo.
  std::error_code erro;
  // A path that cannot be checked counts as not a regular file.
  if (!fs::is_regular_file(preset_.imagem_path, erro))
    throw presetInvalido("a imagem da marca não é um arquivo de imagem: " + preset_.imagem_path.filename().string());
  try {
    const std::string caminho = preset_.imagem_path.string();
    // fail_on truncated makes a damaged logo raise VError, which the catch below reports as an
    // invalid preset.
    VImage logo = VImage::new_from_source(vips::VSource::new_from_file(caminho.c_str()), "",
                                          VImage::option()->set("fail_on", VIPS_FAIL_ON_TRUNCATED));
    // Checked from the header dimensions before any of the conversions below.
    if (static_cast<std::uint64_t>(logo.width()) * logo.height() > kLimitePixelsLogo)
      throw presetInvalido("a imagem da marca é grande demais");
    // Applies the EXIF orientation so the logo is drawn upright.
    logo = logo.autorot();
    // An embedded ICC profile is honoured when converting to 8-bit sRGB; without one the image is
    // only converted to sRGB.
    logo = logo.get_typeof(VIPS_META_ICC_NAME)
               ? logo.icc_transform("srgb", VImage::option()->set("embedded", true)->set("depth", 8))
               : logo.colourspace(VIPS_INTERPRETATION_sRGB);
    // An opaque logo gets a fully opaque alpha band so later steps can always assume four bands.
    if (!logo.has_alpha()) logo = logo.bandjoin_const({255});
    // Kept decoded in memory so each new photo size resizes from these pixels instead of reading
    // the file again.
    logo = logo.cast(VIPS_FORMAT_UCHAR).copy_memory();
    logo_ = std::make_unique<Logo>(Logo{logo});
  } catch (const vips::VError&) {
    throw presetInvalido("não foi possível ler a imagem da marca " + preset_.imagem_path.filename().string());
  }
}

Marca::Desenho::~Desenho() = default;

std::shared_ptr<const Sobreposicao> Marca::Desenho::para(int fotoLargura, int fotoAltura) const {
  std::lock_guard<std::mutex> trava(mutex_);
  const auto chave = std::make_pair(fotoLargura, fotoAltura);
  // Callers hold a shared_ptr, so an overlay stays valid after the cache is cleared.
  if (const auto it = cache_.find(chave); it != cache_.end()) return it->second;
  // Drawing happens under the lock, so requests for new sizes are served one at a time.
  auto sobreposicao = std::make_shared<const Sobreposicao>(desenhar(fotoLargura, fotoAltura));
  if (cache_.size() >= kMaximoTamanhosGuardados) cache_.clear();
  cache_.emplace(chave, sobreposicao);
  return sobreposicao;
}

Sobreposicao Marca::Desenho::desenhar(int fotoLargura, int fotoAltura) const {
  try {
    return preset_.tipo == PresetMarca::Tipo::texto ? desenharTexto(fotoLargura, fotoAltura)
                                                    : desenharLogo(fotoLargura, fotoAltura);
  } catch (const vips::VError&) {
    throw presetInvalido("não foi possível desenhar a marca");
  }
}

Sobreposicao Marca::Desenho::desenharTexto(int fotoLargura, int fotoAltura) const {
  // Font size and margin grow linearly with the photo width.
  const double escala = fotoLargura / kLarguraReferencia;
  // A letter taller than the photo cannot be seen whole; the cap also keeps a hostile size from
  // rendering an enormous image.
  const double fonte = std::clamp(preset_.tamanho * kFatorFonte * escala, 1.0, static_cast<double>(fotoAltura));
  // Pango reads markup: the user's text must not be able to inject any.
  gchar* escapado = g_markup_escape_text(preset_.texto.c_str(), -1);
  const std::string marcacao(escapado);
  g_free(escapado);
  char descricao[64];
  // At 72 dpi one point is one pixel, so fonte is roughly the text height in pixels.
  std::snprintf(descricao, sizeof descricao, "Sans Semi-Bold %.2f", fonte);
  VImage mascara = VImage::text(marcacao.c_str(), VImage::option()->set("font", descricao)->set("dpi", 72));

  // A soft drop shadow, as the preview draws, keeps light text readable on light areas.
  const int desvio = std::max(1, static_cast<int>(std::lround(fonte * 0.04)));
  const double sigma = std::max(0.6, fonte * 0.04);
  const int borda = desvio + static_cast<int>(std::ceil(3 * sigma));
  const int largura = mascara.width() + 2 * borda, altura = mascara.height() + 2 * borda;
  const auto texto = bytesDe(mascara.embed(borda, borda, largura, altura));
  // The shadow is the text mask shifted right and down by desvio and blurred; both buffers hold
  // one byte per pixel, which is why one index serves both.
  const auto sombra = bytesDe(mascara.embed(borda + desvio, borda + desvio, largura, altura)
                                  .gaussblur(sigma)
                                  .cast(VIPS_FORMAT_UCHAR));

  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(largura) * altura * 4);
  const double op = preset_.opacidade;
  // Text is composited over a black shadow at half strength: colour = cor * at / a, so solid text
  // keeps cor exactly and shadow-only pixels are black; pixels with neither stay zero.
  for (std::size_t i = 0; i < texto.size(); ++i) {
    const double at = texto[i] / 255.0 * op;
    const double as = sombra[i] / 255.0 * 0.5 * op;
    const double a = at + as * (1 - at);
    if (a <= 0) continue;
    for (int c = 0; c < 3; ++c) rgba[i * 4 + c] = static_cast<std::uint8_t>(std::lround(preset_.cor[c] * at / a));
    rgba[i * 4 + 3] = static_cast<std::uint8_t>(std::lround(a * 255));
  }
  const int margem = static_cast<int>(std::lround(preset_.margem * escala));
  // Placed using the unpadded mask size and shifted back by borda, so the glyphs rather than the
  // padding sit at the margin.
  const Ponto p = posicionar(preset_.posicao, margem, mascara.width(), mascara.height(), fotoLargura, fotoAltura);
  return recortar(p.x - borda, p.y - borda, largura, altura, rgba, fotoLargura, fotoAltura);
}

Sobreposicao Marca::Desenho::desenharLogo(int fotoLargura, int fotoAltura) const {
  const double escala = fotoLargura / kLarguraReferencia;
  const VImage& logo = logo_->rgba;
  // Target width escala * fotoLargura, at least one pixel: escala 0.2 on a 4000-wide photo with a
  // 500-wide logo gives fator 1.6.
  const double fator = std::max(1.0, preset_.escala * fotoLargura) / logo.width();
  // Premultiplied while resizing, so transparent pixels do not bleed their colour into the edges.
  VImage ajustada = logo.premultiply()
                        .resize(fator, VImage::option()->set("kernel", VIPS_KERNEL_LANCZOS3))
                        .unpremultiply()
                        .cast(VIPS_FORMAT_UCHAR);
  const int largura = ajustada.width(), altura = ajustada.height();
  std::vector<std::uint8_t> rgba = bytesDe(ajustada);
  // Opacity scales only the alpha byte of each pixel.
  for (std::size_t i = 3; i < rgba.size(); i += 4)
    rgba[i] = static_cast<std::uint8_t>(std::lround(rgba[i] * preset_.opacidade));
  const int margem = static_cast<int>(std::lround(preset_.margem * escala));
  const Ponto p = posicionar(preset_.posicao, margem, largura, altura, fotoLargura, fotoAltura);
  return recortar(p.x, p.y, largura, altura, rgba, fotoLargura, fotoAltura);
}

Marca::Marca(std::unique_ptr<Desenho> desenho) : desenho_(std::move(desenho)) {}
Marca::~Marca() = default;

std::shared_ptr<const Marca> Marca::dePreset(const json& preset) {
  // Parsing and logo loading both throw on a bad preset, so a Marca is only built from a usable
  // one.
  return std::make_shared<const Marca>(std::make_unique<Desenho>(PresetMarca::deJson(preset)));
}

}  // namespace estudix::imagem
