#include "comum/http_json.hpp"

#include <cerrno>
#include <system_error>

#include "comum/banco.hpp"
#include "comum/escritor_json.hpp"

namespace estudix::http {

void responderTextoJson(httplib::Response& resposta, std::string corpo, int status) {
  resposta.status = status;
  // Moved in, where set_content would copy it: a list's text is the largest block a reply allocates.
  resposta.body = std::move(corpo);
  const auto tipos = resposta.headers.equal_range("Content-Type");
  resposta.headers.erase(tipos.first, tipos.second);
  resposta.set_header("Content-Type", "application/json");
}

void responderJson(httplib::Response& resposta, const Json& corpo, int status) {
  // Invalid UTF-8 in stored text is replaced rather than failing the whole reply.
  responderTextoJson(resposta, corpo.dump(-1, ' ', false, Json::error_handler_t::replace), status);
}

void responderErro(httplib::Response& resposta, int status, std::string_view detail, std::string_view codigo) {
  responderJson(resposta, Json{{"detail", detail}, {"codigo", codigo}}, status);
}

namespace {

// Deeper than any record this API takes; checked on the raw text, because a document of nested brackets
// costs memory in proportion to its depth while it is being built (2 MB of "[" once took 70 MB).
constexpr int kProfundidadeMaxima = 64;

bool aninhamentoAceitavel(std::string_view texto) {
  int profundidade = 0;
  bool emTexto = false;
  bool escapado = false;
  for (char c : texto) {
    if (emTexto) {
      if (escapado) escapado = false;
      else if (c == '\\') escapado = true;
      else if (c == '"') emTexto = false;
    } else if (c == '"') {
      emTexto = true;
    } else if (c == '[' || c == '{') {
      if (++profundidade > kProfundidadeMaxima) return false;
    } else if (c == ']' || c == '}') {
      --profundidade;
    }
  }
  return true;
}

}  // namespace

Json lerObjetoJson(const httplib::Request& requisicao) {
  if (!aninhamentoAceitavel(requisicao.body))
    throw ErroHttp(400, "O corpo da requisição tem níveis demais de aninhamento.", "json_invalido");
  Json corpo = Json::parse(requisicao.body, nullptr, /*allow_exceptions=*/false);
  if (corpo.is_discarded()) throw ErroHttp(400, "O corpo da requisição não é um JSON válido.", "json_invalido");
  if (!corpo.is_object()) throw ErroHttp(400, "O corpo da requisição deve ser um objeto JSON.", "json_invalido");
  return corpo;
}

namespace {

struct ErroPadrao {
  const char* detail;
  const char* codigo;
};

// A full disk (or quota) is the user's to fix, so it gets a message of its own; nothing is kept half-written
// (transactions roll back) and the next request works again once there is space.
bool faltouEspaco(const std::exception& erro) {
  if (const auto* banco = dynamic_cast<const banco::ErroBanco*>(&erro)) return (banco->codigo() & 0xff) == SQLITE_FULL;
  if (const auto* sistema = dynamic_cast<const std::system_error*>(&erro)) {
    return sistema->code() == std::errc::no_space_on_device || sistema->code().value() == EDQUOT;
  }
  return false;
}

ErroPadrao erroDoStatus(int status) {
  switch (status) {
    case 400: return {"Requisição malformada.", "requisicao_invalida"};
    case 404: return {"Recurso não encontrado.", "nao_encontrado"};
    case 405: return {"Método não permitido neste endereço.", "metodo_nao_permitido"};
    case 413: return {"O corpo da requisição é grande demais.", "corpo_grande_demais"};
    case 414: return {"O endereço da requisição é longo demais.", "endereco_longo_demais"};
    case 416: return {"Intervalo pedido inválido.", "intervalo_invalido"};
    default:
      if (status >= 500) return {"Erro interno do servidor.", "erro_interno"};
      return {"Requisição recusada.", "requisicao_recusada"};
  }
}

}  // namespace

void instalarFronteiraErros(httplib::Server& servidor, FuncaoRegistro registrarFalhaInterna) {
  servidor.set_exception_handler(
      [registrarFalhaInterna](const httplib::Request& requisicao, httplib::Response& resposta,
                              std::exception_ptr excecao) {
        try {
          std::rethrow_exception(excecao);
        } catch (const ErroHttp& erro) {
          responderErro(resposta, erro.status(), erro.what(), erro.codigo());
        } catch (const std::exception& erro) {
          registrarFalhaInterna(requisicao.method + " " + requisicao.path + ": " + erro.what());
          if (faltouEspaco(erro)) {
            responderErro(resposta, 507, "Disco cheio: libere espaço no computador e tente de novo.", "disco_cheio");
          } else {
            responderErro(resposta, 500, "Erro interno do servidor.", "erro_interno");
          }
        } catch (...) {
          registrarFalhaInterna(requisicao.method + " " + requisicao.path + ": exceção desconhecida");
          responderErro(resposta, 500, "Erro interno do servidor.", "erro_interno");
        }
      });
  httplib::Server::HandlerWithResponse completarSemCorpo = [](const httplib::Request&, httplib::Response& resposta) {
    return completarErro(resposta);
  };
  servidor.set_error_handler(completarSemCorpo);
}

httplib::Server::HandlerResponse completarErro(httplib::Response& resposta) {
  // Called for every reply of status 400 or more; only the library's own (bodiless) ones need a body.
  if (!resposta.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
  auto padrao = erroDoStatus(resposta.status);
  responderErro(resposta, resposta.status, padrao.detail, padrao.codigo);
  return httplib::Server::HandlerResponse::Handled;
}

}  // namespace estudix::http
