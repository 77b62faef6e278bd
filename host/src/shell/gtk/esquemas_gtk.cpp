// The two URI schemes of the view: the private origin serving the embedded interface, and the asset protocol
// serving image files below the application's data folder.

#include <filesystem>
#include <memory>
#include <string>

#include "ativos/arquivo_local.h"
#include "shell/gtk/shell_gtk.h"
#include "util/percentual.h"

namespace estudix::shell::gtk {

namespace {

// Shared as user data by both scheme handlers. registrar_esquemas allocates it once and never
// frees it.
struct EstadoEsquemas {
  std::shared_ptr<const arquivos::ArquivosEmbutidos> arquivos;
  OrigensDaPagina origens;
};

// Builds a complete response from an in-memory body. The string moves to the heap and is owned by
// the GBytes, whose free function deletes it once the last reference to the bytes is gone. Each
// local reference is released after the request is finished.
void responder(WebKitURISchemeRequest* pedido, int status, const std::string& tipo, std::string conteudo,
               const char* origem_cors) {
  // The size is read before the move empties conteudo.
  const auto tamanho = static_cast<gint64>(conteudo.size());
  auto* dados = new std::string(std::move(conteudo));
  GBytes* bytes = g_bytes_new_with_free_func(dados->data(), dados->size(),
                                             [](gpointer p) { delete static_cast<std::string*>(p); }, dados);
  GInputStream* fluxo = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* resposta = webkit_uri_scheme_response_new(fluxo, tamanho);
  webkit_uri_scheme_response_set_status(resposta, status, nullptr);
  webkit_uri_scheme_response_set_content_type(resposta, tipo.c_str());
  // Also as a header: without it the page's fetch() sees no Content-Type.
  SoupMessageHeaders* cabecalhos = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(cabecalhos, "Content-Type", tipo.c_str());
  if (origem_cors) soup_message_headers_append(cabecalhos, "Access-Control-Allow-Origin", origem_cors);
  webkit_uri_scheme_response_set_http_headers(resposta, cabecalhos);
  webkit_uri_scheme_request_finish_with_response(pedido, resposta);
  g_object_unref(resposta);
  g_object_unref(fluxo);
  g_bytes_unref(bytes);
}

void servir_interface(WebKitURISchemeRequest* pedido, gpointer dados) {
  const auto* estado = static_cast<EstadoEsquemas*>(dados);
  // Request paths are decoded first, so "/a%20b.js" is looked up as "/a b.js".
  const auto caminho = util::decodificar_percentual(webkit_uri_scheme_request_get_path(pedido));
  try {
    auto arquivo = estado->arquivos->servir(caminho);
    // A file that is not embedded finishes with NOT_FOUND. A runtime_error from servir finishes
    // with INVALID_DATA, carrying its message. Both reach the page as load errors rather than HTTP
    // responses.
    if (!arquivo) {
      GError* erro = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "interface não embutida");
      webkit_uri_scheme_request_finish_error(pedido, erro);
      g_error_free(erro);
      return;
    }
    responder(pedido, 200, arquivo->tipo, std::move(arquivo->conteudo), nullptr);
  } catch (const std::runtime_error& falha) {
    GError* erro = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_INVALID_DATA, falha.what());
    webkit_uri_scheme_request_finish_error(pedido, erro);
    g_error_free(erro);
  }
}

// One asset request: read on a worker thread, answered back on the main thread.
struct LeituraDeArquivo {
  std::string caminho;
  std::filesystem::path pasta;
  const char* origem;
  int status = 200;
  std::string tipo;
  std::string conteudo;
};

// Runs on a GLib worker thread and touches only the LeituraDeArquivo, never WebKit. A refusal
// keeps its own status, any other failure becomes 500, and in both cases the message is sent as a
// plain-text body. The task always reports success, so the main-thread callback just forwards what
// was stored.
void ler_no_trabalhador(GTask* tarefa, gpointer, gpointer dados, GCancellable*) {
  auto* leitura = static_cast<LeituraDeArquivo*>(dados);
  try {
    auto imagem = ativos::ler_imagem_local(leitura->caminho, leitura->pasta);
    leitura->tipo = std::move(imagem.tipo);
    leitura->conteudo = std::move(imagem.conteudo);
  } catch (const ativos::ArquivoRecusado& recusa) {
    leitura->status = recusa.status();
    leitura->tipo = "text/plain; charset=utf-8";
    leitura->conteudo = recusa.what();
  } catch (const std::exception& erro) {
    leitura->status = 500;
    leitura->tipo = "text/plain; charset=utf-8";
    leitura->conteudo = erro.what();
  }
  g_task_return_boolean(tarefa, TRUE);
}

void ao_terminar_leitura(GObject* origem, GAsyncResult* resultado, gpointer) {
  // Main-thread completion. The task's source object is the original request, and the task data
  // still owns the result, so the body is moved out before the task frees it.
  auto* leitura = static_cast<LeituraDeArquivo*>(g_task_get_task_data(G_TASK(resultado)));
  responder(WEBKIT_URI_SCHEME_REQUEST(origem), leitura->status, leitura->tipo, std::move(leitura->conteudo),
            leitura->origem);
}

// Files are read off the main thread: a screen of many thumbnails must never hold the window's loop.
void servir_arquivo_local(WebKitURISchemeRequest* pedido, gpointer dados) {
  const auto* estado = static_cast<EstadoEsquemas*>(dados);
  // fetch() from the page needs the CORS header; <img> works either way.
  auto* leitura = new LeituraDeArquivo{webkit_uri_scheme_request_get_path(pedido),
                                       ativos::pasta_permitida(g_get_user_data_dir()),
                                       estado->origens.desenvolvimento.empty() ? kOrigemInterface : "*"};
  GTask* tarefa = g_task_new(pedido, nullptr, ao_terminar_leitura, nullptr);
  // The destroy function frees the LeituraDeArquivo when the task is finalised, after
  // ao_terminar_leitura has run.
  g_task_set_task_data(tarefa, leitura, [](gpointer p) { delete static_cast<LeituraDeArquivo*>(p); });
  g_task_run_in_thread(tarefa, ler_no_trabalhador);
  // g_task_run_in_thread keeps its own reference while the work runs, so the creator's reference
  // can be dropped now.
  g_object_unref(tarefa);
}

}  // namespace

bool OrigensDaPagina::permite(const char* uri) const {
  if (!uri) return false;
  const std::string_view endereco(uri);
  auto comeca = [&](const std::string& origem) {
    return !origem.empty() && endereco.substr(0, origem.size() + 1) == origem + "/";
  };
  return comeca(interface) || comeca(desenvolvimento);
}

void registrar_esquemas(WebKitWebContext* contexto, std::shared_ptr<const arquivos::ArquivosEmbutidos> arquivos,
                        const OrigensDaPagina& origens) {
  // Lives as long as the context, which lives as long as the process.
  auto* estado = new EstadoEsquemas{std::move(arquivos), origens};
  // Both schemes share one EstadoEsquemas. No destroy function is given, matching the state's
  // process-long life.
  webkit_web_context_register_uri_scheme(contexto, kEsquemaInterface, servir_interface, estado, nullptr);
  webkit_web_context_register_uri_scheme(contexto, kEsquemaArquivos, servir_arquivo_local, estado, nullptr);
  WebKitSecurityManager* seguranca = webkit_web_context_get_security_manager(contexto);
  for (const char* esquema : {kEsquemaInterface, kEsquemaArquivos}) {
    // Marking each scheme secure and CORS-enabled lets pages loaded from it count as secure
    // contexts and lets fetch() across the two schemes honour the Access-Control-Allow-Origin
    // header set in responder.
    webkit_security_manager_register_uri_scheme_as_secure(seguranca, esquema);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(seguranca, esquema);
  }
}

}  // namespace estudix::shell::gtk
