#include "servidor/servidor.hpp"

#include <algorithm>
#include <chrono>
#include <thread>
#include <stdexcept>
#include <string>
#include <string_view>

#include "armazenamento/armazenamento.hpp"
#include "comum/http_json.hpp"
#include "comum/servidor_http.hpp"
#include "servidor/rotas_api.hpp"
#include "galerias/rotas_galerias.hpp"
#include "vendas/rotas_carrinho.hpp"
#include "painel/rotas_painel.hpp"
#include "painel/rotas_painel_vendas.hpp"
#include "vendas/rotas_pedidos.hpp"
#include "privacidade/rotas_privacidade.hpp"
#include "publico/paginas_gerais.hpp"
#include "publico/rotas_publicas.hpp"
#include "documentos/rotas_documentos.hpp"

namespace estudix::vitrine {

namespace {

constexpr const char* kEnderecoLocal = "127.0.0.1";

// Paths whose next segment is a secret link's token (a buyer's delivery page, a document to accept or sign).
constexpr std::string_view kCaminhosComSegredo[] = {"/pedido/", "/d/"};

// The path as the log shows it: a link's token is left out, since whoever reads the log must not be able to
// open the buyer's photos or sign for the client.
std::string caminhoParaRegistro(const std::string& caminho) {
  for (auto prefixo : kCaminhosComSegredo) {
    if (!caminho.starts_with(prefixo)) continue;
    const auto fim = caminho.find('/', prefixo.size());
    return std::string(prefixo) + "…" + (fim == std::string::npos ? "" : caminho.substr(fim));
  }
  return caminho;
}

// Method, path without its query (a reset link's token travels in the query) nor a link's token, and status:
// never a body.
void registrarRequisicoes(httplib::Server& servidor, Registro& registro) {
  servidor.set_logger([&registro](const httplib::Request& requisicao, const httplib::Response& resposta) {
    registro.info(requisicao.method + " " + caminhoParaRegistro(requisicao.path) + " " +
                  std::to_string(resposta.status) + " " + requisicao.remote_addr);
  });
}

// The library takes one body limit for every route and uploads need a large one: here a body far above its
// route's limit is refused before it is read; smaller excesses are read and refused by corpoJson, so the client
// gets its 413 instead of a reset connection. Bodies without a declared length are refused: every client of
// ours sends one, and the limit could not be judged in advance.
void limitarCorpos(httplib::Server& servidor) {
  servidor.set_payload_max_length(static_cast<size_t>(kMaxBytesArquivo));
  servidor.set_pre_routing_handler([](const httplib::Request& requisicao, httplib::Response& resposta) {
    if (requisicao.has_header("Transfer-Encoding")) {
      resposta.set_header("Connection", "close");
      http::responderErro(resposta, 411, "Informe o tamanho do corpo (Content-Length).", "tamanho_ausente");
      return httplib::Server::HandlerResponse::Handled;
    }
    auto declarado = requisicao.get_header_value<uint64_t>("Content-Length");
    if (declarado > std::max(limiteDoCorpo(requisicao.path), kMaxBytesLidos)) {
      resposta.set_header("Connection", "close");
      http::responderErro(resposta, 413, "O corpo da requisição é grande demais.", "corpo_grande_demais");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
}

}  // namespace

http::Json corpoJson(const httplib::Request& requisicao, size_t limite) {
  if (requisicao.body.size() > limite) {
    throw http::ErroHttp(413, "O corpo da requisição é grande demais.", "corpo_grande_demais");
  }
  return http::lerObjetoJson(requisicao);
}

ServidorVitrine::ServidorVitrine(ContextoVitrine& contexto, LimitesConexao limites) : servidor_(limites) {
  limitarCorpos(servidor_);
  http::instalarFronteiraErros(servidor_, [&contexto](std::string_view falha) { contexto.registro.erro(falha); });
  instalarPaginasDeErro(servidor_);
  registrarRequisicoes(servidor_, contexto.registro);
  registrarRotasApi(servidor_, contexto);
  registrarRotasPainel(servidor_, contexto);
  registrarRotasGalerias(servidor_, contexto);
  registrarRotasPublicas(servidor_, contexto);
  registrarPaginasGerais(servidor_);
  if (contexto.pedidos) {
    registrarRotasPedidos(servidor_, contexto);
    registrarRotasCarrinho(servidor_, contexto);
  }
  registrarRotasPainelVendas(servidor_, contexto);
  registrarRotasDocumentos(servidor_, contexto);
  registrarRotasPrivacidade(servidor_, contexto);
}

int ServidorVitrine::abrir(int porta) { return http::abrirPorta(servidor_, kEnderecoLocal, porta); }

void ServidorVitrine::atender() {
  if (!pararPedido_) servidor_.listen_after_bind();
  terminou_ = true;
}

void ServidorVitrine::parar() {
  pararPedido_ = true;
  // The library ignores a stop that arrives before its loop runs: repeat it until serving has ended (or never
  // started), so a signal right after start-up is not lost.
  for (int i = 0; i < 1000 && !terminou_; ++i) {
    servidor_.stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace estudix::vitrine
