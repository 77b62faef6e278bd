// The studio profile: read before any save, save and read back, validation, one studio per account,
// and a save that survives a killed process.
#include <gtest/gtest.h>

#include "processo_teste.hpp"

using namespace teste;

namespace {

// A complete valid profile used three ways: as the body saved, as the exact reply expected, and,
// through its keys, as the list of fields a read must return. Each invalid case below changes a
// single field of it.
const Json kEstudioCompleto{
    {"nome_fantasia", "Estúdio Luz"}, {"razao_social", "Luz Fotografia Ltda"}, {"cnpj", "11222333000181"},
    {"telefone", "11999990000"},      {"email", "contato@luz.test"},          {"site", "https://luz.test"},
    {"instagram", "estudioluz"},      {"cidade", "São Paulo"},                {"uf", "SP"},
    {"pix_tipo", "email"},            {"pix_chave", "contato@luz.test"},      {"pix_nome", "Estudio Luz"},
    {"pix_cidade", "Sao Paulo"},
};

// Two accounts exist so one test can sign in as the second; every other request runs as the first,
// whose token SetUp keeps.
class EstudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plataforma_.conta("ana@luz.test", "senha-da-ana", 1, "Ana");
    plataforma_.conta("rui@sol.test", "senha-do-rui", 2, "Rui");
    backend_ = std::make_unique<BackendTeste>(pasta_.caminho, plataforma_.url());
    token_ = entrar("ana@luz.test", "senha-da-ana");
  }

  // Uses EXPECT rather than ASSERT because gtest's ASSERT only works in functions returning void.
  // A failed sign-in yields an empty token through the value default, so the requests that follow
  // fail on their own.
  std::string entrar(const std::string& email, const std::string& senha) {
    auto r = backend_->entrar(email, senha);
    EXPECT_EQ(r.status, 200) << r.texto;
    return r.corpo.value("access_token", "");
  }

  PlataformaSimulada plataforma_;
  PastaTemporaria pasta_;
  std::unique_ptr<BackendTeste> backend_;
  std::string token_;
};

}  // namespace

// Before any save the profile still reads as 200, with every field present and null rather than
// missing.
TEST_F(EstudioTest, AntesDoPrimeiroSalvamentoTudoENulo) {
  auto r = backend_->pedir("GET", "/estudio/", token_);
  ASSERT_EQ(r.status, 200) << r.texto;
  for (const auto& [campo, valor] : kEstudioCompleto.items()) {
    ASSERT_TRUE(r.corpo.contains(campo)) << campo;
    EXPECT_TRUE(r.corpo[campo].is_null()) << campo;
  }
}

TEST_F(EstudioTest, SalvaORegistroInteiroERespondeOGuardado) {
  auto salvo = backend_->pedirJson("PUT", "/estudio/", token_, kEstudioCompleto);
  ASSERT_EQ(salvo.status, 200) << salvo.texto;
  EXPECT_EQ(salvo.corpo, kEstudioCompleto);
  EXPECT_EQ(backend_->pedir("GET", "/estudio/", token_).corpo, kEstudioCompleto);

  // A later save replaces the whole record: what is left out or blank becomes null.
  auto parcial = backend_->pedirJson("PUT", "/estudio/", token_,
                                     Json{{"nome_fantasia", "  Luz Nova  "}, {"razao_social", "   "}, {"uf", nullptr}});
  // Spaces around a kept value are trimmed. The all-blank field, the explicit null and every
  // omitted field all end up null.
  ASSERT_EQ(parcial.status, 200) << parcial.texto;
  EXPECT_EQ(parcial.corpo["nome_fantasia"], "Luz Nova");
  for (const char* campo : {"razao_social", "cnpj", "telefone", "email", "site", "instagram", "cidade", "uf",
                            "pix_tipo", "pix_chave", "pix_nome", "pix_cidade"})
    EXPECT_TRUE(parcial.corpo[campo].is_null()) << campo;
}

TEST_F(EstudioTest, RegistroInvalidoE422SemAlterarOGuardado) {
  ASSERT_EQ(backend_->pedirJson("PUT", "/estudio/", token_, kEstudioCompleto).status, 200);
  // Covers wrong JSON types and a formatted CNPJ or phone where only digits pass. Also a CNPJ one
  // digit short, one differing from the valid one only in its last digit, one with letters, and a
  // state code in lower case, three letters long or unknown.
  const std::vector<std::pair<std::string, Json>> trocas{
      {"nome_fantasia", nullptr}, {"nome_fantasia", "   "},        {"nome_fantasia", 12},
      {"cnpj", "11.222.333/0001-81"}, {"cnpj", "1122233300018"}, {"cnpj", "11222333000182"}, {"cnpj", "12abc34501de35"}, {"telefone", "(11) 99999-0000"},
      {"email", "sem-arroba"},    {"uf", "sp"},                  {"uf", "SPX"},             {"uf", "XX"},
      {"cidade", Json::array()},  {"site", Json::object()},      {"instagram", true},
  };
  for (const auto& [campo, valor] : trocas) {
    SCOPED_TRACE(campo + " = " + valor.dump());
    auto corpo = kEstudioCompleto;
    corpo[campo] = valor;
    auto r = backend_->pedirJson("PUT", "/estudio/", token_, corpo);
    EXPECT_EQ(r.status, 422) << r.texto;
    EXPECT_EQ(r.corpo.value("codigo", ""), "campo_invalido");
    // The field's name must appear in the detail text, so the message points at the field that
    // failed.
    EXPECT_NE(r.corpo.value("detail", "").find(campo), std::string::npos) << r.texto;
  }
  // A body cut short is a parse error and gets 400, unlike the well-formed but invalid bodies
  // above. The final read shows that no rejected save changed the stored profile.
  auto malformado = backend_->pedir("PUT", "/estudio/", token_, std::string("{\"nome_fantasia\": "));
  EXPECT_EQ(malformado.status, 400);
  EXPECT_EQ(backend_->pedir("GET", "/estudio/", token_).corpo, kEstudioCompleto);
}

// With a valid session, both a profile id in the path and an unknown path get 404 nao_encontrado
// rather than an auth error.
TEST_F(EstudioTest, EnderecoDesconhecidoComSessaoE404) {
  for (const char* caminho : {"/estudio/99", "/nada"}) {
    auto r = backend_->pedir("GET", caminho, token_);
    EXPECT_EQ(r.status, 404) << caminho;
    EXPECT_EQ(r.corpo.value("codigo", ""), "nao_encontrado") << r.texto;
  }
}

// The second account starts with an empty profile, and its save leaves the first account's name
// untouched.
TEST_F(EstudioTest, CadaContaTemSeuProprioEstudio) {
  ASSERT_EQ(backend_->pedirJson("PUT", "/estudio/", token_, kEstudioCompleto).status, 200);
  auto tokenRui = entrar("rui@sol.test", "senha-do-rui");
  EXPECT_TRUE(backend_->pedir("GET", "/estudio/", tokenRui).corpo["nome_fantasia"].is_null());
  ASSERT_EQ(backend_->pedirJson("PUT", "/estudio/", tokenRui, Json{{"nome_fantasia", "Sol"}}).status, 200);
  EXPECT_EQ(backend_->pedir("GET", "/estudio/", token_).corpo["nome_fantasia"], "Estúdio Luz");
}

// Each round kills the process right after a 200 reply, restarts it on the same folder and reads
// with the old token. Both the save and the session must therefore already be stored when the
// reply goes out; a new name per round shows each restart reads the latest save.
TEST_F(EstudioTest, SalvamentoSobreviveAUmSigkillLogoDepois) {
  for (int vez = 0; vez < 3; ++vez) {
    auto estudio = kEstudioCompleto;
    estudio["nome_fantasia"] = "Estúdio " + std::to_string(vez);
    ASSERT_EQ(backend_->pedirJson("PUT", "/estudio/", token_, estudio).status, 200);
    backend_->matar();
    backend_->iniciar();
    auto lido = backend_->pedir("GET", "/estudio/", token_);
    ASSERT_EQ(lido.status, 200) << lido.texto;  // the session survived too
    EXPECT_EQ(lido.corpo, estudio);
  }
}
