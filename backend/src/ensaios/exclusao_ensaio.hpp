#pragma once
// Deleting a session: its rows and everything it has on disk (previews, publication copies). A session whose
// gallery is on the platform is deleted only once that gallery is closed or removed (the publication module
// does that first): a deleted session's gallery would otherwise go on selling where this program no longer
// shows it.
#include <cstdint>
#include <filesystem>

#include "comum/banco.hpp"

namespace estudix::ensaios {

// 404 for an unknown session; 409 `publicacao_em_andamento` while it is being published; 409
// `galeria_na_vitrine` when it has a gallery and `galeriaTratada` is false.
void excluirEnsaioComArquivos(banco::Banco& estudio, const std::filesystem::path& pastaConta, std::int64_t contaId,
                              std::int64_t ensaioId, bool galeriaTratada);

}  // namespace estudix::ensaios
