// Printing: the page's window.print() becomes WebKit's print operation on A4 paper. Normally that shows the
// system's print dialog (saving as PDF is one of its choices). A host started for tests with a PDF folder
// prints straight into that folder instead, without a dialog: each print goes to `impressao-<n>.pdf`,
// written under a temporary name and renamed when WebKit reports it finished, so a test never reads half a file.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include <unistd.h>

#include "ponte/comandos.h"
#include "servicos/arquivo_pdf.h"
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

// Called once the operation ends: with no error text when WebKit reports the file finished, else with it.
using AoTerminar = std::function<void(const std::optional<std::string>& erro)>;

struct ArquivoEmCurso {
  AoTerminar ao_terminar;
  std::optional<std::string> erro;
};

// Prints straight into `arquivo` as PDF (WebKit's "Print to File"), with no dialog.
void imprimir_no_arquivo(WebKitPrintOperation* operacao, const std::filesystem::path& arquivo, AoTerminar ao_terminar) {
  GtkPrintSettings* ajustes = gtk_print_settings_new();
  gtk_print_settings_set_printer(ajustes, "Print to File");
  gtk_print_settings_set(ajustes, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gchar* uri = g_filename_to_uri(arquivo.c_str(), nullptr, nullptr);
  gtk_print_settings_set(ajustes, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
  g_free(uri);
  webkit_print_operation_set_print_settings(operacao, ajustes);
  g_object_unref(ajustes);
  auto* em_curso = new ArquivoEmCurso{std::move(ao_terminar), std::nullopt};
  // "failed" comes before "finished"; the finishing handler owns the record and reports either way.
  g_signal_connect(operacao, "failed", G_CALLBACK(+[](WebKitPrintOperation*, GError* erro, gpointer dados) {
                     static_cast<ArquivoEmCurso*>(dados)->erro = erro ? erro->message : "erro desconhecido";
                   }),
                   em_curso);
  g_signal_connect_data(
      operacao, "finished", G_CALLBACK(+[](WebKitPrintOperation*, gpointer dados) {
        auto* a = static_cast<ArquivoEmCurso*>(dados);
        a->ao_terminar(a->erro);
      }),
      em_curso, +[](gpointer dados, GClosure*) { delete static_cast<ArquivoEmCurso*>(dados); }, GConnectFlags(0));
  webkit_print_operation_print(operacao);
}

// Test prints: `impressao-<n>.pdf` in the test folder, written under a temporary name and renamed when
// WebKit reports it finished, so a test never reads half a file.
void imprimir_em_pdf(WebKitPrintOperation* operacao, Impressao& impressao) {
  const auto pasta = *impressao.pasta_pdf;
  const auto numero = std::to_string(++impressao.contador);
  const auto parcial = pasta / ("impressao-" + numero + ".pdf.parcial");
  const auto final = pasta / ("impressao-" + numero + ".pdf");
  imprimir_no_arquivo(operacao, parcial, [parcial, final](const std::optional<std::string>& falha) {
    if (falha) {
      std::cerr << "impressão falhou: " << *falha << '\n';
      return;
    }
    std::error_code erro;
    std::filesystem::rename(parcial, final, erro);
    if (erro) std::cerr << "impressão: não foi possível concluir " << final << ": " << erro.message() << '\n';
  });
}

void aplicar_a4(WebKitPrintOperation* operacao, const Margens& margens) {
  GtkPageSetup* pagina = pagina_a4(margens);
  webkit_print_operation_set_page_setup(operacao, pagina);
  g_object_unref(pagina);
}

// Prints on A4 paper: to the test folder when there is one, else through the system's dialog.
void imprimir(WebKitPrintOperation* operacao, Impressao& impressao, const Margens& margens = {}) {
  aplicar_a4(operacao, margens);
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

void liberar_pastas_de_impressao(WebKitWebContext* contexto, const DestinosDeImpressao& destinos) {
  // The web process lays the pages out and writes the file itself, inside its sandbox: the folders must be
  // in there, writable, before the first web process starts.
  if (destinos.pasta_pdf) webkit_web_context_add_path_to_sandbox(contexto, destinos.pasta_pdf->c_str(), FALSE);
  std::error_code erro;
  std::filesystem::create_directories(destinos.spool, erro);
  if (erro) std::cerr << "impressão: pasta " << destinos.spool << " indisponível: " << erro.message() << '\n';
  webkit_web_context_add_path_to_sandbox(contexto, destinos.spool.c_str(), FALSE);
}

void conectar_impressao(WebKitWebView* view, GtkWindow* janela, const std::optional<std::string>& pasta_pdf) {
  auto* impressao = new Impressao{janela, pasta_pdf ? std::optional<std::filesystem::path>(*pasta_pdf) : std::nullopt};
  g_signal_connect_data(view, "print", G_CALLBACK(ao_imprimir), impressao,
                        +[](gpointer dados, GClosure*) { delete static_cast<Impressao*>(dados); }, GConnectFlags(0));
}

namespace {

struct SalvarPdf {
  WebKitWebView* view;
  std::filesystem::path spool;
  Margens margens;
  ponte::Resposta resposta;
};

void salvar_pdf_em(const SalvarPdf& pedido, const std::filesystem::path& escolhido) {
  const auto destino = servicos::com_extensao_pdf(escolhido);
  static int contador = 0;
  const auto spool = pedido.spool / ("salvar-" + std::to_string(::getpid()) + "-" + std::to_string(++contador) + ".pdf");
  WebKitPrintOperation* operacao = webkit_print_operation_new(pedido.view);
  aplicar_a4(operacao, pedido.margens);
  const auto resposta = pedido.resposta;
  imprimir_no_arquivo(operacao, spool, [operacao, spool, destino, resposta](const std::optional<std::string>& falha) {
    if (falha) {
      std::error_code ignorado;
      std::filesystem::remove(spool, ignorado);
      resposta.rejeitar("Não foi possível gerar o PDF: " + *falha);
    } else {
      try {
        servicos::entregar_pdf(spool, destino);
        resposta.resolver({{"caminho", destino.string()}});
      } catch (const std::exception& erro) {
        resposta.rejeitar(erro.what());
      }
    }
    g_idle_add(+[](gpointer o) {
      g_object_unref(o);
      return G_SOURCE_REMOVE;
    }, operacao);
  });
}

}  // namespace

void registrar_impressao(ponte::TabelaDeComandos& comandos, WebKitWebView** view, GtkWindow** janela,
                         const DestinosDeImpressao& destinos) {
  // The page's "print" command: the same print operation as window.print(), which a view under automation
  // does not hand to the host. Lives as long as the process, like the command table.
  auto* impressao = new Impressao{nullptr, destinos.pasta_pdf ? std::optional<std::filesystem::path>(*destinos.pasta_pdf)
                                                              : std::nullopt};
  comandos.registrar("print", [impressao, view, janela](const nlohmann::json& argumentos, const ponte::Resposta& resposta) {
    if (!*view) throw std::runtime_error("A janela ainda não está pronta para imprimir.");
    impressao->janela = *janela;
    WebKitPrintOperation* operacao = webkit_print_operation_new(*view);
    g_signal_connect(operacao, "finished", G_CALLBACK(+[](WebKitPrintOperation* o, gpointer) { g_object_unref(o); }),
                     nullptr);
    imprimir(operacao, *impressao, margens_de(argumentos));
    resposta.resolver(nullptr);
  });
  // "print.save_pdf" {nome, margens_mm}: asks where to save (the suggested name offered), writes the pages
  // there and resolves with {caminho}, or with null when the person cancelled. The page never writes files.
  const auto spool = destinos.spool;
  const auto respostas_de_teste = destinos.respostas_de_teste;
  comandos.registrar("print.save_pdf", [view, janela, spool, respostas_de_teste](const nlohmann::json& argumentos,
                                                                                 const ponte::Resposta& resposta) {
    if (!*view) throw std::runtime_error("A janela ainda não está pronta para imprimir.");
    if (!argumentos.is_object() || !argumentos.contains("nome") || !argumentos["nome"].is_string()) {
      throw std::invalid_argument("argumento inválido para print.save_pdf: `nome` deve ser um texto");
    }
    const nlohmann::json opcoes{
        {"title", "Salvar PDF"},
        {"defaultPath", servicos::nome_sugerido_pdf(argumentos["nome"].get<std::string>())},
        {"filters", nlohmann::json::array({{{"name", "PDF"}, {"extensions", {"pdf"}}}})}};
    SalvarPdf pedido{*view, spool, margens_de(argumentos), resposta};
    escolher_onde_salvar(*janela, opcoes, respostas_de_teste, [pedido](const servicos::Escolha& escolha) {
      if (!escolha || escolha->empty()) {
        pedido.resposta.resolver(nullptr);
        return;
      }
      salvar_pdf_em(pedido, escolha->front());
    });
  });
}

}  // namespace estudix::shell::gtk
