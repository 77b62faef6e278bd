#pragma once
// The start page's summary: each figure comes from the summary function of the module that owns it, so it
// equals what that module's own screen shows.
#include "comum/banco.hpp"
#include "comum/http_json.hpp"

namespace estudix::inicio {

// How many sessions in progress the page lists.
inline constexpr int kEnsaiosAndamento = 6;
// How many of the month's paid orders the sales block lists.
inline constexpr int kVendasRecentes = 5;

// One short read per module: another screen's request waits at most for one of them, never for the whole.
http::Json resumoInicio(banco::Banco& estudio);

}  // namespace estudix::inicio
