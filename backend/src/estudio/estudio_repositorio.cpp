/*
 * Keeps the studio profile as the single row with id 1. obter reads it through banco_.ler. salvar
 * upserts that row and reads it back inside one transaction, so the Estudio returned is what was
 * stored. Both go through lerEstudio, whose column list must stay in the Estudio field order used
 * by its positional initialisation.
 */
#include "estudio/estudio_repositorio.hpp"

#include "comum/relogio.hpp"

namespace estudix::backend {

namespace {

std::optional<Estudio> lerEstudio(banco::Conexao& c) {
  auto consulta = c.preparar(
      "SELECT nome_fantasia, razao_social, cnpj, telefone, email, site, instagram, cidade, uf, pix_tipo, "
      "pix_chave, pix_nome, pix_cidade "
      "FROM estudio WHERE id = 1");
  if (!consulta.proximaLinha()) return std::nullopt;
  // Column 0 is nome_fantasia, read as plain text; columns 1 to 12 fill the optional fields in
  // declaration order, null giving nullopt.
  return Estudio{consulta.texto(0),       consulta.textoOuNulo(1), consulta.textoOuNulo(2),
                 consulta.textoOuNulo(3), consulta.textoOuNulo(4), consulta.textoOuNulo(5),
                 consulta.textoOuNulo(6), consulta.textoOuNulo(7), consulta.textoOuNulo(8),
                 consulta.textoOuNulo(9), consulta.textoOuNulo(10), consulta.textoOuNulo(11),
                 consulta.textoOuNulo(12)};
}

}  // namespace

std::optional<Estudio> RepositorioEstudio::obter() { return banco_.ler(lerEstudio); }

Estudio RepositorioEstudio::salvar(const Estudio& e) {
  return banco_.transacao([&](banco::Conexao& c) {
    // ON CONFLICT on id 1 turns a second save into an update of every column, so each field is
    // overwritten from e rather than merged with the old record.
    c.preparar(
         "INSERT INTO estudio (id, nome_fantasia, razao_social, cnpj, telefone, email, site, instagram, cidade, "
         "uf, pix_tipo, pix_chave, pix_nome, pix_cidade, atualizado_em) "
         "VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
         "ON CONFLICT (id) DO UPDATE SET nome_fantasia = excluded.nome_fantasia, "
         "razao_social = excluded.razao_social, cnpj = excluded.cnpj, telefone = excluded.telefone, "
         "email = excluded.email, site = excluded.site, instagram = excluded.instagram, "
         "cidade = excluded.cidade, uf = excluded.uf, pix_tipo = excluded.pix_tipo, pix_chave = excluded.pix_chave, "
         "pix_nome = excluded.pix_nome, pix_cidade = excluded.pix_cidade, atualizado_em = excluded.atualizado_em")
        .com(e.nome_fantasia, e.razao_social, e.cnpj, e.telefone, e.email, e.site, e.instagram, e.cidade, e.uf,
             e.pix_tipo, e.pix_chave, e.pix_nome, e.pix_cidade, agoraIsoLocal())
        .executar();
    // Dereferenced without a check because the row with id 1 was just written in this same
    // transaction.
    return *lerEstudio(c);
  });
}

}  // namespace estudix::backend
