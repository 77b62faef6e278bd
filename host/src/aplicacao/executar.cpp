#include "aplicacao/executar.h"

#include <curl/curl.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "aplicacao/configuracao.h"
#include "backend/python_backend.h"
#include "ponte/comandos_host.h"
#include "ponte/reservatorio_tarefas.h"
#include "shell/shell.h"

namespace estudix {

namespace {

// Automation is accepted only the way WebKitWebDriver starts the host: with this one argument.
bool pedida_automacao(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--automation") return true;
  }
  return false;
}

// Tests print straight to PDF files: `--imprimir-em-pdf=<pasta>`, honoured only together with --automation,
// so a user's window always prints through the system's dialog.
std::optional<std::string> pasta_de_impressao_pedida(int argc, char** argv) {
  constexpr std::string_view prefixo = "--imprimir-em-pdf=";
  for (int i = 1; i < argc; ++i) {
    const std::string_view argumento(argv[i]);
    if (argumento.starts_with(prefixo) && argumento.size() > prefixo.size())
      return std::string(argumento.substr(prefixo.size()));
  }
  return std::nullopt;
}

}  // namespace

void run(int argc, char** argv) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  // Process-long and never destroyed: a worker may still be waiting on a request when the loop ends, and
  // the exit must not wait for it.
  static auto& comandos = *new ponte::TabelaDeComandos;
  static auto& reservatorio = *new ponte::ReservatorioDeTarefas;
  static backend::PythonBackend python_backend;

  ponte::registrar_comandos_do_host(comandos, reservatorio);
  auto configuracao = aplicacao::construir_configuracao_em_thread_propria(pedida_automacao(argc, argv));
  if (configuracao.automacao) configuracao.impressao_em_pdf = pasta_de_impressao_pedida(argc, argv);

  std::unique_ptr<shell::Shell> aplicativo;
  try {
    aplicativo = shell::criar_shell(std::move(configuracao), comandos);
  } catch (const std::exception& erro) {
    std::cerr << "erro ao executar o aplicativo Estudix: " << erro.what() << std::endl;
    std::exit(1);
  }
  auto* shell = aplicativo.get();
  const int codigo = shell->executar({
      .pronto = [shell] { backend::start_backend(python_backend, shell->pasta_de_recursos(), std::cerr); },
      .pedido_de_fechamento = [] { backend::stop_backend(python_backend); },
  });
  std::exit(codigo);
}

}  // namespace estudix
