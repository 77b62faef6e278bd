// Account rules and the HTML helpers: pure functions, checked with tables of cases.

#include <gtest/gtest.h>

#include "galerias/manifesto.hpp"
#include "web/html.hpp"
#include "contas/regras_conta.hpp"

namespace estudix::vitrine {
namespace {

// Each row pairs an address with the verdict expected: accented letters pass, while an empty local
// part, a domain without a dot, an empty label, a doubled or second @, a space or a newline make
// it invalid.
TEST(RegrasDaConta, ReconheceEmails) {
  const std::pair<const char*, bool> casos[] = {
      {"ana@estudio.com.br", true},   {"a.b+c@x.io", true},       {"joão@estúdio.br", true},
      {"", false},                    {"ana", false},             {"@estudio.com", false},
      {"ana@estudio", false},         {"ana@.com", false},        {"ana@estudio.", false},
      {"ana@@estudio.com", false},    {"ana @estudio.com", false}, {"ana@estudio..com", false},
      {"ana@a@b.com", false},         {"ana\n@estudio.com", false},
  };
  // Streaming the address into the failure message names the row that failed, which the loop alone
  // would not show.
  for (const auto& [email, valido] : casos) EXPECT_EQ(emailValido(email), valido) << email;
  // The address has a valid shape but is 255 characters long, so the test expects a length limit
  // to refuse it.
  EXPECT_FALSE(emailValido(std::string(250, 'a') + "@b.co"));
}

TEST(RegrasDaConta, ContaCaracteresNaoBytes) {
  // Seven accented letters are fourteen bytes but still a password too short; 120 of them make a valid name.
  EXPECT_EQ(validarNovaSenha("ááááááá").at("senha"), "A senha precisa ter pelo menos 8 caracteres");
  // Eight "á" are sixteen bytes yet only eight characters, so the minimum is counted in
  // characters.
  EXPECT_TRUE(validarNovaSenha("áááááááá").empty());
  std::string nome;
  // Each "é" is two bytes in UTF-8, so the 120-character name is 240 bytes; one more letter makes
  // 121 and only the "nome" error is expected.
  for (int i = 0; i < 120; ++i) nome += "é";
  EXPECT_TRUE(validarCadastro({nome, "a@b.co", "12345678"}).empty());
  EXPECT_EQ(validarCadastro({nome + "é", "a@b.co", "12345678"}).count("nome"), 1u);
}

TEST(RegrasDaConta, ApontaCadaCampoErrado) {
  struct Caso {
    DadosCadastro dados;
    std::map<std::string, std::string> esperado;
  };
  // Fields are checked independently: a row may carry zero, one, two or three errors, and both a
  // control byte (\x01) and a byte that is not valid UTF-8 (\xff) give the same invalid-characters
  // message.
  const Caso casos[] = {
      {{"Ana", "ana@x.com", "segredo123"}, {}},
      {{"", "", ""}, {{"nome", "Informe o nome"}, {"email", "Informe o e-mail"}, {"senha", "Informe a senha"}}},
      {{std::string(121, 'a'), "ana@x", "1234567"},
       {{"nome", "O nome pode ter no máximo 120 caracteres"},
        {"email", "E-mail inválido"},
        {"senha", "A senha precisa ter pelo menos 8 caracteres"}}},
      {{"Ana\x01", "ana@x.com", std::string(129, 's')},
       {{"nome", "O nome tem caracteres inválidos"}, {"senha", "A senha pode ter no máximo 128 caracteres"}}},
      {{"Ana \xff", "ana@x.com", "segredo123"}, {{"nome", "O nome tem caracteres inválidos"}}},
  };
  for (const auto& caso : casos) {
    auto erros = validarCadastro(caso.dados);
    // Copying the result into a std::map makes the comparison exact over all fields and
    // independent of the order the errors come in.
    EXPECT_EQ((std::map<std::string, std::string>(erros.begin(), erros.end())), caso.esperado) << caso.dados.nome;
  }
}

TEST(RegrasDaConta, ConfereAConfirmacao) {
  EXPECT_TRUE(validarConfirmacao("segredo123", "segredo123").empty());
  EXPECT_EQ(validarConfirmacao("segredo123", "segredo124").at("confirmacao"), "As senhas não conferem");
  // An empty confirmation gets its own message instead of the mismatch one.
  EXPECT_EQ(validarConfirmacao("segredo123", "").at("confirmacao"), "Confirme a senha");
}

TEST(Html, EscapaValoresEDeixaFragmentosConfiaveis) {
  // All five characters are replaced, the ampersand included, so an existing entity cannot slip
  // through unescaped.
  EXPECT_EQ(escaparHtml(R"(<a href="x">'&'</a>)"), "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
  ValoresPagina valores{{"nome", "<script>"}, {"bloco", "<b>ok</b>"}};
  // Double braces escape the value, triple braces insert it as is, and an unknown key becomes
  // empty text.
  EXPECT_EQ(preencherModelo("[{{nome}}|{{{bloco}}}|{{ausente}}]", valores), "[&lt;script&gt;|<b>ok</b>|]");
  // A value is never re-read as template text.
  EXPECT_EQ(preencherModelo("{{a}}", {{"a", "{{b}}"}, {"b", "x"}}), "{{b}}");
  // An unclosed placeholder is copied as written instead of cutting the rest of the text.
  EXPECT_EQ(preencherModelo("sem fim {{nome", valores), "sem fim {{nome");
}

TEST(Html, MontaPaginaCompletaComTitulo) {
  auto pagina = renderizarPagina("aviso", "Teste <1>", {{"titulo", "Olá"}, {"mensagem", "a & b"}});
  EXPECT_NE(pagina.find("<title>Teste &lt;1&gt; · Estudix</title>"), std::string::npos);
  EXPECT_NE(pagina.find("<h1>Olá</h1>"), std::string::npos);
  EXPECT_NE(pagina.find("a &amp; b"), std::string::npos);
  // No "{{" left shows that every placeholder of the page and its layout was filled.
  EXPECT_EQ(pagina.find("{{"), std::string::npos);
}

}  // namespace
}  // namespace estudix::vitrine

namespace estudix::vitrine {
namespace {

TEST(NomeDoArquivo, TrocaCaracteresDeControleEDeDirecao) {
  // The first case needs the explicit length 13, or the string would stop at the embedded NUL.
  const std::pair<std::string, std::string> casos[] = {
      {std::string("foto.jpg\0.exe", 13), "foto.jpg_.exe"},
      {"foto\r\nSet-Cookie.jpg", "foto__Set-Cookie.jpg"},
      {"foto\u202Egpj.exe", "foto_gpj.exe"},      // right-to-left override
      {"a\u2066b\u200Fc\u0085d\x7f", "a_b_c_d_"},  // isolate, RLM, NEL, DEL
      {"Ensaio São João – 01.jpg", "Ensaio São João – 01.jpg"},
  };
  // Each control or direction character becomes one underscore, even when it takes several bytes,
  // so "\r\n" turns into two underscores.
  for (const auto& [nome, esperado] : casos) EXPECT_EQ(nomeSemControles(nome), esperado);
}

}  // namespace
}  // namespace estudix::vitrine
