#pragma once
// An appointment of the studio's agenda: a session, meeting, delivery or other commitment, with a start and
// an end on one day, an optional client and place, and a status that follows its commercial life.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace estudix::agenda {

// In the order the page lists them.
inline constexpr std::array<std::string_view, 4> kTipos{"sessao", "reuniao", "entrega", "outro"};
inline constexpr std::array<std::string_view, 4> kStatus{"pendente", "confirmado", "realizado", "cancelado"};

struct Agendamento {
  std::int64_t id = 0;
  std::string tipo = "sessao";
  std::string titulo;
  std::string inicio;  // YYYY-MM-DDTHH:MM:00, local
  std::string fim;     // same day, after inicio
  std::optional<std::int64_t> clienteId;
  std::optional<std::int64_t> enderecoId;  // one of the client's addresses
  std::optional<std::string> localTexto;   // the place in the user's words, when no address is chosen
  std::string status = "pendente";
  std::optional<std::string> observacoes;
  std::optional<std::int64_t> orcamentoId;  // the quote it came from
  std::optional<std::int64_t> ensaioId;     // the photo session created from it
  std::string criadoEm;

  // Read from the joined client and address, for display only.
  std::optional<std::string> clienteNome;
  std::optional<std::string> local;
};

}  // namespace estudix::agenda
