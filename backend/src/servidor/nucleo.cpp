/*
 * Builds the backend's long-lived services from the configuration, creating the private data, logs
 * and accounts folders before anything opens files in them.
 */
#include "servidor/nucleo.hpp"

#include "banco/migracoes.hpp"
#include "comum/pasta_dados.hpp"

namespace estudix::backend {

namespace {

// Folders are made before any member that writes into them is built.
const Configuracao& prepararPastas(const Configuracao& config) {
  criarPastaPrivada(config.pastaDados);
  criarPastaPrivada(config.pastaDados / "logs");
  criarPastaPrivada(config.pastaDados / "contas");
  return config;
}

}  // namespace

Nucleo::Nucleo(Configuracao config)
    : configuracao(prepararPastas(config)),
      registro(configuracao.pastaDados / "logs" / "backend.log"),
      bancoContas(configuracao.pastaDados / "contas.db", migracoesContas()),
      contas(bancoContas),
      limiteOffline(bancoContas),
      sessoes(bancoContas),
      bancosEstudio(configuracao.pastaDados / "contas"),
      plataforma(configuracao.urlPlataforma),
      cofre(configuracao.pastaDados, registro),
      login(plataforma, contas, limiteOffline, sessoes, cofre, bancosEstudio, registro) {}

}  // namespace estudix::backend
