// The GTK shell: builds the web context, the view and the one window in the fixed start-up order, then runs
// the GTK main loop.

#include "shell/gtk/shell_gtk.h"

#include <glib-unix.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace estudix::shell::gtk {

namespace {

// The window's icon is the interface's own page icon, drawn from the embedded SVG.
void definir_icone(GtkWindow* janela, const arquivos::ArquivosEmbutidos& arquivos) {
  constexpr const char* kIcone = "/icone.svg";
  if (arquivos.entrada_para(kIcone) != kIcone) return;
  const auto svg = arquivos.servir(kIcone)->conteudo;
  GError* erro = nullptr;
  GdkPixbufLoader* leitor = gdk_pixbuf_loader_new_with_type("svg", &erro);
  if (leitor) {
    gdk_pixbuf_loader_set_size(leitor, 256, 256);
    if (gdk_pixbuf_loader_write(leitor, reinterpret_cast<const guchar*>(svg.data()), svg.size(), &erro) &&
        gdk_pixbuf_loader_close(leitor, &erro)) {
      gtk_window_set_icon(janela, gdk_pixbuf_loader_get_pixbuf(leitor));
    }
    g_object_unref(leitor);
  }
  if (erro) {
    std::fprintf(stderr, "Ícone da janela indisponível: %s\n", erro->message);
    g_error_free(erro);
  }
}

class ShellGtk final : public Shell {
 public:
  ShellGtk(Configuracao configuracao, ponte::TabelaDeComandos& comandos)
      : configuracao_(std::move(configuracao)), comandos_(comandos), alvo_(std::make_shared<AlvoDasRespostas>()) {
    origens_.interface = kOrigemInterface;
    if (configuracao_.servidor_desenvolvimento) origens_.desenvolvimento = *configuracao_.servidor_desenvolvimento;
    registrar_abridor(comandos_, configuracao_.aberturas_de_teste);
    auto escolhidos = std::make_shared<servicos::ArquivosEscolhidos>();
    registrar_dialogos(comandos_, &janela_, configuracao_.dialogos_de_teste, escolhidos);
    registrar_previa_de_imagem(comandos_, escolhidos);
    destinos_impressao_ = {configuracao_.impressao_em_pdf,
                           std::filesystem::path(g_get_user_cache_dir()) / configuracao_.identificador / "pdf",
                           configuracao_.dialogos_de_teste};
    registrar_impressao(comandos_, &view_, &janela_, destinos_impressao_);
    criar_contexto();
  }

  std::optional<std::filesystem::path> pasta_de_recursos() const override {
    std::error_code erro;
    const auto executavel = std::filesystem::read_symlink("/proc/self/exe", erro);
    if (erro) return std::nullopt;
    return executavel.parent_path();
  }

  int executar(Ganchos ganchos) override {
    ganchos_ = std::move(ganchos);
    // The window is made once the loop runs, then the ready hook (which starts the backend).
    g_idle_add_full(G_PRIORITY_HIGH_IDLE, +[](gpointer self) {
      static_cast<ShellGtk*>(self)->ao_ficar_pronto();
      return G_SOURCE_REMOVE;
    }, this, nullptr);
    // The system asking the program to end (logout, `kill`, Ctrl+C in a terminal) is a close request too:
    // otherwise the backend would outlive the host and keep its port and its database busy.
    for (int sinal : {SIGTERM, SIGINT, SIGHUP}) {
      g_unix_signal_add(sinal, +[](gpointer self) -> gboolean {
        static_cast<ShellGtk*>(self)->fechar();
        return G_SOURCE_CONTINUE;
      }, this);
    }
    gtk_main();
    return 0;
  }

 private:
  void criar_contexto() {
    const std::string dados = std::string(g_get_user_data_dir()) + "/" + configuracao_.identificador;
    const std::string cache = std::string(g_get_user_cache_dir()) + "/" + configuracao_.identificador;
    // A persistent store, so the page's local storage (session token, remembered e-mail) survives restarts.
    WebKitWebsiteDataManager* gerenciador = webkit_website_data_manager_new(
        "base-data-directory", dados.c_str(), "base-cache-directory", cache.c_str(), nullptr);
    contexto_ = webkit_web_context_new_with_website_data_manager(gerenciador);
    g_object_unref(gerenciador);
    if (!contexto_) throw std::runtime_error("não foi possível criar o contexto da visualização web");
    registrar_esquemas(contexto_, configuracao_.arquivos, origens_);
    liberar_pastas_de_impressao(contexto_, destinos_impressao_);
    if (configuracao_.automacao) preparar_automacao(contexto_, configuracao_.nome_produto, &view_);
    conteudo_ = webkit_user_content_manager_new();
    instalar_ponte(conteudo_, comandos_, alvo_, origens_);
  }

  void ao_ficar_pronto() {
    criar_janela();
    if (ganchos_.pronto) ganchos_.pronto();
  }

  void criar_janela() {
    const auto& tabela = configuracao_.janela;
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", contexto_, "user-content-manager",
                                         conteudo_, "is-controlled-by-automation",
                                         configuracao_.automacao ? TRUE : FALSE, nullptr));
    alvo_->view = view_;
    if (origens_.desenvolvimento.empty() == false) {
      webkit_settings_set_enable_developer_extras(webkit_web_view_get_settings(view_), TRUE);
    }
    janela_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_title(janela_, tabela.titulo.c_str());
    definir_icone(janela_, *configuracao_.arquivos);
    gtk_window_set_default_size(janela_, tabela.largura, tabela.altura);
    GdkGeometry minimo{};
    minimo.min_width = tabela.largura_minima;
    minimo.min_height = tabela.altura_minima;
    gtk_window_set_geometry_hints(janela_, nullptr, &minimo, GDK_HINT_MIN_SIZE);
    lembrar_geometria(janela_, std::filesystem::path(g_get_user_data_dir()) / configuracao_.identificador / "janela.json",
                      tabela.largura_minima, tabela.altura_minima);
    gtk_container_add(GTK_CONTAINER(janela_), GTK_WIDGET(view_));
    conectar_dialogos_de_script(view_, janela_, configuracao_.automacao);
    conectar_impressao(view_, janela_, configuracao_.impressao_em_pdf);
    // The frame's close button asks the page first (its before-unload check: a publication or an import
    // running asks "close anyway?"); the page's "close" below then closes the window.
    g_signal_connect(janela_, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
                       auto* shell = static_cast<ShellGtk*>(self);
                       if (!shell->view_) return FALSE;
                       webkit_web_view_try_close(shell->view_);
                       return TRUE;
                     }),
                     this);
    // window.close() in the page, or a WebDriver closing its window: the same close request, then the window goes.
    g_signal_connect(view_, "close", G_CALLBACK(+[](WebKitWebView*, gpointer self) {
                       static_cast<ShellGtk*>(self)->fechar();
                     }),
                     this);
    g_signal_connect(janela_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                       auto* shell = static_cast<ShellGtk*>(self);
                       shell->alvo_->view = nullptr;
                       shell->janela_ = nullptr;
                       gtk_main_quit();
                     }),
                     this);
    gtk_widget_show_all(GTK_WIDGET(janela_));
    webkit_web_view_load_uri(view_, endereco_inicial().c_str());
  }

  std::string endereco_inicial() const {
    const auto& origem = origens_.desenvolvimento.empty() ? origens_.interface : origens_.desenvolvimento;
    return origem + "/" + configuracao_.janela.pagina;
  }

  // A close request from outside the window's frame: handled as the frame's, then the window goes.
  void fechar() {
    ao_pedir_fechamento();
    if (janela_) {
      gtk_widget_destroy(GTK_WIDGET(janela_));
    } else {
      gtk_main_quit();
    }
  }

  void ao_pedir_fechamento() {
    if (ganchos_.pedido_de_fechamento) ganchos_.pedido_de_fechamento();
  }

  Configuracao configuracao_;
  ponte::TabelaDeComandos& comandos_;
  std::shared_ptr<AlvoDasRespostas> alvo_;
  OrigensDaPagina origens_;
  DestinosDeImpressao destinos_impressao_;
  Ganchos ganchos_;
  WebKitWebContext* contexto_ = nullptr;
  WebKitUserContentManager* conteudo_ = nullptr;
  WebKitWebView* view_ = nullptr;
  GtkWindow* janela_ = nullptr;
};

}  // namespace

}  // namespace estudix::shell::gtk

namespace estudix::shell {

std::unique_ptr<Shell> criar_shell(Configuracao configuracao, ponte::TabelaDeComandos& comandos) {
  if (!gtk_init_check(nullptr, nullptr)) throw std::runtime_error("não foi possível iniciar o GTK (sem tela?)");
  // The interface is dark: GTK's own dialogs and the page's select pop-ups follow it.
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", TRUE, nullptr);
  return std::make_unique<gtk::ShellGtk>(std::move(configuracao), comandos);
}

}  // namespace estudix::shell
