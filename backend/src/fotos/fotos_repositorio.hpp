#pragma once
// Storage of the photos in the studio database; each function runs on the caller's connection (inside its
// transaction when it writes).
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "comum/banco.hpp"
#include "fotos/foto.hpp"

namespace estudix::fotos {

// In import order.
std::vector<Foto> listarFotos(banco::Conexao& conexao, std::int64_t ensaioId);
// The session's photos among `ids` (all of them when none), in import order; ids of other sessions are left out.
std::vector<Foto> fotosDoEnsaio(banco::Conexao& conexao, std::int64_t ensaioId,
                                const std::optional<std::vector<std::int64_t>>& ids);
std::optional<Foto> obterFoto(banco::Conexao& conexao, std::int64_t id);
std::set<std::string> originaisDoEnsaio(banco::Conexao& conexao, std::int64_t ensaioId);
// Every preview path any photo row points at (the orphan sweep keeps these).
std::set<std::string> previasReferenciadas(banco::Conexao& conexao);

// Sessions still in work (not delivered or archived) holding at least one photo without the watermark.
std::int64_t ensaiosComFotosSemMarca(banco::Conexao& conexao);

void gravarMarca(banco::Conexao& conexao, std::int64_t fotoId, const std::string& prova, const std::string& miniatura,
                 std::optional<std::int64_t> presetId);
void gravarNumero(banco::Conexao& conexao, std::int64_t fotoId, const std::optional<std::string>& numero);
void excluirFoto(banco::Conexao& conexao, std::int64_t fotoId);

// Every preview file of a photo (the ones to delete when it goes).
std::vector<std::string> previasDe(const Foto& foto);

}  // namespace estudix::fotos
