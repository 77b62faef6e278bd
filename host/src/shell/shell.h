#pragma once
// What the host needs from a desktop shell: one window with an embedded web view that serves the embedded
// interface from a private origin, the asset protocol, the page bridge to the command table, the services
// lent to the page (opener, dialogs, script dialogs), a ready hook and a close-request hook.
// Each platform implements it in its own folder (gtk/ on Linux).

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "arquivos/arquivos_embutidos.h"
#include "ponte/comandos.h"

namespace estudix::shell {

struct JanelaPrincipal {
  std::string rotulo = "main";
  std::string titulo = "Estudix";
  int largura = 1280;
  int altura = 800;
  int largura_minima = 1024;
  int altura_minima = 680;
  std::string pagina = "index.html";
};

struct Configuracao {
  std::string nome_produto;
  std::string versao;
  std::string identificador;  // names the view's data folder
  JanelaPrincipal janela;
  std::shared_ptr<const arquivos::ArquivosEmbutidos> arquivos;
  std::optional<std::string> servidor_desenvolvimento;  // development builds only
  bool automacao = false;  // started by WebKitWebDriver
  // Automation only: the file the file dialogs take their answers from instead of showing.
  std::optional<std::filesystem::path> dialogos_de_teste;
  // Automation only: the addresses the opener is asked for are appended to this file instead of opened.
  std::optional<std::filesystem::path> aberturas_de_teste;
  // Tests only (with automation): printing writes PDF files into this folder instead of opening the dialog.
  std::optional<std::string> impressao_em_pdf;
};

struct Ganchos {
  std::function<void()> pronto;                // after the window exists and its page is loading
  std::function<void()> pedido_de_fechamento;  // the window was asked to close; it closes afterwards
};

class Shell {
 public:
  virtual ~Shell() = default;
  // The folder of the host's executable, where backend/ lives.
  virtual std::optional<std::filesystem::path> pasta_de_recursos() const = 0;
  // Runs the event loop until the window has closed; returns the exit code.
  virtual int executar(Ganchos ganchos) = 0;
};

// Registers the shell's page services (opener.*, dialog.*) in `comandos`, which must outlive the shell.
// Throws when the platform's view cannot be initialised.
std::unique_ptr<Shell> criar_shell(Configuracao configuracao, ponte::TabelaDeComandos& comandos);

}  // namespace estudix::shell
