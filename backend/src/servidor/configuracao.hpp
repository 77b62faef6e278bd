#pragma once
// What the backend needs to know about its surroundings, read once at start from the environment
// (the host passes its own environment on unchanged and gives no arguments).
#include <filesystem>
#include <string>

namespace estudix::backend {

struct Configuracao {
  int porta = 8001;
  std::filesystem::path pastaDados;
  std::string urlPlataforma;
};

// ESTUDIX_PORTA (tests move the port), XDG_DATA_HOME/HOME (data folder), ESTUDIX_PLATAFORMA_URL.
// Throws std::runtime_error with a clear text when a value is unusable.
Configuracao lerConfiguracaoDoAmbiente();

}  // namespace estudix::backend
