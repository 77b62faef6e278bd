// /fotos/listar and /fotos/processar: a card's listing (images by content, the program's own outputs left out),
// slices with good and bad files answered file by file, the faults of a whole call refused before any file is
// written, and registration in a session without duplicates.
#include <gtest/gtest.h>

#include <filesystem>

#include "estudio_com_sessao.hpp"
#include "fixtures.hpp"

using namespace teste;
namespace fs = std::filesystem;

namespace {

// Fixture whose card folder holds a top-level JPEG and PNG, a TIFF and a cut-short JPEG in
// DCIM/100, and a text file. All of them come from the same 300×200 picture, and a text preset is
// made for the request bodies.
class ProcessamentoTest : public EstudioComSessao {
 protected:
  // The base setup runs before any request, since the last step here already calls the backend
  // through criarPreset.
  void SetUp() override {
    EstudioComSessao::SetUp();
    const auto foto = fixtures::quadrantes(300, 200);
    fs::create_directories(cartao_ / "DCIM" / "100");
    // Written with orientation 6, so an upright output of this 300×200 picture is 200 wide and 300
    // high, as the mixed-slice test checks.
    fixtures::gravarJpeg(cartao_ / "IMG_1.JPG", foto, 6);
    fixtures::gravarPorExtensao(cartao_ / "arte.png", foto);
    fixtures::gravarPorExtensao(cartao_ / "DCIM" / "100" / "scan.tif", foto);
    fixtures::gravarJpeg(cartao_ / "DCIM" / "100" / "cortada.jpg", foto);
    // Cut to half its bytes, so it still lists as a JPEG but fails when processed, with an error
    // mentioning "incompleto".
    fixtures::truncar(cartao_ / "DCIM" / "100" / "cortada.jpg", 0.5);
    // Not an image, so it is the one file the recursive listing counts as ignored.
    fixtures::gravarTexto(cartao_ / "leia-me.txt", "texto");
    preset_ = criarPreset(Json{{"nome", "Padrão"}, {"tipo", "texto"}, {"texto", "© Luz"}});
  }
  // Uses EXPECT rather than ASSERT, so a failed creation is recorded while the test goes on with
  // id 0, the fallback when the answer has no "id".
  std::int64_t criarPreset(const Json& corpo) {
    const auto r = pedir("POST", "/presets/", corpo);
    EXPECT_EQ(r.status, 201) << r.texto;
    return r.corpo.value("id", std::int64_t{0});
  }
  // Request body for /fotos/processar with no session and no price; tests that need them overwrite
  // "ensaio_id" and "preco" on the returned object.
  Json corpo(std::vector<std::string> arquivos, const fs::path& saida) const {
    return Json{{"arquivos", arquivos}, {"pasta_saida", saida.string()}, {"preset_id", preset_}, {"ensaio_id", nullptr},
                {"preco", nullptr}};
  }
  // Absolute path under the card. Answers are compared against these exact strings, so expected
  // paths must be built the same way.
  std::string em(const std::string& nome) const { return (cartao_ / nome).string(); }

  fixtures::Pasta cartao_;
  std::int64_t preset_ = 0;
};

// Keeps the answer's order, so comparisons with these lists also check ordering. An entry without
// "nome" yields "".
std::vector<std::string> nomes(const Json& arquivos) {
  std::vector<std::string> lista;
  for (const auto& a : arquivos) lista.push_back(a.value("nome", ""));
  return lista;
}

// Every file below the folder, temporaries included.
std::vector<std::string> conteudo(const fs::path& pasta) {
  std::vector<std::string> lista;
  for (const auto& item : fs::recursive_directory_iterator(pasta))
    if (item.is_regular_file()) lista.push_back(fs::relative(item.path(), pasta).string());
  // Sorted, relative paths (e.g. "miniaturas/IMG_1.jpg"), so the check does not depend on
  // directory iteration order.
  std::sort(lista.begin(), lista.end());
  return lista;
}

}  // namespace

TEST_F(ProcessamentoTest, ListaPorConteudoSemAsSaidasDoProprioPrograma) {
  // A first batch left its outputs on the card; adding the card again must not queue them.
  ASSERT_EQ(pedir("POST", "/fotos/processar", corpo({em("IMG_1.JPG")}, cartao_ / "Estudix")).status, 200);

  // The expected order below matches a byte-wise sort of card-relative paths:
  // "DCIM/100/cortada.jpg" < "DCIM/100/scan.tif" < "IMG_1.JPG" < "arte.png", because uppercase
  // letters sort before lowercase ones.
  auto r = pedir("POST", "/fotos/listar", Json{{"pasta", cartao_.caminho().string()}, {"subpastas", true}});
  ASSERT_EQ(r.status, 200) << r.texto;
  EXPECT_EQ(nomes(r.corpo["arquivos"]), (std::vector<std::string>{"cortada.jpg", "scan.tif", "IMG_1.JPG", "arte.png"}));
  // Only leia-me.txt is ignored. The outputs under Estudix are neither listed nor counted.
  EXPECT_EQ(r.corpo["ignorados"], 1);
  // Index 1 is scan.tif, by the order checked just above.
  const Json& tif = r.corpo["arquivos"][1];
  // The extension is lowercase with no dot, and "tamanho" is the byte size on disk.
  EXPECT_EQ(tif, (Json{{"caminho", em("DCIM/100/scan.tif")}, {"nome", "scan.tif"}, {"extensao", "tif"}, {"raw", false},
                       {"tamanho", fs::file_size(cartao_ / "DCIM/100/scan.tif")}}));

  // Without subfolders only the two top-level images remain, and the Estudix outputs are skipped
  // anyway.
  r = pedir("POST", "/fotos/listar", Json{{"pasta", cartao_.caminho().string()}, {"subpastas", false}});
  EXPECT_EQ(nomes(r.corpo["arquivos"]), (std::vector<std::string>{"IMG_1.JPG", "arte.png"}));

  // An explicit list skips the text file and the missing file, so "ignorados" is 2.
  r = pedir("POST", "/fotos/listar", Json{{"arquivos", {em("arte.png"), em("leia-me.txt"), em("sumiu.jpg")}}});
  EXPECT_EQ(nomes(r.corpo["arquivos"]), (std::vector<std::string>{"arte.png"}));
  EXPECT_EQ(r.corpo["ignorados"], 2);

  // A relative folder, a relative file path, a missing folder, "arquivos" as a string instead of
  // an array, and an empty body. Each must be refused with 422 and a non-empty "detail".
  for (const Json& ruim : {Json{{"pasta", "DCIM"}}, Json{{"arquivos", {"arte.png"}}}, Json{{"pasta", em("nao-ha")}},
                           Json{{"arquivos", "arte.png"}}, Json::object()}) {
    r = pedir("POST", "/fotos/listar", ruim);
    EXPECT_EQ(r.status, 422) << ruim.dump() << ": " << r.texto;
    EXPECT_FALSE(r.corpo.value("detail", "").empty());
  }
}

TEST_F(ProcessamentoTest, FatiaMistaRespondeCadaArquivoENaoDeixaParciais) {
  const fs::path saida = cartao_ / "nova" / "Estudix";  // created when missing
  // The last entry is relative, so it fails on its own, while the good file in the same slice is
  // still processed.
  const std::vector<std::string> fatia{em("IMG_1.JPG"), em("DCIM/100/cortada.jpg"), em("leia-me.txt"), "arte.png"};
  const auto r = pedir("POST", "/fotos/processar", corpo(fatia, saida));
  ASSERT_EQ(r.status, 200) << r.texto;
  EXPECT_EQ(r.corpo["processadas"],
            Json::array({{{"arquivo_original", em("IMG_1.JPG")}, {"arquivo_tratado", (saida / "IMG_1.jpg").string()}}}));
  ASSERT_EQ(r.corpo["erros"].size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    // Errors come back in request order, skipping the one success, so error i belongs to fatia[i +
    // 1].
    EXPECT_EQ(r.corpo["erros"][i]["arquivo"], fatia[i + 1]);
    EXPECT_FALSE(r.corpo["erros"][i].value("erro", "").empty()) << r.corpo["erros"][i];
  }
  EXPECT_NE(r.corpo["erros"][0].value("erro", "").find("incompleto"), std::string::npos) << r.corpo["erros"][0];
  // Only the good file's output and its thumbnail exist. Since conteudo lists temporaries too, a
  // leftover partial file from the cut JPEG would fail here.
  EXPECT_EQ(conteudo(saida), (std::vector<std::string>{"IMG_1.jpg", "miniaturas/IMG_1.jpg"}));
  // Upright: the camera stored it turned (orientation 6).
  const auto jpeg = fixtures::ler(saida / "IMG_1.jpg");
  // 300×200 stored with orientation 6 comes out 200×300.
  EXPECT_EQ(jpeg.largura, 200);
  EXPECT_EQ(jpeg.altura, 300);
}

TEST_F(ProcessamentoTest, FalhaDaChamadaInteiraE4xxSemGravarNada) {
  const fs::path saida = cartao_ / "saida";
  const auto logo = cartao_ / "logo.png";
  // The logo is a separate file, and the backend keeps its own copy, whose path the answer
  // reports.
  fixtures::gravarPngComAlfa(logo, 100, 50, {255, 255, 255});
  const auto presetLogo = pedir("POST", "/presets/", Json{{"nome", "Logo"}, {"tipo", "imagem"}, {"imagem_path", logo.string()}});
  ASSERT_EQ(presetLogo.status, 201);
  fs::remove(presetLogo.corpo["imagem_path"].get<std::string>());  // its copy deleted behind the program's back

  struct Caso {
    const char* nome;
    Json corpo;
    int status;
  };
  // A plain file, so an output folder below it cannot be created.
  fixtures::gravarTexto(cartao_ / "arquivo", "x");
  const std::vector<std::string> um{em("IMG_1.JPG")};
  // Several bodies start identical and are altered by index below, so indices 0, 1, 3, 8 and 9
  // must stay in step with this order.
  std::vector<Caso> casos{
      {"preset desconhecido", corpo(um, saida), 404},
      {"logo apagado", corpo(um, saida), 422},
      {"saída relativa", corpo(um, "Estudix"), 422},
      {"saída em branco", corpo(um, saida), 422},
      {"saída sob um arquivo", corpo(um, cartao_ / "arquivo" / "Estudix"), 422},
      {"saída sem permissão", corpo(um, "/proc"), 422},
      {"cinco arquivos", corpo({em("a"), em("b"), em("c"), em("d"), em("e")}, saida), 422},
      {"nenhum arquivo", corpo({}, saida), 422},
      {"ensaio desconhecido", corpo(um, saida), 404},
      {"preço sem ensaio", corpo(um, saida), 422},
  };
  casos[0].corpo["preset_id"] = 999;
  casos[1].corpo["preset_id"] = presetLogo.corpo["id"];
  casos[3].corpo["pasta_saida"] = "  ";
  // The session id is sent as a string here, as the registration test also does.
  casos[8].corpo["ensaio_id"] = "999";
  casos[9].corpo["preco"] = 25;
  for (const Caso& caso : casos) {
    const auto r = pedir("POST", "/fotos/processar", caso.corpo);
    EXPECT_EQ(r.status, caso.status) << caso.nome << ": " << r.texto;
    EXPECT_FALSE(r.corpo.value("detail", "").empty()) << caso.nome;
  }
  // No case creates the output folder, including those whose folder would have been valid.
  EXPECT_FALSE(fs::exists(saida));
}

TEST_F(ProcessamentoTest, RegistraNoEnsaioUmaVezComPrecoDaVendaAvulsa) {
  auto r = pedir("POST", "/ensaios/", Json{{"titulo", "Corrida"}, {"categoria", "evento"}, {"modo_venda", "avulso"}});
  ASSERT_EQ(r.status, 201) << r.texto;
  const auto ensaio = r.corpo["id"].get<std::int64_t>();
  Json pedido = corpo({em("IMG_1.JPG"), em("arte.png"), em("leia-me.txt")}, cartao_ / "Estudix");
  // The id goes as a string; the reprocessing test sends it as a number.
  pedido["ensaio_id"] = std::to_string(ensaio);
  pedido["preco"] = 25;
  // The same body twice: each call processes two files and reports one error, for leia-me.txt.
  for (int vez = 0; vez < 2; ++vez) {
    r = pedir("POST", "/fotos/processar", pedido);
    ASSERT_EQ(r.status, 200) << r.texto;
    EXPECT_EQ(r.corpo["processadas"].size(), 2u);
    EXPECT_EQ(r.corpo["erros"].size(), 1u);
  }
  r = pedir("GET", "/fotos/ensaio/" + std::to_string(ensaio));
  ASSERT_EQ(r.status, 200) << r.texto;
  // Accepts either a bare array or an object with "fotos".
  const Json fotos = r.corpo.is_array() ? r.corpo : r.corpo["fotos"];
  // Still two photos after two calls: processing again does not add duplicates.
  ASSERT_EQ(fotos.size(), 2u) << r.texto;
  EXPECT_EQ(fotos[0]["arquivo_original"], em("IMG_1.JPG"));
  EXPECT_EQ(fotos[0]["status"], "com_marca");
  r = pedir("GET", "/ensaios/" + std::to_string(ensaio));
  // In an "avulso" session the batch price becomes the session's price per extra photo.
  EXPECT_EQ(r.corpo["preco_foto_extra"], 25) << r.texto;

  r = pedir("POST", "/ensaios/", Json{{"titulo", "Família"}, {"categoria", "studio"}, {"modo_venda", "pacote"},
                                      {"fotos_incluidas", 10}, {"preco_pacote", 500}});
  ASSERT_EQ(r.status, 201) << r.texto;
  pedido["ensaio_id"] = r.corpo["id"];
  // The same body, price included, aimed at a "pacote" session, is refused.
  EXPECT_EQ(pedir("POST", "/fotos/processar", pedido).status, 422);
}

// Processing a photo the session already has replaces its marked proof (the answer said it was processed);
// the batch's price is the session's price, and the answer says what it changed. The outputs carry no GPS
// unless "Remover localização" is unchecked.
TEST_F(ProcessamentoTest, ReprocessarTrocaAProvaEOPrecoDizOQueMudou) {
  // The session starts at 20, so a batch at 25 is a change the answer must report.
  auto r = pedir("POST", "/ensaios/", Json{{"titulo", "Corrida"}, {"categoria", "evento"}, {"modo_venda", "avulso"},
                                           {"preco_foto_extra", 20}});
  ASSERT_EQ(r.status, 201) << r.texto;
  const auto ensaio = r.corpo["id"].get<std::int64_t>();
  fixtures::gravarMetadados(em("IMG_1.JPG"), {{"Exif.GPSInfo.GPSLatitudeRef", "S"},
                                              {"Exif.GPSInfo.GPSLatitude", "23/1 33/1 0/1"}});
  // Counts the latitude tag in a file's metadata: 1 if present, 0 if not.
  const auto gps = [](const std::string& arquivo) { return fixtures::metadadosLidos(arquivo).count("Exif.GPSInfo.GPSLatitudeRef"); };
  // Expects exactly one photo in the session and returns the path of its proof.
  const auto provaAtual = [&] {
    const auto lista = pedir("GET", "/fotos/ensaio/" + std::to_string(ensaio)).corpo;
    EXPECT_EQ(lista.size(), 1u) << lista;
    return lista[0]["prova"].get<std::string>();
  };

  Json pedido = corpo({em("IMG_1.JPG")}, cartao_ / "Estudix");
  pedido["ensaio_id"] = ensaio;
  pedido["preco"] = 25;
  r = pedir("POST", "/fotos/processar", pedido);
  ASSERT_EQ(r.status, 200) << r.texto;
  // Reports the change as the previous and new values, 20 and 25.
  EXPECT_EQ(r.corpo["preco_ensaio"], (Json{{"anterior", 20}, {"atual", 25}})) << r.texto;
  // No "remover_localizacao" in the body, and the output still lacks GPS, so removal is what
  // happens when the field is absent.
  EXPECT_EQ(gps(r.corpo["processadas"][0]["arquivo_tratado"]), 0u);
  const std::string primeira = provaAtual();
  EXPECT_EQ(gps(primeira), 0u);

  // Another preset, the same price, location kept this time.
  pedido["preset_id"] = criarPreset(Json{{"nome", "Logo"}, {"tipo", "texto"}, {"texto", "OUTRA MARCA"}, {"tamanho", 80}});
  pedido["remover_localizacao"] = false;
  r = pedir("POST", "/fotos/processar", pedido);
  ASSERT_EQ(r.status, 200) << r.texto;
  ASSERT_EQ(r.corpo["processadas"].size(), 1u) << r.texto;
  EXPECT_FALSE(r.corpo.contains("preco_ensaio")) << r.texto;  // unchanged: nothing to say
  EXPECT_EQ(gps(r.corpo["processadas"][0]["arquivo_tratado"]), 1u);
  const std::string segunda = provaAtual();
  EXPECT_NE(segunda, primeira);
  // The replaced proof is deleted from disk, not left beside the new one.
  EXPECT_FALSE(fs::exists(primeira));
  EXPECT_NE(fixtures::bytesDe(segunda), std::vector<std::uint8_t>{});
  EXPECT_EQ(gps(segunda), 0u);  // a proof never keeps it
  // The second batch's equal price leaves the session at 25.
  EXPECT_EQ(pedir("GET", "/ensaios/" + std::to_string(ensaio)).corpo["preco_foto_extra"], 25);
}
