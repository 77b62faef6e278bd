#pragma once
// A contract: the closed job's values, its generated (then edited) text and its signature. Money in cents.
#include <cstdint>
#include <optional>
#include <string>

namespace estudix::contratos {

struct Contrato {
  std::int64_t id = 0;
  std::int64_t numero = 0;
  std::string status = "rascunho";
  std::int64_t clienteId = 0;
  std::string clienteNome;  // read from the client register
  std::string titulo;
  std::string categoria = "studio";
  std::optional<std::string> dataEvento;
  std::optional<std::string> local;
  std::optional<std::int64_t> fotosIncluidas;
  std::int64_t valorTotalCentavos = 0;
  std::optional<double> sinalPercentual;
  std::optional<std::int64_t> parcelasRestante;
  std::optional<std::string> observacoes;
  std::string corpo;
  std::optional<std::int64_t> modeloId;
  std::optional<std::int64_t> orcamentoId;
  std::optional<std::int64_t> ensaioId;
  std::optional<std::int64_t> agendamentoId;
  std::string criadoEm;
  std::optional<std::string> enviadoEm;
  std::optional<std::string> assinadoEm;
  std::optional<std::string> assinadoPor;
  std::optional<std::string> meioAssinatura;
};

struct Modelo {
  std::int64_t id = 0;
  std::string nome;
  std::optional<std::string> categoria;
  std::string corpo;
  bool padrao = false;
};

}  // namespace estudix::contratos
