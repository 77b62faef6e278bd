#pragma once
// The screen sizes of a version's proofs, as stored: written with the version's photos, read with them.
// Which files a version needs, which an account still uses and which a version may receive are worked out in
// galerias.cpp, where the proofs and full files are, so the three lists stay one rule.

#include <cstdint>
#include <map>
#include <vector>

#include "banco/banco.hpp"
#include "galerias/manifesto.hpp"

namespace estudix::vitrine {

void gravarTamanhos(banco::Conexao& conexao, std::int64_t fotoVersaoId, const FotoDoManifesto& foto);

// Before a version's photos are deleted (a pending version replaced).
void apagarTamanhosPendentes(banco::Conexao& conexao, std::int64_t galeriaId);

// Each photo's sizes (by its `fotos_versao` id), narrowest first.
std::map<std::int64_t, std::vector<TamanhoDeclarado>> tamanhosDaVersao(banco::Conexao& conexao, std::int64_t versaoId);

}  // namespace estudix::vitrine
