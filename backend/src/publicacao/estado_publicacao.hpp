#pragma once
// The stored publication of each session: its gallery on the platform and the state of the last publication.
#include <cstdint>
#include <optional>
#include <map>
#include <string>

#include "comum/banco.hpp"
#include "comum/http_json.hpp"

namespace estudix::publicacao {

struct EstadoPublicacao {
  std::optional<std::int64_t> galeriaId;
  std::optional<std::string> fase;
  std::int64_t feitos = 0;
  std::int64_t total = 0;
  std::optional<std::string> erro;
  std::optional<std::string> linkPublico;
  std::optional<std::string> codigoAcesso;
  std::optional<std::string> categoriaWeb;
  std::optional<std::string> publicadaEm;  // the platform's moment of this computer's last confirmation
};

bool emAndamento(const std::optional<std::string>& fase);

EstadoPublicacao lerEstado(banco::Conexao& conexao, std::int64_t ensaioId);
void gravarEstado(banco::Conexao& conexao, std::int64_t ensaioId, const EstadoPublicacao& estado);
// Local session id of each platform gallery this computer knows.
std::map<std::int64_t, std::int64_t> ensaiosPorGaleria(banco::Conexao& conexao);

http::Json estadoJson(const EstadoPublicacao& estado);

}  // namespace estudix::publicacao
