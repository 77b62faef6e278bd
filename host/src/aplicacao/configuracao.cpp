/*
 * Builds the shell configuration from the product identity, the compiled-in file table and, when
 * one is defined at build time, a development server address. The threaded variant runs that same
 * build on a separate thread with a larger stack and waits for it. `Trabalho` carries the
 * automation flag in and either the result or the error text out; the thread only writes it, and
 * the caller reads it only after pthread_join.
 */
#include "aplicacao/configuracao.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>

namespace estudix::aplicacao {

shell::Configuracao construir_configuracao(bool automacao) {
  shell::Configuracao configuracao;
  configuracao.nome_produto = kNomeProduto;
  configuracao.versao = kVersao;
  configuracao.identificador = kIdentificador;
  configuracao.arquivos = std::make_shared<arquivos::ArquivosEmbutidos>(arquivos::tabela_embutida());
#ifdef ESTUDIX_SERVIDOR_DESENVOLVIMENTO
  configuracao.servidor_desenvolvimento = ESTUDIX_SERVIDOR_DESENVOLVIMENTO;
#endif
  configuracao.automacao = automacao;
  return configuracao;
}

namespace {

struct Trabalho {
  bool automacao;
  std::optional<shell::Configuracao> resultado;
  std::string erro;
};

void* construir(void* dados) {
  auto* trabalho = static_cast<Trabalho*>(dados);
  try {
    trabalho->resultado = construir_configuracao(trabalho->automacao);
  } catch (const std::exception& erro) {
    trabalho->erro = erro.what();
  }
  return nullptr;
}

}  // namespace

shell::Configuracao construir_configuracao_em_thread_propria(bool automacao) {
  Trabalho trabalho{automacao, std::nullopt, {}};
  pthread_attr_t atributos;
  pthread_attr_init(&atributos);
  // The thread's stack is set explicitly to 8 MiB rather than left at the default size.
  pthread_attr_setstacksize(&atributos, 8 * 1024 * 1024);
  pthread_t thread;
  const int criado = pthread_create(&thread, &atributos, construir, &trabalho);
  pthread_attr_destroy(&atributos);
  if (criado != 0) {
    std::fputs("unable to create thread with 8MiB stack\n", stderr);
    std::abort();
  }
  pthread_join(thread, nullptr);
  // An empty result means `construir` caught a std::exception and stored its text in `erro`.
  if (!trabalho.resultado) {
    std::cerr << "Falha ao construir a configuração do aplicativo: " << trabalho.erro << std::endl;
    std::exit(101);
  }
  return std::move(*trabalho.resultado);
}

}  // namespace estudix::aplicacao
