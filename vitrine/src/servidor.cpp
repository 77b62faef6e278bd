/*
 * Assembles the loopback HTTP server. The constructor prepares the library server, caps request
 * bodies, installs the error boundary and the request log, then registers the API and panel
 * routes. abrir binds the port, atender serves on the calling thread, and parar, called from
 * another thread, ends atender.
 */
#include "servidor.hpp"

#include <string>

#include "comum/http_json.hpp"
#include "comum/servidor_http.hpp"
#include "rotas_api.hpp"
#include "rotas_painel.hpp"

namespace estudix::vitrine {

namespace {

// Only loopback is bound, so other hosts cannot connect to this port directly.
constexpr const char* kEnderecoLocal = "127.0.0.1";

// Method, path without its query (a reset link's token travels in the query) and status: never a body.
void registrarRequisicoes(httplib::Server& servidor, Registro& registro) {
  // The logger keeps `registro` by reference: the Registro must outlive the server. The client's
  // address is logged after the status.
  servidor.set_logger([&registro](const httplib::Request& requisicao, const httplib::Response& resposta) {
    registro.info(requisicao.method + " " + requisicao.path + " " + std::to_string(resposta.status) + " " +
                  requisicao.remote_addr);
  });
}

}  // namespace

ServidorVitrine::ServidorVitrine(ContextoVitrine& contexto) {
  http::prepararServidor(servidor_);
  // Bodies over kMaxBytesCorpo (64 KiB) are refused by the library before any handler runs.
  servidor_.set_payload_max_length(kMaxBytesCorpo);
  http::instalarFronteiraErros(servidor_, [&contexto](std::string_view falha) { contexto.registro.erro(falha); });
  registrarRequisicoes(servidor_, contexto.registro);
  registrarRotasApi(servidor_, contexto);
  registrarRotasPainel(servidor_, contexto);
}

int ServidorVitrine::abrir(int porta) { return http::abrirPorta(servidor_, kEnderecoLocal, porta); }

// Listens on the socket abrir bound, so it must follow a successful abrir.
void ServidorVitrine::atender() { servidor_.listen_after_bind(); }

void ServidorVitrine::parar() { servidor_.stop(); }

}  // namespace estudix::vitrine
