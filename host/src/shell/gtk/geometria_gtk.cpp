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
  janela::EstadoDaJanela estado;
  bool medido = false;
  guint espera = 0;
};

// Read after the moves have settled: a resize that maximises reports its state only after its size, so
// the size kept is the last one seen while not maximised.
void medir(GtkWindow* janela, Acompanhamento& acompanhamento) {
  acompanhamento.estado.maximizada = gtk_window_is_maximized(janela);
  if (!acompanhamento.estado.maximizada) {
    auto& r = acompanhamento.estado.retangulo;
    gtk_window_get_position(janela, &r.x, &r.y);
    gtk_window_get_size(janela, &r.largura, &r.altura);
  }
  acompanhamento.medido = true;
}

void gravar(Acompanhamento& acompanhamento) {
  if (acompanhamento.medido && !janela::gravar_estado(acompanhamento.arquivo, acompanhamento.estado)) {
    g_printerr("Não foi possível guardar o tamanho da janela em %s\n", acompanhamento.arquivo.c_str());
  }
}

struct Pedido {
  GtkWindow* janela;
  Acompanhamento* acompanhamento;
};

void agendar_gravacao(GtkWindow* janela, Acompanhamento* acompanhamento) {
  if (acompanhamento->espera) g_source_remove(acompanhamento->espera);
  acompanhamento->espera = g_timeout_add_full(
      G_PRIORITY_DEFAULT, kEsperaAntesDeGravarMs,
      +[](gpointer dados) -> gboolean {
        auto* pedido = static_cast<Pedido*>(dados);
        pedido->acompanhamento->espera = 0;
        medir(pedido->janela, *pedido->acompanhamento);
        gravar(*pedido->acompanhamento);
        return G_SOURCE_REMOVE;
      },
      new Pedido{janela, acompanhamento}, +[](gpointer dados) { delete static_cast<Pedido*>(dados); });
}

}  // namespace

void lembrar_geometria(GtkWindow* janela, const std::filesystem::path& arquivo, int largura_minima, int altura_minima) {
  auto* acompanhamento = new Acompanhamento{arquivo, {}, false, 0};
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
      acompanhamento->medido = true;
    }
    if (salvo->maximizada) gtk_window_maximize(janela);
  }
  g_signal_connect(janela, "configure-event", G_CALLBACK(+[](GtkWidget* w, GdkEvent*, gpointer dados) -> gboolean {
                     agendar_gravacao(GTK_WINDOW(w), static_cast<Acompanhamento*>(dados));
                     return FALSE;
                   }),
                   acompanhamento);
  g_signal_connect(janela, "window-state-event", G_CALLBACK(+[](GtkWidget* w, GdkEvent*, gpointer dados) -> gboolean {
                     agendar_gravacao(GTK_WINDOW(w), static_cast<Acompanhamento*>(dados));
                     return FALSE;
                   }),
                   acompanhamento);
  // Closing writes what was last measured (a pending measure is taken now, while the window still exists).
  g_signal_connect_data(
      janela, "destroy", G_CALLBACK(+[](GtkWidget* w, gpointer dados) {
        auto* a = static_cast<Acompanhamento*>(dados);
        if (a->espera) {
          g_source_remove(a->espera);
          a->espera = 0;
          medir(GTK_WINDOW(w), *a);
        }
        gravar(*a);
      }),
      acompanhamento, +[](gpointer dados, GClosure*) { delete static_cast<Acompanhamento*>(dados); },
      static_cast<GConnectFlags>(0));
}

}  // namespace estudix::shell::gtk
