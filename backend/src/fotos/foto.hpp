#pragma once
// A photo of a session: the user's original (never written) and the previews this program keeps of it.
#include <cstdint>
#include <optional>
#include <string>

namespace estudix::fotos {

struct Foto {
  std::int64_t id = 0;
  std::int64_t ensaioId = 0;
  std::string arquivoOriginal;
  std::optional<std::string> prova;
  std::optional<std::string> miniatura;
  std::optional<std::string> provaMarcada;
  std::optional<std::string> miniaturaMarcada;
  std::optional<std::int64_t> largura;
  std::optional<std::int64_t> altura;
  std::string status;  // "importada" until a mark is drawn, then "com_marca"
  std::optional<std::int64_t> presetId;
  std::optional<std::string> numeroIdentificacao;
  std::string criadoEm;

  // What the screens show: the marked version once there is one.
  const std::optional<std::string>& thumbnail() const { return miniaturaMarcada ? miniaturaMarcada : miniatura; }
  const std::optional<std::string>& provaAtual() const { return provaMarcada ? provaMarcada : prova; }
};

}  // namespace estudix::fotos
