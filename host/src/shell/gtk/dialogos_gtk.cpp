// Native dialogs lent to the page (file/folder chooser, save chooser, message box) and the page's own
// alert/confirm/prompt.

#include <cctype>
#include <filesystem>
#include <functional>
#include <string>

#include "servicos/dialogos_de_teste.h"
#include "shell/gtk/shell_gtk.h"

namespace estudix::shell::gtk {

namespace {

using json = nlohmann::json;

// Reads a string field and falls back to padrao when the field is missing or has another JSON
// type. For example, {"title": 3} gives the default title.
std::string texto_de(const json& opcoes, const char* campo, const std::string& padrao = {}) {
  if (opcoes.contains(campo) && opcoes[campo].is_string()) return opcoes[campo].get<std::string>();
  return padrao;
}

// True only for a real JSON true. The string "true" or the number 1 counts as false.
bool marcado(const json& opcoes, const char* campo) {
  return opcoes.contains(campo) && opcoes[campo].is_boolean() && opcoes[campo].get<bool>();
}

json opcoes_de(const json& argumentos) {
  if (!argumentos.is_object()) throw std::invalid_argument("argumento inválido: esperado um objeto");
  // A missing `options` means defaults (an empty object). An `options` that is present but not an
  // object is refused before any dialog opens.
  const json opcoes = argumentos.contains("options") ? argumentos["options"] : json::object();
  if (!opcoes.is_object()) throw std::invalid_argument("argumento inválido: `options` deve ser um objeto");
  return opcoes;
}

// GTK 3 patterns are case-sensitive: "jpg" becomes "*.[jJ][pP][gG]" so photos named .JPG match too.
std::string padrao_sem_caixa(const std::string& extensao) {
  std::string padrao = "*.";
  // Iterating as unsigned char keeps bytes above 127 valid arguments to isalpha, tolower and
  // toupper.
  for (unsigned char c : extensao) {
    if (std::isalpha(c)) {
      padrao += '[';
      padrao += static_cast<char>(std::tolower(c));
      padrao += static_cast<char>(std::toupper(c));
      padrao += ']';
    } else if (c == '*' || c == '?' || c == '[') {
      padrao += '[';
      padrao += static_cast<char>(c);
      padrao += ']';
    } else {
      padrao += static_cast<char>(c);
    }
  }
  return padrao;
}

// Each well-formed entry of `filters` becomes one GTK filter, in order. Entries without an
// `extensions` array are skipped silently, and non-string extensions are ignored.
void aplicar_filtros(GtkFileChooser* seletor, const json& opcoes) {
  if (!opcoes.contains("filters") || !opcoes["filters"].is_array()) return;
  for (const auto& filtro : opcoes["filters"]) {
    if (!filtro.is_object() || !filtro.contains("extensions") || !filtro["extensions"].is_array()) continue;
    GtkFileFilter* filtro_gtk = gtk_file_filter_new();
    gtk_file_filter_set_name(filtro_gtk, texto_de(filtro, "name").c_str());
    for (const auto& extensao : filtro["extensions"]) {
      if (!extensao.is_string()) continue;
      const auto texto = extensao.get<std::string>();
      // A bare "*" is kept as a match-all pattern. Through padrao_sem_caixa it would become
      // "*.[*]", which matches only a literal star extension.
      gtk_file_filter_add_pattern(filtro_gtk, texto == "*" ? "*" : padrao_sem_caixa(texto).c_str());
    }
    // The chooser takes ownership of the new filter.
    gtk_file_chooser_add_filter(seletor, filtro_gtk);
  }
}

// With defaultPath set to a folder, the chooser opens there. For save, a file path such as
// /home/u/notas.txt opens /home/u (when it exists) with the name notas.txt filled in. For open, a
// file path preselects that file. A filesystem error counts as "not a folder".
void aplicar_caminho_inicial(GtkFileChooser* seletor, const json& opcoes, bool salvar) {
  const auto inicial = texto_de(opcoes, "defaultPath");
  if (inicial.empty()) return;
  std::error_code erro;
  if (std::filesystem::is_directory(inicial, erro)) {
    gtk_file_chooser_set_current_folder(seletor, inicial.c_str());
  } else if (salvar) {
    const std::filesystem::path caminho(inicial);
    if (caminho.has_parent_path() && std::filesystem::is_directory(caminho.parent_path(), erro)) {
      gtk_file_chooser_set_current_folder(seletor, caminho.parent_path().c_str());
    }
    gtk_file_chooser_set_current_name(seletor, caminho.filename().c_str());
  } else {
    gtk_file_chooser_set_filename(seletor, inicial.c_str());
  }
}

using AoEscolher = std::function<void(const servicos::Escolha&)>;

// Collects the selected paths in order, freeing each GLib string and then the list itself. An
// accepted dialog with nothing selected yields an empty vector, not nullopt.
servicos::Escolha escolhidos(GtkFileChooser* seletor) {
  std::vector<std::string> caminhos;
  GSList* nomes = gtk_file_chooser_get_filenames(seletor);
  for (GSList* item = nomes; item; item = item->next) {
    caminhos.emplace_back(static_cast<const char*>(item->data));
    g_free(item->data);
  }
  g_slist_free(nomes);
  return caminhos;
}

// A name the page cannot receive rejects the call with a message; nothing may escape into GTK's loop.
void entregar_escolha(const ponte::Resposta& resposta, const servicos::Escolha& escolha, bool multiplo) {
  try {
    resposta.resolver(servicos::resposta_do_seletor(escolha, multiplo));
  } catch (const std::exception& erro) {
    // The exception's text becomes the rejection, so the page sees, for example, the readable file
    // name that could not be carried.
    resposta.rejeitar(erro.what());
  }
}

void ao_responder_seletor(GtkNativeDialog* dialogo, gint resposta, gpointer dados) {
  // Runs once per dialog. It adopts the callback allocated in mostrar_seletor so that callback is
  // freed after this call.
  std::unique_ptr<AoEscolher> ao_escolher(static_cast<AoEscolher*>(dados));
  // Every response other than Accept, such as Cancel or closing the dialog, is treated as
  // cancelled.
  const auto escolha = resposta == GTK_RESPONSE_ACCEPT ? escolhidos(GTK_FILE_CHOOSER(dialogo)) : std::nullopt;
  (*ao_escolher)(escolha);
  // Drops the reference from gtk_file_chooser_native_new after the callback has read the
  // selection.
  g_object_unref(dialogo);
}

void mostrar_seletor(GtkWindow* janela, GtkFileChooserAction acao, const json& opcoes,
                     const std::optional<std::filesystem::path>& respostas_de_teste, AoEscolher ao_escolher) {
  // Multiple selection is never enabled for save, whatever `multiple` says.
  const bool salvar = acao == GTK_FILE_CHOOSER_ACTION_SAVE;
  const bool multiplo = !salvar && marcado(opcoes, "multiple");
  // With a test file configured, the answer comes from it synchronously and no GTK dialog is
  // built. An error thrown by proxima_escolha_de_teste leaves this function before any dialog
  // exists.
  if (respostas_de_teste) {
    ao_escolher(servicos::proxima_escolha_de_teste(*respostas_de_teste));
    return;
  }
  const auto titulo = texto_de(opcoes, "title", salvar ? "Salvar" : "Abrir");
  GtkFileChooserNative* dialogo = gtk_file_chooser_native_new(titulo.c_str(), janela, acao,
                                                              salvar ? "_Salvar" : "_Abrir", "_Cancelar");
  auto* seletor = GTK_FILE_CHOOSER(dialogo);
  gtk_file_chooser_set_select_multiple(seletor, multiplo);
  // GTK asks the person before replacing an existing file.
  if (salvar) gtk_file_chooser_set_do_overwrite_confirmation(seletor, TRUE);
  aplicar_filtros(seletor, opcoes);
  aplicar_caminho_inicial(seletor, opcoes, salvar);
  // Otherwise the result reaches ao_escolher later on the main loop, after the person answers the
  // modal chooser.
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialogo), TRUE);
  // The heap copy of the callback lives until ao_responder_seletor adopts it.
  g_signal_connect(dialogo, "response", G_CALLBACK(ao_responder_seletor), new AoEscolher(std::move(ao_escolher)));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialogo));
}

void mostrar_seletor(GtkWindow* janela, GtkFileChooserAction acao, const json& opcoes,
                     const ponte::Resposta& resposta, const std::optional<std::filesystem::path>& respostas_de_teste) {
  // multiplo is worked out the same way as in the inner overload, so the shape of the page's
  // answer matches what the chooser allowed. For dialog.save it is always false.
  const bool multiplo = acao != GTK_FILE_CHOOSER_ACTION_SAVE && marcado(opcoes, "multiple");
  mostrar_seletor(janela, acao, opcoes, respostas_de_teste,
                  [resposta, multiplo](const servicos::Escolha& escolha) { entregar_escolha(resposta, escolha, multiplo); });
}

// Unknown or missing kinds fall back to information, so a wrong `kind` never fails the call.
GtkMessageType tipo_de_mensagem(const std::string& tipo) {
  if (tipo == "warning") return GTK_MESSAGE_WARNING;
  if (tipo == "error") return GTK_MESSAGE_ERROR;
  return GTK_MESSAGE_INFO;
}

// Buttons are labelled here, not by GTK's stock sets, so they read "Cancelar" and "OK" whatever the
// machine's locale.
GtkWidget* caixa_de_mensagem(GtkWindow* janela, GtkMessageType tipo, bool com_cancelar, const std::string& titulo,
                             const std::string& texto) {
  GtkWidget* caixa =
      gtk_message_dialog_new(janela, GTK_DIALOG_DESTROY_WITH_PARENT, tipo, GTK_BUTTONS_NONE, "%s", texto.c_str());
  if (com_cancelar) gtk_dialog_add_button(GTK_DIALOG(caixa), "_Cancelar", GTK_RESPONSE_CANCEL);
  gtk_dialog_add_button(GTK_DIALOG(caixa), "_OK", GTK_RESPONSE_OK);
  // OK is the default response, so pressing Enter accepts.
  gtk_dialog_set_default_response(GTK_DIALOG(caixa), GTK_RESPONSE_OK);
  gtk_window_set_title(GTK_WINDOW(caixa), titulo.c_str());
  return caixa;
}

void message(GtkWindow* janela, const json& argumentos, const ponte::Resposta& resposta) {
  // The call throws before anything is created when `message` is missing or not a string.
  if (!argumentos.is_object() || !argumentos.contains("message") || !argumentos["message"].is_string()) {
    throw std::invalid_argument("argumento inválido para dialog.message: `message` deve ser um texto");
  }
  GtkWidget* caixa = caixa_de_mensagem(janela, tipo_de_mensagem(texto_de(argumentos, "kind")), false,
                                       texto_de(argumentos, "title", "Estudix"), argumentos["message"]);
  gtk_window_set_modal(GTK_WINDOW(caixa), TRUE);
  // Copied to the heap because the response handler runs after this call returns. The handler
  // adopts the copy and resolves with null on any response, whichever button was used or if the
  // box was closed.
  auto* pendente = new ponte::Resposta(resposta);
  g_signal_connect(caixa, "response", G_CALLBACK(+[](GtkDialog* d, gint, gpointer p) {
                     std::unique_ptr<ponte::Resposta> r(static_cast<ponte::Resposta*>(p));
                     r->resolver(nullptr);
                     gtk_widget_destroy(GTK_WIDGET(d));
                   }),
                   pendente);
  gtk_widget_show(caixa);
}

// Shows `caixa` and answers the page's confirm (or leave-page question) with the person's choice.
void responder_confirmacao(GtkWidget* caixa, WebKitScriptDialog* dialogo) {
  // WebKit waits for webkit_script_dialog_close, so this extra reference keeps the dialog alive
  // until the person answers. The handler then sets the result, closes the dialog and releases it.
  webkit_script_dialog_ref(dialogo);
  g_signal_connect(caixa, "response", G_CALLBACK(+[](GtkDialog* d, gint resposta, gpointer p) {
                     auto* pendente = static_cast<WebKitScriptDialog*>(p);
                     // Only OK confirms. Cancel and closing the box both count as declined.
                     webkit_script_dialog_confirm_set_confirmed(pendente, resposta == GTK_RESPONSE_OK);
                     webkit_script_dialog_close(pendente);
                     webkit_script_dialog_unref(pendente);
                     gtk_widget_destroy(GTK_WIDGET(d));
                   }),
                   dialogo);
  gtk_widget_show(caixa);
}

// The page's alert does not block its script; confirm holds the script until answered, OK focused.
gboolean ao_dialogo_de_script(WebKitWebView*, WebKitScriptDialog* dialogo, gpointer dados) {
  auto* janela = static_cast<GtkWindow*>(dados);
  const std::string texto = webkit_script_dialog_get_message(dialogo);
  switch (webkit_script_dialog_get_dialog_type(dialogo)) {
    case WEBKIT_SCRIPT_DIALOG_ALERT: {
      GtkWidget* caixa = caixa_de_mensagem(janela, GTK_MESSAGE_INFO, false, "Estudix", texto);
      // Any response, closing included, destroys the box. Returning TRUE without holding the
      // dialog answers the alert at once.
      g_signal_connect(caixa, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
      gtk_widget_show(caixa);
      return TRUE;
    }
    case WEBKIT_SCRIPT_DIALOG_CONFIRM: {
      GtkWidget* caixa = caixa_de_mensagem(janela, GTK_MESSAGE_QUESTION, true, "Estudix", texto);
      gtk_window_set_modal(GTK_WINDOW(caixa), TRUE);
      responder_confirmacao(caixa, dialogo);
      return TRUE;
    }
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM: {
      // The page holds work that closing would cut (a publication, an import): ask before the window goes.
      GtkWidget* caixa = gtk_message_dialog_new(janela, GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING, GTK_BUTTONS_NONE, "%s",
                                                "Fechar o Estudix agora?");
      gtk_message_dialog_format_secondary_text(
          GTK_MESSAGE_DIALOG(caixa), "%s",
          "Uma publicação ou importação está em andamento e será interrompida. Uma publicação interrompida "
          "aparece na próxima abertura com \"Tentar de novo\", que envia só o que faltou.");
      gtk_dialog_add_button(GTK_DIALOG(caixa), "_Continuar no Estudix", GTK_RESPONSE_CANCEL);
      gtk_dialog_add_button(GTK_DIALOG(caixa), "_Fechar mesmo assim", GTK_RESPONSE_OK);
      // Cancel is the default, so pressing Enter keeps the window open.
      gtk_dialog_set_default_response(GTK_DIALOG(caixa), GTK_RESPONSE_CANCEL);
      gtk_window_set_title(GTK_WINDOW(caixa), "Estudix");
      responder_confirmacao(caixa, dialogo);
      return TRUE;
    }
    default:
      return FALSE;  // prompt: the page uses its own dialogs instead
  }
}

}  // namespace

// Save chooser for host code that takes its own callback instead of a page promise. It uses the
// same test-file path and overwrite confirmation as dialog.save.
void escolher_onde_salvar(GtkWindow* janela, const json& opcoes,
                          const std::optional<std::filesystem::path>& respostas_de_teste,
                          std::function<void(const servicos::Escolha&)> ao_escolher) {
  mostrar_seletor(janela, GTK_FILE_CHOOSER_ACTION_SAVE, opcoes, respostas_de_teste, std::move(ao_escolher));
}

void registrar_dialogos(ponte::TabelaDeComandos& comandos, GtkWindow** janela,
                        std::optional<std::filesystem::path> respostas_de_teste,
                        std::shared_ptr<servicos::ArquivosEscolhidos> escolhidos) {
  // janela is a pointer to the window pointer and is dereferenced at each call, so each command
  // uses whatever window is stored there at that moment.
  comandos.registrar("dialog.open", [janela, respostas_de_teste, escolhidos](const json& argumentos,
                                                                             const ponte::Resposta& resposta) {
    const auto opcoes = opcoes_de(argumentos);
    // `directory` picks a folder chooser, and `multiple` still applies to it.
    const auto acao = marcado(opcoes, "directory") ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
    const bool multiplo = marcado(opcoes, "multiple");
    mostrar_seletor(*janela, acao, opcoes, respostas_de_teste,
                    [resposta, multiplo, escolhidos](const servicos::Escolha& escolha) {
                      // Every outcome, cancellation included, is passed to escolhidos before the
                      // page is answered.
                      escolhidos->lembrar(escolha);
                      entregar_escolha(resposta, escolha, multiplo);
                    });
  });
  comandos.registrar("dialog.save", [janela, respostas_de_teste](const json& argumentos,
                                                                 const ponte::Resposta& resposta) {
    mostrar_seletor(*janela, GTK_FILE_CHOOSER_ACTION_SAVE, opcoes_de(argumentos), resposta, respostas_de_teste);
  });
  comandos.registrar("dialog.message", [janela](const json& argumentos, const ponte::Resposta& resposta) {
    message(*janela, argumentos, resposta);
  });
}

void conectar_dialogos_de_script(WebKitWebView* view, GtkWindow* janela, bool automacao) {
  // Under automation WebKit's own dialogs appear, which WebDriver can accept or dismiss.
  if (automacao) return;
  // janela becomes the parent of every box shown for the page's alert and confirm.
  g_signal_connect(view, "script-dialog", G_CALLBACK(ao_dialogo_de_script), janela);
}

}  // namespace estudix::shell::gtk
