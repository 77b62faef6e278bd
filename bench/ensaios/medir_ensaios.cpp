// bench-ensaios PASTA_JPEG PASTA_DNG: imports the JPEGs (then the DNGs) of the given folders into a session
// of a real backend through POST /fotos/importar, and in the same run makes the same two sizes (the 1600 px
// wide proof and the 480 px thumbnail) with vipsthumbnail, two processes at a time. Then fills a session with
// 2,000 photo rows and times GET /ensaios/ and GET /fotos/ensaio/{id} against the same bytes from a bare
// cpp-httplib server plus the same SQL run directly, in interleaved rounds (see piso_lista.hpp).
// Last line: fotos_s=R razao_ref=R razao_lista=R (razao_lista: the worse list's ratio of CPU time).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "comum/banco.hpp"
#include "piso_lista.hpp"
#include "processo_teste.hpp"

using namespace teste;
namespace fs = std::filesystem;
using Relogio = std::chrono::steady_clock;

namespace {

constexpr int kFotosNaLista = 2000;
constexpr int kMedicoes = 30;

double segundosDesde(Relogio::time_point inicio) {
  return std::chrono::duration<double>(Relogio::now() - inicio).count();
}

std::size_t contar(const fs::path& pasta, const std::string& extensao) {
  std::size_t n = 0;
  for (const auto& item : fs::directory_iterator(pasta)) n += item.path().extension() == extensao;
  return n;
}

fs::path bancoDoEstudio(const fs::path& pasta) {
  for (const auto& item : fs::recursive_directory_iterator(pasta))
    if (item.path().filename() == "estudix.db") return item.path();
  throw std::runtime_error("banco do estúdio não encontrado");
}

int medir(const fs::path& jpegs, const fs::path& dngs) {
  PlataformaSimulada plataforma;
  plataforma.conta("bench@estudix.test", "senha-do-bench", 1, "Bench");
  PastaTemporaria pasta;
  BackendTeste backend(pasta.caminho, plataforma.url());
  const auto login = backend.entrar("bench@estudix.test", "senha-do-bench");
  if (login.status != 200) throw std::runtime_error("login falhou: " + login.texto);
  const std::string token = login.corpo.value("access_token", "");
  const auto criarEnsaio = [&](const std::string& titulo) {
    auto r = backend.pedirJson("POST", "/ensaios/", token, Json{{"categoria", "evento"}, {"titulo", titulo}});
    if (r.status != 201) throw std::runtime_error("criar ensaio falhou: " + r.texto);
    return r.corpo["id"].get<std::int64_t>();
  };
  // A whole card in one request, as the page sends it: no time limit of our own.
  httplib::Client longo("127.0.0.1", backend.porta());
  longo.set_read_timeout(3600, 0);
  const auto importar = [&](std::int64_t ensaio, const fs::path& origem) {
    const auto inicio = Relogio::now();
    auto r = longo.Post("/fotos/importar", {{"Authorization", "Bearer " + token}},
                        Json{{"ensaio_id", ensaio}, {"pasta", origem.string()}}.dump(), "application/json");
    const double segundos = segundosDesde(inicio);
    if (!r || r->status != 200) throw std::runtime_error("importar falhou: " + (r ? r->body.substr(0, 400) : "sem resposta"));
    const Json corpo = Json::parse(r->body);
    if (!corpo["erros"].empty()) throw std::runtime_error("importar falhou: " + corpo["erros"].dump().substr(0, 400));
    return std::pair{segundos, corpo["importadas"].size()};
  };

  const auto [tJpeg, nJpeg] = importar(criarEnsaio("JPEGs"), jpegs);
  const auto [tDng, nDng] = importar(criarEnsaio("DNGs"), dngs);

  // The reference: the same two sizes of the same JPEGs, each file decoded once per size, on both cores.
  const fs::path saida = pasta.caminho / "vips";
  fs::create_directories(saida);
  const std::string comando = "cd '" + jpegs.string() + "' && ls *.jpg | xargs -P 2 -I{} sh -c "
                              "'vipsthumbnail {} --size 1600x -o \"" + saida.string() + "/%s-p.jpg[Q=92]\" && "
                              "vipsthumbnail {} --size 480x480 -o \"" + saida.string() + "/%s-m.jpg[Q=85]\"'";
  const auto inicioRef = Relogio::now();
  if (std::system(comando.c_str()) != 0) throw std::runtime_error("vipsthumbnail falhou");
  const double tRef = segundosDesde(inicioRef);

  // A session of 2,000 photos, rows written directly (their files do not matter to the lists).
  const auto grande = criarEnsaio("Maratona");
  {
    estudix::banco::Conexao bd(bancoDoEstudio(pasta.caminho));
    bd.emTransacao([&](estudix::banco::Conexao& c) {
      for (int i = 0; i < kFotosNaLista; ++i) {
        const std::string base = "/fotos/maratona/IMG_" + std::to_string(i);
        c.preparar("INSERT INTO fotos (ensaio_id, arquivo_original, prova, miniatura, largura, altura, criado_em)"
                   " VALUES (?, ?, ?, ?, 1600, 1067, '2026-01-02T10:00:00')")
            .com(grande, base + ".jpg", base + "-p.jpg", base + "-m.jpg")
            .executar();
      }
    });
  }
  httplib::Client cliente("127.0.0.1", backend.porta());
  cliente.set_keep_alive(true);
  cliente.set_tcp_nodelay(true);  // as the host's client does
  const httplib::Headers autorizacao{{"Authorization", "Bearer " + token}, {"Accept-Encoding", "identity"}};
  const auto buscar = [&](httplib::Client& de, const std::string& caminho) {
    auto r = de.Get(caminho, autorizacao);
    if (!r || r->status != 200) throw std::runtime_error("GET " + caminho + " falhou");
    return std::move(r->body);
  };
  const bench::Endpoints endpoints = {
      {"ensaios", "/ensaios/"}, {"fotos", "/fotos/ensaio/" + std::to_string(grande)}};
  // The transport floor answers each list's own bytes, asked the same way.
  bench::ServidorPiso piso;
  httplib::Client clientePiso("127.0.0.1", piso.porta());
  clientePiso.set_keep_alive(true);
  clientePiso.set_tcp_nodelay(true);
  for (const auto& [nome, caminho] : endpoints) piso.responder(caminho, buscar(cliente, caminho));

  estudix::banco::Conexao bd(bancoDoEstudio(pasta.caminho));
  const auto sql = [&](const std::string& consulta, std::int64_t parametro, int colunas) {
    return [&bd, consulta, parametro, colunas] {
      auto comando = bd.preparar(consulta);
      if (parametro) comando.com(parametro);
      std::size_t celulas = 0;
      while (comando.proximaLinha())
        for (int i = 0; i < colunas; ++i) celulas += comando.textoOuNulo(i).value_or("").size();
      if (celulas == 0) throw std::runtime_error("a leitura não trouxe nada");
    };
  };
  const std::map<std::string, std::function<void()>> leituras = {
      {"ensaios",
       sql("SELECT e.*, c.nome, (SELECT COUNT(*) FROM fotos f WHERE f.ensaio_id = e.id),"
           " (SELECT COALESCE(f.miniatura_marcada, f.miniatura) FROM fotos f WHERE f.ensaio_id = e.id ORDER BY f.id LIMIT 1)"
           " FROM ensaios e LEFT JOIN clientes c ON c.id = e.cliente_id ORDER BY e.atualizado_em DESC, e.id DESC",
           0, 22)},
      {"fotos", sql("SELECT * FROM fotos WHERE ensaio_id = ? ORDER BY id", grande, 15)},
  };

  bench::Rodadas t;
  bench::adicionarContraOPiso(t, endpoints, leituras, backend.pid(), cliente, piso, clientePiso, buscar);
  t.executar(3, kMedicoes);
  const auto listas = bench::relatarContraOPiso(t, endpoints, 18, 6);
  const double razaoLista = listas.razaoCpu;
  const std::string& linhasListas = listas.linhas;

  const double fotosS = static_cast<double>(nJpeg) / tJpeg;
  const double refS = static_cast<double>(contar(jpegs, ".jpg")) / tRef;
  std::printf("importação: %zu JPEGs em %.1f s (%.2f fotos/s); %zu DNGs em %.1f s (%.2f fotos/s)\n", nJpeg, tJpeg,
              fotosS, nDng, tDng, static_cast<double>(nDng) / tDng);
  std::printf("referência vipsthumbnail (1600 px + 480 px, 2 processos): %.1f s (%.2f fotos/s)\n", tRef, refS);
  std::printf("listas (ensaio de %d fotos), medianas de %d rodadas intercaladas; relógio / CPU de quem trabalhou;\n"
              "  piso = o mesmo corpo num servidor cpp-httplib puro + a mesma leitura SQL\n%s",
              kFotosNaLista, kMedicoes, linhasListas.c_str());
  std::printf("fotos_s=%.2f razao_ref=%.2f razao_lista=%.2f\n", fotosS, fotosS / refS, razaoLista);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "uso: bench-ensaios PASTA_JPEG PASTA_DNG\n");
    return 2;
  }
  try {
    return medir(argv[1], argv[2]);
  } catch (const std::exception& erro) {
    std::fprintf(stderr, "bench-ensaios: %s\n", erro.what());
    return 1;
  }
}
