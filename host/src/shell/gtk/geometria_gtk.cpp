// The window reopens with the size, place and maximised state it was left with, fitted to the monitor it
// comes back on; the host file is rewritten a moment after each move or resize, and on closing.

#include <memory>

#include "janela/estado_janela.h"
#include "shell/gtk/shell_gtk.h"

namespace estudix::shell::gtk {

namespace {

constexpr guint kEsperaAntesDeGravarMs = 400;

struct Acompanhamento {
  std::filesystem::path arquivo;
  janela::EstadoDaJanela estado;  // what is written
  janela::Retangulo ultimo;       // the last size and place seen while not maximised
  bool maximizada_agora = false;
  bool medido = false;
  guint espera = 0;
};

void gravar(Acompanhamento& acompanhamento) {
  if (acompanhamento.medido && !janela::gravar_estado(acompanhamento.arquivo, acompanhamento.estado)) {
    g_printerr("Não foi possível guardar o tamanho da janela em %s\n", acompanhamento.arquivo.c_str());
  }
}

// Taken once the moves have settled; never reads the window itself, which may be going away by then.
void assentar(Acompanhamento& acompanhamento) {
  acompanhamento.espera = 0;
  acompanhamento.estado.maximizada = acompanhamento.maximizada_agora;
  if (!acompanhamento.maximizada_agora) acompanhamento.estado.retangulo = acompanhamento.ultimo;
  acompanhamento.medido = true;
}

void agendar_gravacao(Acompanhamento* acompanhamento) {
  if (acompanhamento->espera) g_source_remove(acompanhamento->espera);
  acompanhamento->espera = g_timeout_add(kEsperaAntesDeGravarMs, +[](gpointer dados) -> gboolean {
    auto* a = static_cast<Acompanhamento*>(dados);
    assentar(*a);
    gravar(*a);
    return G_SOURCE_REMOVE;
  }, acompanhamento);
}

}  // namespace

void lembrar_geometria(GtkWindow* janela, const std::filesystem::path& arquivo, int largura_minima, int altura_minima) {
  auto* acompanhamento = new Acompanhamento{arquivo, {}, {}, false, false, 0};
  if (const auto salvo = janela::ler_estado(arquivo)) {
    const auto& r = salvo->retangulo;
    // The monitor under the window's middle, or the nearest one when that monitor is gone.
    GdkMonitor* monitor = gdk_display_get_monitor_at_point(gdk_display_get_default(), r.x + r.largura / 2,
                                                           r.y + r.altura / 2);
    if (monitor) {
      GdkRectangle area;
      gdk_monitor_get_workarea(monitor, &area);
      const auto ajustado = janela::ajustar_a_area(r, {area.x, area.y, area.width, area.height}, largura_minima,
                                                   altura_minima);
      gtk_window_set_default_size(janela, ajustado.largura, ajustado.altura);
      gtk_window_move(janela, ajustado.x, ajustado.y);
      acompanhamento->estado = {ajustado, salvo->maximizada};
      acompanhamento->ultimo = ajustado;
      acompanhamento->medido = true;
    }
    if (salvo->maximizada) gtk_window_maximize(janela);
  }
  g_signal_connect(janela, "configure-event", G_CALLBACK(+[](GtkWidget* w, GdkEvent*, gpointer dados) -> gboolean {
                     auto* a = static_cast<Acompanhamento*>(dados);
                     if (!a->maximizada_agora) {
                       gtk_window_get_position(GTK_WINDOW(w), &a->ultimo.x, &a->ultimo.y);
                       gtk_window_get_size(GTK_WINDOW(w), &a->ultimo.largura, &a->ultimo.altura);
                     }
                     agendar_gravacao(a);
                     return FALSE;
                   }),
                   acompanhamento);
  g_signal_connect(janela, "window-state-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEventWindowState* evento, gpointer dados) -> gboolean {
                     auto* a = static_cast<Acompanhamento*>(dados);
                     const bool maximizada = evento->new_window_state & GDK_WINDOW_STATE_MAXIMIZED;
                     // A maximise may report its size before its state: that size is not the window's own.
                     if (maximizada && !a->maximizada_agora && a->medido) a->ultimo = a->estado.retangulo;
                     a->maximizada_agora = maximizada;
                     agendar_gravacao(a);
                     return FALSE;
                   }),
                   acompanhamento);
  // Closing writes what was last seen, a pending change included.
  g_signal_connect_data(
      janela, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer dados) {
        auto* a = static_cast<Acompanhamento*>(dados);
        if (a->espera) {
          g_source_remove(a->espera);
          assentar(*a);
        }
        gravar(*a);
      }),
      acompanhamento, +[](gpointer dados, GClosure*) { delete static_cast<Acompanhamento*>(dados); },
      static_cast<GConnectFlags>(0));
}

}  // namespace estudix::shell::gtk
