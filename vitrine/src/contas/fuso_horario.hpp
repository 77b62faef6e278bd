#pragma once
// The studio's time zone: the wall-clock time its buyers read (ZIP entry times). Stored as an IANA name in
// `contas.fuso_horario`; an account that never set one is on kFusoPadrao.

#include <cstdint>
#include <string>
#include <string_view>

#include "banco/banco.hpp"

namespace estudix::vitrine {

inline constexpr const char* kMensagemFusoInvalido =
    "Fuso horário desconhecido. Use o nome de um fuso da base de fusos horários, como America/Sao_Paulo, "
    "America/Manaus ou America/Noronha.";

// Whether `nome` names a zone of the system's time zone database (IANA names and their links, e.g.
// "America/Sao_Paulo" or "UTC"). Offsets ("-03:00") and POSIX rules ("BRT3"), which GLib would also accept,
// are refused: they carry no daylight-saving history.
bool fusoHorarioConhecido(std::string_view nome);

// The account's zone: the one it set, or kFusoPadrao.
std::string fusoHorarioDaConta(banco::Banco& banco, std::int64_t contaId);

// Sets the account's zone after checking it; throws http::ErroHttp 422 `fuso_horario_invalido` with
// kMensagemFusoInvalido for a name the database does not know.
void definirFusoHorario(banco::Banco& banco, std::int64_t contaId, std::string_view nome);

}  // namespace estudix::vitrine
