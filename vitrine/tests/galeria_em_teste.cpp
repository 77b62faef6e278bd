/*
 * Builds the fixtures the gallery tests share: small flat-colour JPEGs made with libvips,
 * publication manifests that list each file by SHA-256 and size, and an account that talks to the
 * running server over HTTP. ContaEmTeste creates its account by command, signs in, and keeps the
 * bearer token that autorizacao() adds to every request. publicar runs the three calls in the
 * order the server needs them. First it sends the manifest, whose reply gives the version number
 * and the missing hashes. Then it makes one upload per missing hash and finally confirms.
 * esperarErro checks an error reply's status and its "codigo" field.
 */
#include "galeria_em_teste.hpp"

#include <gtest/gtest.h>
#include <vips/vips.h>

#include <csignal>
#include <map>

#include "comum/token.hpp"

namespace estudix::vitrine::teste {

namespace {
// A server that refuses a body closes the connection while the client still sends it; the test must see the
// reply, not die of the broken pipe.
const bool kSemSigpipe = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
}  // namespace

std::string jpegDeTeste(int tom, int largura, int altura) {
  // The function-local static runs VIPS_INIT once per process. The expectation still runs on every
  // call, so a failed init is reported in every test that builds an image.
  static const bool iniciado = VIPS_INIT("estudix-vitrine-testes") == 0;
  EXPECT_TRUE(iniciado);
  VipsImage* preto = nullptr;
  VipsImage* colorido = nullptr;
  VipsImage* bytes = nullptr;
  // The image starts as a 3-band black image, and vips_linear adds a fixed value per band with a
  // multiplier of 1, so every pixel gets the same colour. For example, tom 1 gives (37, 91, 13)
  // and tom 2 gives (74, 182, 26); the %256 keeps each band within 0–255.
  vips_black(&preto, largura, altura, "bands", 3, nullptr);
  double somas[3] = {static_cast<double>(tom * 37 % 256), static_cast<double>(tom * 91 % 256),
                     static_cast<double>(tom * 13 % 256)};
  double um[3] = {1, 1, 1};
  vips_linear(preto, &colorido, um, somas, 3, nullptr);
  // Brings the linear result down to 8-bit bands before the JPEG is encoded.
  vips_cast_uchar(colorido, &bytes, nullptr);
  void* buffer = nullptr;
  size_t tamanho = 0;
  vips_jpegsave_buffer(bytes, &buffer, &tamanho, "Q", 90, nullptr);
  // The encoded bytes are copied into the string before libvips' buffer is released with g_free.
  std::string jpeg(static_cast<const char*>(buffer), tamanho);
  g_free(buffer);
  g_object_unref(bytes);
  g_object_unref(colorido);
  g_object_unref(preto);
  return jpeg;
}

std::string sha256(const std::string& bytes) { return seguranca::hashToken(bytes); }

// Photo i uses tone primeiroTom+i and gets fotoId 100+tone, so ranges of tones that do not overlap
// give distinct ids and distinct bytes. For example, fotosDeTeste(2, 50) gives ids 150 and 151,
// named IMG_50.jpg and IMG_51.jpg. The proof is 24x16 and the original is 96x64.
std::vector<FotoDeTeste> fotosDeTeste(int quantas, int primeiroTom) {
  std::vector<FotoDeTeste> fotos;
  for (int i = 0; i < quantas; ++i) {
    int tom = primeiroTom + i;
    fotos.push_back({100 + tom, "IMG_" + std::to_string(tom) + ".jpg", std::nullopt, jpegDeTeste(tom, 24, 16),
                     jpegDeTeste(tom, 96, 64)});
  }
  return fotos;
}

Json manifestoDe(const std::vector<FotoDeTeste>& fotos, const std::string& modo, const std::string& computador) {
  Json lista = Json::array();
  for (const auto& foto : fotos) {
    // An absent numero is written as JSON null rather than left out.
    lista.push_back({{"foto_id", foto.fotoId},
                     {"nome_arquivo", foto.nome},
                     {"numero_identificacao", foto.numero ? Json(*foto.numero) : Json(nullptr)},
                     {"prova", {{"sha256", sha256(foto.prova)}, {"bytes", foto.prova.size()}}},
                     {"original", {{"sha256", sha256(foto.original)}, {"bytes", foto.original.size()}}}});
  }
  Json manifesto{{"computador_id", "id-" + computador},
                 {"computador", computador},
                 {"titulo", "Corrida <Noturna> & Cia"},
                 {"categoria", "evento"},
                 {"categoria_web", "CORRIDA_RUA"},
                 {"modo_venda", modo},
                 {"data_sessao", "2026-03-12"},
                 {"local", "Parque"},
                 {"fotos", lista}};
  // Only "avulso" and "pacote" get price fields; any other mode gets neither.
  if (modo == "avulso") manifesto["preco_foto_extra_centavos"] = 1500;
  if (modo == "pacote") {
    manifesto["fotos_incluidas"] = 10;
    manifesto["preco_pacote_centavos"] = 80000;
  }
  return manifesto;
}

// An ASSERT failing here leaves only this helper, and the calling test goes on. Parsing with
// exceptions turned off makes a non-JSON body fail the is_object check instead of throwing.
void esperarErro(const httplib::Result& resposta, int status, const std::string& codigo) {
  ASSERT_TRUE(resposta);
  EXPECT_EQ(resposta->status, status) << resposta->body;
  auto corpo = Json::parse(resposta->body, nullptr, false);
  ASSERT_TRUE(corpo.is_object()) << resposta->body;
  EXPECT_EQ(corpo.value("codigo", ""), codigo) << resposta->body;
}

ContaEmTeste::ContaEmTeste(VitrineEmTeste& vitrine, const std::string& email)
    : cliente_(vitrine.servidor.cliente()) {
  // The account must exist before the login, and both use the same fixed password.
  criarContaPorComando(vitrine.pasta.caminho(), email, "senha do estudio", "Estúdio " + email);
  auto login = cliente_.Post("/api/v1/auth/login", Json{{"email", email}, {"senha", "senha do estudio"}}.dump(),
                             "application/json");
  EXPECT_TRUE(login && login->status == 200);
  token_ = Json::parse(login->body).at("token");
}

std::int64_t ContaEmTeste::criarGaleria() {
  auto resposta = cliente_.Post("/api/v1/galerias", autorizacao(), "{}", "application/json");
  EXPECT_TRUE(resposta && resposta->status == 201);
  return Json::parse(resposta->body).at("id");
}

httplib::Result ContaEmTeste::enviarManifesto(std::int64_t galeria, const Json& manifesto) {
  return cliente_.Post("/api/v1/galerias/" + std::to_string(galeria) + "/versoes", autorizacao(), manifesto.dump(),
                       "application/json");
}

httplib::Result ContaEmTeste::enviarArquivo(std::int64_t galeria, int versao, const std::string& hash,
                                            const std::string& bytes) {
  return cliente_.Put("/api/v1/galerias/" + std::to_string(galeria) + "/versoes/" + std::to_string(versao) +
                          "/arquivos/" + hash,
                      autorizacao(), bytes, "application/octet-stream");
}

httplib::Result ContaEmTeste::confirmar(std::int64_t galeria, int versao) {
  return cliente_.Post("/api/v1/galerias/" + std::to_string(galeria) + "/versoes/" + std::to_string(versao) +
                           "/confirmar",
                       autorizacao(), "{}", "application/json");
}

// Each file's hash is mapped to its bytes, so every hash in "faltando" can be served. Identical
// bytes share one entry. A hash the server asks for that none of the photos has makes at() throw.
// The stored pointers point into fotos, which outlives the loop. The upload and the confirmation
// both use the version number from the manifest's reply.
Json ContaEmTeste::publicar(std::int64_t galeria, const std::vector<FotoDeTeste>& fotos, const std::string& modo) {
  auto versao = enviarManifesto(galeria, manifestoDe(fotos, modo));
  EXPECT_TRUE(versao && versao->status == 201) << (versao ? versao->body : "");
  auto corpo = Json::parse(versao->body);
  std::map<std::string, const std::string*> porHash;
  for (const auto& foto : fotos) {
    porHash[sha256(foto.prova)] = &foto.prova;
    porHash[sha256(foto.original)] = &foto.original;
  }
  for (const auto& hash : corpo.at("faltando")) {
    auto envio = enviarArquivo(galeria, corpo.at("versao"), hash, *porHash.at(hash));
    EXPECT_TRUE(envio && envio->status == 201) << (envio ? envio->body : "");
  }
  auto confirmada = confirmar(galeria, corpo.at("versao"));
  EXPECT_TRUE(confirmada && confirmada->status == 200) << (confirmada ? confirmada->body : "");
  return Json::parse(confirmada->body);
}

// Sends {"acao": acao} to the gallery's /situacao route and returns the reply unchecked.
httplib::Result ContaEmTeste::acao(std::int64_t galeria, const std::string& acao) {
  return cliente_.Post("/api/v1/galerias/" + std::to_string(galeria) + "/situacao", autorizacao(),
                       Json{{"acao", acao}}.dump(), "application/json");
}

}  // namespace estudix::vitrine::teste
