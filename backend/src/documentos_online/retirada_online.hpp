#pragma once
// A quote or contract decided on this computer (accepted, refused, signed, cancelled) stops being answerable
// online: its live link is marked withdrawn here, in the decision's transaction, and the platform is told at
// the next sync. The local decision wins over an online answer that arrives later.
#include <cstdint>
#include <string_view>

#include "comum/banco.hpp"

namespace estudix::documentos_online {

void retirarAoDecidirNoComputador(banco::Conexao& conexao, std::string_view tipo, std::int64_t documentoId);

}  // namespace estudix::documentos_online
