// /presets: the dialog's ranges enforced, the type's fields kept apart, the opacity always stored, and the
// logo copied into the account's folder when saved (a bad one refused then), its copy following the preset.
#include <gtest/gtest.h>

#include <filesystem>

#include "estudio_com_sessao.hpp"
#include "fixtures.hpp"

using namespace teste;
namespace fs = std::filesystem;

namespace {

class PresetsTest : public EstudioComSessao {
 protected:
  // Expects 201 but still returns the body, so the test's own comparison reports what came back.
  Json criar(const Json& corpo) {
    auto r = pedir("POST", "/presets/", corpo);
    EXPECT_EQ(r.status, 201) << r.texto;
    return r.corpo;
  }
  static std::string caminho(const Json& preset) {
    return "/presets/" + std::to_string(preset["id"].get<std::int64_t>());
  }
  // Writes a 200×100 PNG with an alpha channel into the test's source folder, outside the
  // account's data.
  fs::path logo(const std::string& nome) {
    const auto destino = originais_ / nome;
    fixtures::gravarPngComAlfa(destino, 200, 100, {200, 30, 30});
    return destino;
  }
  fixtures::Pasta originais_;
};

// Drops the generated id and creation time so whole presets can be compared with literals.
Json semId(Json preset) {
  preset.erase("id");
  preset.erase("criado_em");
  return preset;
}

}  // namespace

TEST_F(PresetsTest, TextoGuardaPadroesDoDialogoEDescartaCamposDeLogo) {
  // Name and text are trimmed. Logo fields sent with a text preset are stored as null, and unsent
  // fields get the defaults shown below.
  const Json preset = criar(Json{{"nome", " Padrão "}, {"tipo", "texto"}, {"texto", " © Estúdio Luz "},
                                 {"imagem_path", "/nao/usado.png"}, {"escala", 0.3}});
  EXPECT_EQ(semId(preset), (Json{{"nome", "Padrão"}, {"tipo", "texto"}, {"texto", "© Estúdio Luz"}, {"tamanho", 36},
                                 {"cor", "#ffffff"}, {"opacidade", 0.5}, {"imagem_path", nullptr}, {"escala", nullptr},
                                 {"posicao", "inferior-direita"}, {"margem", 24}}));
  EXPECT_EQ(pedir("GET", "/presets/").corpo, Json::array({preset}));

  // A margem of 200 is accepted; the range test shows 201 is not.
  auto r = pedir("PATCH", caminho(preset), Json{{"cor", "#C9A96E"}, {"posicao", "centro"}, {"margem", 200}});
  ASSERT_EQ(r.status, 200) << r.texto;
  // Colours are stored in lower case.
  EXPECT_EQ(r.corpo["cor"], "#c9a96e");
  EXPECT_EQ(r.corpo["posicao"], "centro");
  EXPECT_EQ(r.corpo["texto"], "© Estúdio Luz");
  EXPECT_EQ(pedir("GET", "/presets/").corpo, Json::array({r.corpo}));
  // The same route called without the session is refused with 401.
  EXPECT_EQ(backend_->pedir("GET", "/presets/").status, 401);
}

TEST_F(PresetsTest, ForaDasFaixasDoDialogoE422ENadaMuda) {
  const Json base{{"nome", "P"}, {"tipo", "texto"}, {"texto", "T"}};
  // Each case changes one field of a valid base. Size must be an integer in range (11 and 161 out,
  // 36.5 and "36" refused). Colour needs # plus six hex digits. Opacity 0.04 and 1.01 are out.
  // Margin must be an integer with -1 and 201 out, and only known positions pass.
  const std::vector<std::pair<std::string, Json>> casos{
      {"nome", nullptr},       {"nome", "  "},          {"tipo", "logo"},      {"tipo", nullptr},
      {"texto", ""},           {"tamanho", 11},         {"tamanho", 161},      {"tamanho", 36.5},
      {"tamanho", "36"},       {"cor", "branco"},       {"cor", "#fffff"},     {"opacidade", 0.04},
      {"opacidade", 1.01},     {"posicao", "topo"},     {"posicao", "meio"},   {"margem", -1},
      {"margem", 201},         {"margem", 2.5},
  };
  for (const auto& [campo, valor] : casos) {
    Json corpo = base;
    corpo[campo] = valor;
    const auto r = pedir("POST", "/presets/", corpo);
    EXPECT_EQ(r.status, 422) << campo << "=" << valor.dump() << ": " << r.texto;
    // Every refusal carries a detail message.
    EXPECT_FALSE(r.corpo.value("detail", "").empty());
  }
  const Json logoBase{{"nome", "L"}, {"tipo", "imagem"}, {"imagem_path", logo("marca.png").string()}};
  for (const auto& [campo, valor] : std::vector<std::pair<std::string, Json>>{
           {"escala", 0.04}, {"escala", 0.61}, {"imagem_path", nullptr}}) {
    Json corpo = logoBase;
    corpo[campo] = valor;
    EXPECT_EQ(pedir("POST", "/presets/", corpo).status, 422) << campo << "=" << valor.dump();
  }
  // None of the refused POSTs left a preset behind.
  EXPECT_EQ(pedir("GET", "/presets/").corpo, Json::array());

  const Json guardado = criar(base);
  // A PATCH is held to the same ranges as a create.
  EXPECT_EQ(pedir("PATCH", caminho(guardado), Json{{"tamanho", 200}}).status, 422);
  // Switching to a logo without one is refused, not stored half-made.
  EXPECT_EQ(pedir("PATCH", caminho(guardado), Json{{"tipo", "imagem"}}).status, 422);
  EXPECT_EQ(pedir("GET", "/presets/").corpo, Json::array({guardado}));
  // Unknown ids give 404 on both update and delete.
  EXPECT_EQ(pedir("PATCH", "/presets/999", Json{{"nome", "X"}}).status, 404);
  EXPECT_EQ(pedir("DELETE", "/presets/999").status, 404);
}

TEST_F(PresetsTest, LogoECopiadoNaPastaDaContaESegueOPreset) {
  const fs::path original = logo("marca.png");
  // Text and size sent with a logo preset are dropped.
  const Json preset = criar(Json{{"nome", "Logo"}, {"tipo", "imagem"}, {"imagem_path", original.string()},
                                 {"texto", "descartado"}, {"tamanho", 50}});
  const fs::path copia = preset["imagem_path"].get<std::string>();
  // Logo defaults differ from text defaults: opacity 0.8, scale 0.2 and a null colour.
  EXPECT_EQ(semId(preset), (Json{{"nome", "Logo"}, {"tipo", "imagem"}, {"texto", nullptr}, {"tamanho", nullptr},
                                 {"cor", nullptr}, {"opacidade", 0.8}, {"imagem_path", copia.string()},
                                 {"escala", 0.2}, {"posicao", "inferior-direita"}, {"margem", 24}}));
  EXPECT_NE(copia, original);
  // The copy sits two levels below the folder that holds the studio's database.
  EXPECT_EQ(copia.parent_path().parent_path(), bancoDoEstudio().parent_path());
  EXPECT_EQ(fixtures::bytesDe(copia), fixtures::bytesDe(original));

  // Moving the original breaks nothing; saving the preset again keeps the same copy.
  fs::remove(original);
  // Sending the copy's own path back keeps that same copy, even though the original is gone.
  auto r = pedir("PATCH", caminho(preset), Json{{"nome", "Logo 2"}, {"imagem_path", copia.string()}, {"escala", 0.6}});
  ASSERT_EQ(r.status, 200) << r.texto;
  EXPECT_EQ(r.corpo["imagem_path"], copia.string());

  // A new logo replaces the copy; the old one goes.
  r = pedir("PATCH", caminho(preset), Json{{"imagem_path", logo("outra.png").string()}});
  ASSERT_EQ(r.status, 200) << r.texto;
  const fs::path novaCopia = r.corpo["imagem_path"].get<std::string>();
  EXPECT_TRUE(fs::exists(novaCopia));
  // The replaced copy is deleted.
  EXPECT_FALSE(fs::exists(copia));

  // Back to text: the copy goes with the logo fields.
  r = pedir("PATCH", caminho(preset), Json{{"tipo", "texto"}, {"texto", "Luz"}});
  ASSERT_EQ(r.status, 200) << r.texto;
  EXPECT_TRUE(r.corpo["imagem_path"].is_null());
  // Opacity keeps the logo's 0.8 instead of falling back to the text default of 0.5.
  EXPECT_EQ(r.corpo["opacidade"], 0.8);
  EXPECT_FALSE(fs::exists(novaCopia));

  const Json outro = criar(Json{{"nome", "Outro"}, {"tipo", "imagem"}, {"imagem_path", logo("c.png").string()}});
  const fs::path copiaOutro = outro["imagem_path"].get<std::string>();
  // Deleting a preset removes its copy.
  EXPECT_EQ(pedir("DELETE", caminho(outro)).status, 204);
  EXPECT_FALSE(fs::exists(copiaOutro));
}

TEST_F(PresetsTest, LogoIlegivelOuRelativoERecusadoAoSalvar) {
  const auto texto = originais_ / "nota.png";
  fixtures::gravarTexto(texto, "não sou imagem");
  const auto truncado = logo("cortado.png");
  fixtures::truncar(truncado, 0.5);
  // A text file with a .png name, a PNG cut in half, a missing file, a relative path and a
  // directory.
  for (const std::string& caminhoLogo :
       {texto.string(), truncado.string(), (originais_ / "sumiu.png").string(), std::string("marca.png"),
        originais_.caminho().string()}) {
    const auto r = pedir("POST", "/presets/", Json{{"nome", "L"}, {"tipo", "imagem"}, {"imagem_path", caminhoLogo}});
    EXPECT_EQ(r.status, 422) << caminhoLogo << ": " << r.texto;
    // All five are refused at save time with the same code, imagem_invalida.
    EXPECT_EQ(r.corpo.value("codigo", ""), "imagem_invalida") << caminhoLogo;
  }
  EXPECT_EQ(pedir("GET", "/presets/").corpo, Json::array());
  // Nothing is left behind in the account's logo folder.
  const auto marcas = bancoDoEstudio().parent_path() / "marcas";
  EXPECT_TRUE(!fs::exists(marcas) || fs::is_empty(marcas));
}
