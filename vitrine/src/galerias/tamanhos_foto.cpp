/*
 * Stores and reads a version's per-photo screen sizes in `tamanhos_foto`, keyed by the
 * `fotos_versao` row id. gravarTamanhos writes a photo's own dimensions and one row per declared
 * size. apagarTamanhosPendentes removes the size rows of a gallery's pending versions, ahead of
 * those versions' photo rows. tamanhosDaVersao reads a version's rows back, grouped per photo.
 */
#include "galerias/tamanhos_foto.hpp"

namespace estudix::vitrine {

void gravarTamanhos(banco::Conexao& conexao, std::int64_t fotoVersaoId, const FotoDoManifesto& foto) {
  // Width and height are written together only when the manifest gives a width; otherwise the
  // photo row's columns are left as they were.
  if (foto.largura) {
    conexao.preparar("UPDATE fotos_versao SET largura = ?, altura = ? WHERE id = ?")
        .com(*foto.largura, *foto.altura, fotoVersaoId)
        .executar();
  }
  // One insert per declared size, so a photo with no sizes gets no rows and simply has no entry
  // when read back.
  for (const auto& tamanho : foto.tamanhos) {
    conexao
        .preparar("INSERT INTO tamanhos_foto (foto_versao_id, largura, altura, sha256, bytes) VALUES (?, ?, ?, ?, ?)")
        .com(fotoVersaoId, tamanho.largura, tamanho.altura, tamanho.arquivo.sha256, tamanho.arquivo.bytes)
        .executar();
  }
}

void apagarTamanhosPendentes(banco::Conexao& conexao, std::int64_t galeriaId) {
  // Goes through `versoes` by subquery because size rows carry only the photo id; size rows of the
  // gallery's non-pending versions are left alone.
  conexao
      .preparar("DELETE FROM tamanhos_foto WHERE foto_versao_id IN (SELECT f.id FROM fotos_versao f JOIN versoes v "
                "ON v.id = f.versao_id WHERE v.galeria_id = ? AND v.estado = 'pendente')")
      .com(galeriaId)
      .executar();
}

std::map<std::int64_t, std::vector<TamanhoDeclarado>> tamanhosDaVersao(banco::Conexao& conexao,
                                                                        std::int64_t versaoId) {
  auto consulta = conexao.preparar(
      "SELECT t.foto_versao_id, t.largura, t.altura, t.sha256, t.bytes FROM tamanhos_foto t "
      "JOIN fotos_versao f ON f.id = t.foto_versao_id WHERE f.versao_id = ? ORDER BY t.foto_versao_id, t.largura");
  consulta.com(versaoId);
  std::map<std::int64_t, std::vector<TamanhoDeclarado>> porFoto;
  // ORDER BY t.largura yields each photo's vector narrowest first. The std::map keeps photo ids
  // ascending, and the first push for an id creates its vector.
  while (consulta.proximaLinha()) {
    porFoto[consulta.inteiro(0)].push_back(TamanhoDeclarado{static_cast<int>(consulta.inteiro(1)),
                                                            static_cast<int>(consulta.inteiro(2)),
                                                            {consulta.texto(3), consulta.inteiro(4)}});
  }
  return porFoto;
}

}  // namespace estudix::vitrine
