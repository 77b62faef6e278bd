/*
 * Registers the account-scoped gallery API on the HTTP server and chooses request body limits by
 * path. Each handler resolves the signed-in account and its gallery through Galerias, reads the
 * request with the manifest readers, and answers with the gallery's JSON. Publishing runs in
 * order: create a gallery, post a manifest to get a version number and the missing files, PUT each
 * missing file, then confirm, which wakes the cleanup job. Refusals travel as ErroHttp exceptions.
 */
#include "galerias/rotas_galerias.hpp"

#include <regex>

#include "contas/autenticacao.hpp"
#include "comum/campos_json.hpp"
#include "servidor/rota_de_metodo.hpp"
#include "comum/http_json.hpp"
#include "comum/relogio.hpp"
#include "armazenamento/envio_arquivo.hpp"
#include "galerias/galeria_json.hpp"
#include "galerias/limpeza_arquivos.hpp"
#include "servidor/relogio.hpp"
#include "servidor/servidor.hpp"

namespace estudix::vitrine {

namespace {

using http::ErroHttp;
using http::Json;
using httplib::Request;
using httplib::Response;

// limiteDoCorpo matches these against the whole path; they mirror the upload and manifest route
// patterns registered below.
const std::regex kCaminhoUpload(R"(/api/v1/galerias/\d+/versoes/\d+/arquivos/[0-9a-f]{64})");
const std::regex kCaminhoManifesto(R"(/api/v1/galerias/\d+/versoes)");

// A run of digits too long for int64 makes stoll throw, and that is answered as a missing gallery
// rather than a server error.
std::int64_t idDoCaminho(const Request& requisicao, size_t indice) {
  try {
    return std::stoll(requisicao.matches[indice].str());
  } catch (const std::exception&) {
    throw ErroHttp(404, "Galeria não encontrada.", "galeria_nao_encontrada");
  }
}

// Reads and drops an upload's body, so that a refusal made before reading it leaves the connection usable.
void descartarCorpo(const httplib::ContentReader& leitor) {
  // Returning true keeps the reader going until the whole body has been consumed.
  leitor([](const char*, size_t) { return true; });
}

class ApiGalerias {
 public:
  explicit ApiGalerias(ContextoVitrine& contexto) : c_(contexto) {}

  // Every route that names a gallery goes through here, so another account's gallery id gets 404
  // from obter.
  Galeria galeriaDaConta(const Request& requisicao) {
    auto conta = exigirConta(c_, requisicao);
    return c_.galerias.obter(conta.id, idDoCaminho(requisicao, 1));
  }

  void responder(Response& resposta, const Galeria& galeria, int status = 200) {
    http::responderJson(resposta, galeriaJson(galeria, c_.urlPublica, segundosDesdeEpoca()), status);
  }

  void listar(const Request& requisicao, Response& resposta) {
    auto conta = exigirConta(c_, requisicao);
    auto situacao = c_.galerias.situacaoDaConta(conta.id);
    auto agora = segundosDesdeEpoca();
    Json lista = Json::array();
    Json corpo{{"conta_status", situacao.status}, {"vendas_ativas", situacao.vendasAtivas}};
    // Without `limite` nor `depois`, the whole list: what desktops that do not page read.
    if (!requisicao.has_param("limite") && !requisicao.has_param("depois")) {
      for (const auto& galeria : c_.galerias.listar(conta.id)) lista.push_back(galeriaJson(galeria, c_.urlPublica, agora));
    } else {
      // Only limite comes from the query; soVitrine keeps its default of false.
      FiltroLista filtro{static_cast<std::size_t>(limiteDaConsulta(requisicao))};
      if (requisicao.has_param("depois")) filtro.depois = requisicao.get_param_value("depois");
      auto pagina = c_.galerias.listar(conta.id, filtro, agora);
      for (const auto& galeria : pagina.galerias) lista.push_back(galeriaJson(galeria, c_.urlPublica, agora));
      corpo["proxima"] = pagina.proxima ? Json(*pagina.proxima) : Json(nullptr);
    }
    corpo["galerias"] = std::move(lista);
    http::responderJson(resposta, corpo);
  }

  void obter(const Request& requisicao, Response& resposta) {
    auto galeria = galeriaDaConta(requisicao);
    // A gallery that was created but never confirmed has no live version to show, so the answer is
    // 409 instead of an empty record.
    if (!galeria.publicada()) nadaPublicado();
    Json registro = galeriaJson(galeria, c_.urlPublica, segundosDesdeEpoca());
    registro["fotos"] = fotosJson(c_.galerias.fotos(galeria));
    http::responderJson(resposta, registro);
  }

  void criar(const Request& requisicao, Response& resposta) {
    auto conta = exigirConta(c_, requisicao);
    responder(resposta, c_.galerias.criar(conta.id, segundosDesdeEpoca()), 201);
  }

  void novaVersao(const Request& requisicao, Response& resposta) {
    auto galeria = galeriaDaConta(requisicao);
    // The whole manifest is read and checked before registrarVersao is called, so a bad field
    // stores nothing.
    auto manifesto = lerManifesto(corpoJson(requisicao, kMaxBytesManifesto));
    auto versao = c_.galerias.registrarVersao(galeria, manifesto, segundosDesdeEpoca());
    c_.registro.info("galeria " + std::to_string(galeria.id) + ": versão " + std::to_string(versao.numero) + " com " +
                     std::to_string(manifesto.fotos.size()) + " fotos, faltam " +
                     std::to_string(versao.faltando.size()) + " arquivos");
    http::responderJson(resposta, Json{{"versao", versao.numero}, {"faltando", versao.faltando}}, 201);
  }

  void receberArquivo(const Request& requisicao, Response& resposta, const httplib::ContentReader& leitor) {
    // Third capture of the upload route: a hash the pattern has already checked as 64 lowercase
    // hex digits.
    std::string sha256 = requisicao.matches[3].str();
    std::int64_t esperados = 0;
    Galeria galeria;
    // The gallery, the pending version's declared size for this hash and the Content-Length are
    // all checked before the body is read. Any refusal drains the body first, so the connection
    // stays usable.
    try {
      galeria = galeriaDaConta(requisicao);
      esperados = c_.galerias.bytesEsperados(galeria, static_cast<int>(idDoCaminho(requisicao, 2)), sha256);
      verificarTamanhoDeclarado(requisicao, esperados);
    } catch (const ErroHttp&) {
      descartarCorpo(leitor);
      throw;
    }
    // A file that the account already holds and the disk still has is not received again: the body
    // is drained and a 200 returns the stored size.
    if (auto guardado = c_.galerias.arquivoDaConta(galeria.contaId, sha256); guardado && c_.arquivos.existe(sha256)) {
      descartarCorpo(leitor);
      return http::responderJson(resposta, Json{{"sha256", sha256}, {"bytes", guardado->bytes}});
    }
    auto recepcao = c_.arquivos.receber(sha256, esperados);
    bool gravou = true;
    // After the first failed write, later chunks skip recepcao, but reading goes on to the end of
    // the body.
    leitor([&](const char* dados, size_t tamanho) {
      gravou = gravou && recepcao->receber(dados, tamanho);
      return true;  // keep reading even after a failure, so the refusal reaches the client
    });
    if (!gravou) {
      throw ErroHttp(422, "O arquivo chegou maior que o informado no manifesto.", "tamanho_divergente");
    }
    try {
      // Completing and registering under the storage lock keeps the cleanup job, which deletes
      // under the same lock, from removing this file between the two steps.
      auto trava = c_.arquivos.travar();
      auto arquivo = recepcao->concluir();
      c_.galerias.registrarArquivo(galeria.contaId, arquivo);
      http::responderJson(resposta, Json{{"sha256", arquivo.sha256}, {"bytes", arquivo.bytes}}, 201);
    } catch (const ArquivoRecusado& recusa) {
      // Indexed by the refusal reason's numeric value, so this list's order has to follow the
      // order of those reasons.
      static constexpr const char* kCodigos[] = {"hash_divergente", "tamanho_divergente", "imagem_invalida"};
      c_.registro.aviso("arquivo recusado na galeria " + std::to_string(galeria.id) + ": " + recusa.what());
      throw ErroHttp(422, recusa.what(), kCodigos[static_cast<int>(recusa.motivo())]);
    }
  }

  void confirmar(const Request& requisicao, Response& resposta) {
    auto galeria = galeriaDaConta(requisicao);
    // The second capture is the number of the version to confirm.
    int numero = static_cast<int>(idDoCaminho(requisicao, 2));
    auto confirmada = c_.galerias.confirmar(galeria, numero, segundosDesdeEpoca());
    c_.registro.info("galeria " + std::to_string(galeria.id) + ": versão " + std::to_string(numero) + " no ar");
    // The replaced version's files that nothing uses any more leave the disk in the background.
    if (c_.limpeza) c_.limpeza->avisar();
    responder(resposta, confirmada);
  }

  void valores(const Request& requisicao, Response& resposta) {
    auto galeria = galeriaDaConta(requisicao);
    // The values are checked by the same rules as a manifest's sale values before atualizarValores
    // is called.
    auto valores = lerValoresVenda(corpoJson(requisicao));
    responder(resposta, c_.galerias.atualizarValores(galeria, valores));
  }

  void situacao(const Request& requisicao, Response& resposta) {
    auto galeria = galeriaDaConta(requisicao);
    // acao is passed on as sent, up to a length of 20; alterarSituacao decides which actions
    // exist.
    auto acao = http::textoObrigatorio(corpoJson(requisicao), "acao", 20);
    responder(resposta, c_.galerias.alterarSituacao(galeria, acao, segundosDesdeEpoca()));
  }

  void encerramento(const Request& requisicao, Response& resposta) {
    auto galeria = galeriaDaConta(requisicao);
    // An absent or null encerra_em gives no moment and is passed on as nullopt; a present one has
    // to parse as a UTC moment.
    auto texto = http::textoOpcional(corpoJson(requisicao), "encerra_em", 20);
    std::optional<std::int64_t> encerraEm;
    if (texto) {
      encerraEm = segundosDeIsoUtc(*texto);
      if (!encerraEm) http::campoInvalido("encerra_em", "deve ser um momento AAAA-MM-DDTHH:MM:SSZ.");
    }
    responder(resposta, c_.galerias.definirEncerramento(galeria, encerraEm));
  }

  void remover(const Request& requisicao, Response& resposta) {
    responder(resposta, c_.galerias.remover(galeriaDaConta(requisicao)));
  }

  void baixarArquivo(const Request& requisicao, Response& resposta) {
    auto galeria = galeriaDaConta(requisicao);
    std::string sha256 = requisicao.matches[2].str();
    auto guardado = c_.galerias.arquivoDaConta(galeria.contaId, sha256);
    // The live version has to list the hash and the account has to hold the file; if either is
    // missing the answer is the same 404.
    if (!c_.galerias.arquivoNoAr(galeria, sha256) || !guardado) {
      throw ErroHttp(404, "Este arquivo não está na versão publicada.", "arquivo_fora_do_manifesto");
    }
    // The type and size come from the account's record of the file, not from the disk.
    enviarArquivo(resposta, c_.arquivos, sha256, guardado->bytes, guardado->tipo, CacheArquivo::revogavel);
  }

 private:
  // Defaults to 100 when absent. Only digits, at most three of them, so stoi cannot overflow, and
  // the value must lie from 1 to 500. Example: "050" gives 50, while "0" and "1000" are refused.
  static std::int64_t limiteDaConsulta(const Request& requisicao) {
    if (!requisicao.has_param("limite")) return 100;
    const auto texto = requisicao.get_param_value("limite");
    if (texto.empty() || texto.size() > 3 || texto.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(texto) < 1 || std::stoi(texto) > 500) {
      http::campoInvalido("limite", "deve ser um número de 1 a 500.");
    }
    return std::stoi(texto);
  }

  // The declared length has to equal the manifest's size exactly, so a mismatch is refused before
  // any byte is stored.
  static void verificarTamanhoDeclarado(const Request& requisicao, std::int64_t esperados) {
    if (!requisicao.has_header("Content-Length")) {
      throw ErroHttp(411, "Informe o tamanho do arquivo (Content-Length).", "tamanho_ausente");
    }
    auto declarado = std::stoll(requisicao.get_header_value("Content-Length"));
    if (declarado != esperados) {
      throw ErroHttp(422, "O tamanho enviado não confere com o do manifesto.", "tamanho_divergente");
    }
  }

  ContextoVitrine& c_;
};

}  // namespace

// Example: a path ending in /versoes/2/arquivos/ followed by a hash gets kMaxBytesArquivo, and
// /api/v1/galerias/7/versoes gets kMaxBytesManifesto. /versoes/2/confirmar matches neither whole
// pattern and gets kMaxBytesCorpo.
size_t limiteDoCorpo(const std::string& caminho) {
  if (std::regex_match(caminho, kCaminhoUpload)) return static_cast<size_t>(kMaxBytesArquivo);
  if (std::regex_match(caminho, kCaminhoManifesto)) return kMaxBytesManifesto;
  return kMaxBytesCorpo;
}

void registrarRotasGalerias(httplib::Server& servidor, ContextoVitrine& contexto) {
  // A single shared ApiGalerias lives as long as any handler that captured it.
  auto api = std::make_shared<ApiGalerias>(contexto);
  auto rota = [api](auto metodo) { return rotaDe(api, metodo); };
  servidor.Get("/api/v1/galerias", rota(&ApiGalerias::listar));
  servidor.Post("/api/v1/galerias", rota(&ApiGalerias::criar));
  servidor.Get(R"(/api/v1/galerias/(\d+))", rota(&ApiGalerias::obter));
  servidor.Delete(R"(/api/v1/galerias/(\d+))", rota(&ApiGalerias::remover));
  servidor.Post(R"(/api/v1/galerias/(\d+)/versoes)", rota(&ApiGalerias::novaVersao));
  // The upload uses the content-reader form, so the body is streamed to storage instead of being
  // held in memory first.
  servidor.Put(R"(/api/v1/galerias/(\d+)/versoes/(\d+)/arquivos/([0-9a-f]{64}))",
               [api](const Request& requisicao, Response& resposta, const httplib::ContentReader& leitor) {
                 api->receberArquivo(requisicao, resposta, leitor);
               });
  servidor.Post(R"(/api/v1/galerias/(\d+)/versoes/(\d+)/confirmar)", rota(&ApiGalerias::confirmar));
  servidor.Put(R"(/api/v1/galerias/(\d+)/valores)", rota(&ApiGalerias::valores));
  servidor.Post(R"(/api/v1/galerias/(\d+)/situacao)", rota(&ApiGalerias::situacao));
  servidor.Put(R"(/api/v1/galerias/(\d+)/encerramento)", rota(&ApiGalerias::encerramento));
  servidor.Get(R"(/api/v1/galerias/(\d+)/arquivos/([0-9a-f]{64}))", rota(&ApiGalerias::baixarArquivo));
}

}  // namespace estudix::vitrine
