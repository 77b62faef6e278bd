// /pacotes: the price table's create, list (active only unless asked), partial update, delete,
// amounts in reais kept exactly, a used package kept, and the validation that keeps a bad value out.
#include <gtest/gtest.h>

#include "comum/banco.hpp"
#include "estudio_com_sessao.hpp"

using namespace teste;

namespace {

// A valid package with every field filled; the validation cases below change one field of it at a
// time.
const Json kEssencial{{"nome", "Essencial"},  {"descricao", "Edição e 20 fotos"}, {"categoria", "studio"},
                      {"fotos_incluidas", 20}, {"preco", 800.5},                  {"preco_foto_extra", 25}};

class PacotesTest : public EstudioComSessao {
 protected:
  // A failed create is recorded but does not stop the test, and the error body is returned as it
  // came.
  Json criar(const Json& corpo) {
    auto r = pedir("POST", "/pacotes/", corpo);
    EXPECT_EQ(r.status, 201) << r.texto;
    return r.corpo;
  }
  std::string caminho(const Json& pacote) { return "/pacotes/" + std::to_string(pacote["id"].get<std::int64_t>()); }
};

}  // namespace

TEST_F(PacotesTest, CriaListaAtualizaDesativaEExclui) {
  const Json essencial = criar(kEssencial);
  EXPECT_TRUE(essencial["id"].is_number_integer());
  Json esperado = kEssencial;
  esperado["id"] = essencial["id"];
  esperado["ativo"] = true;
  esperado["criado_em"] = essencial["criado_em"];
  // The answer is the input with only an id, `ativo` true and the creation time added, so every
  // value comes back unchanged.
  EXPECT_EQ(essencial, esperado);

  // Names are trimmed, a description of only spaces becomes null, and null is accepted for the
  // category and the extra-photo price.
  const Json premium = criar(Json{{"nome", " Premium "}, {"descricao", "  "}, {"categoria", nullptr},
                                  {"fotos_incluidas", 40}, {"preco", 1200.5}, {"preco_foto_extra", nullptr}});
  EXPECT_EQ(premium["nome"], "Premium");
  EXPECT_TRUE(premium["descricao"].is_null());
  EXPECT_TRUE(premium["categoria"].is_null());
  EXPECT_TRUE(premium["preco_foto_extra"].is_null());
  EXPECT_EQ(pedir("GET", "/pacotes/").corpo, Json::array({essencial, premium}));

  // "Desativar" sends `ativo` alone; the pickers' plain list then leaves the package out.
  auto r = pedir("PATCH", caminho(essencial), Json{{"ativo", false}});
  ASSERT_EQ(r.status, 200) << r.texto;
  Json inativo = essencial;
  inativo["ativo"] = false;
  EXPECT_EQ(r.corpo, inativo);
  EXPECT_EQ(pedir("GET", "/pacotes/").corpo, Json::array({premium}));
  // The flag brings the inactive package back into the same list, ahead of the other one.
  EXPECT_EQ(pedir("GET", "/pacotes/?incluir_inativos=true").corpo, Json::array({inativo, premium}));

  // The dialog's full update, amounts that must come back exactly as typed.
  r = pedir("PATCH", caminho(premium), Json{{"nome", "Premium"}, {"descricao", nullptr}, {"categoria", "evento"},
                                           {"fotos_incluidas", 45}, {"preco", 49.9}, {"preco_foto_extra", 0.1}});
  ASSERT_EQ(r.status, 200) << r.texto;
  EXPECT_EQ(r.corpo["preco"].dump(), "49.9");
  EXPECT_EQ(r.corpo["preco_foto_extra"].dump(), "0.1");
  EXPECT_EQ(r.corpo["categoria"], "evento");
  // `ativo` was not sent, so this partial update keeps the value it had.
  EXPECT_EQ(r.corpo["ativo"], true);

  {
    // A session that was sold with this package.
    estudix::banco::Conexao bd(bancoDoEstudio());
    // Written straight to the studio's database; the inner scope closes the connection before the
    // DELETE is sent.
    bd.preparar(
          "INSERT INTO ensaios (titulo, categoria, modo_venda, pacote_id, criado_em, atualizado_em)"
          " VALUES ('Família', 'studio', 'pacote', ?, '2026-01-01T10:00:00', '2026-01-01T10:00:00')")
        .com(essencial["id"].get<std::int64_t>())
        .executar();
  }
  r = pedir("DELETE", caminho(essencial));
  // A package that a session refers to is kept, and the detail points the user to the "Desativar"
  // button instead.
  EXPECT_EQ(r.status, 409) << r.texto;
  EXPECT_NE(r.corpo.value("detail", "").find("\"Desativar\""), std::string::npos) << r.texto;

  EXPECT_EQ(pedir("DELETE", caminho(premium)).status, 204);
  // A second delete of the same package is a 404, as is any later update to it.
  EXPECT_EQ(pedir("DELETE", caminho(premium)).status, 404);
  EXPECT_EQ(pedir("PATCH", caminho(premium), Json{{"ativo", true}}).status, 404);
  EXPECT_EQ(pedir("GET", "/pacotes/?incluir_inativos=true").corpo, Json::array({inativo}));
  // Without the token, even the read is refused.
  EXPECT_EQ(backend_->pedir("GET", "/pacotes/").status, 401);
}

TEST_F(PacotesTest, ValorInvalidoE422ENadaMuda) {
  const Json guardado = criar(kEssencial);
  // Each entry pairs one changed field with a part of the detail text the 422 must contain.
  const std::vector<std::pair<Json, std::string>> casos{
      {{{"nome", "  "}}, "Informe o nome do pacote"},
      {{{"nome", nullptr}}, "Informe o nome do pacote"},
      {{{"fotos_incluidas", -1}}, "Informe quantas fotos estão incluídas"},
      {{{"fotos_incluidas", "20"}}, "Informe quantas fotos estão incluídas"},
      {{{"fotos_incluidas", nullptr}}, "Informe quantas fotos estão incluídas"},
      {{{"fotos_incluidas", 20.5}}, "O número de fotos incluídas deve ser inteiro"},
      {{{"preco", -0.01}}, "não pode ser negativo"},
      {{{"preco", 0.125}}, "no máximo duas casas decimais"},
      {{{"preco", "800,00"}}, "'preco'"},
      {{{"preco", nullptr}}, "'preco' é obrigatório"},
      {{{"preco", 1e300}}, "'preco'"},
      {{{"preco_foto_extra", -2}}, "'preco_foto_extra' não pode ser negativo"},
      {{{"preco_foto_extra", 2.001}}, "'preco_foto_extra' deve ter no máximo duas casas decimais"},
      {{{"preco_foto_extra", "x"}}, "'preco_foto_extra'"},
      {{{"categoria", "casamento"}}, "Categoria inválida"},
      {{{"ativo", "sim"}}, "'ativo'"},
  };
  // The create sends the whole package with the change merged in, while the PATCH sends only the
  // changed field, so a partial update is checked by the same rules.
  for (const auto& [troca, detail] : casos) {
    SCOPED_TRACE(troca.dump());
    Json corpo = kEssencial;
    corpo.update(troca);
    auto criado = pedir("POST", "/pacotes/", corpo);
    EXPECT_EQ(criado.status, 422) << criado.texto;
    EXPECT_NE(criado.corpo.value("detail", "").find(detail), std::string::npos) << criado.texto;

    auto alterado = pedir("PATCH", caminho(guardado), troca);
    EXPECT_EQ(alterado.status, 422) << alterado.texto;
  }
  // Leaving a required field out is refused on create, because only a PATCH may leave fields out.
  for (const char* faltando : {"nome", "fotos_incluidas", "preco"}) {
    Json corpo = kEssencial;
    corpo.erase(faltando);
    EXPECT_EQ(pedir("POST", "/pacotes/", corpo).status, 422) << faltando;
  }
  // Valid JSON that is not an object is a 400, not a validation error.
  EXPECT_EQ(backend_->pedir("POST", "/pacotes/", token_, std::string("[1, 2]")).status, 400);
  // After every refused create and update, only the package stored at the start is there,
  // unchanged.
  EXPECT_EQ(pedir("GET", "/pacotes/?incluir_inativos=true").corpo, Json::array({guardado}));
}
