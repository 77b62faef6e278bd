#include "aplicacao/executar.h"

#include <curl/curl.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "aplicacao/configuracao.h"
#include "aplicacao/escalonamento.h"
#include "backend/porta.h"
#include "backend/processo_backend.h"
#include "ponte/comandos_host.h"
#include "ponte/reservatorio_tarefas.h"
#include "shell/shell.h"

namespace estudix {

namespace {

struct Argumentos {
  bool automacao = false;
  std::optional<std::filesystem::path> dialogos_de_teste;
  std::optional<std::string> impressao_em_pdf;
  std::optional<std::filesystem::path> aberturas_de_teste;
};

// Automation is accepted only the way WebKitWebDriver starts the host: with "--automation". The tests' dialog
// answers (`--dialogos-de-teste=<arquivo>`) and straight-to-PDF printing (`--imprimir-em-pdf=<pasta>`) are
// honoured only together with it, so no ordinary start can skip a real dialog or the system's print dialog. So
// is `--aberturas-de-teste=<arquivo>`, where the opener writes the addresses it is asked for instead of opening.
Argumentos ler_argumentos(int argc, char** argv) {
  constexpr std::string_view kDialogos = "--dialogos-de-teste=";
  constexpr std::string_view kImpressao = "--imprimir-em-pdf=";
  constexpr std::string_view kAberturas = "--aberturas-de-teste=";
  Argumentos argumentos;
  std::optional<std::filesystem::path> dialogos;
  std::optional<std::string> impressao;
  std::optional<std::filesystem::path> aberturas;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argumento(argv[i]);
    if (argumento == "--automation") argumentos.automacao = true;
    if (argumento.starts_with(kDialogos)) dialogos = std::filesystem::path(argumento.substr(kDialogos.size()));
    if (argumento.starts_with(kAberturas) && argumento.size() > kAberturas.size())
      aberturas = std::filesystem::path(argumento.substr(kAberturas.size()));
    if (!impressao && argumento.starts_with(kImpressao) && argumento.size() > kImpressao.size())
      impressao = std::string(argumento.substr(kImpressao.size()));
  }
  if (argumentos.automacao) {
    argumentos.dialogos_de_teste = dialogos;
    argumentos.impressao_em_pdf = impressao;
    argumentos.aberturas_de_teste = aberturas;
  }
  return argumentos;
}

}  // namespace

void run(int argc, char** argv) {
  aplicacao::dispensar_tempo_real();
  curl_global_init(CURL_GLOBAL_DEFAULT);
  // Process-long and never destroyed: a worker may still be waiting on a request when the loop ends, and
  // the exit must not wait for it.
  static auto& comandos = *new ponte::TabelaDeComandos;
  static auto& reservatorio = *new ponte::ReservatorioDeTarefas;
  static backend::ProcessoBackend processo_backend;

  // Chosen before anything starts: the bridge and the backend must agree on it.
  static const int porta_backend = backend::escolher_porta(std::cerr);
  ponte::OpcoesApiRequest opcoes;
  opcoes.base = backend::endereco_local(porta_backend);
  ponte::registrar_comandos_do_host(comandos, reservatorio, std::move(opcoes));
  const auto argumentos = ler_argumentos(argc, argv);
  auto configuracao = aplicacao::construir_configuracao_em_thread_propria(argumentos.automacao);
  configuracao.dialogos_de_teste = argumentos.dialogos_de_teste;
  configuracao.impressao_em_pdf = argumentos.impressao_em_pdf;
  configuracao.aberturas_de_teste = argumentos.aberturas_de_teste;

  std::unique_ptr<shell::Shell> aplicativo;
  try {
    aplicativo = shell::criar_shell(std::move(configuracao), comandos);
  } catch (const std::exception& erro) {
    std::cerr << "erro ao executar o aplicativo Estudix: " << erro.what() << std::endl;
    std::exit(1);
  }
  auto* shell = aplicativo.get();
  const int codigo = shell->executar({
      .pronto = [shell] { backend::start_backend(processo_backend, shell->pasta_de_recursos(), porta_backend, std::cerr); },
      .pedido_de_fechamento = [] { backend::stop_backend(processo_backend); },
  });
  std::exit(codigo);
}

}  // namespace estudix
