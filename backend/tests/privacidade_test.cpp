// A client's data on request: the export holds every kind of record tied to the client and nothing of
// another; the erasure leaves no trace of the person in the data folder while the figures stay as they were.
#include <gtest/gtest.h>
#include <zip.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "documentos_teste.hpp"
#include "imagem/fixtures.hpp"
#include "pedido_plataforma_teste.hpp"

using namespace teste;
namespace fs = std::filesystem;

namespace {

// Each value is searched for in the data folder. CPF and phone are kept in raw and formatted forms
// so that either form would be found.
struct Pessoa {
  std::string nome;
  std::string cpf;
  std::string cpfFormatado;
  std::string email;
  std::string telefone;
  std::string telefoneFormatado;
  std::string rua;
};

const Pessoa kJoana{"Joana Prado Teixeira", "52998224725", "529.982.247-25", "joana.prado@exemplo.test",
                    "11987651234", "(11) 98765-1234", "Rua das Acácias Floridas"};
const Pessoa kOtavio{"Otávio Bernardes Lima", "11144477735", "111.444.777-35", "otavio.lima@exemplo.test",
                     "21976543210", "(21) 97654-3210", "Avenida Beira Mar Azul"};

// Reads the whole file as bytes; a file that cannot be opened yields an empty string.
std::string lerArquivo(const fs::path& caminho) {
  std::ifstream entrada(caminho, std::ios::binary);
  return {std::istreambuf_iterator<char>(entrada), {}};
}

// Returns an empty string when the zip can't be opened or has no entry with that name. Otherwise
// it returns the entry's full contents, sized from zip_stat.
std::string lerDoZip(const fs::path& zipPath, const char* nome) {
  int erro = 0;
  zip_t* zip = zip_open(zipPath.c_str(), ZIP_RDONLY, &erro);
  if (!zip) return {};
  zip_stat_t info;
  std::string conteudo;
  if (zip_stat(zip, nome, 0, &info) == 0) {
    zip_file_t* arquivo = zip_fopen(zip, nome, 0);
    conteudo.resize(info.size);
    zip_fread(arquivo, conteudo.data(), info.size);
    zip_fclose(arquivo);
  }
  zip_close(zip);
  return conteudo;
}

class PrivacidadeTest : public EstudioComDocumentos {
 protected:
  // The ids the tests need later: the client and its session.
  struct Cliente {
    std::int64_t id = 0;
    std::int64_t ensaio = 0;
  };

  // A client with an address, a meeting at that address, a quote, a signed contract (whose signing books the
  // deposit and instalments), an entry of its own, a session with one photo and an online order.
  Cliente povoar(const Pessoa& p, int pedidoId) {
    Cliente c;
    auto r = pedir("POST", "/clientes/",
                   Json{{"tipo", "pf"}, {"nome", p.nome}, {"email", p.email}, {"telefone", p.telefone},
                        {"observacoes", "Indicação de " + p.nome},
                        {"pf", {{"cpf", p.cpf}, {"rg", "12.345.678-9"}, {"data_nascimento", "1990-05-04"}}},
                        {"pj", nullptr},
                        {"enderecos", Json::array({Json{{"rotulo", "Residencial"}, {"cep", "01310100"},
                                                        {"logradouro", p.rua}, {"numero", "1500"},
                                                        {"complemento", "Apto 42"}, {"bairro", "Bela Vista"},
                                                        {"cidade", "São Paulo"}, {"uf", "SP"}, {"principal", true}}})}});
    EXPECT_EQ(r.status, 201) << r.texto;
    c.id = r.corpo["id"];
    // The meeting reuses this address id, so the tie between meeting and address is part of the
    // client's data.
    const auto endereco = r.corpo["enderecos"][0]["id"];

    r = pedir("POST", "/agendamentos/",
              Json{{"tipo", "reuniao"}, {"titulo", "Reunião com " + p.nome}, {"inicio", "2026-03-12T10:00:00"},
                   {"fim", "2026-03-12T11:00:00"}, {"cliente_id", c.id}, {"endereco_id", endereco},
                   {"local_texto", nullptr}, {"status", "confirmado"}, {"observacoes", "Ligar para " + p.telefoneFormatado}});
    EXPECT_EQ(r.status, 201) << r.texto;

    // Starts from the lead quote and points it at this client, clearing the lead fields.
    Json orcamento = orcamentoDeLead();
    orcamento.update({{"cliente_id", c.id}, {"lead_nome", nullptr}, {"lead_telefone", nullptr}, {"lead_email", nullptr},
                      {"titulo", "Ensaio de " + p.nome}});
    criarOrcamento(orcamento);

    r = pedir("POST", "/contratos/",
              Json{{"cliente_id", c.id}, {"modelo_id", nullptr}, {"titulo", "Casamento de " + p.nome},
                   {"categoria", "evento"}, {"data_evento", "2026-05-02"}, {"local", nullptr}, {"fotos_incluidas", 50},
                   {"valor_total", 1000}, {"sinal_percentual", 30}, {"parcelas_restante", 2}, {"observacoes", nullptr}});
    EXPECT_EQ(r.status, 201) << r.texto;
    const auto contrato = "/contratos/" + std::to_string(r.corpo["id"].get<std::int64_t>());
    // The contract is sent before it is signed.
    EXPECT_EQ(pedir("POST", contrato + "/enviar").status, 200);
    r = pedir("POST", contrato + "/assinar",
              Json{{"assinado_por", p.nome}, {"meio", "papel"}, {"assinado_em", "2026-03-10T08:00:00"}});
    EXPECT_EQ(r.status, 200) << r.texto;

    r = pedir("POST", "/financeiro/",
              Json{{"tipo", "receber"}, {"descricao", "Foto extra de " + p.nome}, {"valor", 50}, {"vencimento", "2026-03-09"},
                   {"cliente_id", c.id}, {"pago", true}, {"forma_pagamento", "pix"}});
    EXPECT_EQ(r.status, 201) << r.texto;

    r = pedir("POST", "/ensaios/", Json{{"categoria", "studio"}, {"titulo", "Ensaio " + p.nome}, {"cliente_id", c.id}});
    EXPECT_EQ(r.status, 201) << r.texto;
    c.ensaio = r.corpo["id"];
    // The photo's file name carries the order number and none of the person's values, so each
    // client's photo is distinct and the export can expect IMG_1.jpg.
    fixtures::gravarJpeg(cartao_ / ("IMG_" + std::to_string(pedidoId) + ".jpg"), fixtures::quadrantes(300, 200));
    r = pedir("POST", "/fotos/importar",
              Json{{"ensaio_id", c.ensaio}, {"arquivos", {(cartao_ / ("IMG_" + std::to_string(pedidoId) + ".jpg")).string()}}});
    EXPECT_EQ(r.status, 200) << r.texto;

    // The order id also serves as its sequence number. Buyer name, email and WhatsApp are the
    // person's, so the platform's order carries personal data too.
    Json pedido = pedidoDaPlataforma(pedidoId, pedidoId, "pago", 8000, "2026-03-05T17:30:00Z");
    pedido.update({{"comprador_nome", p.nome}, {"comprador_email", p.email}, {"comprador_whatsapp", p.telefone}});
    // The feed is set as a whole list, so orders are kept in a member and the second client's call
    // publishes both.
    pedidosNaPlataforma_.push_back(pedido);
    plataforma_.pedidos(pedidosNaPlataforma_);
    return c;
  }

  void SetUp() override {
    EstudioComDocumentos::SetUp();
    // Two clients with the same kinds of data, so each check can show the other client is
    // untouched. A single sync then brings both orders home.
    joana_ = povoar(kJoana, 1);
    otavio_ = povoar(kOtavio, 2);
    ASSERT_EQ(pedir("POST", "/pedidos/sincronizar").status, 200);
  }

  Json exportar(std::int64_t cliente, const fs::path& destino) {
    auto r = pedir("POST", "/clientes/" + std::to_string(cliente) + "/exportar", Json{{"destino", destino.string()}});
    EXPECT_EQ(r.status, 200) << r.texto;
    return r.corpo;
  }

  // Every trace of the person that a search of the data folder could find: in any file's bytes or name.
  std::vector<std::string> rastros(const Pessoa& p) {
    std::vector<std::string> achados;
    const std::vector<std::string> valores{p.nome, p.cpf, p.cpfFormatado, p.email, p.telefone, p.telefoneFormatado, p.rua};
    // Walks the whole data folder. Each match of a value in a path or in a file's bytes is one
    // entry, so an empty result means no value was found anywhere.
    for (const auto& item : fs::recursive_directory_iterator(pasta_.caminho)) {
      for (const auto& valor : valores) {
        if (item.path().string().find(valor) != std::string::npos) achados.push_back(valor + " no nome " + item.path().string());
        // Files are searched as raw bytes, so text inside binary files is found too.
        if (item.is_regular_file() && lerArquivo(item.path()).find(valor) != std::string::npos)
          achados.push_back(valor + " em " + item.path().string());
      }
    }
    return achados;
  }

  // Source folder for the photo import.
  fixtures::Pasta cartao_;
  // Destination for exports; it must stay empty when an export is refused.
  fixtures::Pasta saida_;
  // The full order feed as published so far.
  std::vector<Json> pedidosNaPlataforma_;
  Cliente joana_;
  Cliente otavio_;
};

TEST_F(PrivacidadeTest, ExportacaoTrazCadaTipoDeRegistroDoClienteENadaDeOutro) {
  // A destination without an extension gets .zip added.
  const Json resposta = exportar(joana_.id, saida_ / "joana");
  const fs::path arquivo = resposta["arquivo"].get<std::string>();
  EXPECT_EQ(arquivo, saida_ / "joana.zip");
  // The platform answered, so its side of the orders is included.
  EXPECT_TRUE(resposta["plataforma"]["online"].get<bool>());

  const Json dados = Json::parse(lerDoZip(arquivo, "dados.json"));
  const std::string html = lerDoZip(arquivo, "dados.html");
  ASSERT_FALSE(html.empty());

  EXPECT_EQ(dados["cliente"]["cpf"], kJoana.cpf);
  // Each kind of record, and a field that shows it is the client's own.
  const std::vector<std::pair<std::string, std::string>> tipos{
      {"/enderecos", "logradouro"}, {"/agendamentos", "titulo"}, {"/orcamentos", "titulo"},
      {"/contratos", "corpo"},      {"/lancamentos", "descricao"}, {"/ensaios", "titulo"},
      {"/ensaios/0/fotos", "arquivo"}, {"/pedidos", "comprador_email"}, {"/plataforma/pedidos", "comprador_email"}};
  for (const auto& [lista, campo] : tipos) {
    // json_pointer walks nested paths such as /ensaios/0/fotos, the first session's photos. Each
    // list must be non-empty, and every record must carry the field.
    const Json& registros = dados.at(Json::json_pointer(lista));
    ASSERT_FALSE(registros.empty()) << lista;
    for (const auto& registro : registros) EXPECT_TRUE(registro.contains(campo)) << lista << ": " << registro;
  }
  EXPECT_EQ(dados["contratos"][0]["assinado_por"], kJoana.nome);
  EXPECT_EQ(dados["contratos"][0]["meio_assinatura"], "papel");
  // The contract body includes the client's CPF in its formatted form.
  EXPECT_NE(dados["contratos"][0]["corpo"].get<std::string>().find(kJoana.cpfFormatado), std::string::npos);
  EXPECT_EQ(dados["ensaios"][0]["fotos"][0]["arquivo"], "IMG_1.jpg");
  // The deposit and instalment of the signed contract, the entry of the client's own and the online sale's.
  std::set<std::string> origens;
  // Entries with a null origem are counted as manual.
  for (const auto& l : dados["lancamentos"]) origens.insert(l["origem"].is_null() ? "manual" : l["origem"].get<std::string>());
  EXPECT_EQ(origens, (std::set<std::string>{"contrato", "manual", "vitrine"}));
  EXPECT_NE(html.find("Casamento de Joana Prado Teixeira"), std::string::npos);
  EXPECT_NE(html.find("Texto do contrato"), std::string::npos);

  // None of the other client's values appears in either file.
  for (const std::string& alheio : {kOtavio.nome, kOtavio.cpf, kOtavio.email, kOtavio.telefone, kOtavio.rua}) {
    EXPECT_EQ(dados.dump().find(alheio), std::string::npos) << alheio;
    EXPECT_EQ(html.find(alheio), std::string::npos) << alheio;
  }
}

TEST_F(PrivacidadeTest, ExportacaoSemAVitrineDizIssoComTodasAsLetras) {
  plataforma_.modo(PlataformaSimulada::Modo::ErroInterno);
  // Here the destination already ends in .zip, and the path is taken from the response.
  const Json resposta = exportar(joana_.id, saida_ / "joana.zip");
  EXPECT_FALSE(resposta["plataforma"]["online"].get<bool>());
  const std::string html = lerDoZip(resposta["arquivo"].get<std::string>(), "dados.html");
  EXPECT_NE(html.find("A vitrine não respondeu"), std::string::npos);
  // What this computer already keeps of the orders is still in the export.
  EXPECT_NE(html.find(kJoana.email), std::string::npos);
}

TEST_F(PrivacidadeTest, ExportacaoRecusaDestinoRuimEClienteInexistente) {
  const auto caminho = "/clientes/" + std::to_string(joana_.id) + "/exportar";
  // A relative path, a parent folder that doesn't exist and a missing destino all give 422; an
  // unknown client gives 404.
  EXPECT_EQ(pedir("POST", caminho, Json{{"destino", "relativo.zip"}}).status, 422);
  EXPECT_EQ(pedir("POST", caminho, Json{{"destino", (saida_ / "nao-existe" / "x.zip").string()}}).status, 422);
  EXPECT_EQ(pedir("POST", caminho, Json::object()).status, 422);
  EXPECT_EQ(pedir("POST", "/clientes/999999/exportar", Json{{"destino", (saida_ / "x.zip").string()}}).status, 404);
  // No partial file is left in the output folder.
  EXPECT_TRUE(fs::is_empty(saida_.caminho()));
}

TEST_F(PrivacidadeTest, ExclusaoApagaAPessoaDaPastaDeDadosEMantemOsNumeros) {
  // Totals and listings are captured before the erasure and compared afterwards.
  const auto financeiro = pedir("GET", "/financeiro/resumo?ano=2026&mes=3").corpo;
  const auto lancamentos = pedir("GET", "/financeiro/?ano=2026&mes=3").corpo;
  const auto vendas = pedir("GET", "/pedidos/resumo?ano=2026&mes=3").corpo;
  const auto contratos = pedir("GET", "/contratos/resumo").corpo;
  // Without this check, an empty result after the erasure could only mean the search finds
  // nothing.
  ASSERT_FALSE(rastros(kJoana).empty()) << "a busca precisa achar a pessoa antes da exclusão";

  // apagar_fotos also deletes the session's photo file, hence one photo erased.
  auto r = pedir("POST", "/clientes/" + std::to_string(joana_.id) + "/excluir-dados", Json{{"apagar_fotos", true}});
  ASSERT_EQ(r.status, 200) << r.texto;
  EXPECT_EQ(r.corpo["fotos_apagadas"], 1);
  // The platform answered, so the buyer data on its side was anonymised too.
  EXPECT_TRUE(r.corpo["plataforma"]["anonimizado"].get<bool>());

  const auto achados = rastros(kJoana);
  EXPECT_TRUE(achados.empty()) << ::testing::PrintToString(achados);
  // The search still finds the other client, so the erasure did not reach beyond the requested
  // person.
  EXPECT_FALSE(rastros(kOtavio).empty()) << "o outro cliente continua inteiro";

  EXPECT_EQ(pedir("GET", "/financeiro/resumo?ano=2026&mes=3").corpo, financeiro);
  EXPECT_EQ(pedir("GET", "/pedidos/resumo?ano=2026&mes=3").corpo, vendas);
  EXPECT_EQ(pedir("GET", "/contratos/resumo").corpo, contratos);
  const auto depois = pedir("GET", "/financeiro/?ano=2026&mes=3").corpo;
  ASSERT_EQ(depois.size(), lancamentos.size());
  // Entries are compared by position, so the listing must come back in the same order before and
  // after.
  for (std::size_t i = 0; i < depois.size(); ++i) EXPECT_EQ(depois[i]["valor"], lancamentos[i]["valor"]);

  const Json cliente = pedir("GET", "/clientes/" + std::to_string(joana_.id)).corpo;
  // The client record stays, renamed with its id, inactive, and with no email or addresses.
  EXPECT_EQ(cliente["nome"], "Cliente removido #" + std::to_string(joana_.id));
  EXPECT_TRUE(cliente["anonimizado_em"].is_string());
  EXPECT_TRUE(cliente["email"].is_null());
  EXPECT_TRUE(cliente["enderecos"].empty());
  EXPECT_FALSE(cliente["ativo"].get<bool>());
  const Json contrato = pedir("GET", "/contratos/").corpo;
  ASSERT_FALSE(contrato.empty());

  // Lists, searches and the start page go on answering; the other client's photos stay.
  EXPECT_EQ(pedir("GET", "/clientes/?incluir_inativos=true&busca=removido").corpo.size(), 1u);
  EXPECT_EQ(pedir("GET", "/inicio/resumo").status, 200);
  // The erased client's session has no photos left, while the other client's still has one.
  EXPECT_EQ(pedir("GET", "/fotos/ensaio/" + std::to_string(joana_.ensaio)).corpo.size(), 0u);
  EXPECT_EQ(pedir("GET", "/fotos/ensaio/" + std::to_string(otavio_.ensaio)).corpo.size(), 1u);

  // The request is on record, without the person; a second one and edits are refused.
  const Json solicitacoes = pedir("GET", "/clientes/" + std::to_string(joana_.id) + "/solicitacoes").corpo;
  ASSERT_EQ(solicitacoes.size(), 1u);
  EXPECT_EQ(solicitacoes[0]["tipo"], "exclusao");
  // The summary records the number of erased photos.
  EXPECT_NE(solicitacoes[0]["resumo"].get<std::string>().find("1 fotos apagadas"), std::string::npos);
  // A second erasure and any edit of the erased client both give 409.
  EXPECT_EQ(pedir("POST", "/clientes/" + std::to_string(joana_.id) + "/excluir-dados", Json::object()).status, 409);
  EXPECT_EQ(pedir("PATCH", "/clientes/" + std::to_string(joana_.id), Json{{"nome", kJoana.nome}}).status, 409);
}

TEST_F(PrivacidadeTest, ExclusaoComAVitrineForaDoArDizQuaisPedidosFicaram) {
  plataforma_.modo(PlataformaSimulada::Modo::ErroInterno);
  // With the platform down and photos kept, the local data is still erased.
  auto r = pedir("POST", "/clientes/" + std::to_string(joana_.id) + "/excluir-dados", Json{{"apagar_fotos", false}});
  ASSERT_EQ(r.status, 200) << r.texto;
  EXPECT_FALSE(r.corpo["plataforma"]["anonimizado"].get<bool>());
  // The message names order #1, the one left as it was on the platform.
  EXPECT_NE(r.corpo["plataforma"]["mensagem"].get<std::string>().find("#1"), std::string::npos) << r.corpo;
  EXPECT_EQ(pedir("GET", "/fotos/ensaio/" + std::to_string(joana_.ensaio)).corpo.size(), 1u);
  // Even with the photo kept, no trace remains, since its file name holds only the order number.
  EXPECT_TRUE(rastros(kJoana).empty());
}

}  // namespace
