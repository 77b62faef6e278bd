// /clientes: creation of PF and PJ clients with and without an address, the list with its filters,
// partial updates, the rules a stored client always satisfies, addresses with one principal, and
// deletion refused for a client with history.
#include <gtest/gtest.h>

#include <regex>

#include "clientes/documento.hpp"
#include "comum/banco.hpp"
#include "estudio_com_sessao.hpp"

using namespace teste;

namespace {

// A complete address that the tests send and expect back unchanged apart from the id the backend
// adds. It is marked principal, so a client created with it has exactly one principal address.
const Json kEndereco{{"rotulo", "Residencial"}, {"cep", "01310100"}, {"logradouro", "Av. Paulista"},
                     {"numero", "1000"},       {"complemento", nullptr}, {"bairro", "Bela Vista"},
                     {"cidade", "São Paulo"},  {"uf", "SP"},             {"principal", true}};

// Builds a valid PF body in which every optional field is present as null. Every client made here
// shares the same CPF, one that cpfValido accepts; the document test further down shows that two
// clients may hold the same document. Addresses default to an empty array.
Json clientePf(const std::string& nome, Json enderecos = Json::array()) {
  return Json{{"tipo", "pf"},           {"nome", nome},
              {"email", nullptr},       {"telefone", nullptr},
              {"observacoes", nullptr}, {"pf", {{"cpf", "52998224725"}, {"rg", nullptr}, {"data_nascimento", nullptr}}},
              {"pj", nullptr},          {"enderecos", std::move(enderecos)}};
}

// Builds a valid PJ body with pf null and no addresses. Its CNPJ is one that cnpjValido accepts,
// and e-mail and phone are filled in so that the PJ path also exercises them.
Json clientePj(const std::string& nome) {
  return Json{{"tipo", "pj"},
              {"nome", nome},
              {"email", "contato@luz.test"},
              {"telefone", "11999990000"},
              {"observacoes", nullptr},
              {"pf", nullptr},
              {"pj",
               {{"cnpj", "11222333000181"}, {"razao_social", "Luz Fotografia LTDA"}, {"inscricao_estadual", nullptr},
                {"contato_nome", "Rui"}}},
              {"enderecos", Json::array()}};
}

// Returns the names in the order the server listed them, so comparing against a vector checks the
// ordering as well as the membership.
std::vector<std::string> nomes(const Json& lista) {
  std::vector<std::string> resultado;
  for (const auto& cliente : lista) resultado.push_back(cliente["nome"]);
  return resultado;
}

// Adds to the session fixture helpers that build a client's path and read a client back by id.
class ClientesTest : public EstudioComSessao {
 protected:
  // Uses EXPECT rather than ASSERT, so a failed creation does not stop the test. It then returns
  // 0, and later steps run against id 0 and fail there.
  std::int64_t criar(const Json& corpo) {
    auto r = pedir("POST", "/clientes/", corpo);
    EXPECT_EQ(r.status, 201) << r.texto;
    return r.corpo.value("id", std::int64_t{0});
  }
  // Returns only the body and ignores the status, so a 404 comes back as the error object rather
  // than as a client.
  Json obter(std::int64_t id) { return pedir("GET", "/clientes/" + std::to_string(id)).corpo; }
  std::string caminho(std::int64_t id) { return "/clientes/" + std::to_string(id); }
};

}  // namespace

// The backend normalises on input: it trims the name, keeps only the digits of the phone and CPF,
// and upper-cases the UF (the "sp" sent here comes back as the "SP" of kEndereco).
TEST_F(ClientesTest, CriaPfComEnderecoEPjSemEndereco) {
  auto corpo = clientePf("  Maria Souza  ", Json::array({kEndereco}));
  corpo["telefone"] = "(11) 98888-7777";
  corpo["pf"]["cpf"] = "529.982.247-25";
  corpo["pf"]["data_nascimento"] = "1990-05-17";
  corpo["enderecos"][0]["uf"] = "sp";
  // Line breaks are kept; quotes, backslashes and control characters must survive the round trip.
  corpo["observacoes"] = "Prefere \"manhã\"\nC:\\fotos\tok \u0001 ✓";
  auto criado = pedir("POST", "/clientes/", corpo);
  ASSERT_EQ(criado.status, 201) << criado.texto;

  const Json& c = criado.corpo;
  EXPECT_TRUE(c["id"].is_number_integer());
  EXPECT_EQ(c["tipo"], "pf");
  EXPECT_EQ(c["nome"], "Maria Souza");
  EXPECT_EQ(c["telefone"], "11988887777");
  EXPECT_EQ(c["observacoes"], "Prefere \"manhã\"\nC:\\fotos\tok \u0001 ✓");
  EXPECT_EQ(c["pf"], (Json{{"cpf", "52998224725"}, {"rg", nullptr}, {"data_nascimento", "1990-05-17"}}));
  EXPECT_TRUE(c["pj"].is_null());
  EXPECT_EQ(c["ativo"], true);
  // regex_match must cover the whole string, so the timestamp has to be exactly seconds precision,
  // with no fraction and no zone suffix.
  EXPECT_TRUE(std::regex_match(c["criado_em"].get<std::string>(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)")));
  ASSERT_EQ(c["enderecos"].size(), 1u);
  // The stored address must equal the one sent, except for the new id, and the UF must be
  // upper-cased by the server to match.
  auto esperado = kEndereco;
  esperado["id"] = c["enderecos"][0]["id"];
  EXPECT_EQ(c["enderecos"][0], esperado);
  // A fresh GET must return byte for byte what the POST answered, addresses included.
  EXPECT_EQ(obter(c["id"]), c);

  auto pj = pedir("POST", "/clientes/", clientePj("Estúdio Luz"));
  ASSERT_EQ(pj.status, 201) << pj.texto;
  EXPECT_EQ(pj.corpo["pj"]["cnpj"], "11222333000181");
  EXPECT_EQ(pj.corpo["pj"]["contato_nome"], "Rui");
  EXPECT_TRUE(pj.corpo["pf"].is_null());
  EXPECT_EQ(pj.corpo["enderecos"], Json::array());

  // The list carries the same records, addresses included, ordered by name.
  EXPECT_EQ(pedir("GET", "/clientes/").corpo, Json::array({pj.corpo, c}));
}

// A document alone or in its usual mask, blanks only around the whole; anything else refused, even when its
// digits would check.
TEST(Documento, CpfECnpjSoSozinhosOuNaMascara) {
  using estudix::clientes::cnpjValido;
  using estudix::clientes::cpfValido;
  // The third case shows that blanks around a masked CPF are accepted. The refused ones below each
  // have the mask partly applied, spaces in place of the mask, or a trailing character.
  for (const char* bom : {"52998224725", "529.982.247-25", "  529.982.247-25 "}) EXPECT_TRUE(cpfValido(bom)) << bom;
  for (const char* ruim : {"529.982.24725", "529 982 247 25", "5299822472-5", "529.982.247-25x", "52998224725.",
                           "529.982.247/25"})
    EXPECT_FALSE(cpfValido(ruim)) << ruim;
  // CNPJs may hold letters in the first twelve positions and are accepted in either case, bare or
  // masked. The refused cases include a letter in a check-digit position.
  for (const char* bom : {"11222333000181", "11.222.333/0001-81", "12.ABC.345/01DE-35", "12abc34501de35", " 12ABC34501DE35 "})
    EXPECT_TRUE(cnpjValido(bom)) << bom;
  for (const char* ruim : {"11.222.333/000181", "11 222 333 0001 81", "11.222.333/0001-8 1", "12.ABC.345/01DE-3A",
                           "11-222-333-0001-81"})
    EXPECT_FALSE(cnpjValido(ruim)) << ruim;
}

TEST_F(ClientesTest, CorpoInvalidoE422ComMensagemENadaEGuardado) {
  struct Caso {
    std::string campo;  // JSON pointer into a valid PF or PJ body
    Json valor;
    bool pj;
    std::string detail;
  };
  // Each case changes one field of an otherwise valid body, so the expected message can only come
  // from that field. The detail is matched as a substring.
  const std::vector<Caso> casos{
      {"/nome", nullptr, false, "Informe o nome"},
      {"/nome", "   ", false, "Informe o nome"},
      {"/tipo", "px", false, "Tipo de cliente inválido"},
      {"/tipo", nullptr, false, "Tipo de cliente inválido"},
      {"/pf", nullptr, false, "Informe o CPF"},
      {"/pf/cpf", "", false, "Informe o CPF"},
      {"/pf/cpf", "529.982.247-24", false, "CPF inválido"},
      {"/pf/cpf", "11111111111", false, "CPF inválido"},
      {"/pf/cpf", "28256b238739", false, "CPF inválido"},  // stray characters are not dropped
      {"/pf/cpf", "1 0 4 1 6 9 1 3 4 3 1", false, "CPF inválido"},
      {"/pf/data_nascimento", "2021-02-30", false, "Data de nascimento inválida"},
      {"/pj", {{"cnpj", "11222333000181"}, {"razao_social", "X"}}, false, "não tem dados de pessoa jurídica"},
      {"/pj/cnpj", "11222333000182", true, "CNPJ inválido"},
      {"/pj/cnpj", "1122233300018", true, "CNPJ inválido"},
      {"/pj/cnpj", "12.ABC.345/01DE-36", true, "CNPJ inválido"},
      {"/pj/cnpj", "12.ABC.345/01D3-35", true, "CNPJ inválido"},
      {"/pj/cnpj", "12ABC34501DEAB", true, "CNPJ inválido"},
      {"/pj/cnpj", "4207Ã7270714348", true, "CNPJ inválido"},
      {"/pj/razao_social", " ", true, "Informe a razão social"},
      {"/email", "sem-arroba", false, "E-mail inválido"},
      {"/enderecos/0", Json{{"cidade", "São Paulo"}, {"uf", "SP"}}, false, "Informe o logradouro"},
      {"/enderecos/0/cidade", nullptr, false, "Informe a cidade"},
      {"/enderecos/0/uf", "XX", false, "UF inválida"},
      {"/enderecos/0/cep", "0131010", false, "CEP inválido"},
      {"/enderecos/1", kEndereco, false, "no máximo um endereço"},
      {"/nome", 12, false, "'nome'"},
      {"/enderecos/0/principal", "sim", false, "'principal'"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.campo + " = " + caso.valor.dump());
    // PF bodies carry kEndereco, so pointers such as /enderecos/0/uf point at an existing element,
    // while /enderecos/1 makes the array grow to hold a second address.
    Json corpo = caso.pj ? clientePj("Estúdio Luz") : clientePf("Maria", Json::array({kEndereco}));
    // Setting a JSON pointer replaces the whole value at that path. Setting "/pf" or
    // "/enderecos/0" to an object therefore drops the sibling keys that were there.
    corpo[Json::json_pointer(caso.campo)] = caso.valor;
    auto r = pedir("POST", "/clientes/", corpo);
    EXPECT_EQ(r.status, 422) << r.texto;
    EXPECT_NE(r.corpo.value("detail", "").find(caso.detail), std::string::npos) << r.texto;
    // Every refusal carries a non-empty codigo as well as a readable detail.
    EXPECT_FALSE(r.corpo.value("codigo", "").empty());
  }
  // Malformed JSON gets 400, unlike the 422 for well-formed but invalid bodies. It is sent raw
  // through backend_ with the session token.
  EXPECT_EQ(backend_->pedir("POST", "/clientes/", token_, std::string("{\"nome\": ")).status, 400);
  // None of the refused bodies may have left a row, not even an inactive one, which is why
  // inactive clients are included here.
  EXPECT_EQ(pedir("GET", "/clientes/?incluir_inativos=true").corpo, Json::array());
}

// The list shows only active clients unless incluir_inativos=true is sent. Search looks at more
// than the name, as the phone match below shows.
TEST_F(ClientesTest, ListaSoAtivosPorNomeEBuscaLiteral) {
  auto bruno = clientePf("Bruno");
  bruno["telefone"] = "11987654321";
  criar(bruno);
  criar(clientePf("ana"));
  const auto carla = criar(clientePf("Carla"));
  criar(clientePf("Foto 100% Arte"));
  criar(clientePf("Foto 1000 Arte"));
  criar(clientePf("Zeca"));
  criar(clientePf("Érica"));
  criar(clientePf("Ângela"));
  // Deactivating Carla keeps her out of the default list and out of a plain search, but she still
  // appears with incluir_inativos.
  ASSERT_EQ(pedir("PATCH", caminho(carla), Json{{"ativo", false}}).status, 200);

  // Accents and case folded: "Ângela" beside "ana", "Érica" before "Foto", never after "Zeca".
  EXPECT_EQ(nomes(pedir("GET", "/clientes/").corpo),
            (std::vector<std::string>{"ana", "Ângela", "Bruno", "Érica", "Foto 100% Arte", "Foto 1000 Arte", "Zeca"}));
  // Eight clients: the seven listed above plus the deactivated Carla.
  EXPECT_EQ(nomes(pedir("GET", "/clientes/?incluir_inativos=true").corpo).size(), 8u);

  // The query strings are URL-encoded, so "100%25" sends "100%". "876" finds Bruno only through
  // his phone number. "_" matching nobody shows that the underscore is taken literally.
  const std::vector<std::pair<std::string, std::vector<std::string>>> buscas{
      {"busca=876", {"Bruno"}},
      {"busca=BRU", {"Bruno"}},
      {"busca=100%25", {"Foto 100% Arte"}},  // % is literal, not "anything"
      {"busca=_", {}},
      {"busca=carla", {}},
      {"busca=carla&incluir_inativos=true", {"Carla"}},
  };
  for (const auto& [consulta, esperado] : buscas) {
    SCOPED_TRACE(consulta);
    auto r = pedir("GET", "/clientes/?" + consulta);
    ASSERT_EQ(r.status, 200) << r.texto;
    EXPECT_EQ(nomes(r.corpo), esperado);
  }
}

// A PATCH changes only the keys it carries. The client's tipo is fixed at creation, and sending
// the same tipo again is accepted.
TEST_F(ClientesTest, AtualizacaoParcialEOTipoNaoMuda) {
  const auto id = criar(clientePf("Maria", Json::array({kEndereco})));
  const Json original = obter(id);

  auto r = pedir("PATCH", caminho(id), Json{{"nome", "Maria Lima"}, {"email", "maria@x.test"}});
  ASSERT_EQ(r.status, 200) << r.texto;
  // Every field not sent, addresses included, must stay exactly as it was.
  Json esperado = original;
  esperado["nome"] = "Maria Lima";
  esperado["email"] = "maria@x.test";
  EXPECT_EQ(obter(id), esperado);

  // The dialog's own update: the common fields plus the kind's details, the kind repeated or not.
  r = pedir("PATCH", caminho(id),
            Json{{"tipo", "pf"}, {"nome", "Maria"}, {"email", nullptr}, {"telefone", "11 3333-4444"},
                 {"observacoes", "Prefere manhã"}, {"pf", {{"cpf", "111.444.777-35"}, {"rg", "12.345.678-9"}}}});
  ASSERT_EQ(r.status, 200) << r.texto;
  // The CPF loses its mask, the RG is kept as typed, and data_nascimento, absent from the pf
  // object, comes back null.
  EXPECT_EQ(r.corpo["pf"], (Json{{"cpf", "11144477735"}, {"rg", "12.345.678-9"}, {"data_nascimento", nullptr}}));
  EXPECT_EQ(r.corpo["telefone"], "1133334444");
  EXPECT_TRUE(r.corpo["email"].is_null());
  const Json guardado = obter(id);

  // Each of these updates is refused whole. Any part of it that was valid, such as a new name,
  // must not be applied either.
  const std::vector<std::pair<Json, std::string>> recusas{
      {{{"tipo", "pj"}}, "O tipo não muda depois de criado"},
      {{{"tipo", "pj"}, {"pf", nullptr}, {"pj", clientePj("X")["pj"]}}, "O tipo não muda depois de criado"},
      {{{"pj", clientePj("X")["pj"]}}, "não tem dados de pessoa jurídica"},
      {{{"pf", nullptr}}, "Informe o CPF"},
      {{{"pf", {{"cpf", "52998224700"}}}}, "CPF inválido"},
      {{{"nome", ""}}, "Informe o nome"},
      {{{"ativo", "sim"}}, "'ativo'"},
  };
  for (const auto& [corpo, detail] : recusas) {
    SCOPED_TRACE(corpo.dump());
    r = pedir("PATCH", caminho(id), corpo);
    EXPECT_EQ(r.status, 422) << r.texto;
    EXPECT_NE(r.corpo.value("detail", "").find(detail), std::string::npos) << r.texto;
  }
  // None of the refused updates changed anything since the last accepted one.
  EXPECT_EQ(obter(id), guardado);

  // id + 100 belongs to no client, since only two exist in this test.
  EXPECT_EQ(pedir("PATCH", caminho(id + 100), Json{{"nome", "X"}}).status, 404);
  EXPECT_EQ(pedir("GET", caminho(id + 100)).status, 404);
  // An id too large for a 64-bit integer still gives 404, not a parse error.
  EXPECT_EQ(pedir("GET", "/clientes/99999999999999999999999").status, 404);
}

// The addresses are kept in creation order. Setting principal on one address clears it on the
// client's other addresses only.
TEST_F(ClientesTest, EnderecosComUmSoPrincipal) {
  const auto id = criar(clientePf("Maria", Json::array({kEndereco})));
  const auto outro = criar(clientePf("Outra", Json::array({kEndereco})));
  const std::string enderecos = caminho(id) + "/enderecos";
  // Reads a client's principal flags in the order its addresses are listed.
  auto principais = [&](std::int64_t clienteId) {
    std::vector<bool> flags;
    const Json cliente = obter(clienteId);
    for (const auto& e : cliente["enderecos"]) flags.push_back(e["principal"]);
    return flags;
  };

  auto segundo = kEndereco;
  segundo["rotulo"] = "Evento";
  auto r = pedir("POST", enderecos, segundo);
  ASSERT_EQ(r.status, 201) << r.texto;
  const auto segundoId = r.corpo["id"].get<std::int64_t>();
  // Adding an address marked principal takes the flag away from the first address.
  EXPECT_EQ(principais(id), (std::vector<bool>{false, true}));

  auto terceiro = kEndereco;
  // A non-principal address with a null CEP is accepted and leaves the existing flags untouched.
  terceiro["principal"] = false;
  terceiro["cep"] = nullptr;
  ASSERT_EQ(pedir("POST", enderecos, terceiro).status, 201);
  EXPECT_EQ(principais(id), (std::vector<bool>{false, true, false}));

  // "Tornar principal" sends the record as read with the flag set.
  Json primeiro = obter(id)["enderecos"][0];
  const auto primeiroId = primeiro["id"].get<std::int64_t>();
  primeiro["principal"] = true;
  r = pedir("PATCH", enderecos + "/" + std::to_string(primeiroId), primeiro);
  ASSERT_EQ(r.status, 200) << r.texto;
  EXPECT_EQ(principais(id), (std::vector<bool>{true, false, false}));
  // The other client also has a principal address, and it stays set.
  EXPECT_EQ(principais(outro), (std::vector<bool>{true}));  // another client's flag is its own

  // A partial address update is still validated, and a bad UF refuses it.
  r = pedir("PATCH", enderecos + "/" + std::to_string(segundoId), Json{{"uf", "ZZ"}});
  EXPECT_EQ(r.status, 422);
  EXPECT_EQ(r.corpo.value("detail", ""), "UF inválida");
  // A new address without a cidade is refused.
  EXPECT_EQ(pedir("POST", enderecos, Json{{"logradouro", "Rua A"}, {"uf", "SP"}}).status, 422);

  // An address is reached only through its own client.
  const auto enderecoDoOutro = obter(outro)["enderecos"][0]["id"].get<std::int64_t>();
  // The other client's address id exists, but under this client's path it is 404 for both update
  // and delete.
  EXPECT_EQ(pedir("PATCH", enderecos + "/" + std::to_string(enderecoDoOutro), Json{{"numero", "1"}}).status, 404);
  EXPECT_EQ(pedir("DELETE", enderecos + "/" + std::to_string(enderecoDoOutro)).status, 404);
  // Adding an address to an unknown client is 404, not 422.
  EXPECT_EQ(pedir("POST", caminho(outro + 100) + "/enderecos", kEndereco).status, 404);

  // Deleting a non-principal address leaves the other two in place.
  EXPECT_EQ(pedir("DELETE", enderecos + "/" + std::to_string(segundoId)).status, 204);
  EXPECT_EQ(obter(id)["enderecos"].size(), 2u);
}

// Any row that refers to the client counts as history and blocks deletion, whether it is a session
// in ensaios or a row in a table that only declares a foreign key to clientes. A client without
// history is deleted together with its addresses.
TEST_F(ClientesTest, ExcluiSemHistoricoERecusaComHistorico) {
  const auto livre = criar(clientePf("Livre", Json::array({kEndereco})));
  const auto comEnsaio = criar(clientePf("Com ensaio"));
  const auto comOutroRegistro = criar(clientePf("Com outro registro"));
  {
    // A session (listed in the client's history) and a stand-in for a module that only declares its
    // foreign key.
    estudix::banco::Conexao bd(bancoDoEstudio());
    // The table goes straight into the studio's database file, so only its foreign key tells the
    // backend that it refers to clients.
    bd.executarScript("CREATE TABLE recibos (id INTEGER PRIMARY KEY, cliente_id INTEGER REFERENCES clientes (id));");
    bd.preparar(
          "INSERT INTO ensaios (titulo, categoria, modo_venda, cliente_id, criado_em, atualizado_em)"
          " VALUES ('Família', 'studio', 'pacote', ?, '2026-01-01T10:00:00', '2026-01-01T10:00:00')")
        .com(comEnsaio)
        .executar();
    bd.preparar("INSERT INTO recibos (cliente_id) VALUES (?)").com(comOutroRegistro).executar();
  }

  // Deleting a client with no history succeeds. The second delete below gets 404 because the row
  // is gone.
  EXPECT_EQ(pedir("DELETE", caminho(livre)).status, 204);
  EXPECT_EQ(pedir("GET", caminho(livre)).status, 404);
  EXPECT_EQ(pedir("DELETE", caminho(livre)).status, 404);
  {
    estudix::banco::Conexao bd(bancoDoEstudio());
    // The client's addresses are removed with it, so none remain behind.
    auto enderecos = bd.preparar("SELECT count(*) FROM enderecos WHERE cliente_id = ?");
    enderecos.com(livre).proximaLinha();
    EXPECT_EQ(enderecos.inteiro(0), 0);
  }

  // Both kinds of history get the same 409 code. The message points to "Desativar" as the
  // alternative, and the client remains readable.
  for (const auto id : {comEnsaio, comOutroRegistro}) {
    auto r = pedir("DELETE", caminho(id));
    EXPECT_EQ(r.status, 409) << r.texto;
    EXPECT_EQ(r.corpo.value("codigo", ""), "cliente_com_historico");
    EXPECT_NE(r.corpo.value("detail", "").find("\"Desativar\""), std::string::npos) << r.texto;
    EXPECT_EQ(pedir("GET", caminho(id)).status, 200);
  }
  // For a blocking session, the message names the ensaios table.
  EXPECT_NE(pedir("DELETE", caminho(comEnsaio)).corpo.value("detail", "").find("ensaios"), std::string::npos);
  // Without the session token, the refusal is 401 before any history check.
  EXPECT_EQ(backend_->pedir("DELETE", caminho(comEnsaio)).status, 401);
}

// The CNPJ is stored without its mask, with letters upper-cased, as the second pair also shows for
// letters that appear only in the second half.
TEST_F(ClientesTest, AlphanumericCnpjIsStoredBareAndUpperCase) {
  for (const auto& [enviado, guardado] : std::vector<std::pair<std::string, std::string>>{
           {"12.abc.345/01de-35", "12ABC34501DE35"}, {"00.000.000/E08G-12", "00000000E08G12"}}) {
    auto corpo = clientePj("Empresa " + guardado);
    corpo["pj"]["cnpj"] = enviado;
    EXPECT_EQ(obter(criar(corpo))["pj"]["cnpj"], guardado) << enviado;
  }
}

// com-documento finds clients by CPF or CNPJ whatever mask is sent, inactive ones included. exceto
// leaves one id out, for example the client being edited. Each match is returned as id, nome and
// ativo.
TEST_F(ClientesTest, TellsWhoElseHasADocument) {
  const auto maria = criar(clientePf("Maria"));
  const auto outra = criar(clientePf("Outra Maria"));
  ASSERT_EQ(pedir("PATCH", caminho(outra), Json{{"ativo", false}}).status, 200);
  auto pj = clientePj("Luz");
  pj["pj"]["cnpj"] = "12ABC34501DE35";
  const auto luz = criar(pj);
  const Json mariaJson{{"id", maria}, {"nome", "Maria"}, {"ativo", true}};
  const Json outraJson{{"id", outra}, {"nome", "Outra Maria"}, {"ativo", false}};
  const std::vector<std::pair<std::string, Json>> consultas{
      {"documento=529.982.247-25", Json::array({mariaJson, outraJson})},
      {"documento=52998224725&exceto=" + std::to_string(maria), Json::array({outraJson})},
      {"documento=12.abc.345/01de-35", Json::array({{{"id", luz}, {"nome", "Luz"}, {"ativo", true}}})},
      {"documento=39053344705", Json::array()},
  };
  for (const auto& [consulta, esperado] : consultas) {
    auto r = pedir("GET", "/clientes/com-documento?" + consulta);
    ASSERT_EQ(r.status, 200) << consulta << r.texto;
    EXPECT_EQ(r.corpo, esperado) << consulta;
  }
  // An empty document, one with no digits, or an exceto that is not a number is refused with 422.
  for (const char* invalida : {"documento=", "documento=...", "documento=1&exceto=x"})
    EXPECT_EQ(pedir("GET", std::string("/clientes/com-documento?") + invalida).status, 422) << invalida;
}
