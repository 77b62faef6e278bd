#include "ponte/comandos_host.h"

namespace estudix::ponte {

std::string greet(const std::string& nome) {
  return "Hello, " + nome + "! You have been greeted by the Estudix host.";
}

void registrar_comandos_do_host(TabelaDeComandos& tabela, ReservatorioDeTarefas& reservatorio,
                                OpcoesApiRequest opcoes) {
  tabela.registrar("api_request", [&reservatorio, opcoes](const nlohmann::json& argumentos, const Resposta& resposta) {
    // Read on the caller's thread: a malformed record is refused before anything is queued.
    auto input = ler_api_request_input(argumentos);
    reservatorio.enviar([input = std::move(input), opcoes, resposta] {
      try {
        resposta.resolver_json(api_request(input, opcoes).para_json());
      } catch (const std::exception& falha) {  // the worker's boundary: every failure settles the call
        resposta.rejeitar(falha.what());
      }
    });
  });
  tabela.registrar("greet", [](const nlohmann::json& argumentos, const Resposta& resposta) {
    if (!argumentos.is_object() || !argumentos.contains("name") || !argumentos["name"].is_string()) {
      throw FalhaDaPonte("argumento inválido para o comando greet: `name` deve ser um texto");
    }
    resposta.resolver(greet(argumentos["name"].get<std::string>()));
  });
}

}  // namespace estudix::ponte
