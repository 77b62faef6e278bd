#pragma once
// The GTK 3 + WebKitGTK 4.1 shell. Each concern lives in its own file; this header is what they share.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "servicos/arquivos_escolhidos.h"
#include "servicos/dialogos_de_teste.h"
#include "shell/shell.h"

namespace estudix::shell::gtk {

inline constexpr const char* kEsquemaInterface = "estudix";
inline constexpr const char* kOrigemInterface = "estudix://app";
inline constexpr const char* kEsquemaArquivos = "estudix-arquivo";
inline constexpr const char* kBaseArquivos = "estudix-arquivo://localhost/";
inline constexpr const char* kCanalDaPonte = "estudix";

// Who may use the bridge: the private origin, and the dev server in a development build.
struct OrigensDaPagina {
  std::string interface;
  std::string desenvolvimento;  // empty in a release build
  bool permite(const char* uri) const;
};

// The window's view as seen from worker threads: cleared when the view goes away, so a late reply is dropped.
struct AlvoDasRespostas {
  WebKitWebView* view = nullptr;  // touched on the main thread only
};

void registrar_esquemas(WebKitWebContext* contexto, std::shared_ptr<const arquivos::ArquivosEmbutidos> arquivos,
                        const OrigensDaPagina& origens);

void instalar_ponte(WebKitUserContentManager* conteudo, ponte::TabelaDeComandos& comandos,
                    std::shared_ptr<AlvoDasRespostas> alvo, const OrigensDaPagina& origens);

// With `aberturas_de_teste` (automation only) allowed addresses are appended to that file, one a line,
// instead of being opened.
void registrar_abridor(ponte::TabelaDeComandos& comandos, std::optional<std::filesystem::path> aberturas_de_teste);
// With `respostas_de_teste` (automation only) the file dialogs answer from that file instead of showing.
// What the open dialogs answer is remembered in `escolhidos`.
void registrar_dialogos(ponte::TabelaDeComandos& comandos, GtkWindow** janela,
                        std::optional<std::filesystem::path> respostas_de_teste,
                        std::shared_ptr<servicos::ArquivosEscolhidos> escolhidos);
// "dialog.image_preview": a small PNG data address of an image in `escolhidos`.
void registrar_previa_de_imagem(ponte::TabelaDeComandos& comandos,
                                std::shared_ptr<const servicos::ArquivosEscolhidos> escolhidos);
// The save chooser (or the tests' answer file), handing the choice to `ao_escolher` on the main thread.
void escolher_onde_salvar(GtkWindow* janela, const nlohmann::json& opcoes,
                          const std::optional<std::filesystem::path>& respostas_de_teste,
                          std::function<void(const servicos::Escolha&)> ao_escolher);
void conectar_dialogos_de_script(WebKitWebView* view, GtkWindow* janela, bool automacao);

// `pasta_pdf`: tests only; prints go straight to PDF files in that folder, with no dialog.
void conectar_impressao(WebKitWebView* view, GtkWindow* janela, const std::optional<std::string>& pasta_pdf);
// Also the page's "print.save_pdf": the same pages written to a file chosen in the save dialog. WebKit
// prints into `spool` (a folder of the host's own, allowed to the web process) and the host moves the file.
struct DestinosDeImpressao {
  std::optional<std::string> pasta_pdf;
  std::filesystem::path spool;
  std::optional<std::filesystem::path> respostas_de_teste;
};
void registrar_impressao(ponte::TabelaDeComandos& comandos, WebKitWebView** view, GtkWindow** janela,
                         const DestinosDeImpressao& destinos);
void liberar_pastas_de_impressao(WebKitWebContext* contexto, const DestinosDeImpressao& destinos);

// Restores the window's remembered size, place and maximised state from `arquivo` (fitted to its monitor and
// to the minimum), and keeps that file up to date. Call before the window is shown.
void lembrar_geometria(GtkWindow* janela, const std::filesystem::path& arquivo, int largura_minima, int altura_minima);

void preparar_automacao(WebKitWebContext* contexto, const std::string& nome_navegador, WebKitWebView** view);

}  // namespace estudix::shell::gtk
