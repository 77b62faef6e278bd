#pragma once
// The host's fixed configuration: identity, the window table, and the embedded file table.

#include "shell/shell.h"

namespace estudix::aplicacao {

inline constexpr const char* kNomeProduto = "Estudix";
inline constexpr const char* kVersao = "0.4.0";
inline constexpr const char* kIdentificador = "br.com.estudix.desktop";

shell::Configuracao construir_configuracao(bool automacao);

// Builds it on a thread with an 8 MiB stack, as the tables may be large; aborts when no such thread can be
// made, exits with 101 when building fails.
shell::Configuracao construir_configuracao_em_thread_propria(bool automacao);

}  // namespace estudix::aplicacao
