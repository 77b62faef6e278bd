// The galleries' JSON API over real HTTP against the real executable.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "armazenamento/arquivos_guardados.hpp"
#include "galeria_em_teste.hpp"

namespace estudix::vitrine::teste {
namespace {

// Each test gets its own server and one signed-in account. Members are initialised in declaration
// order, so vitrine must come before the account that signs in to it, and cliente refers to the
// account's own client.
class GaleriasDaVitrine : public ::testing::Test {
 protected:
  VitrineEmTeste vitrine;
  ContaEmTeste ana{vitrine, "ana@estudio.com.br"};
  httplib::Client& cliente = ana.cliente();

  std::string caminho(std::int64_t galeria, const std::string& resto = "") {
    return "/api/v1/galerias/" + std::to_string(galeria) + resto;
  }
  // The listing shows only confirmed galleries, so the tests read it as what is live.
  Json lista() {
    auto resposta = cliente.Get("/api/v1/galerias", ana.autorizacao());
    EXPECT_EQ(resposta->status, 200);
    return Json::parse(resposta->body);
  }
};

TEST_F(GaleriasDaVitrine, PublicacaoPedeSoOQueFaltaETrocaAVersaoNoArDeUmaVez) {
  auto fotos = fotosDeTeste(3);
  // Three photos with two files each make six files, but one proof is repeated, so five distinct
  // hashes remain, as checked at 243.
  fotos[1].prova = fotos[0].prova;  // the same file twice is asked for once
  auto galeria = ana.criarGaleria();
  EXPECT_TRUE(lista().at("galerias").empty());  // nothing public before a confirmation

  auto v1 = Json::parse(ana.enviarManifesto(galeria, manifestoDe(fotos))->body);
  EXPECT_EQ(v1.at("versao"), 1);
  EXPECT_EQ(v1.at("faltando").size(), 5u);
  // Halfway: two files uploaded, then the publication stops. A retry sends the manifest again.
  ana.enviarArquivo(galeria, 1, sha256(fotos[0].prova), fotos[0].prova);
  ana.enviarArquivo(galeria, 1, sha256(fotos[0].original), fotos[0].original);
  // Only two of the five files arrived, so confirmation is refused.
  esperarErro(ana.confirmar(galeria, 1), 409, "arquivos_faltando");
  // Resending the manifest opens version 2 and closes version 1. The two files already uploaded
  // count, so 5 − 2 = 3 are still missing.
  auto v2 = Json::parse(ana.enviarManifesto(galeria, manifestoDe(fotos))->body);
  EXPECT_EQ(v2.at("versao"), 2);
  EXPECT_EQ(v2.at("faltando").size(), 3u);
  // Uploads are refused once their version is closed, even for a file its manifest lists.
  esperarErro(ana.enviarArquivo(galeria, 1, sha256(fotos[2].prova), fotos[2].prova), 409, "versao_encerrada");

  auto publicada = ana.publicar(galeria, fotos);
  EXPECT_EQ(publicada.at("versao"), 3);  // the helper sent one more manifest
  EXPECT_EQ(publicada.at("situacao"), "no_ar");
  EXPECT_EQ(publicada.at("total_fotos"), 3);
  EXPECT_EQ(publicada.at("computador"), "Estúdio Centro");
  EXPECT_EQ(publicada.at("preco_foto_extra_centavos"), 1500);
  EXPECT_TRUE(publicada.at("codigo_acesso").is_null());
  EXPECT_TRUE(publicada.at("link_publico").get<std::string>().starts_with("http://127.0.0.1:"));

  // A new version in progress leaves the live one untouched until it is confirmed.
  auto outras = fotosDeTeste(1, 50);
  // Version 4 is open but not confirmed, so the record read back must still show version 3's three
  // photos.
  auto v4 = Json::parse(ana.enviarManifesto(galeria, manifestoDe(outras))->body);
  auto registro = Json::parse(cliente.Get(caminho(galeria), ana.autorizacao())->body);
  EXPECT_EQ(registro.at("versao"), 3);
  ASSERT_EQ(registro.at("fotos").size(), 3u);
  EXPECT_EQ(registro.at("fotos")[2].at("original").at("sha256"), sha256(fotos[2].original));
  for (const auto& hash : v4.at("faltando")) {
    // The only new photo has two files, and each missing hash gets its matching bytes.
    ana.enviarArquivo(galeria, 4, hash, hash == sha256(outras[0].prova) ? outras[0].prova : outras[0].original);
  }
  ASSERT_EQ(ana.confirmar(galeria, 4)->status, 200);
  // The second confirmation of the same version still answers with version 4.
  EXPECT_EQ(Json::parse(ana.confirmar(galeria, 4)->body).at("versao"), 4);  // a repeated confirm is harmless
  EXPECT_EQ(lista().at("galerias").at(0).at("total_fotos"), 1);
}

// The sweep runs in the background after a confirm: waits for it up to a few seconds.
bool emAte(const std::function<bool()>& condicao) {
  // Polls up to 100 times at 50 ms, about five seconds. The last check after the loop still counts
  // a condition that turned true during the final sleep.
  for (int i = 0; i < 100; ++i) {
    if (condicao()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condicao();
}

TEST_F(GaleriasDaVitrine, ArquivosQueNadaMaisUsaSaemDoDiscoDepoisDaConfirmacao) {
  // The path follows the storage layout as this lambda reads it: arquivos/<first two hash
  // chars>/<next two>/<hash>. For example, a hash starting "ab12" lands under arquivos/ab/12/.
  auto guardado = [&](const std::string& bytes) {
    auto hash = sha256(bytes);
    return std::filesystem::exists(vitrine.pasta.caminho() / "arquivos" / hash.substr(0, 2) / hash.substr(2, 2) / hash);
  };
  auto fotos = fotosDeTeste(3);
  auto g1 = ana.criarGaleria();
  ana.publicar(g1, fotos);
  // The same bytes in another gallery of the account, in another account, and in a version still uploading.
  ana.publicar(ana.criarGaleria(), {fotos[1]});
  ContaEmTeste bia{vitrine, "bia@estudio.com.br"};
  auto daBia = fotosDeTeste(1, 70);
  daBia[0].original = fotos[0].original;
  bia.publicar(bia.criarGaleria(), daBia);
  auto emEnvio = fotosDeTeste(1, 80);
  auto g3 = ana.criarGaleria();
  ana.enviarManifesto(g3, manifestoDe(emEnvio));
  ana.enviarArquivo(g3, 1, sha256(emEnvio[0].prova), emEnvio[0].prova);

  auto novas = fotosDeTeste(1, 90);
  // Republishing the first gallery with photo 2 and a new photo replaces the version that held
  // photos 0, 1 and 2. Only photo 0's proof has no other user left, so it alone is removed.
  ana.publicar(g1, {fotos[2], novas[0]});
  EXPECT_TRUE(emAte([&] { return !guardado(fotos[0].prova); }));  // only the replaced version had it
  EXPECT_TRUE(guardado(fotos[0].original));  // the other account still has it
  for (const auto& bytes : {fotos[1].prova, fotos[1].original, fotos[2].prova, novas[0].original, emEnvio[0].prova}) {
    EXPECT_TRUE(guardado(bytes));
  }
  // The account forgot what it no longer uses: publishing it again asks for it again, and for nothing else.
  auto v = Json::parse(ana.enviarManifesto(g1, manifestoDe({fotos[0]}))->body);
  EXPECT_EQ(v.at("faltando"), Json::array({sha256(fotos[0].prova), sha256(fotos[0].original)}));
}

TEST_F(GaleriasDaVitrine, ListaPaginaSemRepetirNemPularEInteiraSemParametros) {
  const auto fotos = fotosDeTeste(1);
  // Five galleries, each published with the same single photo.
  for (int i = 0; i < 5; ++i) ana.publicar(ana.criarGaleria(), fotos);
  std::vector<std::int64_t> todas;
  const auto inteira = lista();
  // Without parameters the whole list arrives, and the "proxima" key is absent rather than null.
  EXPECT_FALSE(inteira.contains("proxima"));
  for (const auto& g : inteira.at("galerias")) todas.push_back(g.at("id"));
  ASSERT_EQ(todas.size(), 5u);

  std::vector<std::int64_t> paginadas;
  std::string consulta = "/api/v1/galerias?limite=2";
  // With a limit of 2, the five galleries need three pages. The cap of five iterations stops a
  // cursor that never ends.
  for (int pagina = 0; pagina < 5; ++pagina) {
    auto resposta = cliente.Get(consulta, ana.autorizacao());
    ASSERT_EQ(resposta->status, 200);
    auto corpo = Json::parse(resposta->body);
    EXPECT_LE(corpo.at("galerias").size(), 2u);
    for (const auto& g : corpo.at("galerias")) paginadas.push_back(g.at("id"));
    // One published while the reader pages goes on top: the older pages neither repeat nor skip anything.
    if (pagina == 0) ana.publicar(ana.criarGaleria(), fotos);
    if (corpo.at("proxima").is_null()) break;
    consulta = "/api/v1/galerias?limite=2&depois=" + corpo.at("proxima").get<std::string>();
  }
  EXPECT_EQ(paginadas, todas);
  // The limits 0 and 501 fall outside the accepted range. A non-numeric limit, malformed cursors
  // and an empty cursor are also rejected with 422.
  for (const auto& ruim : {"limite=0", "limite=501", "limite=dois", "depois=12", "depois=1-x", "limite=2&depois="}) {
    SCOPED_TRACE(ruim);
    esperarErro(cliente.Get(std::string("/api/v1/galerias?") + ruim, ana.autorizacao()), 422, "campo_invalido");
  }
}

TEST(ArquivosGuardados, TemporarioDeEnvioCortadoSaiQuandoAVitrineVoltaMasNaoOQueOutroProcessoRecebe) {
  PastaTemporaria pasta;
  // Builds the storage folder by hand: one stored file at aa/aa/<hash> and two partial uploads
  // under .recebendo.
  auto guardado = pasta.caminho() / "aa" / "aa" / std::string(64, 'a');
  auto sobra = pasta.caminho() / ".recebendo" / (std::string(64, 'a') + ".0123456789abcdef.parcial");
  auto recebendo = pasta.caminho() / ".recebendo" / (std::string(64, 'b') + ".0123456789abcdef.parcial");
  std::filesystem::create_directories(guardado.parent_path());
  std::filesystem::create_directories(sobra.parent_path());
  std::ofstream(guardado) << "inteiro";
  std::ofstream(sobra) << "pela met";
  std::ofstream(recebendo) << "chegando";
  // Only this partial file is backdated by two hours. When ArquivosGuardados is constructed it
  // removes the partial file, while the fresh partial and the stored file stay.
  std::filesystem::last_write_time(sobra, std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
  ArquivosGuardados arquivos(pasta.caminho());
  EXPECT_FALSE(std::filesystem::exists(sobra));
  EXPECT_TRUE(std::filesystem::exists(recebendo));
  EXPECT_TRUE(arquivos.existe(std::string(64, 'a')));
}

TEST_F(GaleriasDaVitrine, ArquivoRuimNaoEGuardado) {
  auto fotos = fotosDeTeste(1);
  auto galeria = ana.criarGaleria();
  // The text and the half JPEG are listed with their true hash and size, so only the check of the
  // content can refuse them.
  std::string texto = "isto não é uma foto, mas tem o tamanho certo?";
  std::string truncado = fotos[0].original.substr(0, fotos[0].original.size() / 2);
  auto manifesto = manifestoDe(fotos);
  manifesto["fotos"].push_back({{"foto_id", 7},
                                {"nome_arquivo", "texto.jpg"},
                                {"prova", {{"sha256", sha256(texto)}, {"bytes", texto.size()}}},
                                {"original", {{"sha256", sha256(truncado)}, {"bytes", truncado.size()}}}});
  ASSERT_EQ(ana.enviarManifesto(galeria, manifesto)->status, 201);
  std::string provaCerta = fotos[0].prova;
  std::string outraComMesmoTamanho = provaCerta;
  // Flipping one byte in the middle keeps the size but changes the hash, giving hash_divergente.
  // Appending "x" changes the size, giving tamanho_divergente.
  outraComMesmoTamanho[outraComMesmoTamanho.size() / 2] ^= 0x55;

  struct Caso {
    std::string hash;
    std::string corpo;
    int status;
    std::string codigo;
  };
  for (const auto& caso : std::vector<Caso>{
           {sha256(provaCerta), outraComMesmoTamanho, 422, "hash_divergente"},
           {sha256(provaCerta), provaCerta + "x", 422, "tamanho_divergente"},
           {sha256(texto), texto, 422, "imagem_invalida"},
           {sha256(truncado), truncado, 422, "imagem_invalida"},
           {sha256("fora"), "fora", 404, "arquivo_fora_do_manifesto"},
       }) {
    SCOPED_TRACE(caso.codigo);
    esperarErro(ana.enviarArquivo(galeria, 1, caso.hash, caso.corpo), caso.status, caso.codigo);
  }
  // Declares a 60 MiB Content-Length with an empty body, so any refusal comes from the header
  // alone. The Authorization value is copied from the single header that autorizacao() returns.
  auto grande = cliente.Put(caminho(galeria, "/versoes/1/arquivos/" + sha256(provaCerta)),
                            {{"Authorization", ana.autorizacao().begin()->second},
                             {"Content-Length", std::to_string(60LL * 1024 * 1024)}},
                            "", "image/jpeg");
  if (grande) EXPECT_EQ(grande->status, 413);  // the server may also just drop the connection

  // Nothing of the refused uploads counts: the version still misses every file.
  auto repetido = Json::parse(ana.enviarManifesto(galeria, manifesto)->body);
  // The manifest holds two photos with two files each, and all four are still missing in the new
  // version it opens.
  EXPECT_EQ(repetido.at("faltando").size(), 4u);
  std::error_code erro;
  // The error_code overload ends the walk without throwing if the folder is absent. Any regular
  // file other than .trava would mean a refused upload was kept.
  for (const auto& entrada : std::filesystem::recursive_directory_iterator(vitrine.pasta.caminho() / "arquivos", erro)) {
    EXPECT_FALSE(entrada.is_regular_file() && entrada.path().filename() != ".trava") << entrada.path();
  }
}

TEST_F(GaleriasDaVitrine, ManifestoInvalidoDiz422ComOCampo) {
  auto galeria = ana.criarGaleria();
  // The base has two photos, so a case can break either entry, or make one repeat the other's
  // foto_id.
  auto base = manifestoDe(fotosDeTeste(2));
  struct Caso {
    std::string nome;
    std::function<void(Json&)> estragar;
    std::string campo;
  };
  for (const auto& caso : std::vector<Caso>{
           {"sem fotos", [](Json& m) { m["fotos"] = Json::array(); }, "fotos"},
           {"hash curto", [](Json& m) { m["fotos"][0]["prova"]["sha256"] = "abc"; }, "sha256"},
           {"hash maiúsculo", [](Json& m) { m["fotos"][1]["original"]["sha256"] = std::string(64, 'A'); }, "sha256"},
           {"bytes zero", [](Json& m) { m["fotos"][0]["original"]["bytes"] = 0; }, "bytes"},
           {"foto repetida", [](Json& m) { m["fotos"][1]["foto_id"] = m["fotos"][0]["foto_id"]; }, "foto_id"},
           {"nome com barra", [](Json& m) { m["fotos"][0]["nome_arquivo"] = "../../etc/passwd"; }, "nome_arquivo"},
           {"tipo desconhecido", [](Json& m) { m["categoria_web"] = "PIQUENIQUE"; }, "categoria_web"},
           {"avulsa sem preço", [](Json& m) { m.erase("preco_foto_extra_centavos"); }, "preco_foto_extra_centavos"},
           {"pacote sem valor", [](Json& m) { m["modo_venda"] = "pacote"; m["fotos_incluidas"] = 5; }, "preco_pacote_centavos"},
           {"preço negativo", [](Json& m) { m["preco_foto_extra_centavos"] = -1; }, "preco_foto_extra_centavos"},
           {"preço em reais", [](Json& m) { m["preco_foto_extra_centavos"] = 15.5; }, "preco_foto_extra_centavos"},
           {"data impossível", [](Json& m) { m["data_sessao"] = "2026-02-30"; }, "data_sessao"},
           {"sem computador", [](Json& m) { m.erase("computador_id"); }, "computador_id"},
       }) {
    SCOPED_TRACE(caso.nome);
    Json manifesto = base;
    caso.estragar(manifesto);
    auto resposta = ana.enviarManifesto(galeria, manifesto);
    esperarErro(resposta, 422, "campo_invalido");
    // The detail text must name the field in single quotes, for example 'sha256'.
    EXPECT_NE(Json::parse(resposta->body).at("detail").get<std::string>().find("'" + caso.campo + "'"),
              std::string::npos);
  }
}

TEST_F(GaleriasDaVitrine, GaleriaDeOutraContaResponde404) {
  auto fotos = fotosDeTeste(1);
  auto galeria = ana.criarGaleria();
  ana.publicar(galeria, fotos);
  ContaEmTeste bia(vitrine, "bia@estudio.com.br");
  std::string hash = sha256(fotos[0].original);
  auto h = bia.autorizacao();
  // These requests use the first account's client with the second account's token, so the token
  // alone decides which account is asking. Every route answers 404.
  for (const auto& resposta : {
           cliente.Get(caminho(galeria), h),
           cliente.Get(caminho(galeria, "/arquivos/" + hash), h),
           cliente.Post(caminho(galeria, "/versoes"), h, manifestoDe(fotos).dump(), "application/json"),
           cliente.Put(caminho(galeria, "/versoes/1/arquivos/" + hash), h, fotos[0].original, "image/jpeg"),
           cliente.Post(caminho(galeria, "/versoes/1/confirmar"), h, "{}", "application/json"),
           cliente.Post(caminho(galeria, "/situacao"), h, R"({"acao":"pausar"})", "application/json"),
           cliente.Put(caminho(galeria, "/valores"), h, R"({"modo_venda":"avulso","preco_foto_extra_centavos":1})",
                       "application/json"),
           cliente.Delete(caminho(galeria), h),
       }) {
    esperarErro(resposta, 404, "galeria_nao_encontrada");
  }
  EXPECT_TRUE(Json::parse(bia.cliente().Get("/api/v1/galerias", h)->body).at("galerias").empty());
  // None of the refused requests changed the owner's gallery.
  EXPECT_EQ(lista().at("galerias").at(0).at("situacao"), "no_ar");
  // A request with no Authorization header answers 401.
  esperarErro(cliente.Get("/api/v1/galerias"), 401, "nao_autenticado");
}

TEST_F(GaleriasDaVitrine, SituacoesSeguemAsTransicoesPermitidas) {
  auto galeria = ana.criarGaleria();
  esperarErro(ana.acao(galeria, "pausar"), 409, "nada_publicado");
  ana.publicar(galeria, fotosDeTeste(1));
  struct Passo {
    std::string acao;
    int status;
    std::string situacao;  // after the step
  };
  // A table of transitions, checked against the listing after each step. A live gallery can be
  // paused or closed. A paused one can be resumed or closed. A closed one can only be reopened. A
  // refused step answers 409 and leaves the state as it was.
  for (const auto& passo : std::vector<Passo>{{"retomar", 409, "no_ar"},   {"reabrir", 409, "no_ar"},
                                              {"pausar", 200, "pausada"},  {"pausar", 409, "pausada"},
                                              {"retomar", 200, "no_ar"},   {"pausar", 200, "pausada"},
                                              {"encerrar", 200, "encerrada"}, {"retomar", 409, "encerrada"},
                                              {"pausar", 409, "encerrada"}, {"reabrir", 200, "no_ar"},
                                              {"encerrar", 200, "encerrada"}}) {
    SCOPED_TRACE(passo.acao + " → " + passo.situacao);
    auto resposta = ana.acao(galeria, passo.acao);
    ASSERT_TRUE(resposta);
    EXPECT_EQ(resposta->status, passo.status) << resposta->body;
    if (passo.status == 409) EXPECT_EQ(Json::parse(resposta->body).at("codigo"), "transicao_invalida");
    EXPECT_EQ(lista().at("galerias").at(0).at("situacao"), passo.situacao);
  }
  // An unknown action name is a 422, not a transition error.
  esperarErro(ana.acao(galeria, "apagar"), 422, "campo_invalido");

  // A passed closing moment closes an open gallery by itself; reopening clears it.
  ASSERT_EQ(ana.acao(galeria, "reabrir")->status, 200);
  // A closing time already in the past closes the gallery in the same reply.
  auto fechar = cliente.Put(caminho(galeria, "/encerramento"), ana.autorizacao(),
                            R"({"encerra_em":"2001-01-01T00:00:00Z"})", "application/json");
  EXPECT_EQ(Json::parse(fechar->body).at("situacao"), "encerrada");
  auto reaberta = Json::parse(ana.acao(galeria, "reabrir")->body);
  EXPECT_EQ(reaberta.at("situacao"), "no_ar");
  EXPECT_TRUE(reaberta.at("encerra_em").is_null());
  // A closing time in the future leaves the gallery live.
  auto futuro = cliente.Put(caminho(galeria, "/encerramento"), ana.autorizacao(),
                            R"({"encerra_em":"2199-01-01T00:00:00Z"})", "application/json");
  EXPECT_EQ(Json::parse(futuro->body).at("situacao"), "no_ar");

  // Removed from the web; a new publication brings it back.
  EXPECT_EQ(Json::parse(cliente.Delete(caminho(galeria), ana.autorizacao())->body).at("situacao"), "removida");
  // A removed gallery cannot be reopened; only publishing again brings it back.
  esperarErro(ana.acao(galeria, "reabrir"), 409, "transicao_invalida");
  EXPECT_EQ(ana.publicar(galeria, fotosDeTeste(1)).at("situacao"), "no_ar");
}

TEST_F(GaleriasDaVitrine, ValoresMudamSemReenviarSoNoMesmoModo) {
  auto galeria = ana.criarGaleria();
  auto valores = [&](const Json& corpo) {
    return cliente.Put(caminho(galeria, "/valores"), ana.autorizacao(), corpo.dump(), "application/json");
  };
  Json avulsa{{"modo_venda", "avulso"}, {"preco_foto_extra_centavos", 2500}};
  esperarErro(valores(avulsa), 409, "nada_publicado");
  ana.publicar(galeria, fotosDeTeste(1));
  // The gallery was published as avulso. Package values are refused with modo_diferente, and
  // avulso values without a price are refused with 422.
  esperarErro(valores({{"modo_venda", "pacote"}, {"fotos_incluidas", 5}, {"preco_pacote_centavos", 1}}), 409,
              "modo_diferente");
  esperarErro(valores({{"modo_venda", "avulso"}}), 422, "campo_invalido");
  auto resposta = valores(avulsa);
  ASSERT_EQ(resposta->status, 200);
  EXPECT_EQ(Json::parse(resposta->body).at("preco_foto_extra_centavos"), 2500);
  EXPECT_EQ(lista().at("galerias").at(0).at("preco_foto_extra_centavos"), 2500);
}

TEST_F(GaleriasDaVitrine, OutroComputadorBaixaOsArquivosComRetomada) {
  auto fotos = fotosDeTeste(1);
  auto galeria = ana.criarGaleria();
  ana.publicar(galeria, fotos);
  const std::string& original = fotos[0].original;
  std::string endereco = caminho(galeria, "/arquivos/" + sha256(original));
  auto inteiro = cliente.Get(endereco, ana.autorizacao());
  ASSERT_EQ(inteiro->status, 200);
  EXPECT_EQ(inteiro->body, original);
  EXPECT_EQ(inteiro->get_header_value("Content-Type"), "image/jpeg");

  auto cabecalhos = ana.autorizacao();
  // Asking for bytes from offset 100 onward gives 206 and exactly the rest of the file, so an
  // interrupted download can resume.
  cabecalhos.emplace("Range", "bytes=100-");
  auto resto = cliente.Get(endereco, cabecalhos);
  ASSERT_EQ(resto->status, 206);
  EXPECT_EQ(resto->body, original.substr(100));

  esperarErro(cliente.Get(caminho(galeria, "/arquivos/" + sha256("outra coisa")), ana.autorizacao()), 404,
              "arquivo_fora_do_manifesto");
}

TEST_F(GaleriasDaVitrine, CorposGrandesOuSemTamanhoSaoRecusados) {
  auto galeria = ana.criarGaleria();
  // A 5 MiB manifest is refused with 413. On /situacao, 100,000 bytes is already too large, so
  // that route's limit sits below that size.
  std::string grande(5 * 1024 * 1024, 'x');
  esperarErro(cliente.Post(caminho(galeria, "/versoes"), ana.autorizacao(), grande, "application/json"), 413,
              "corpo_grande_demais");
  esperarErro(cliente.Post(caminho(galeria, "/situacao"), ana.autorizacao(), std::string(100'000, ' '),
                           "application/json"),
              413, "corpo_grande_demais");
}

}  // namespace
}  // namespace estudix::vitrine::teste
