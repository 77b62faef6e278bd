// Publishing to the local platform the way the desktop does (one manifest, each missing file streamed by the
// desktop's platform link, one confirmation), timed; or only preparing a version, so that curl can upload the
// same files to the same endpoint for the reference time.
//
// uso: bench-publicacao publicar|preparar URL EMAIL SENHA PASTA_PROVAS PASTA_ORIGINAIS [LISTA_CURL]
#include <sodium.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "plataforma/http_plataforma.hpp"

namespace fs = std::filesystem;
using estudix::backend::HttpPlataforma;
using Json = nlohmann::json;

namespace {

// Streams the file through SHA-256 in 262144-byte blocks (1 << 18), so a photo is never read
// whole, and returns the digest as lowercase hex.
std::string hashDoArquivo(const fs::path& arquivo) {
  std::ifstream entrada(arquivo, std::ios::binary);
  crypto_hash_sha256_state estado;
  crypto_hash_sha256_init(&estado);
  std::vector<char> bloco(1 << 18);
  // The gcount test keeps the final partial block. For a 300000-byte file, the second read fails
  // at end of file but still leaves 37856 bytes to hash.
  while (entrada.read(bloco.data(), static_cast<std::streamsize>(bloco.size())) || entrada.gcount() > 0) {
    crypto_hash_sha256_update(&estado, reinterpret_cast<unsigned char*>(bloco.data()),
                              static_cast<unsigned long long>(entrada.gcount()));
  }
  unsigned char resumo[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&estado, resumo);
  char hex[crypto_hash_sha256_BYTES * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, resumo, sizeof resumo);
  return hex;
}

// Only the folder's own entries ending exactly in ".jpg" are taken, sorted by path. The i-th proof
// then pairs with the i-th original.
std::vector<fs::path> arquivos(const fs::path& pasta) {
  std::vector<fs::path> lista;
  for (const auto& item : fs::directory_iterator(pasta)) {
    if (item.path().extension() == ".jpg") lista.push_back(item.path());
  }
  std::sort(lista.begin(), lista.end());
  return lista;
}

// Reports the step, the reply's description and its JSON body, then ends the process with status
// 1.
[[noreturn]] void falhar(const std::string& onde, const estudix::backend::RespostaPlataforma& r) {
  std::fprintf(stderr, "%s: %s %s\n", onde.c_str(), r.descricao().c_str(), r.corpo.dump().c_str());
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  // Fewer than six arguments, or libsodium failing to start, prints the usage and exits with
  // status 2.
  if (argc < 7 || sodium_init() < 0) {
    std::fprintf(stderr, "uso: bench-publicacao publicar|preparar URL EMAIL SENHA PASTA_PROVAS PASTA_ORIGINAIS [LISTA]\n");
    return 2;
  }
  const std::string modo = argv[1];
  estudix::backend::iniciarHttpPlataforma();
  HttpPlataforma plataforma(argv[2]);
  auto provas = arquivos(argv[5]);
  auto originais = arquivos(argv[6]);

  // The files are hashed before the clock starts: the desktop does it while preparing, curl never does.
  std::map<std::string, fs::path> porHash;
  Json fotos = Json::array();
  // Pairs stop at the shorter list, so extra files in either folder are left out; foto_id counts
  // from 1.
  for (size_t i = 0; i < provas.size() && i < originais.size(); ++i) {
    auto hp = hashDoArquivo(provas[i]), ho = hashDoArquivo(originais[i]);
    // Maps each hash back to its file, so the hashes the server reports as missing can be sent or
    // listed. Identical files share one entry.
    porHash[hp] = provas[i];
    porHash[ho] = originais[i];
    fotos.push_back({{"foto_id", i + 1},
                     {"nome_arquivo", originais[i].filename().string()},
                     {"prova", {{"sha256", hp}, {"bytes", fs::file_size(provas[i])}}},
                     {"original", {{"sha256", ho}, {"bytes", fs::file_size(originais[i])}}}});
  }

  // The timed span covers login, gallery creation, the manifest, every upload and the
  // confirmation.
  auto inicio = std::chrono::steady_clock::now();
  auto login = plataforma.chamar("POST", "/api/v1/auth/login", Json{{"email", argv[3]}, {"senha", argv[4]}});
  if (login.status != 200) falhar("login", login);
  std::string token = login.corpo.at("token");
  auto galeria = plataforma.chamar("POST", "/api/v1/galerias", Json::object(), token);
  if (galeria.status != 201) falhar("galeria", galeria);
  std::string base = "/api/v1/galerias/" + std::to_string(galeria.corpo.at("id").get<long>());
  Json manifesto{{"computador_id", "bench"}, {"computador", "Bench"}, {"titulo", "Bench"}, {"categoria", "evento"},
                 {"categoria_web", "CORRIDA_RUA"}, {"modo_venda", "entrega"}, {"fotos", fotos}};
  auto versao = plataforma.chamar("POST", base + "/versoes", manifesto, token);
  if (versao.status != 201) falhar("manifesto", versao);
  // Built from the version number in the manifest reply; both modes send their files under this
  // path.
  std::string urlVersao = base + "/versoes/" + std::to_string(versao.corpo.at("versao").get<int>());

  if (modo == "preparar") {
    // The list holds the token, the full upload URL (server URL plus version path), then one "hash
    // path" line per missing file. Nothing is timed or uploaded in this mode.
    std::ofstream lista(argc > 7 ? argv[7] : "lista-curl.txt");
    lista << token << "\n" << argv[2] << urlVersao << "/arquivos\n";
    // map::at throws std::out_of_range if the server names a hash that no listed file has.
    for (const auto& hash : versao.corpo.at("faltando")) lista << hash.get<std::string>() << " " << porHash.at(hash).string() << "\n";
    return 0;
  }
  for (const auto& hash : versao.corpo.at("faltando")) {
    // Each file goes to a URL ending in its own hash; any status but 201 stops the run.
    auto r = plataforma.enviarArquivo(urlVersao + "/arquivos/" + hash.get<std::string>(), porHash.at(hash), token);
    if (r.status != 201) falhar("envio", r);
  }
  auto confirmada = plataforma.chamar("POST", urlVersao + "/confirmar", Json::object(), token);
  if (confirmada.status != 200) falhar("confirmar", confirmada);
  std::chrono::duration<double> segundos = std::chrono::steady_clock::now() - inicio;
  // The elapsed seconds, to the millisecond, are the only text written to standard output.
  std::printf("%.3f\n", segundos.count());
  return 0;
}
