// Printing: the page's window.print() becomes WebKit's print operation on A4 paper. Normally that shows the
// system's print dialog (saving as PDF is one of its choices). A host started for tests with a PDF folder
// prints straight into that folder instead, without a dialog: each print goes to `impressao-<n>.pdf`,
// written under a temporary name and renamed when WebKit reports it finished, so a test never reads half a file.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "ponte/comandos.h"
#include "shell/gtk/shell_gtk.h"

namespace estudix::shell::gtk {

namespace {

struct Impressao {
  GtkWindow* janela;
  std::optional<std::filesystem::path> pasta_pdf;
  int contador = 0;
};

// Paper margins in millimetres. WebKit lays pages out inside the page setup's margins (not the CSS @page
// ones), and shrinks a sheet wider than what they leave; so the printout states its own, none by default.
struct Margens {
  double topo = 0, base = 0, esquerda = 0, direita = 0;
};

Margens margens_de(const nlohmann::json& argumentos) {
  Margens m;
  const auto item = argumentos.find("margens_mm");
  if (item == argumentos.end() || !item->is_object()) return m;
  auto ler = [&](const char* nome) {
    const auto v = item->find(nome);
    return v != item->end() && v->is_number() ? std::clamp(v->get<double>(), 0.0, 50.0) : 0.0;
  };
  return {ler("topo"), ler("base"), ler("esquerda"), ler("direita")};
}

GtkPageSetup* pagina_a4(const Margens& margens) {
  GtkPageSetup* pagina = gtk_page_setup_new();
  GtkPaperSize* a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
  gtk_page_setup_set_paper_size(pagina, a4);
  gtk_paper_size_free(a4);
  gtk_page_setup_set_top_margin(pagina, margens.topo, GTK_UNIT_MM);
  gtk_page_setup_set_bottom_margin(pagina, margens.base, GTK_UNIT_MM);
  gtk_page_setup_set_left_margin(pagina, margens.esquerda, GTK_UNIT_MM);
  gtk_page_setup_set_right_margin(pagina, margens.direita, GTK_UNIT_MM);
  return pagina;
}

struct ArquivoEmCurso {
  std::filesystem::path parcial;
  std::filesystem::path final;
};

void imprimir_em_pdf(WebKitPrintOperation* operacao, Impressao& impressao) {
  const auto pasta = *impressao.pasta_pdf;
  auto* arquivo = new ArquivoEmCurso{pasta / ("impressao-" + std::to_string(++impressao.contador) + ".pdf.parcial"),
                                     pasta / ("impressao-" + std::to_string(impressao.contador) + ".pdf")};
  GtkPrintSettings* ajustes = gtk_print_settings_new();
  gtk_print_settings_set_printer(ajustes, "Print to File");
  gtk_print_settings_set(ajustes, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gchar* uri = g_filename_to_uri(arquivo->parcial.c_str(), nullptr, nullptr);
  gtk_print_settings_set(ajustes, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
  g_free(uri);
  webkit_print_operation_set_print_settings(operacao, ajustes);
  g_object_unref(ajustes);
  g_signal_connect_data(
      operacao, "finished", G_CALLBACK(+[](WebKitPrintOperation*, gpointer dados) {
        auto* a = static_cast<ArquivoEmCurso*>(dados);
        std::error_code erro;
        std::filesystem::rename(a->parcial, a->final, erro);
        if (erro) std::cerr << "impressão: não foi possível concluir " << a->final << ": " << erro.message() << '\n';
      }),
      arquivo, +[](gpointer dados, GClosure*) { delete static_cast<ArquivoEmCurso*>(dados); }, GConnectFlags(0));
  g_signal_connect(operacao, "failed", G_CALLBACK(+[](WebKitPrintOperation*, GError* erro, gpointer) {
                     std::cerr << "impressão falhou: " << (erro ? erro->message : "?") << '\n';
                   }),
                   nullptr);
  webkit_print_operation_print(operacao);
}

// Prints on A4 paper: to the test folder when there is one, else through the system's dialog.
void imprimir(WebKitPrintOperation* operacao, Impressao& impressao, const Margens& margens = {}) {
  GtkPageSetup* pagina = pagina_a4(margens);
  webkit_print_operation_set_page_setup(operacao, pagina);
  g_object_unref(pagina);
  if (impressao.pasta_pdf) {
    imprimir_em_pdf(operacao, impressao);
  } else {
    webkit_print_operation_run_dialog(operacao, impressao.janela);
  }
}

gboolean ao_imprimir(WebKitWebView*, WebKitPrintOperation* operacao, gpointer dados) {
  imprimir(operacao, *static_cast<Impressao*>(dados));
  return TRUE;
}

}  // namespace

void liberar_pasta_de_impressao(WebKitWebContext* contexto, const std::optional<std::string>& pasta_pdf) {
  // The web process lays the pages out and writes the file itself, inside its sandbox: the folder must be
  // in there, writable, before the first web process starts.
  if (pasta_pdf) webkit_web_context_add_path_to_sandbox(contexto, pasta_pdf->c_str(), FALSE);
}

void conectar_impressao(WebKitWebView* view, GtkWindow* janela, const std::optional<std::string>& pasta_pdf) {
  auto* impressao = new Impressao{janela, pasta_pdf ? std::optional<std::filesystem::path>(*pasta_pdf) : std::nullopt};
  g_signal_connect_data(view, "print", G_CALLBACK(ao_imprimir), impressao,
                        +[](gpointer dados, GClosure*) { delete static_cast<Impressao*>(dados); }, GConnectFlags(0));
}

void registrar_impressao(ponte::TabelaDeComandos& comandos, WebKitWebView** view, GtkWindow** janela,
                         const std::optional<std::string>& pasta_pdf) {
  // The page's "print" command: the same print operation as window.print(), which a view under automation
  // does not hand to the host. Lives as long as the process, like the command table.
  auto* impressao = new Impressao{nullptr, pasta_pdf ? std::optional<std::filesystem::path>(*pasta_pdf) : std::nullopt};
  comandos.registrar("print", [impressao, view, janela](const nlohmann::json& argumentos, const ponte::Resposta& resposta) {
    if (!*view) throw std::runtime_error("A janela ainda não está pronta para imprimir.");
    impressao->janela = *janela;
    WebKitPrintOperation* operacao = webkit_print_operation_new(*view);
    g_signal_connect(operacao, "finished", G_CALLBACK(+[](WebKitPrintOperation* o, gpointer) { g_object_unref(o); }),
                     nullptr);
    imprimir(operacao, *impressao, margens_de(argumentos));
    resposta.resolver(nullptr);
  });
}

}  // namespace estudix::shell::gtk
