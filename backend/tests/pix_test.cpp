// Pix charges: the static code read back field by field with a reader of our own (EMV id, two-digit length,
// value) and its CRC recomputed; the QR image decoded back by zbarimg; the studio's key checked by its kind;
// the charges and WhatsApp messages the API answers for finance entries, contracts and appointments.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>

#include "documentos_teste.hpp"
#include "pix/br_code.hpp"
#include "pix/chave_pix.hpp"
#include "pix/qr_pix.hpp"

using namespace teste;

namespace {

using Campos = std::map<std::string, std::string>;

// Splits EMV fields; fails the test on a length that runs past the end.
Campos lerEmv(const std::string& texto) {
  // Reads an id (2 chars) and a length (2 decimal digits), then that many chars of value. For
  // example, "000201" gives id "00" with value "01". A later field with the same id overwrites the
  // earlier one.
  Campos campos;
  std::size_t i = 0;
  while (i < texto.size()) {
    EXPECT_LE(i + 4, texto.size()) << texto;
    // Fewer than four chars left cannot hold an id and a length, so the loop stops instead of
    // reading past the end.
    if (i + 4 > texto.size()) break;
    const auto id = texto.substr(i, 2);
    // std::stoi throws if the two length chars aren't digits, which fails the test with an
    // exception.
    const auto tamanho = static_cast<std::size_t>(std::stoi(texto.substr(i + 2, 2)));
    // On an overlong length, substr clamps and the short value is still stored. i then passes the
    // end, which ends the loop.
    EXPECT_LE(i + 4 + tamanho, texto.size()) << "campo " << id << " em " << texto;
    campos[id] = texto.substr(i + 4, tamanho);
    i += 4 + tamanho;
  }
  return campos;
}

std::string decodificarUrl(const std::string& texto) {
  std::string saida;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    // Each %XX becomes the byte with that hex value. A '%' without two chars after it is copied as
    // is, and '+' is not turned into a space.
    if (texto[i] == '%' && i + 2 < texto.size()) {
      saida += static_cast<char>(std::stoi(texto.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      saida += texto[i];
    }
  }
  return saida;
}

// One charge to encode together with the text each field must hold when read back from the code.
struct Caso {
  const char* nome;
  estudix::pix::Cobranca cobranca;
  const char* chave;
  const char* valor;  // field 54, "" when absent
  const char* recebedor;
  const char* cidade;
  const char* txid;
};

}  // namespace

TEST(CodigoPix, CadaCasoLidoDeVoltaTemOsCamposEOCrcCertos) {
  // Amounts are integer centavos: 1 gives "0.01", 23334 gives "233.34", and 0 leaves field 54 out.
  // The name is cut to 25 and the city to 15 characters after accents are stripped. An empty txid
  // becomes "***". A txid keeps only ASCII letters and digits, so "ção" leaves just "o", and is
  // cut to 25.
  const Caso casos[] = {
      {"cpf, um centavo", {"52998224725", "Ana Lima", "Recife", 1, "LANC1"},
       "52998224725", "0.01", "Ana Lima", "Recife", "LANC1"},
      {"cnpj, parcela", {"11222333000181", "Estudio Luz", "Sao Paulo", 23334, "CTR0002P1"},
       "11222333000181", "233.34", "Estudio Luz", "Sao Paulo", "CTR0002P1"},
      {"e-mail, um milhão", {"contato@luz.test", "Luz", "Campinas", 100000000, "ORC0008SINAL"},
       "contato@luz.test", "1000000.00", "Luz", "Campinas", "ORC0008SINAL"},
      {"celular", {"+5511987654321", "Ana", "Natal", 5000, "LANC77"},
       "+5511987654321", "50.00", "Ana", "Natal", "LANC77"},
      {"aleatória, sem valor", {"123e4567-e89b-12d3-a456-426614174000", "Ana", "Natal", 0, "LANC2"},
       "123e4567-e89b-12d3-a456-426614174000", "", "Ana", "Natal", "LANC2"},
      {"acentos e nome longo cortado",
       {"52998224725", "Estúdio Fotográfico Conceição Ltda", "São José dos Campos", 990, "LANC3"},
       "52998224725", "9.90", "Estudio Fotografico Conce", "Sao Jose dos Ca", "LANC3"},
      {"transação sem id", {"52998224725", "Ana", "Natal", 100, ""}, "52998224725", "1.00", "Ana", "Natal", "***"},
      {"id com símbolos e longo", {"52998224725", "Ana", "Natal", 100, "ctr-0002/p1 ção 1234567890123456789"},
       "52998224725", "1.00", "Ana", "Natal", "ctr0002p1o123456789012345"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const auto codigo = estudix::pix::brCode(caso.cobranca);
    // Fields are checked through the parsed map, so their order is not asserted, except for the
    // CRC, which must come last.
    const auto campos = lerEmv(codigo);
    EXPECT_EQ(campos.at("00"), "01");
    EXPECT_EQ(campos.at("52"), "0000");
    EXPECT_EQ(campos.at("53"), "986");
    EXPECT_EQ(campos.at("58"), "BR");
    // Field 26 nests its own EMV list, with the Pix domain under 00 and the key under 01.
    const auto conta = lerEmv(campos.at("26"));
    EXPECT_EQ(conta.at("00"), "br.gov.bcb.pix");
    EXPECT_EQ(conta.at("01"), caso.chave);
    EXPECT_EQ(campos.count("54") ? campos.at("54") : "", caso.valor);
    EXPECT_EQ(campos.at("59"), caso.recebedor);
    EXPECT_EQ(campos.at("60"), caso.cidade);
    // Field 62 also nests; the txid is its subfield 05.
    EXPECT_EQ(lerEmv(campos.at("62")).at("05"), caso.txid);
    // The CRC is the last field and covers everything before its value, its own id and length included.
    ASSERT_EQ(codigo.substr(codigo.size() - 8, 4), "6304");
    // %04X pads to four uppercase hex digits, so a CRC below 0x1000 keeps its leading zeros, as in
    // the code.
    char esperado[5];
    std::snprintf(esperado, sizeof esperado, "%04X", estudix::pix::crc16(codigo.substr(0, codigo.size() - 4)));
    EXPECT_EQ(campos.at("63"), esperado);
  }
  // The check value of CRC-16/CCITT-FALSE, so the routine is the standard one and not only self-consistent.
  EXPECT_EQ(estudix::pix::crc16("123456789"), 0x29B1);
}

TEST(CodigoPix, QrDecodificadoDevolveOMesmoTexto) {
  const auto codigo = estudix::pix::brCode({"contato@luz.test", "Estúdio Luz", "São Paulo", 23334, "CTR0002P1"});
  PastaTemporaria pasta;
  const auto arquivo = pasta.caminho / "qr.png";
  // The temporary ofstream is closed and flushed at the end of the statement, before zbarimg reads
  // the file.
  std::ofstream(arquivo, std::ios::binary) << estudix::pix::qrPng(codigo);
  // --raw prints only the decoded text and -q silences the summary, so the output is the payload
  // plus a trailing newline.
  FILE* leitor = popen(("zbarimg --raw -q '" + arquivo.string() + "'").c_str(), "r");
  ASSERT_NE(leitor, nullptr);
  std::string lido;
  char bloco[512];
  while (const auto n = fread(bloco, 1, sizeof bloco, leitor)) lido.append(bloco, n);
  // pclose returns zbarimg's exit status; non-zero means it found no code in the image.
  EXPECT_EQ(pclose(leitor), 0) << "zbarimg não leu o QR";
  while (!lido.empty() && lido.back() == '\n') lido.pop_back();
  EXPECT_EQ(lido, codigo);
}

TEST(ChavePix, CadaTipoAceitaSuaFormaERecusaOResto) {
  // Accepted and refused input for each kind: a wrong check digit (CPF, CNPJ), an email without a
  // domain, a landline number, and a random key without hyphens or with a non-hex character.
  // Phones in both written forms store as +55 plus eleven digits, and emails and random keys are
  // stored in lower case.
  struct {
    const char* tipo;
    const char* chave;
    const char* guardada;  // nullptr: refused
  } casos[] = {
      {"cpf", "529.982.247-25", "52998224725"},
      {"cpf", "529.982.247-24", nullptr},
      {"cnpj", "11.222.333/0001-81", "11222333000181"},
      {"cnpj", "11.222.333/0001-80", nullptr},
      {"email", "Contato@Luz.test", "contato@luz.test"},
      {"email", "contato@", nullptr},
      {"celular", "(11) 98765-4321", "+5511987654321"},
      {"celular", "+55 11 98765-4321", "+5511987654321"},
      {"celular", "(11) 3456-7890", nullptr},
      {"aleatoria", "123E4567-E89B-12D3-A456-426614174000", "123e4567-e89b-12d3-a456-426614174000"},
      {"aleatoria", "123e4567e89b12d3a456426614174000", nullptr},
      {"aleatoria", "123e4567-e89b-12d3-a456-42661417400g", nullptr},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(std::string(caso.tipo) + " " + caso.chave);
    if (caso.guardada) {
      EXPECT_EQ(estudix::pix::normalizarChave(caso.tipo, caso.chave), caso.guardada);
    } else {
      // Refusals surface as std::invalid_argument.
      EXPECT_THROW(estudix::pix::normalizarChave(caso.tipo, caso.chave), std::invalid_argument);
    }
  }
}

namespace {

class PixTest : public EstudioComDocumentos {
 protected:
  // json::update overwrites matching keys, so each PUT sends the Pix fields on top of the fixed
  // trading name and city.
  Resposta salvarChave(const Json& pix) {
    Json corpo{{"nome_fantasia", "Estúdio Luz"}, {"cidade", "São Paulo"}};
    corpo.update(pix);
    return pedir("PUT", "/estudio/", corpo);
  }
  // An ASSERT inside a void helper returns only from the helper; the calling test goes on after a
  // failure.
  void comChave() {
    auto r = salvarChave({{"pix_tipo", "email"}, {"pix_chave", "contato@luz.test"}, {"pix_nome", "Estúdio Luz"},
                          {"pix_cidade", "São Paulo"}});
    ASSERT_EQ(r.status, 200) << r.texto;
  }
};

}  // namespace

TEST_F(PixTest, ChaveDoEstudioValidadaEGuardadaSemAcentos) {
  auto r = salvarChave({{"pix_tipo", "cpf"}, {"pix_chave", "111.111.111-11"}, {"pix_nome", "Ana"}, {"pix_cidade", "Natal"}});
  EXPECT_EQ(r.status, 422);
  EXPECT_EQ(r.corpo.value("detail", ""), "Chave Pix: CPF inválido.");
  // brCode cuts a long name, but saving the studio's key refuses a name over 25 characters.
  r = salvarChave({{"pix_tipo", "email"}, {"pix_chave", "a@b.test"}, {"pix_nome", "Estúdio Fotográfico da Conceição"},
                   {"pix_cidade", "Natal"}});
  EXPECT_EQ(r.status, 422) << "nome acima de 25 caracteres";
  r = salvarChave({{"pix_tipo", "email"}, {"pix_chave", "a@b.test"}, {"pix_nome", "Ana"}});
  EXPECT_EQ(r.status, 422) << "sem cidade";
  // Accepted input is stored normalized: the phone as +55 plus digits, and the name and city with
  // accents removed.
  r = salvarChave({{"pix_tipo", "celular"}, {"pix_chave", "(11) 98765-4321"}, {"pix_nome", "Conceição Fotografia"},
                   {"pix_cidade", "São Paulo"}});
  ASSERT_EQ(r.status, 200) << r.texto;
  EXPECT_EQ(r.corpo["pix_chave"], "+5511987654321");
  EXPECT_EQ(r.corpo["pix_nome"], "Conceicao Fotografia");
  EXPECT_EQ(r.corpo["pix_cidade"], "Sao Paulo");
}

TEST_F(PixTest, CobrancaDeLancamentoEContratoComOValorEOIdDaTransacao) {
  const auto lancamento = pedir("POST", "/financeiro/", Json{{"tipo", "receber"}, {"descricao", "Ensaio"},
                                                             {"valor", 233.34}, {"vencimento", "2026-03-20"}});
  ASSERT_EQ(lancamento.status, 201) << lancamento.texto;
  const auto id = std::to_string(lancamento.corpo["id"].get<std::int64_t>());
  auto r = pedir("GET", "/pix/lancamentos/" + id);
  // Before any key is saved, the charge is refused with the code pix_sem_chave.
  EXPECT_EQ(r.status, 422);
  EXPECT_EQ(r.corpo.value("codigo", ""), "pix_sem_chave");

  comChave();
  r = pedir("GET", "/pix/lancamentos/" + id);
  ASSERT_EQ(r.status, 200) << r.texto;
  auto campos = lerEmv(r.corpo["codigo"]);
  EXPECT_EQ(campos.at("54"), "233.34");
  // The entry's id is carried in the txid as LANC followed by the id.
  EXPECT_EQ(lerEmv(campos.at("62")).at("05"), "LANC" + id);
  EXPECT_TRUE(r.corpo["qr"].get<std::string>().starts_with("data:image/png;base64,"));

  // A contract of 1.000,00 with 30% down and 3 instalments: the same split Finance books at signing.
  const auto cliente = criarCliente("Maria Souza");
  auto contrato = pedir("POST", "/contratos/",
                        Json{{"cliente_id", cliente}, {"modelo_id", nullptr}, {"titulo", "Formatura"},
                             {"categoria", "evento"}, {"data_evento", "2026-05-02"}, {"local", nullptr},
                             {"fotos_incluidas", 50}, {"valor_total", 1000}, {"sinal_percentual", 30},
                             {"parcelas_restante", 3}, {"observacoes", nullptr}});
  ASSERT_EQ(contrato.status, 201) << contrato.texto;
  r = pedir("GET", "/pix/contratos/" + std::to_string(contrato.corpo["id"].get<std::int64_t>()));
  ASSERT_EQ(r.status, 200) << r.texto;
  std::vector<std::pair<std::string, std::string>> vistos;
  for (const auto& c : r.corpo["cobrancas"])
    vistos.emplace_back(lerEmv(c["codigo"]).at("54"), c["txid"].get<std::string>());
  // The txid prefix is CTR plus the contract number padded to four digits, so 2 gives CTR0002,
  // followed by SINAL or P and the instalment number.
  const auto numero = contrato.corpo["numero"].get<std::int64_t>();
  char base[16];
  std::snprintf(base, sizeof base, "CTR%04lld", static_cast<long long>(numero));
  const std::string b(base);
  // 30% of 1000.00 is 300.00. The 700.00 left over three instalments is 233.33 each with one
  // centavo over, and that centavo goes to the first: 233.34 + 233.33 + 233.33 = 700.00.
  EXPECT_EQ(vistos, (std::vector<std::pair<std::string, std::string>>{
                        {"300.00", b + "SINAL"}, {"233.34", b + "P1"}, {"233.33", b + "P2"}, {"233.33", b + "P3"}}));
}

TEST_F(PixTest, WhatsappDoCompromissoTemDataHoraELocalESemCelularDizOQueFalta) {
  const auto cliente = criarCliente("Maria Souza");
  // Creates an appointment with or without a client. It uses EXPECT because gtest's ASSERT cannot
  // be used in a lambda that returns a value.
  auto novo = [&](std::optional<std::int64_t> clienteId) {
    auto r = pedir("POST", "/agendamentos/",
                   Json{{"tipo", "sessao"}, {"titulo", "Ensaio gestante"}, {"inicio", "2026-04-18T15:30:00"},
                        {"fim", "2026-04-18T17:00:00"}, {"cliente_id", clienteId ? Json(*clienteId) : Json(nullptr)},
                        {"endereco_id", nullptr}, {"local_texto", "Parque Ibirapuera"}, {"status", "pendente"},
                        {"observacoes", nullptr}});
    EXPECT_EQ(r.status, 201) << r.texto;
    return std::to_string(r.corpo["id"].get<std::int64_t>());
  };
  auto r = pedir("GET", "/whatsapp/agendamentos/" + novo(cliente));
  ASSERT_EQ(r.status, 200) << r.texto;
  const auto url = r.corpo["url"].get<std::string>();
  ASSERT_TRUE(url.starts_with("https://wa.me/5511988887777?text=")) << url;
  // The text after "text=" is percent-decoded and must equal the plain text the API also returns.
  const auto texto = decodificarUrl(url.substr(url.find("text=") + 5));
  EXPECT_EQ(texto, r.corpo["texto"]);
  // The start is shown as day/month/year and hours:minutes, taken as given with no zone shift.
  for (const char* parte : {"Maria Souza", "18/04/2026", "15:30", "Parque Ibirapuera"})
    EXPECT_NE(texto.find(parte), std::string::npos) << parte << " em " << texto;

  r = pedir("GET", "/whatsapp/agendamentos/" + novo(std::nullopt));
  // With no client there is no phone to send to, so the request is refused with
  // cliente_sem_celular.
  EXPECT_EQ(r.status, 422);
  EXPECT_EQ(r.corpo.value("codigo", ""), "cliente_sem_celular");

  // The studio's own template is used; a blank one returns to the default.
  ASSERT_EQ(pedir("PUT", "/whatsapp/modelos/agendamento", Json{{"texto", "Oi {cliente}, {data} {hora} {outra}"}}).status, 200);
  // Known placeholders are filled, while an unknown one such as {outra} stays in the text
  // unchanged.
  EXPECT_EQ(pedir("GET", "/whatsapp/agendamentos/" + novo(cliente)).corpo["texto"], "Oi Maria Souza, 18/04/2026 15:30 {outra}");
  // A text of only blanks counts as empty and restores the default. The PUT answers with the list
  // of templates.
  auto modelos = pedir("PUT", "/whatsapp/modelos/agendamento", Json{{"texto", " "}});
  ASSERT_EQ(modelos.status, 200);
  for (const auto& m : modelos.corpo)
    if (m["tipo"] == "agendamento") EXPECT_EQ(m["texto"], m["padrao"]);
  // Only known template kinds can be set.
  EXPECT_EQ(pedir("PUT", "/whatsapp/modelos/outro", Json{{"texto", "x"}}).status, 404);
}
