// The page bridge: calls posted by the injected script reach the command table; replies go back on the main
// thread as a call of window.__estudix.__responder with GVariant arguments (no string escaping needed).

#include <iostream>
#include <memory>

#include "shell/gtk/ponte_pagina.h"
#include "shell/gtk/shell_gtk.h"

namespace estudix::shell::gtk {

namespace {

struct EstadoPonte {
  ponte::TabelaDeComandos* comandos;
  std::shared_ptr<AlvoDasRespostas> alvo;
  OrigensDaPagina origens;
};

struct Entrega {
  std::shared_ptr<AlvoDasRespostas> alvo;
  std::string chave;
  std::string id;
  bool sucesso;
  std::string valor_json;
};

std::string utf8_valido(const std::string& texto) {
  gchar* valido = g_utf8_make_valid(texto.c_str(), static_cast<gssize>(texto.size()));
  std::string saida(valido);
  g_free(valido);
  return saida;
}

gboolean entregar_na_thread_principal(gpointer dados) {
  const auto* entrega = static_cast<Entrega*>(dados);
  WebKitWebView* view = entrega->alvo->view;
  if (!view) return G_SOURCE_REMOVE;
  GVariantDict argumentos;
  g_variant_dict_init(&argumentos, nullptr);
  g_variant_dict_insert(&argumentos, "chave", "s", entrega->chave.c_str());
  g_variant_dict_insert(&argumentos, "id", "s", entrega->id.c_str());
  // GVariant booleans are refused as arguments; an int32 carries the flag.
  g_variant_dict_insert(&argumentos, "sucesso", "i", entrega->sucesso ? 1 : 0);
  g_variant_dict_insert(&argumentos, "valor", "s", utf8_valido(entrega->valor_json).c_str());
  webkit_web_view_call_async_javascript_function(
      view, "window.__estudix && window.__estudix.__responder(chave, id, sucesso === 1, valor)", -1,
      g_variant_dict_end(&argumentos), nullptr, nullptr, nullptr, nullptr, nullptr);
  return G_SOURCE_REMOVE;
}

ponte::Resposta resposta_para(const std::shared_ptr<AlvoDasRespostas>& alvo, std::string chave, std::string id) {
  return ponte::Resposta([alvo, chave = std::move(chave), id = std::move(id)](bool sucesso, std::string valor) {
    g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, entregar_na_thread_principal,
                               new Entrega{alvo, chave, id, sucesso, std::move(valor)},
                               [](gpointer p) { delete static_cast<Entrega*>(p); });
  });
}

void ao_receber_mensagem(WebKitUserContentManager*, WebKitJavascriptResult* resultado, gpointer dados) {
  auto* estado = static_cast<EstadoPonte*>(dados);
  WebKitWebView* view = estado->alvo->view;
  // A page of any other origin (a link followed inside the view) gets no access to the host.
  if (!view || !estado->origens.permite(webkit_web_view_get_uri(view))) {
    std::cerr << "Chamada ao host recusada: página fora da origem do aplicativo" << std::endl;
    return;
  }
  JSCValue* valor = webkit_javascript_result_get_js_value(resultado);
  if (!jsc_value_is_string(valor)) return;
  gchar* texto = jsc_value_to_string(valor);
  const std::string mensagem(texto);
  g_free(texto);
  try {
    auto chamada = ponte::ler_chamada_da_pagina(mensagem);
    estado->comandos->despachar(chamada.comando, chamada.argumentos,
                                resposta_para(estado->alvo, chamada.chave, chamada.id));
  } catch (const std::invalid_argument& erro) {
    // Without an id there is no call to reject; only a page bypassing the bridge script gets here.
    std::cerr << "Mensagem da página ignorada: " << erro.what() << std::endl;
  }
}

std::string script_da_ponte() {
  std::string script(kScriptPontePagina);
  const std::string marcador = "@BASE_ARQUIVOS@";
  script.replace(script.find(marcador), marcador.size(), kBaseArquivos);
  return script;
}

}  // namespace

void instalar_ponte(WebKitUserContentManager* conteudo, ponte::TabelaDeComandos& comandos,
                    std::shared_ptr<AlvoDasRespostas> alvo, const OrigensDaPagina& origens) {
  auto* estado = new EstadoPonte{&comandos, std::move(alvo), origens};  // lives as long as the process
  const std::string permitido_interface = origens.interface + "/*";
  const std::string permitido_desenvolvimento = origens.desenvolvimento + "/*";
  const char* permitidos[] = {permitido_interface.c_str(),
                              origens.desenvolvimento.empty() ? nullptr : permitido_desenvolvimento.c_str(), nullptr};
  WebKitUserScript* script =
      webkit_user_script_new(script_da_ponte().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, permitidos, nullptr);
  webkit_user_content_manager_add_script(conteudo, script);
  webkit_user_script_unref(script);
  // Connected before registering the channel, so no message can arrive unheard.
  const std::string sinal = std::string("script-message-received::") + kCanalDaPonte;
  g_signal_connect(conteudo, sinal.c_str(), G_CALLBACK(ao_receber_mensagem), estado);
  webkit_user_content_manager_register_script_message_handler(conteudo, kCanalDaPonte);
}

}  // namespace estudix::shell::gtk
