/*
 * Turns galleries and their photos into the JSON records the API returns. galeriaJson combines
 * three sources: the gallery row, the status derived for the moment `agora`, and ten fields copied
 * from the live version's `dados` document. Optional values become JSON null rather than missing
 * keys, and stored Unix seconds are rendered as ISO UTC text. fotosJson lists the photos in the
 * order it receives them, each with its proof and original described by hash and size.
 */
#include "galerias/galeria_json.hpp"

#include "servidor/relogio.hpp"
#include "galerias/situacao_galeria.hpp"

namespace estudix::vitrine {

namespace {

using http::Json;

// Keeps the key present with null when the optional is empty, so clients see the same set of keys
// on every record.
template <class T>
Json ouNulo(const std::optional<T>& valor) {
  return valor ? Json(*valor) : Json(nullptr);
}

// Moments are stored as Unix seconds; only here are they turned into text, via isoUtc.
Json momentoOuNulo(const std::optional<std::int64_t>& segundos) {
  return segundos ? Json(isoUtc(*segundos)) : Json(nullptr);
}

Json arquivoJson(const ArquivoDeclarado& arquivo) { return Json{{"sha256", arquivo.sha256}, {"bytes", arquivo.bytes}}; }

}  // namespace

// Plain concatenation: a public URL "U" and slug "abc" give "U/g/abc".
std::string linkPublico(const std::string& urlPublica, const Galeria& galeria) {
  return urlPublica + "/g/" + galeria.slug;
}

Json galeriaJson(const Galeria& galeria, const std::string& urlPublica, std::int64_t agora) {
  // "situacao" is not the stored column but what situacaoEfetiva derives from it, the closing time
  // and `agora`; a gallery with no stored status gets null.
  Json registro{{"id", galeria.id},
                {"link_publico", linkPublico(urlPublica, galeria)},
                {"codigo_acesso", ouNulo(galeria.codigoAcesso)},
                {"situacao", galeria.situacao ? Json(situacaoEfetiva(*galeria.situacao, galeria.encerraEm, agora))
                                              : Json(nullptr)},
                {"encerra_em", momentoOuNulo(galeria.encerraEm)},
                {"versao", ouNulo(galeria.versaoNumero)},
                {"publicada_em", momentoOuNulo(galeria.publicadaEm)},
                {"computador_id", ouNulo(galeria.computadorId)},
                {"computador", ouNulo(galeria.computador)},
                {"total_fotos", galeria.totalFotos},
                {"tamanho_bytes", galeria.tamanhoBytes}};
  // These keys are read from the version's `dados` JSON, not from columns; one absent there comes
  // out as null, so all ten keys are always present.
  for (const char* campo : {"titulo", "categoria", "categoria_web", "modo_venda", "fotos_incluidas",
                            "preco_pacote_centavos", "preco_foto_extra_centavos", "data_sessao", "local",
                            "descricao"}) {
    registro[campo] = galeria.dados.value(campo, Json(nullptr));
  }
  return registro;
}

// Keeps the vector's order; Galerias::fotos supplies it sorted by `ordem`.
Json fotosJson(const std::vector<FotoDaGaleria>& fotos) {
  Json lista = Json::array();
  for (const auto& foto : fotos) {
    lista.push_back(Json{{"id", foto.id},
                         {"foto_id", foto.fotoId},
                         {"nome_arquivo", foto.nomeArquivo},
                         {"numero_identificacao", ouNulo(foto.numeroIdentificacao)},
                         {"prova", arquivoJson(foto.prova)},
                         {"original", arquivoJson(foto.original)}});
  }
  return lista;
}

}  // namespace estudix::vitrine
