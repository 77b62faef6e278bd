/*
 * Reads, writes and turns into JSON the single `publicacoes` row a session can have. lerEstado
 * answers a default state (no gallery, no phase, zero counts) when the session has no row, and
 * gravarEstado writes the whole row back, so callers read the full state, change it and write it
 * all again, as the publisher does inside one transaction.
 */
#include "publicacao/estado_publicacao.hpp"

#include <map>

namespace estudix::publicacao {

namespace {

template <class T>
http::Json ouNulo(const std::optional<T>& valor) {
  return valor ? http::Json(*valor) : http::Json(nullptr);
}

}  // namespace

// Only the three phases of a running publication count; "concluida", "erro" and a null phase do
// not. An empty optional compares unequal to every string, so no phase is never in progress.
bool emAndamento(const std::optional<std::string>& fase) {
  return fase == "preparando" || fase == "enviando" || fase == "confirmando";
}

EstadoPublicacao lerEstado(banco::Conexao& conexao, std::int64_t ensaioId) {
  auto consulta = conexao.preparar(
      "SELECT galeria_id, fase, feitos, total, erro, link_publico, codigo_acesso, categoria_web, publicada_em "
      "FROM publicacoes WHERE ensaio_id = ?");
  consulta.com(ensaioId);
  EstadoPublicacao estado;
  // No row: the default EstadoPublicacao, whose empty galeriaId callers read as "not published
  // yet".
  if (!consulta.proximaLinha()) return estado;
  if (!consulta.nulo(0)) estado.galeriaId = consulta.inteiro(0);
  estado.fase = consulta.textoOuNulo(1);
  estado.feitos = consulta.inteiro(2);
  estado.total = consulta.inteiro(3);
  estado.erro = consulta.textoOuNulo(4);
  estado.linkPublico = consulta.textoOuNulo(5);
  estado.codigoAcesso = consulta.textoOuNulo(6);
  estado.categoriaWeb = consulta.textoOuNulo(7);
  estado.publicadaEm = consulta.textoOuNulo(8);
  return estado;
}

// INSERT OR REPLACE takes every column from `e`, so a value not carried in `e` is lost; callers
// pass a state read from the row and changed.
void gravarEstado(banco::Conexao& conexao, std::int64_t ensaioId, const EstadoPublicacao& e) {
  conexao
      .preparar("INSERT OR REPLACE INTO publicacoes (ensaio_id, galeria_id, fase, feitos, total, erro, link_publico, "
                "codigo_acesso, categoria_web, publicada_em) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
      .com(ensaioId, e.galeriaId, e.fase, e.feitos, e.total, e.erro, e.linkPublico, e.codigoAcesso, e.categoriaWeb,
           e.publicadaEm)
      .executar();
}

// galeria_id is UNIQUE in the schema, so each gallery maps to at most one session; sessions
// without a gallery are left out.
std::map<std::int64_t, std::int64_t> ensaiosPorGaleria(banco::Conexao& conexao) {
  auto consulta = conexao.preparar("SELECT galeria_id, ensaio_id FROM publicacoes WHERE galeria_id IS NOT NULL");
  std::map<std::int64_t, std::int64_t> mapa;
  while (consulta.proximaLinha()) mapa[consulta.inteiro(0)] = consulta.inteiro(1);
  return mapa;
}

// galeriaId and publicadaEm stay out of the JSON the page gets; optional fields go as null.
http::Json estadoJson(const EstadoPublicacao& e) {
  return http::Json{{"fase", ouNulo(e.fase)},
                    {"feitos", e.feitos},
                    {"total", e.total},
                    {"erro", ouNulo(e.erro)},
                    {"link_publico", ouNulo(e.linkPublico)},
                    {"codigo_acesso", ouNulo(e.codigoAcesso)},
                    {"categoria_web", ouNulo(e.categoriaWeb)}};
}

}  // namespace estudix::publicacao
