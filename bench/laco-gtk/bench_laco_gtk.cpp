// Loads a page of thumbnails (every file of <pasta>, which must lie below $XDG_DATA_HOME/Estudix) through the
// host's own asset protocol, in a real view, while a 5 ms timer on the GTK main loop records how late it
// fires. Prints the worst lateness once every image has loaded or failed, and the worst lateness left once the
// time the main thread spent runnable but waiting for a CPU is taken off: on a loaded machine the scheduler, not
// the loop, makes most of the first figure; the second is what the loop itself was held for.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <filesystem>
#include <string>
#include <vector>

#include "aplicacao/escalonamento.h"
#include "arquivos/tabela_embutida.h"
#include "shell/gtk/shell_gtk.h"

namespace {

using Relogio = std::chrono::steady_clock;

// Milliseconds this thread has spent runnable but waiting for a CPU (the kernel's run-queue delay).
double espera_por_cpu_ms() {
  std::ifstream estatistica("/proc/thread-self/schedstat");
  unsigned long long em_cpu = 0, na_fila = 0;
  estatistica >> em_cpu >> na_fila;
  return static_cast<double>(na_fila) / 1e6;
}

struct Medida {
  bool medindo = false;  // from the moment the thumbnails go in: the view's own start-up is not theirs
  Relogio::time_point esperado;
  double fila_ms = 0;  // run-queue delay at the previous firing
  double pior_ms = 0;
  double pior_retido_ms = 0;
  long disparos = 0;
  bool terminou = false;
};

constexpr auto kPeriodo = std::chrono::milliseconds(5);

gboolean ao_disparar(gpointer dados) {
  auto* medida = static_cast<Medida*>(dados);
  const auto agora = Relogio::now();
  const double atraso = std::chrono::duration<double, std::milli>(agora - medida->esperado).count();
  const double fila = espera_por_cpu_ms();
  if (medida->medindo) {
    medida->pior_ms = std::max(medida->pior_ms, atraso);
    medida->pior_retido_ms = std::max(medida->pior_retido_ms, atraso - (fila - medida->fila_ms));
    medida->disparos += 1;
  }
  medida->esperado = agora + kPeriodo;
  medida->fila_ms = fila;
  return medida->terminou ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

std::string percentual(const std::string& caminho) {
  static const char* hex = "0123456789ABCDEF";
  std::string saida;
  for (unsigned char c : caminho) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
      saida += static_cast<char>(c);
    } else {
      saida += '%';
      saida += hex[c >> 4];
      saida += hex[c & 15];
    }
  }
  return saida;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "uso: bench-laco-gtk <pasta com as miniaturas>\n");
    return 2;
  }
  // As the program does at its start: the view's threads share the CPUs with the loop, none runs real-time.
  estudix::aplicacao::dispensar_tempo_real();
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "sem tela: rode sob xvfb-run\n");
    return 2;
  }
  std::vector<std::string> arquivos;
  for (const auto& entrada : std::filesystem::directory_iterator(argv[1])) arquivos.push_back(entrada.path());
  std::sort(arquivos.begin(), arquivos.end());

  // The page is up first, as the program's window is; the 200 thumbnails then arrive as a screen of them
  // does, by the page adding their elements.
  std::string imagens;
  for (const auto& arquivo : arquivos) {
    imagens += "<img width=96 height=96 onload=\"um()\" onerror=\"um()\" src=\"" +
               std::string(estudix::shell::gtk::kBaseArquivos) + percentual(arquivo) + "\">";
  }
  const std::string html = "<!doctype html><body><script>let faltam = " + std::to_string(arquivos.size()) +
                           "; const um = () => { if (--faltam === 0) document.title = 'pronto' };</script>";
  const std::string mostrar =
      "document.body.insertAdjacentHTML('beforeend', '" + imagens + "'); true";

  WebKitWebContext* contexto = webkit_web_context_new();
  estudix::shell::gtk::OrigensDaPagina origens{estudix::shell::gtk::kOrigemInterface, {}};
  estudix::shell::gtk::registrar_esquemas(
      contexto, std::make_shared<estudix::arquivos::ArquivosEmbutidos>(estudix::arquivos::tabela_embutida()), origens);
  auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(contexto));
  GtkWidget* janela = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(janela), 1280, 800);
  gtk_container_add(GTK_CONTAINER(janela), GTK_WIDGET(view));
  gtk_widget_show_all(janela);

  Medida medida;
  g_signal_connect(view, "notify::title", G_CALLBACK(+[](WebKitWebView* v, GParamSpec*, gpointer dados) {
                     const char* titulo = webkit_web_view_get_title(v);
                     if (titulo && std::string(titulo) == "pronto") {
                       static_cast<Medida*>(dados)->terminou = true;
                       gtk_main_quit();
                     }
                   }),
                   &medida);
  // Once the empty page has loaded and settled, the timer starts counting and the thumbnails go in.
  struct Inicio {
    Medida* medida;
    WebKitWebView* view;
    std::string script;
  } inicio_das_miniaturas{&medida, view, mostrar};
  g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent evento, gpointer dados) {
                     if (evento != WEBKIT_LOAD_FINISHED) return;
                     g_timeout_add(500, +[](gpointer d) -> gboolean {
                       auto* inicio = static_cast<Inicio*>(d);
                       inicio->medida->medindo = true;
                       webkit_web_view_evaluate_javascript(inicio->view, inicio->script.c_str(), -1, nullptr, nullptr,
                                                           nullptr, nullptr, nullptr);
                       return G_SOURCE_REMOVE;
                     }, dados);
                   }),
                   &inicio_das_miniaturas);
  g_timeout_add_seconds(120, +[](gpointer) -> gboolean {
    std::fprintf(stderr, "as miniaturas não terminaram em 120 s\n");
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }, nullptr);
  const auto inicio = Relogio::now();
  medida.esperado = inicio + kPeriodo;
  medida.fila_ms = espera_por_cpu_ms();
  g_timeout_add(static_cast<guint>(kPeriodo.count()), ao_disparar, &medida);
  webkit_web_view_load_html(view, html.c_str(), (std::string(estudix::shell::gtk::kOrigemInterface) + "/").c_str());
  gtk_main();
  const double total = std::chrono::duration<double>(Relogio::now() - inicio).count();
  double carga = 0;
  std::ifstream("/proc/loadavg") >> carga;
  std::printf("imagens=%zu segundos=%.2f disparos=%ld carga=%.2f atraso_maximo_ms=%.1f retido_maximo_ms=%.1f "
              "limite_ms=50 %s\n",
              arquivos.size(), total, medida.disparos, carga, medida.pior_ms, medida.pior_retido_ms,
              medida.terminou && medida.pior_ms <= 50 ? "ok" : "ACIMA");
  return medida.terminou ? 0 : 1;
}
