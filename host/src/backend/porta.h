#pragma once
// The loopback port of the local backend: chosen by the host before the backend starts, handed to it in its
// environment and used by the bridge, so a second copy of the program, a test, or a machine where the usual
// port is taken still runs.

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace estudix::backend {

inline constexpr const char* kVariavelPorta = "ESTUDIX_PORTA";

// A port text as the environment carries it: digits only, 1–65535.
std::optional<int> ler_porta(std::string_view texto);

// The configured port (ESTUDIX_PORTA) when it is valid, else one the system has free on 127.0.0.1 right now.
// An unusable configured value is reported on `erros` and replaced by a free port. 0 when no port could be had.
int escolher_porta(std::ostream& erros);

// "http://127.0.0.1:<porta>", the bridge's base.
std::string endereco_local(int porta);

}  // namespace estudix::backend
