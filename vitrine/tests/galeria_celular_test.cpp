// The gallery as a phone opens it: the proofs' screen sizes as part of a version, the grid's images, link
// previews, the pages people get instead of JSON, the bib search and the sale said plainly.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <map>
#include <regex>

#include "galeria_em_teste.hpp"
#include "navegador_em_teste.hpp"

namespace estudix::vitrine::teste {
namespace {

std::string caminhoDe(const Json& galeria) {
  std::string link = galeria.at("link_publico");
  return link.substr(link.find("/g/"));
}

// Photos 24×16 with one narrower copy (12×8) each, as a desktop that makes screen sizes sends them.
struct PublicacaoComTamanhos {
  std::vector<FotoDeTeste> fotos;
  std::vector<std::string> tamanhos;  // bytes of each photo's copy
  Json manifesto;
  std::map<std::string, std::string> porHash;

  explicit PublicacaoComTamanhos(int quantas, int primeiroTom = 1, const std::string& modo = "avulso")
      : fotos(fotosDeTeste(quantas, primeiroTom)) {
    manifesto = manifestoDe(fotos, modo);
    manifesto["estudio"] = {{"nome", "Estúdio Luz da Ana"}, {"telefone", "11987654321"}};
    for (std::size_t i = 0; i < fotos.size(); ++i) {
      tamanhos.push_back(jpegDeTeste(primeiroTom + static_cast<int>(i) + 100, 12, 8));
      auto& foto = manifesto["fotos"][i];
      foto["largura"] = 24;
      foto["altura"] = 16;
      foto["tamanhos"] = Json::array(
          {{{"largura", 12}, {"altura", 8}, {"arquivo", {{"sha256", sha256(tamanhos[i])}, {"bytes", tamanhos[i].size()}}}}});
      porHash[sha256(fotos[i].prova)] = fotos[i].prova;
      porHash[sha256(fotos[i].original)] = fotos[i].original;
      porHash[sha256(tamanhos[i])] = tamanhos[i];
    }
  }
};

class GaleriaNoCelular : public ::testing::Test {
 protected:
  // Sends the manifest and uploads what it lists as missing, except `pular`; returns the version and the list.
  std::pair<int, Json> enviar(std::int64_t galeria, const PublicacaoComTamanhos& pub, const std::string& pular = "") {
    auto versao = ana.enviarManifesto(galeria, pub.manifesto);
    EXPECT_EQ(versao->status, 201) << versao->body;
    auto corpo = Json::parse(versao->body);
    for (const auto& hash : corpo.at("faltando")) {
      if (hash == pular) continue;
      EXPECT_EQ(ana.enviarArquivo(galeria, corpo.at("versao"), hash, pub.porHash.at(hash))->status, 201);
    }
    return {corpo.at("versao").get<int>(), corpo.at("faltando")};
  }

  Json publicar(std::int64_t galeria, const PublicacaoComTamanhos& pub) {
    auto [versao, faltando] = enviar(galeria, pub);
    auto confirmada = ana.confirmar(galeria, versao);
    EXPECT_EQ(confirmada->status, 200) << confirmada->body;
    return Json::parse(confirmada->body);
  }

  VitrineEmTeste vitrine;
  ContaEmTeste ana{vitrine, "ana@estudio.com.br"};
  NavegadorEmTeste cliente{vitrine.servidor};
};

TEST_F(GaleriaNoCelular, TamanhosFazemParteDaVersaoEUmaRetomadaEnviaSoOQueFalta) {
  PublicacaoComTamanhos pub(2);
  auto galeria = ana.criarGaleria();
  const auto tamanho0 = sha256(pub.tamanhos[0]);
  auto [versao, faltando] = enviar(galeria, pub, tamanho0);
  EXPECT_EQ(faltando.size(), 6u);  // two proofs, two full files, two sizes
  esperarErro(ana.confirmar(galeria, versao), 409, "arquivos_faltando");

  // The retry lists only the size that did not arrive.
  auto retomada = ana.enviarManifesto(galeria, pub.manifesto);
  ASSERT_EQ(retomada->status, 201);
  auto corpo = Json::parse(retomada->body);
  EXPECT_EQ(corpo.at("faltando"), Json::array({tamanho0}));
  // A size is checked like any file of the version.
  esperarErro(ana.enviarArquivo(galeria, corpo.at("versao"), tamanho0, pub.tamanhos[0] + "x"), 422, "tamanho_divergente");
  ASSERT_EQ(ana.enviarArquivo(galeria, corpo.at("versao"), tamanho0, pub.tamanhos[0])->status, 201);
  auto confirmada = ana.confirmar(galeria, corpo.at("versao"));
  ASSERT_EQ(confirmada->status, 200) << confirmada->body;
  const auto endereco = caminhoDe(Json::parse(confirmada->body));

  // The page offers the size and the proof by width, with the proof's size reserved; the copy is served for
  // good under its content's address.
  auto pagina = cliente.abrir(endereco);
  ASSERT_EQ(pagina->status, 200);
  const auto imagem = endereco + "/imagens/" + tamanho0 + ".jpg";
  EXPECT_TRUE(contem(pagina->body, "src=\"" + imagem + "\" srcset=\"" + imagem + " 12w, " + endereco + "/imagens/" +
                                       sha256(pub.fotos[0].prova) + ".jpg 24w\""));
  EXPECT_TRUE(contem(pagina->body, "width=\"24\" height=\"16\""));
  auto copia = cliente.abrir(imagem);
  ASSERT_EQ(copia->status, 200);
  EXPECT_EQ(copia->body, pub.tamanhos[0]);
  EXPECT_EQ(copia->get_header_value("Cache-Control"), "public, max-age=31536000, immutable");
  EXPECT_EQ(copia->get_header_value_count("Cache-Control"), 1u);
  // Only images of the live version: not its full files, not another hash.
  EXPECT_EQ(cliente.abrir(endereco + "/imagens/" + sha256(pub.fotos[0].original) + ".jpg")->status, 404);

  // A new version replaces the sizes: the old copy leaves the page and the account forgets it.
  PublicacaoComTamanhos nova(2, 20);
  publicar(galeria, nova);
  EXPECT_EQ(cliente.abrir(imagem)->status, 404);
  EXPECT_EQ(cliente.abrir(endereco + "/imagens/" + sha256(nova.tamanhos[1]) + ".jpg")->status, 200);
  // The account forgets it in the background, moments after the confirm: once its bytes left the disk.
  const auto guardado = vitrine.pasta.caminho() / "arquivos" / tamanho0.substr(0, 2) / tamanho0.substr(2, 2) / tamanho0;
  for (int i = 0; i < 100 && std::filesystem::exists(guardado); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  auto denovo = ana.enviarManifesto(galeria, pub.manifesto);
  auto listados = Json::parse(denovo->body).at("faltando");
  EXPECT_NE(std::find(listados.begin(), listados.end(), tamanho0), listados.end());
}

TEST_F(GaleriaNoCelular, ManifestoComTamanhosErradosERecusado) {
  struct Caso {
    std::string nome;
    std::function<void(Json&)> estragar;
  };
  for (const auto& caso : std::vector<Caso>{
           {"tamanho tão largo quanto a prova", [](Json& f) { f["tamanhos"][0]["largura"] = 24; }},
           {"outra proporção", [](Json& f) { f["tamanhos"][0]["altura"] = 12; }},
           {"tamanhos sem a largura da prova", [](Json& f) { f.erase("largura"); }},
           {"largura repetida", [](Json& f) { f["tamanhos"].push_back(f["tamanhos"][0]); }},
       }) {
    SCOPED_TRACE(caso.nome);
    PublicacaoComTamanhos pub(1);
    caso.estragar(pub.manifesto["fotos"][0]);
    esperarErro(ana.enviarManifesto(ana.criarGaleria(), pub.manifesto), 422, "campo_invalido");
  }
}

// Every page a person gets: Portuguese, a title, a description, not for search engines.
void esperarPagina(const httplib::Result& resposta, int status, const std::string& texto) {
  ASSERT_TRUE(resposta);
  EXPECT_EQ(resposta->status, status);
  EXPECT_EQ(resposta->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_TRUE(contem(resposta->body, "<html lang=\"pt-BR\">"));
  EXPECT_TRUE(std::regex_search(resposta->body, std::regex("<title>[^<]+</title>")));
  EXPECT_TRUE(std::regex_search(resposta->body, std::regex(R"(<meta name="description" content="[^"]+">)")));
  EXPECT_TRUE(contem(resposta->body, "noindex"));
  EXPECT_TRUE(contem(resposta->body, texto)) << resposta->body;
}

TEST_F(GaleriaNoCelular, PaginasParaPessoasComOStatusCerto) {
  auto removida = publicar(ana.criarGaleria(), PublicacaoComTamanhos(1));
  auto encerrada = publicar(ana.criarGaleria(), PublicacaoComTamanhos(1, 5));
  ana.cliente().Delete("/api/v1/galerias/" + std::to_string(removida.at("id").get<int>()), ana.autorizacao());
  ana.acao(encerrada.at("id"), "encerrar");

  struct Caso {
    std::string caminho;
    int status;
    std::string texto;
  };
  for (const auto& caso : std::vector<Caso>{
           {"/g/naoexiste", 404, "Galeria não encontrada"},
           {"/g/" + std::string(20, 'a'), 404, "Galeria não encontrada"},
           {caminhoDe(removida), 404, "Fale com Estúdio Luz da Ana"},
           {caminhoDe(encerrada), 410, "Esta galeria foi encerrada"},
           {"/nada/por/aqui", 404, "Página não encontrada"},
           {"/estudio/1", 200, "Estúdio Luz da Ana"},
       }) {
    SCOPED_TRACE(caso.caminho);
    esperarPagina(cliente.abrir(caso.caminho), caso.status, caso.texto);
  }
  esperarErro(ana.cliente().Get("/api/v1/nada"), 404, "nao_encontrado");  // programs still get JSON

  auto robos = cliente.abrir("/robots.txt");
  ASSERT_EQ(robos->status, 200);
  EXPECT_TRUE(contem(robos->body, "Disallow: /"));
  auto icone = cliente.abrir("/favicon.ico");
  ASSERT_EQ(icone->status, 200);
  EXPECT_EQ(icone->get_header_value("Content-Type"), "image/x-icon");
  EXPECT_EQ(icone->body.substr(0, 4), std::string("\0\0\1\0", 4));
}

TEST_F(GaleriaNoCelular, PreviaDoLinkMostraACapaMenosNaEntrega) {
  PublicacaoComTamanhos pub(2);
  const auto endereco = caminhoDe(publicar(ana.criarGaleria(), pub));
  auto pagina = cliente.abrir(endereco);
  // The copy is narrower than a preview wants here, so the cover is the proof itself, by its absolute address.
  EXPECT_TRUE(contem(pagina->body, "<meta property=\"og:image\" content=\"http://" + vitrine.servidor.host() +
                                       endereco + "/imagens/" + sha256(pub.fotos[0].prova) + ".jpg\">"));
  EXPECT_TRUE(contem(pagina->body, "<meta property=\"og:site_name\" content=\"Estúdio Luz da Ana\">"));
  EXPECT_TRUE(contem(pagina->body, "og:description\" content=\"Fotos de Estúdio Luz da Ana · 12/03/2026"));
  EXPECT_TRUE(contem(pagina->body, "og:title\" content=\"Corrida &lt;Noturna&gt; &amp; Cia\""));

  PublicacaoComTamanhos entrega(2, 30, "entrega");
  const auto enderecoEntrega = caminhoDe(publicar(ana.criarGaleria(), entrega));
  auto portao = cliente.abrir(enderecoEntrega);
  ASSERT_EQ(portao->status, 200);
  EXPECT_TRUE(contem(portao->body, "og:title"));
  EXPECT_FALSE(contem(portao->body, "og:image"));
  EXPECT_FALSE(contem(portao->body, "/imagens/"));
  EXPECT_EQ(cliente.abrir(enderecoEntrega + "/imagens/" + sha256(entrega.tamanhos[0]) + ".jpg")->status, 403);
}

TEST_F(GaleriaNoCelular, BuscaPorNumeroSoEmEsporteEComNumeroInteiro) {
  PublicacaoComTamanhos corrida(4);
  corrida.manifesto["fotos"][0]["numero_identificacao"] = "12";
  corrida.manifesto["fotos"][1]["numero_identificacao"] = "1234";
  corrida.manifesto["fotos"][2]["numero_identificacao"] = "012, 77";
  const auto endereco = caminhoDe(publicar(ana.criarGaleria(), corrida));
  auto busca = cliente.abrir(endereco + "?numero=12");
  EXPECT_TRUE(contem(busca->body, "id=\"busca-numero\""));
  EXPECT_TRUE(contem(busca->body, "2 fotos com o número 12"));
  EXPECT_FALSE(contem(busca->body, "nº 1234"));

  PublicacaoComTamanhos newborn(2, 10);
  newborn.manifesto["categoria_web"] = "NEWBORN";
  newborn.manifesto["fotos"][0]["numero_identificacao"] = "12";
  const auto enderecoNewborn = caminhoDe(publicar(ana.criarGaleria(), newborn));
  auto pagina = cliente.abrir(enderecoNewborn + "?numero=12");
  EXPECT_FALSE(contem(pagina->body, "busca-numero"));
  EXPECT_TRUE(contem(pagina->body, "2 fotos"));  // the number is not a filter where there is no search
}

TEST_F(GaleriaNoCelular, SemVendaOnlineAPaginaDizEmUmaLinha) {
  const auto endereco = caminhoDe(publicar(ana.criarGaleria(), PublicacaoComTamanhos(2)));
  EXPECT_FALSE(contem(cliente.abrir(endereco)->body, "aviso-sem-venda"));
  auto desligar = executarVitrine({"situacao-conta", "--email", "ana@estudio.com.br", "--vendas-ativas", "nao",
                                   "--dados", vitrine.pasta.caminho().string()});
  ASSERT_EQ(desligar.codigo, 0) << desligar.erro;
  auto pagina = cliente.abrir(endereco);
  EXPECT_TRUE(contem(pagina->body, "Estúdio Luz da Ana não está vendendo fotos pela internet no momento."));
  EXPECT_FALSE(contem(pagina->body, "Adicionar ao carrinho"));
}

}  // namespace
}  // namespace estudix::vitrine::teste
