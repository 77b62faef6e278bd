#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <nlohmann/json.hpp>

#include "fixtures.hpp"
#include "imagem.hpp"
#include "marca_dagua.hpp"

namespace img = estudix::imagem;
using namespace fixtures;
using nlohmann::json;

namespace {

struct Caixa {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive bounds of the marked pixels
  long n = 0;
  double cx = 0, cy = 0;  // centroid
  int brilhoMaximo = 0;
};

// Where a mark drawn on a black photo landed.
Caixa marcados(const Imagem& foto, int limiar = 40) {
  Caixa c;
  for (int y = 0; y < foto.altura; ++y)
    for (int x = 0; x < foto.largura; ++x) {
      const Rgb p = foto.em(x, y);
      const int brilho = std::max({p.r, p.g, p.b});
      c.brilhoMaximo = std::max(c.brilhoMaximo, brilho);
      if (brilho < limiar) continue;
      c.x0 = std::min(c.x0, x), c.y0 = std::min(c.y0, y), c.x1 = std::max(c.x1, x), c.y1 = std::max(c.y1, y);
      c.cx += x, c.cy += y, ++c.n;
    }
  if (c.n) c.cx /= c.n, c.cy /= c.n;
  return c;
}

Imagem processarPreta(const json& preset, int largura, int altura, img::Resultado* resultado = nullptr) {
  Pasta pasta;
  const auto entrada = pasta / "preta.jpg";
  gravarJpeg(entrada, lisa(largura, altura, {0, 0, 0}));
  const auto r = img::processar(entrada, *img::Marca::dePreset(preset), pasta / "saida");
  EXPECT_TRUE(r.ok()) << r.erro;
  if (resultado) *resultado = r;
  Imagem saida = ler(r.saida);
  if (resultado) resultado->miniatura.clear();
  return saida;
}

json textoBranco(const std::string& posicao) {
  return {{"tipo", "texto"}, {"texto", "Estúdio Luz"}, {"tamanho", 36}, {"cor", "#ffffff"},
          {"opacidade", 0.5}, {"posicao", posicao}, {"margem", 40}};
}

TEST(MarcaTexto, CantoInferiorDireitoComCorEOpacidade) {
  // 1,600 px wide: the preview's reference width, so lengths are the preset's own.
  const Caixa c = marcados(processarPreta(textoBranco("inferior-direita"), 1600, 1000));
  ASSERT_GT(c.n, 500);
  // White at 50 % over black: the middle of a stroke is half grey.
  EXPECT_NEAR(c.brilhoMaximo, 128, 14);  // JPEG ringing overshoots a little
  // The text box ends 40 px from the right and bottom edges (ink sits a little inside its box).
  EXPECT_LE(c.x1, 1600 - 40 + 2);
  EXPECT_GE(c.x1, 1600 - 40 - 12);
  EXPECT_LE(c.y1, 1000 - 40 + 2);
  EXPECT_GE(c.y1, 1000 - 40 - 25);
  // The font is 36 x 1.6 px, as the preview draws it at this width: capitals and the accent span about 0.95 of it.
  EXPECT_NEAR(c.y1 - c.y0, 36 * 1.6 * 0.95, 12);
}

TEST(MarcaTexto, CorOpacaSaiNaCorPedida) {
  json preset = textoBranco("centro");
  preset["cor"] = "#ff0000";
  preset["opacidade"] = 1.0;
  preset["tamanho"] = 120;
  const Imagem foto = processarPreta(preset, 1600, 1000);
  const Caixa c = marcados(foto);
  ASSERT_GT(c.n, 1000);
  // The most saturated stroke pixel: red, full strength.
  Rgb melhor{0, 0, 0};
  for (int y = c.y0; y <= c.y1; ++y)
    for (int x = c.x0; x <= c.x1; ++x)
      if (foto.em(x, y).r - foto.em(x, y).g > melhor.r - melhor.g) melhor = foto.em(x, y);
  EXPECT_TRUE(perto(melhor, {255, 0, 0}, 20)) << texto(melhor);
  EXPECT_NEAR((c.x0 + c.x1) / 2.0, 800, 20);
  EXPECT_NEAR((c.y0 + c.y1) / 2.0, 500, 30);
}

TEST(MarcaTexto, NovePosicoesCaemNoTercoCerto) {
  struct Caso {
    const char* posicao;
    int coluna, linha;  // expected third, 0..2
  };
  for (const Caso caso : {Caso{"superior-esquerda", 0, 0}, Caso{"superior-centro", 1, 0}, Caso{"superior-direita", 2, 0},
                          Caso{"meio-esquerda", 0, 1}, Caso{"centro", 1, 1}, Caso{"meio-direita", 2, 1},
                          Caso{"inferior-esquerda", 0, 2}, Caso{"inferior-centro", 1, 2}, Caso{"inferior-direita", 2, 2}}) {
    json preset = textoBranco(caso.posicao);
    preset["texto"] = "ab";
    const Caixa c = marcados(processarPreta(preset, 960, 600));
    ASSERT_GT(c.n, 20) << caso.posicao;
    EXPECT_EQ(static_cast<int>(c.cx / 320), caso.coluna) << caso.posicao << " cx=" << c.cx;
    EXPECT_EQ(static_cast<int>(c.cy / 200), caso.linha) << caso.posicao << " cy=" << c.cy;
  }
}

TEST(MarcaTexto, TamanhoEMargemAcompanhamALarguraDaFoto) {
  const Caixa estreita = marcados(processarPreta(textoBranco("inferior-direita"), 1600, 1000));
  const Caixa larga = marcados(processarPreta(textoBranco("inferior-direita"), 3200, 2000));
  EXPECT_NEAR((larga.x1 - larga.x0) / double(estreita.x1 - estreita.x0), 2.0, 0.08);
  EXPECT_NEAR((3200 - larga.x1) / double(1600 - estreita.x1), 2.0, 0.35);
}

TEST(MarcaTexto, MiniaturaMostraAMarca) {
  img::Resultado r;
  Pasta pasta;
  const auto entrada = pasta / "preta.jpg";
  gravarJpeg(entrada, lisa(1600, 1000, {0, 0, 0}));
  r = img::processar(entrada, *img::Marca::dePreset(textoBranco("inferior-direita")), pasta / "saida");
  ASSERT_TRUE(r.ok()) << r.erro;
  const Caixa c = marcados(ler(r.miniatura), 25);
  ASSERT_GT(c.n, 10);
  EXPECT_GT(c.cx, 240);
  EXPECT_GT(c.cy, 150);
}

TEST(MarcaLogo, LogoComAlfaNaEscalaPosicaoEOpacidade) {
  Pasta pasta;
  gravarPngComAlfa(pasta / "logo.png", 200, 200, {255, 0, 0});  // opaque red in the middle half
  const json preset = {{"tipo", "imagem"}, {"imagem_path", (pasta / "logo.png").string()}, {"escala", 0.25},
                       {"posicao", "superior-esquerda"}, {"margem", 40}};  // opacity absent: 0.8
  const Imagem foto = processarPreta(preset, 1600, 1000);
  // The logo is 400 px wide at (40, 40); its opaque square spans 140..340.
  EXPECT_TRUE(perto(foto.media(200, 200, 80, 80), {204, 0, 0}, 12)) << texto(foto.media(200, 200, 80, 80));
  EXPECT_TRUE(perto(foto.media(50, 50, 60, 60), {0, 0, 0}, 6));    // transparent part of the logo
  EXPECT_TRUE(perto(foto.media(500, 500, 200, 200), {0, 0, 0}, 4));  // outside
  const Caixa c = marcados(foto);
  EXPECT_NEAR(c.x0, 140, 4);
  EXPECT_NEAR(c.x1, 339, 4);
  EXPECT_NEAR(c.y0, 140, 4);
}

// Where the settings preview puts a mark, as fractions of the preview's width: the preview stands for a photo
// 1,600 px wide drawn `kPrevia` px wide, with the margin rounded to its pixels.
struct CaixaPrevia {
  double x0, y0, x1, y1;
};
constexpr double kPrevia = 320;

CaixaPrevia naPrevia(const std::string& posicao, int margem, double largura, double altura) {
  const double k = kPrevia / 1600, alturaPrevia = kPrevia * 2 / 3;
  const double d = std::round(margem * k);
  const auto pos = img::Posicao::deTexto(posicao);
  const double x = pos.horizontal == img::Horizontal::esquerda ? d
                   : pos.horizontal == img::Horizontal::direita ? kPrevia - d - largura
                                                                 : (kPrevia - largura) / 2;
  const double y = pos.vertical == img::Vertical::superior ? d
                   : pos.vertical == img::Vertical::inferior ? alturaPrevia - d - altura
                                                              : (alturaPrevia - altura) / 2;
  return {x / kPrevia, y / kPrevia, (x + largura) / kPrevia, (y + altura) / kPrevia};
}

const char* const kCantosECentro[] = {"superior-esquerda", "superior-direita", "inferior-esquerda", "inferior-direita",
                                      "centro"};

// Marks one black photo of each size with the preset at every position given; the photo is made once per size.
void marcarEmCadaPosicao(json preset, const std::function<void(const char*, int, int, const Caixa&)>& verificar) {
  for (const auto [largura, altura] : {std::pair{1600, 1067}, std::pair{6000, 4000}}) {
    Pasta pasta;
    const auto entrada = pasta / "preta.jpg";
    gravarJpeg(entrada, lisa(largura, altura, {0, 0, 0}));
    for (const char* posicao : kCantosECentro) {
      preset["posicao"] = posicao;
      const auto r = img::processar(entrada, *img::Marca::dePreset(preset), pasta / posicao);
      ASSERT_TRUE(r.ok()) << r.erro;
      verificar(posicao, largura, altura, marcados(ler(r.saida), 128));
    }
  }
}

TEST(MarcaComoAPrevia, LogoNoMesmoLugarENoMesmoTamanhoEmQualquerLargura) {
  Pasta pasta;
  gravarPorExtensao(pasta / "logo.png", lisa(300, 100, {255, 255, 255}));
  const json preset = {{"tipo", "imagem"}, {"imagem_path", (pasta / "logo.png").string()}, {"escala", 0.25},
                       {"opacidade", 1.0}, {"margem", 100}};
  marcarEmCadaPosicao(preset, [](const char* posicao, int largura, int altura, const Caixa& c) {
    const CaixaPrevia p = naPrevia(posicao, 100, 0.25 * kPrevia, 0.25 * kPrevia / 3);
    const std::string caso = std::string(posicao) + " em " + std::to_string(largura);
    const double w = largura;
    EXPECT_NEAR((c.x1 + 1 - c.x0) / w / (p.x1 - p.x0), 1.0, 0.05) << caso;
    EXPECT_NEAR(c.x0 / w, p.x0, 0.004) << caso;
    // The preview box is 3:2; on a photo of another ratio the distance from the anchored edge is what holds.
    const auto pos = img::Posicao::deTexto(posicao);
    if (pos.vertical == img::Vertical::superior) EXPECT_NEAR(c.y0 / w, p.y0, 0.004) << caso;
    if (pos.vertical == img::Vertical::inferior) EXPECT_NEAR((altura - 1 - c.y1) / w, 2.0 / 3 - p.y1, 0.004) << caso;
    if (pos.vertical == img::Vertical::meio) EXPECT_NEAR((c.y0 + c.y1 + 1) / 2.0 / altura, 0.5, 0.004) << caso;
  });
}

TEST(MarcaComoAPrevia, TextoNoMesmoCantoENoMesmoTamanhoEmQualquerLargura) {
  json preset = textoBranco("");
  preset["opacidade"] = 1.0;
  preset["margem"] = 100;
  std::map<std::string, double> alturaNa1600;
  marcarEmCadaPosicao(preset, [&](const char* posicao, int largura, int altura, const Caixa& c) {
    const std::string caso = std::string(posicao) + " em " + std::to_string(largura);
    const double w = largura, alturaTinta = (c.y1 + 1 - c.y0) / w;
    // The preview's font is tamanho x 1.6 of its scale, 36 x 1.6 / 1600 of its width; this ink spans ~0.82 of it.
    EXPECT_NEAR(alturaTinta / (36 * 1.6 / 1600 * 0.82), 1.0, 0.1) << caso;
    if (largura == 1600) alturaNa1600[posicao] = alturaTinta;
    else EXPECT_NEAR(alturaTinta / alturaNa1600[posicao], 1.0, 0.05) << caso;
    // The anchored edges keep the preview's margin (100 / 1600 of the width); ink sits a little inside.
    const double margem = 100.0 / 1600, folga = 0.008;
    const auto pos = img::Posicao::deTexto(posicao);
    if (pos.horizontal == img::Horizontal::esquerda) EXPECT_NEAR(c.x0 / w, margem, folga) << caso;
    if (pos.horizontal == img::Horizontal::direita) EXPECT_NEAR((w - 1 - c.x1) / w, margem, folga) << caso;
    if (pos.horizontal == img::Horizontal::centro) EXPECT_NEAR((c.x0 + c.x1) / 2 / w, 0.5, folga) << caso;
    if (pos.vertical == img::Vertical::superior) EXPECT_NEAR(c.y0 / w, margem, 2 * folga) << caso;
    if (pos.vertical == img::Vertical::inferior) EXPECT_NEAR((altura - 1 - c.y1) / w, margem, 2 * folga) << caso;
  });
}

TEST(MarcaGeometria, PosicionarComoAPrevia) {
  using img::Posicao;
  struct Caso {
    const char* posicao;
    int x, y;
  };
  // Mark 100 x 50 in a 1000 x 800 photo, margin 10; a centred axis ignores the margin.
  for (const Caso c : {Caso{"superior-esquerda", 10, 10}, Caso{"superior-centro", 450, 10}, Caso{"superior-direita", 890, 10},
                       Caso{"meio-esquerda", 10, 375}, Caso{"centro", 450, 375}, Caso{"meio-direita", 890, 375},
                       Caso{"inferior-esquerda", 10, 740}, Caso{"inferior-centro", 450, 740},
                       Caso{"inferior-direita", 890, 740}, Caso{"qualquer-coisa", 450, 375}}) {
    const auto p = img::posicionar(Posicao::deTexto(c.posicao), 10, 100, 50, 1000, 800);
    EXPECT_EQ(p.x, c.x) << c.posicao;
    EXPECT_EQ(p.y, c.y) << c.posicao;
  }
}

TEST(MarcaPreset, PadroesQuandoAusentes) {
  const auto texto = img::PresetMarca::deJson({{"tipo", "texto"}, {"texto", " Luz "}});
  EXPECT_EQ(texto.texto, "Luz");
  EXPECT_EQ(texto.tamanho, 36);
  EXPECT_EQ(texto.cor[0] + texto.cor[1] + texto.cor[2], 3 * 255);
  EXPECT_DOUBLE_EQ(texto.opacidade, 0.5);
  EXPECT_EQ(texto.posicao.vertical, img::Vertical::inferior);
  EXPECT_EQ(texto.posicao.horizontal, img::Horizontal::direita);
  const auto logo = img::PresetMarca::deJson({{"tipo", "imagem"}, {"imagem_path", "/x.png"}, {"opacidade", nullptr}});
  EXPECT_DOUBLE_EQ(logo.opacidade, 0.8);
  EXPECT_DOUBLE_EQ(logo.escala, 0.2);
}

TEST(MarcaPreset, PresetsInvalidosDizemPorque) {
  for (const json& preset :
       {json::array(), json{{"tipo", "video"}}, json{{"tipo", "texto"}, {"texto", "  "}},
        json{{"tipo", "texto"}, {"texto", "a"}, {"cor", "vermelho"}},
        json{{"tipo", "texto"}, {"texto", "a"}, {"opacidade", 1.5}},
        json{{"tipo", "texto"}, {"texto", "a"}, {"tamanho", "grande"}}, json{{"tipo", "imagem"}},
        json{{"tipo", "imagem"}, {"imagem_path", "/nao/existe.png"}}}) {
    try {
      img::Marca::dePreset(preset);
      ADD_FAILURE() << "aceitou " << preset.dump();
    } catch (const img::ErroImagem& e) {
      EXPECT_EQ(e.falha(), img::Falha::preset_invalido) << preset.dump();
      EXPECT_NE(std::string(e.what()).find("inválido"), std::string::npos);
    }
  }
}

TEST(MarcaPreset, TextoComMarcacaoEhDesenhadoComoTexto) {
  // Pango markup in the user's text is drawn literally, not interpreted (and not an error).
  json preset = textoBranco("centro");
  preset["texto"] = "<b>Luz & Cia</b> <span";
  const Caixa c = marcados(processarPreta(preset, 800, 500));
  EXPECT_GT(c.n, 100);
}

}  // namespace
