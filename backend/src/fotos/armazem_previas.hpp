#pragma once
// Where this program keeps the previews of the sessions' photos: <account folder>/fotos/<session id>/.
// Files are written before their rows are committed and deleted after the rows that pointed at them are
// gone, so a crash can only leave files without rows, never rows without files; those orphans are swept
// before the account's first photo operation.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "comum/banco.hpp"

namespace estudix::fotos {

std::filesystem::path pastaPrevias(const std::filesystem::path& pastaConta, std::int64_t ensaioId);
// A fresh, unguessable stem for one photo's previews.
std::string novoNomePrevia();
// Deletes the files that live under the account's preview folder; any other (a batch's output in the user's
// own folder) stays where it is. Failures are ignored: the next sweep finds them.
void apagarPrevias(const std::filesystem::path& pastaConta, const std::vector<std::string>& caminhos);
// Once per account and process: deletes every preview file no photo row points at, temporaries included.
void varrerOrfaos(const std::filesystem::path& pastaConta, banco::Banco& banco);

}  // namespace estudix::fotos
