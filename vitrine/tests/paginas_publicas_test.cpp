// The pages clients open: what each situation shows, the proofs only, the delivery code and its ZIP.

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <regex>
#include <vector>

#include "galeria_em_teste.hpp"
#include "navegador_em_teste.hpp"

namespace estudix::vitrine::teste {
namespace {

std::string caminhoDe(const Json& galeria) {
  std::string link = galeria.at("link_publico");
  return link.substr(link.find("/g/"));
}

// Each search starts one character past the last match, so overlapping occurrences count: "aaa"
// holds "aa" twice.
int contar(const std::string& texto, const std::string& trecho) {
  int n = 0;
  for (size_t p = texto.find(trecho); p != std::string::npos; p = texto.find(trecho, p + 1)) ++n;
  return n;
}

// The stored entries of a ZIP read through its local headers: name → bytes, each entry's CRC checked.
std::map<std::string, std::string> entradasDoZip(const std::string& zip) {
  std::map<std::string, std::string> entradas;
  // Reads little-endian, with byte p as the low half and p+1 as the high. u32 joins two such
  // halves the same way.
  auto u16 = [&](size_t p) { return static_cast<unsigned>(static_cast<unsigned char>(zip[p])) | static_cast<unsigned>(static_cast<unsigned char>(zip[p + 1])) << 8; };
  auto u32 = [&](size_t p) { return u16(p) | u16(p + 2) << 16; };
  size_t p = 0;
  // Each pass reads one local header: 30 fixed bytes, then the name, the extra field and the data.
  // The loop stops at the first position not starting with the local-header signature, or when
  // fewer than 30 bytes remain.
  while (p + 30 <= zip.size() && u32(p) == 0x04034b50) {
    // The method field at offset 8 must be 0. Only for stored entries does the size at offset 22
    // equal the bytes that follow.
    EXPECT_EQ(u16(p + 8), 0u);  // stored
    size_t tamanho = u32(p + 22);
    size_t nome = u16(p + 26);
    // Data starts after the header, the name (length at offset 26) and the extra field (length at
    // offset 28).
    std::string conteudo = zip.substr(p + 30 + nome + u16(p + 28), tamanho);
    // zlib's crc32 seeded with 0 must equal the CRC the entry stores at offset 14.
    EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(conteudo.data()), conteudo.size()), u32(p + 14));
    // A repeated name would overwrite the earlier entry in the map, so the entry-count checks
    // below also show that names come out distinct.
    entradas[zip.substr(p + 30, nome)] = conteudo;
    // Moves to the next header. For example, a 9-byte name, no extra field and 100 data bytes move
    // p by 139.
    p += 30 + nome + u16(p + 28) + tamanho;
  }
  EXPECT_EQ(u32(p), 0x02014b50u);  // the central directory follows the last entry
  return entradas;
}

// Members are built in declaration order, so vitrine exists before ana and cliente are made from
// it. Each test gets its own server, account and cookie-less browser.
class PaginasDaVitrine : public ::testing::Test {
 protected:
  VitrineEmTeste vitrine;
  ContaEmTeste ana{vitrine, "ana@estudio.com.br"};
  NavegadorEmTeste cliente{vitrine.servidor};
};

TEST_F(PaginasDaVitrine, GaleriaMostraSoAsProvasEBuscaPeloNumero) {
  auto fotos = fotosDeTeste(6);
  // 1234 and 51234 share their last four digits, so the search below tells a whole-number match
  // from a substring match.
  fotos[1].numero = "1234";
  fotos[4].numero = "51234";
  fotos[5].numero = "999";
  auto galeria = ana.publicar(ana.criarGaleria(), fotos);
  std::string endereco = caminhoDe(galeria);

  auto pagina = cliente.abrir(endereco);
  ASSERT_EQ(pagina->status, 200);
  EXPECT_EQ(contar(pagina->body, "class=\"foto\""), 6);
  EXPECT_EQ(contar(pagina->body, "fetchpriority=\"high\""), 1);  // the first photo, before the rest
  // The gallery name must appear HTML-escaped, and the raw tag must be absent from the page.
  EXPECT_NE(pagina->body.find("Corrida &lt;Noturna&gt; &amp; Cia"), std::string::npos);
  EXPECT_EQ(pagina->body.find("<Noturna>"), std::string::npos);
  EXPECT_EQ(pagina->body.find("/fotos/"), std::string::npos);  // no full-resolution link

  auto busca = cliente.abrir(endereco + "?numero=1234");
  EXPECT_EQ(contar(busca->body, "class=\"foto\""), 1);  // a whole number: 51234 is another runner
  EXPECT_NE(busca->body.find("1 foto com o número 1234"), std::string::npos);

  std::smatch foto;
  // Takes the first photo's id from its data-foto attribute. The comparison with fotos[0] relies
  // on the page listing photos in publication order.
  ASSERT_TRUE(std::regex_search(pagina->body, foto, std::regex(R"(data-foto="(\d+)\")")));
  auto prova = cliente.abrir(endereco + "/provas/" + foto[1].str());
  ASSERT_EQ(prova->status, 200);
  EXPECT_EQ(prova->body, fotos[0].prova);
  // A sales gallery refuses the full-resolution file and the ZIP with 403, while a proof id that
  // does not exist gives 404.
  EXPECT_EQ(cliente.abrir(endereco + "/fotos/" + foto[1].str())->status, 403);
  EXPECT_EQ(cliente.abrir(endereco + "/fotos.zip")->status, 403);
  EXPECT_EQ(cliente.abrir(endereco + "/provas/999999")->status, 404);
}

TEST_F(PaginasDaVitrine, CadaSituacaoMostraOQueDeve) {
  auto galeria = ana.publicar(ana.criarGaleria(), fotosDeTeste(2));
  std::int64_t id = galeria.at("id");
  std::string endereco = caminhoDe(galeria);
  struct Caso {
    std::string acao;
    int status;
    std::string texto;
  };
  // The actions run in this order on one gallery, so reabrir acts on the gallery closed in the
  // step before. Changing the order changes what each page should show.
  for (const auto& caso : std::vector<Caso>{{"pausar", 200, "As vendas desta galeria estão pausadas"},
                                            {"encerrar", 410, "O estúdio encerrou esta galeria."},
                                            {"reabrir", 200, "class=\"foto\""}}) {
    SCOPED_TRACE(caso.acao);
    // The action must succeed before the page is judged, or the page check would test the old
    // state.
    ASSERT_EQ(ana.acao(id, caso.acao)->status, 200);
    auto pagina = cliente.abrir(endereco);
    EXPECT_EQ(pagina->status, caso.status);
    EXPECT_NE(pagina->body.find(caso.texto), std::string::npos);
  }
  // The studio's showcase must link the reopened gallery by its public path.
  auto vitrineDoEstudio = cliente.abrir("/estudio/1");
  EXPECT_NE(vitrineDoEstudio->body.find("Corrida de rua"), std::string::npos);
  EXPECT_NE(vitrineDoEstudio->body.find(endereco), std::string::npos);

  // The block is made by the command-line tool, a separate process on the same data folder. The
  // running server must see it: the gallery page becomes 403 and the showcase 404.
  auto bloqueio = executarVitrine({"situacao-conta", "--email", "ana@estudio.com.br", "--status", "BLOQUEADA",
                                   "--dados", vitrine.pasta.caminho().string()});
  ASSERT_EQ(bloqueio.codigo, 0) << bloqueio.erro;
  EXPECT_EQ(cliente.abrir(endereco)->status, 403);
  EXPECT_EQ(cliente.abrir("/estudio/1")->status, 404);
  // The owner's API still answers a blocked account and reports the block in conta_status.
  auto situacoes = Json::parse(ana.cliente().Get("/api/v1/galerias", ana.autorizacao())->body);
  EXPECT_EQ(situacoes.at("conta_status"), "BLOQUEADA");

  executarVitrine({"situacao-conta", "--email", "ana@estudio.com.br", "--status", "ATIVA", "--dados",
                   vitrine.pasta.caminho().string()});
  // The account is made active again before the gallery is deleted, so the 404s below come from
  // the deletion and not from the block.
  ana.cliente().Delete("/api/v1/galerias/" + std::to_string(id), ana.autorizacao());
  EXPECT_EQ(cliente.abrir(endereco)->status, 404);
  EXPECT_EQ(cliente.abrir(endereco + "/provas/1")->status, 404);
  // An address that never existed answers the same 404 as a deleted gallery.
  EXPECT_EQ(cliente.abrir("/g/" + std::string(20, '0'))->status, 404);
}

// The page is made once and then revalidated by its ETag; whatever changes what it shows, in whichever process
// the change is made, gives a new page in every process.
TEST_F(PaginasDaVitrine, PaginaFeitaUmaVezMudaComOQueMostraEmQualquerProcesso) {
  auto galeria = ana.publicar(ana.criarGaleria(), fotosDeTeste(2));
  const std::int64_t id = galeria.at("id");
  const std::string endereco = caminhoDe(galeria);
  // A second process on the same data, set up as the first (same public address and payments).
  ServidorEmTeste outro(vitrine.pasta.caminho(),
                        {"--pagamento", "simulado", "--url-publica", "http://" + vitrine.servidor.host()});
  auto noOutro = outro.cliente();
  // If-None-Match is sent only for a non-empty etag, so an empty string asks for a full page.
  auto abrir = [&](httplib::Client& cliente, const std::string& etag) {
    httplib::Headers cabecalhos;
    if (!etag.empty()) cabecalhos.emplace("If-None-Match", etag);
    auto resposta = cliente.Get(endereco, cabecalhos);
    EXPECT_TRUE(resposta);
    return resposta;
  };
  auto daqui = vitrine.servidor.cliente();
  auto primeira = abrir(daqui, "");
  ASSERT_EQ(primeira->status, 200);
  std::string etag = primeira->get_header_value("ETag");
  ASSERT_FALSE(etag.empty());
  // no-cache lets the page be kept but revalidated on each visit, which is what makes the 304
  // answers below reachable.
  EXPECT_EQ(primeira->get_header_value("Cache-Control"), "no-cache");
  EXPECT_EQ(abrir(daqui, etag)->status, 304);
  EXPECT_EQ(abrir(noOutro, etag)->status, 304);  // the same page has the same ETag in every process
  // A weak-prefixed tag still matches under If-None-Match's weak comparison, while a different tag
  // gets the whole page.
  EXPECT_EQ(abrir(noOutro, "W/" + etag)->status, 304);
  EXPECT_EQ(abrir(noOutro, "\"outra\"")->status, 200);

  // Opens the database directly so one change below happens beneath both servers, with no request
  // to either.
  auto banco = abrirBancoDaPasta(vitrine.pasta.caminho());
  const auto galeriaApi = "/api/v1/galerias/" + std::to_string(id);
  struct Mudanca {
    std::string nome;
    std::function<void()> fazer;
    std::string mostra;
  };
  // The changes run once each, in order. Each must alter the other process's page: a 200 answer,
  // the expected text and an ETag unlike the last one.
  std::vector<Mudanca> mudancas{
      {"valores", [&] { ana.cliente().Put(galeriaApi + "/valores", ana.autorizacao(),
                                          Json{{"modo_venda", "avulso"}, {"fotos_incluidas", nullptr},
                                               {"preco_pacote_centavos", nullptr}, {"preco_foto_extra_centavos", 2500}}.dump(),
                                          "application/json"); },
       "R$ 25,00"},
      {"pausa", [&] { ana.acao(id, "pausar"); }, "As vendas desta galeria estão pausadas"},
      {"retomada", [&] { ana.acao(id, "retomar"); }, "data-escolher"},
      {"nome do estúdio", [&] { banco->transacao([](banco::Conexao& c) {
                                  // A rename made straight in SQL, which no server took part in,
                                  // must still change the page.
                                  c.preparar("UPDATE contas SET nome = 'Estúdio Renomeado' WHERE email = 'ana@estudio.com.br'").executar();
                                }); },
       "Estúdio Renomeado"},
      {"vendas desativadas", [&] { executarVitrine({"situacao-conta", "--email", "ana@estudio.com.br", "--vendas-ativas",
                                                    "nao", "--dados", vitrine.pasta.caminho().string()}); },
       "não está vendendo fotos pela internet"},
      {"nova versão", [&] { ana.publicar(id, fotosDeTeste(3, 40)); }, "3 fotos"},
  };
  // Records a proof id from the current version, so that after republishing the same proof address
  // can be shown to stop working.
  const std::string provaAntiga = endereco + "/provas/" +
      std::to_string(Json::parse(ana.cliente().Get(galeriaApi, ana.autorizacao())->body).at("fotos")[0].at("id").get<std::int64_t>());
  EXPECT_EQ(daqui.Get(provaAntiga)->status, 200);
  for (const auto& mudanca : mudancas) {
    SCOPED_TRACE(mudanca.nome);
    // The stored ETag must still be current before each change, so the 200 that follows comes from
    // that change alone.
    ASSERT_EQ(abrir(noOutro, etag)->status, 304);  // the other process holds the current page
    mudanca.fazer();
    auto nova = abrir(noOutro, etag);
    ASSERT_EQ(nova->status, 200);
    EXPECT_TRUE(contem(nova->body, mudanca.mostra));
    EXPECT_NE(nova->get_header_value("ETag"), etag);
    // The new ETag becomes the baseline for the next change.
    etag = nova->get_header_value("ETag");
  }
  EXPECT_EQ(daqui.Get(provaAntiga)->status, 404);  // a proof is looked up in the live version only
  // Closed, blocked or removed: the old ETag never brings back the page.
  ana.acao(id, "encerrar");
  // A closed gallery answers 410 even to a request carrying the page's last ETag.
  EXPECT_EQ(abrir(noOutro, etag)->status, 410);
  ana.acao(id, "reabrir");
  // After reopening, the fresh ETag is taken, so the 304 after the block is lifted shows the page
  // returned unchanged.
  etag = abrir(noOutro, "")->get_header_value("ETag");
  executarVitrine({"situacao-conta", "--email", "ana@estudio.com.br", "--status", "BLOQUEADA", "--dados",
                   vitrine.pasta.caminho().string()});
  // While blocked, the old ETag gets 403 rather than 304.
  EXPECT_EQ(abrir(noOutro, etag)->status, 403);
  executarVitrine({"situacao-conta", "--email", "ana@estudio.com.br", "--status", "ATIVA", "--dados",
                   vitrine.pasta.caminho().string()});
  EXPECT_EQ(abrir(noOutro, etag)->status, 304);
  ana.cliente().Delete(galeriaApi, ana.autorizacao());
  // After deletion the same ETag gets 404.
  EXPECT_EQ(abrir(noOutro, etag)->status, 404);
}

// The showcase and the panel show a page of galleries at a time and lead to the next.
TEST_F(PaginasDaVitrine, VitrineEPainelPaginamAsGalerias) {
  const auto fotos = fotosDeTeste(1);  // the same files each time: only the first publication uploads
  std::vector<std::string> enderecos;
  // 61 galleries are one more than the 60 cards on the showcase's first page, so the second page
  // holds exactly one, the oldest.
  for (int i = 0; i < 61; ++i) enderecos.push_back(caminhoDe(ana.publicar(ana.criarGaleria(), fotos)));
  // The panel counts this gallery too: 61 plus 1 make 62, which is 50 on the first panel page and
  // 12 on the next.
  ana.publicar(ana.criarGaleria(), fotos, "entrega");  // never on the showcase

  auto primeira = cliente.abrir("/estudio/1");
  ASSERT_EQ(primeira->status, 200);
  EXPECT_EQ(contar(primeira->body, "class=\"cartao\""), 60);
  EXPECT_TRUE(contem(primeira->body, enderecos.back()));  // newest first
  std::smatch mais;
  ASSERT_TRUE(std::regex_search(primeira->body, mais, std::regex("id=\"mais-galerias\" href=\"([^\"]+)\"")));
  // The href is HTML-escaped, so "&amp;" is turned back into "&" before the link is requested.
  auto segunda = cliente.abrir(std::regex_replace(mais[1].str(), std::regex("&amp;"), "&"));
  ASSERT_EQ(segunda->status, 200);
  EXPECT_EQ(contar(segunda->body, "class=\"cartao\""), 1);
  EXPECT_TRUE(contem(segunda->body, enderecos.front()));
  EXPECT_FALSE(contem(segunda->body, "mais-galerias"));
  // A value after "depois" that the server cannot read gives 404 instead of the first page.
  EXPECT_EQ(cliente.abrir("/estudio/1?depois=nada")->status, 404);

  NavegadorEmTeste painel{vitrine.servidor};
  // Opening the sign-in page first gives the browser its cookie and form token, which the post
  // needs.
  painel.abrir("/entrar");
  painel.enviar("/entrar", {{"email", "ana@estudio.com.br"}, {"senha", "senha do estudio"}});
  auto lista = painel.abrir("/painel");
  ASSERT_EQ(lista->status, 200);
  EXPECT_EQ(contar(lista->body, "data-galeria="), 50);
  ASSERT_TRUE(std::regex_search(lista->body, mais, std::regex("id=\"galerias-mais\" href=\"([^\"]+)\"")));
  auto resto = painel.abrir(mais[1].str());
  ASSERT_EQ(resto->status, 200);
  EXPECT_EQ(contar(resto->body, "data-galeria="), 12);
  EXPECT_FALSE(contem(resto->body, "galerias-mais"));
}

TEST_F(PaginasDaVitrine, EntregaPedeOCodigoLimitaTentativasEDaOZip) {
  auto fotos = fotosDeTeste(3);
  fotos[2].nome = fotos[0].nome;  // two photos with one name still make two entries
  auto galeria = ana.publicar(ana.criarGaleria(), fotos, "entrega");
  std::string endereco = caminhoDe(galeria);
  std::string codigo = galeria.at("codigo_acesso");
  // The delivery code is eight characters, which the split into two halves of four below relies
  // on.
  ASSERT_EQ(codigo.size(), 8u);

  auto portao = cliente.abrir(endereco);
  ASSERT_EQ(portao->status, 200);
  EXPECT_NE(portao->body.find("código de acesso"), std::string::npos);
  EXPECT_EQ(portao->body.find("class=\"foto\""), std::string::npos);
  EXPECT_EQ(cliente.abrir(endereco + "/fotos.zip")->status, 403);

  // A wrong code answers 403 with a message on the form page.
  auto errado = cliente.enviar(endereco + "/acesso", {{"codigo", "AAAA2222"}});
  EXPECT_EQ(errado->status, 403);
  EXPECT_NE(errado->body.find("Código incorreto."), std::string::npos);
  // The empty csrf field takes the place of the page's token, since enviar adds it only when
  // missing. So the right code is refused for the missing token alone.
  EXPECT_EQ(cliente.enviar(endereco + "/acesso", {{"csrf", ""}, {"codigo", codigo}})->status, 403);  // no form token

  // Typed in lower case with a blank, as people copy it from a chat.
  std::string digitado = codigo.substr(0, 4) + " " + codigo.substr(4);
  // For example, "AB12CD34" is sent as "ab12 cd34". The server must ignore the blank and the
  // letter case.
  for (char& c : digitado) c = static_cast<char>(std::tolower(c));
  auto certo = cliente.enviar(endereco + "/acesso", {{"codigo", digitado}});
  // A right code answers with a 303 redirect. The browser does not follow it, so the gallery is
  // opened next.
  ASSERT_EQ(certo->status, 303);
  auto aberta = cliente.abrir(endereco);
  EXPECT_EQ(contar(aberta->body, "class=\"foto\""), 3);

  auto zip = cliente.abrir(endereco + "/fotos.zip");
  ASSERT_EQ(zip->status, 200);
  EXPECT_EQ(zip->get_header_value("Content-Type"), "application/zip");
  auto entradas = entradasDoZip(zip->body);
  ASSERT_EQ(entradas.size(), 3u);
  EXPECT_EQ(entradas.at("IMG_1.jpg"), fotos[0].original);
  EXPECT_EQ(entradas.at("IMG_2.jpg"), fotos[1].original);
  // The third photo shares IMG_1.jpg with the first, so it gets " (2)" before the extension
  // instead of overwriting it.
  EXPECT_EQ(entradas.at("IMG_1 (2).jpg"), fotos[2].original);
  // Entry times are the studio's wall clock (São Paulo, UTC−3 all year), not UTC.
  std::tm publicada{};
  // publicada_em is read as UTC. timegm and the three-hour subtraction give São Paulo wall time,
  // read back with gmtime_r so the machine's own zone plays no part. For example, 12:30Z becomes
  // 09:30.
  ASSERT_TRUE(strptime(galeria.at("publicada_em").get<std::string>().c_str(), "%Y-%m-%dT%H:%M:%SZ", &publicada));
  std::time_t local = timegm(&publicada) - 3 * 3600;
  std::tm esperada{};
  gmtime_r(&local, &esperada);
  // The offsets are in the first entry's local header: 10 holds the DOS time and 12 the DOS date.
  auto u16 = [&](size_t p) { return static_cast<unsigned char>(zip->body[p]) | static_cast<unsigned char>(zip->body[p + 1]) << 8; };
  // DOS time keeps the hour in bits 11–15 and the minutes in bits 5–10. For example, 09:30 is
  // 9<<11 | 30<<5 = 19392.
  EXPECT_EQ(u16(10) >> 11, esperada.tm_hour);
  EXPECT_EQ((u16(10) >> 5) & 0x3f, esperada.tm_min);
  // The DOS date keeps the day of the month in its low five bits.
  EXPECT_EQ(u16(12) & 0x1f, esperada.tm_mday);

  std::smatch foto;
  ASSERT_TRUE(std::regex_search(aberta->body, foto, std::regex(R"(/fotos/(\d+))")));
  auto original = cliente.abrir(endereco + "/fotos/" + foto[1].str());
  ASSERT_EQ(original->status, 200);
  EXPECT_EQ(original->body, fotos[0].original);
  EXPECT_NE(original->get_header_value("Content-Disposition").find("IMG_1.jpg"), std::string::npos);
  EXPECT_EQ(original->get_header_value("Cache-Control"), "private, no-store");  // closing the gallery stops it

  // Another browser guessing from this address: ten wrong codes, then even the right one waits here.
  NavegadorEmTeste outro(vitrine.servidor);
  outro.abrir(endereco);
  // Ten wrong codes come from a second browser on the same loopback address as the first.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(outro.enviar(endereco + "/acesso", {{"codigo", "X" + std::to_string(i)}})->status, 403);
  auto limitado = outro.enviar(endereco + "/acesso", {{"codigo", codigo}});
  // The eleventh attempt is refused with 429 even with the right code, and Retry-After tells when
  // to retry.
  EXPECT_EQ(limitado->status, 429);
  EXPECT_FALSE(limitado->get_header_value("Retry-After").empty());
  // The limited browser never got in, so its ZIP request stays refused.
  EXPECT_EQ(outro.abrir(endereco + "/fotos.zip")->status, 403);
}

// The studio sets its zone through the API; only names of the system's zone database pass, each refusal says
// why in Portuguese, and the ZIP's entry times follow the zone set.
TEST_F(PaginasDaVitrine, FusoDoEstudioSoDaBaseDeFusosEValeNoZip) {
  auto conta = [&] { return Json::parse(ana.cliente().Get("/api/v1/conta", ana.autorizacao())->body); };
  auto definir = [&](const Json& corpo) {
    return ana.cliente().Put("/api/v1/conta/fuso-horario", ana.autorizacao(), corpo.dump(), "application/json");
  };
  EXPECT_EQ(conta().at("fuso_horario"), "America/Sao_Paulo");

  // None of these is an exact zone name from the database. They include wrong case, a blank,
  // offsets, POSIX TZ strings, absolute and parent paths, a doubled slash, database subfolders, a
  // table file and a trailing slash.
  for (const char* nome : {"Sao_Paulo", "america/sao_paulo", "America/Sao Paulo", "-03:00", "UTC-3", "BRT3",
                           "<-03>3", "../../../etc/passwd", "/usr/share/zoneinfo/UTC", "America//Manaus",
                           "posix/America/Manaus", "right/UTC", "zone.tab", "America/Manaus/"}) {
    auto recusa = definir(Json{{"fuso_horario", nome}});
    ASSERT_TRUE(recusa);
    EXPECT_EQ(recusa->status, 422) << nome;
    auto corpo = Json::parse(recusa->body);
    EXPECT_EQ(corpo.at("codigo"), "fuso_horario_invalido") << nome;
    EXPECT_NE(corpo.at("detail").get<std::string>().find("Fuso horário desconhecido"), std::string::npos);
  }
  // A missing field, an empty string or a non-string value gets campo_invalido, a different code
  // from an unknown zone.
  for (const Json& corpo : {Json::object(), Json{{"fuso_horario", ""}}, Json{{"fuso_horario", 3}}}) {
    EXPECT_EQ(Json::parse(definir(corpo)->body).at("codigo"), "campo_invalido") << corpo;
  }
  EXPECT_EQ(conta().at("fuso_horario"), "America/Sao_Paulo");  // nothing refused was kept
  // The same body without the Authorization header is refused with 401 before the zone is looked
  // at.
  EXPECT_EQ(ana.cliente().Put("/api/v1/conta/fuso-horario", R"({"fuso_horario":"UTC"})", "application/json")->status, 401);

  // These are applied in turn. The last has blanks around it, which are trimmed, and being last it
  // is what the account keeps.
  for (const char* nome : {"UTC", "Brazil/West", "America/Noronha", " America/Manaus "}) {
    auto aceito = definir(Json{{"fuso_horario", nome}});
    ASSERT_EQ(aceito->status, 200) << nome << aceito->body;
  }
  EXPECT_EQ(conta().at("fuso_horario"), "America/Manaus");

  // Manaus is UTC−4 all year: the ZIP's entries read an hour earlier than São Paulo's.
  auto galeria = ana.publicar(ana.criarGaleria(), fotosDeTeste(1), "entrega");
  std::string endereco = caminhoDe(galeria);
  cliente.abrir(endereco);
  ASSERT_EQ(cliente.enviar(endereco + "/acesso", {{"codigo", galeria.at("codigo_acesso").get<std::string>()}})->status, 303);
  auto zip = cliente.abrir(endereco + "/fotos.zip");
  ASSERT_EQ(zip->status, 200);
  std::tm publicada{};
  ASSERT_TRUE(strptime(galeria.at("publicada_em").get<std::string>().c_str(), "%Y-%m-%dT%H:%M:%SZ", &publicada));
  // Manaus is four hours behind UTC here, one more than the São Paulo case above.
  std::time_t local = timegm(&publicada) - 4 * 3600;
  std::tm esperada{};
  gmtime_r(&local, &esperada);
  auto u16 = [&](size_t p) { return static_cast<unsigned char>(zip->body[p]) | static_cast<unsigned char>(zip->body[p + 1]) << 8; };
  // The same DOS time and date fields are checked as in the São Paulo test, now against Manaus
  // time.
  EXPECT_EQ(u16(10) >> 11, esperada.tm_hour);
  EXPECT_EQ(u16(12) & 0x1f, esperada.tm_mday);
}

TEST(PaginasAtrasDoProxy, UmEstranhoNaoTrancaAGaleriaNemOLoginDoEndereco) {
  VitrineEmTeste vitrine({"--proxy-confiavel", "127.0.0.1"});
  ContaEmTeste ana{vitrine, "ana@estudio.com.br"};
  auto galeria = ana.publicar(ana.criarGaleria(), fotosDeTeste(1), "entrega");
  std::string endereco = caminhoDe(galeria);
  const std::string estranho = "203.0.113.9";

  NavegadorEmTeste adivinho(vitrine.servidor);
  adivinho.chegarPeloProxyDe(estranho);
  adivinho.abrir(endereco);
  // Twelve wrong codes from the stranger's forwarded address pass the ten seen in the delivery
  // test above.
  for (int i = 0; i < 12; ++i) adivinho.enviar(endereco + "/acesso", {{"codigo", "ERRADO" + std::to_string(i)}});
  // Once limited, the stranger is refused even with the right code.
  EXPECT_EQ(adivinho.enviar(endereco + "/acesso", {{"codigo", galeria.at("codigo_acesso")}})->status, 429);

  // The client's own phone, elsewhere, still gets in with the right code.
  NavegadorEmTeste cliente(vitrine.servidor);
  cliente.chegarPeloProxyDe("198.51.100.7");
  cliente.abrir(endereco);
  // A different forwarded address is not held back by the stranger's count, so the limit follows
  // the visitor's address and not the gallery alone.
  EXPECT_EQ(cliente.enviar(endereco + "/acesso", {{"codigo", galeria.at("codigo_acesso")}})->status, 303);

  // Codes and sign-ins are counted apart: the guesser's address still signs in after 10 wrong passwords.
  auto http = vitrine.servidor.cliente();
  httplib::Headers doEstranho{{"X-Forwarded-For", estranho}};
  // Ten failed sign-ins from the stranger's address, each for a different e-mail.
  for (int i = 0; i < 10; ++i) {
    http.Post("/api/v1/auth/login", doEstranho,
              Json{{"email", "outra" + std::to_string(i) + "@x.test"}, {"senha", "errada"}}.dump(), "application/json");
  }
  auto login = http.Post("/api/v1/auth/login", doEstranho,
                         Json{{"email", "ana@estudio.com.br"}, {"senha", "senha do estudio"}}.dump(), "application/json");
  ASSERT_TRUE(login);
  // After twelve code guesses and ten failed sign-ins, this sign-in from the same address still
  // succeeds.
  EXPECT_EQ(login->status, 200) << login->body;
}

TEST(PaginasAtrasDoProxy, CadaVisitanteContaSoOsSeusCodigosErrados) {
  VitrineEmTeste vitrine({"--proxy-confiavel", "127.0.0.1"});
  ContaEmTeste ana{vitrine, "ana@estudio.com.br"};
  std::vector<Json> galerias;
  for (int i = 0; i < 5; ++i) galerias.push_back(ana.publicar(ana.criarGaleria(), fotosDeTeste(1), "entrega"));
  // Twenty visitors, each behind the proxy with an address of its own, mistype one code each: four a gallery,
  // under the gallery's own limit. Counted by the proxy's address they would reach the per-address limit.
  for (int i = 0; i < 20; ++i) {
    NavegadorEmTeste visitante(vitrine.servidor);
    visitante.chegarPeloProxyDe("203.0.113." + std::to_string(i + 1));
    std::string endereco = caminhoDe(galerias[i % 5]);
    ASSERT_EQ(visitante.abrir(endereco)->status, 200);
    EXPECT_EQ(visitante.enviar(endereco + "/acesso", {{"codigo", "ERRADO12"}})->status, 403);
  }
  NavegadorEmTeste cliente(vitrine.servidor);
  cliente.chegarPeloProxyDe("198.51.100.7");
  std::string endereco = caminhoDe(galerias[0]);
  cliente.abrir(endereco);
  // Gallery 0 took four wrong codes, yet a fresh address with the right code gets in.
  EXPECT_EQ(cliente.enviar(endereco + "/acesso", {{"codigo", galerias[0].at("codigo_acesso")}})->status, 303);
}

}  // namespace
}  // namespace estudix::vitrine::teste
