// Automation as WebKitWebDriver drives it: the driver starts the host with --automation; the session must
// name itself with the browserName the tests ask for, and it drives the one existing view.

#include "shell/gtk/shell_gtk.h"

namespace estudix::shell::gtk {

namespace {

struct EstadoAutomacao {
  std::string nome_navegador;
  WebKitWebView** view;
};

WebKitWebView* ao_pedir_view(WebKitAutomationSession*, gpointer dados) {
  return *static_cast<EstadoAutomacao*>(dados)->view;
}

void ao_iniciar_automacao(WebKitWebContext*, WebKitAutomationSession* sessao, gpointer dados) {
  auto* estado = static_cast<EstadoAutomacao*>(dados);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, estado->nome_navegador.c_str());
  webkit_automation_session_set_application_info(sessao, info);
  webkit_application_info_unref(info);
  g_signal_connect(sessao, "create-web-view", G_CALLBACK(ao_pedir_view), estado);
}

}  // namespace

void preparar_automacao(WebKitWebContext* contexto, const std::string& nome_navegador, WebKitWebView** view) {
  webkit_web_context_set_automation_allowed(contexto, TRUE);
  g_signal_connect(contexto, "automation-started", G_CALLBACK(ao_iniciar_automacao),
                   (new EstadoAutomacao{nome_navegador, view}));
}

}  // namespace estudix::shell::gtk
