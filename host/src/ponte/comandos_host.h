#pragma once
// Registers the host's own commands: `api_request` (on the worker pool) and `greet` (synchronous).

#include "ponte/api_request.h"
#include "ponte/comandos.h"
#include "ponte/reservatorio_tarefas.h"

namespace estudix::ponte {

void registrar_comandos_do_host(TabelaDeComandos& tabela, ReservatorioDeTarefas& reservatorio,
                                OpcoesApiRequest opcoes = {});

std::string greet(const std::string& nome);

}  // namespace estudix::ponte
