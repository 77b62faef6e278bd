/*
 * Reads and writes the ceps_consultados table: a miss returns nullopt so the caller asks the web
 * service, and each found address is stored with the local time it was saved.
 */
#include "cep/ceps_consultados.hpp"

#include "comum/relogio.hpp"

namespace estudix::cep {

std::optional<EnderecoDoCep> cepConsultado(banco::Conexao& conexao, const std::string& digitos) {
  auto comando = conexao.preparar("SELECT logradouro, bairro, cidade, uf FROM ceps_consultados WHERE cep = ?");
  comando.com(digitos);
  if (!comando.proximaLinha()) return std::nullopt;
  return EnderecoDoCep{digitos, comando.textoOuNulo(0), comando.textoOuNulo(1), comando.texto(2), comando.texto(3)};
}

void guardarCepConsultado(banco::Conexao& conexao, const EnderecoDoCep& endereco) {
  // OR REPLACE lets a code stored again overwrite its row instead of failing on the primary key.
  conexao
      .preparar(
          "INSERT OR REPLACE INTO ceps_consultados (cep, logradouro, bairro, cidade, uf, consultado_em)"
          " VALUES (?, ?, ?, ?, ?, ?)")
      .com(endereco.cep, endereco.logradouro, endereco.bairro, endereco.cidade, endereco.uf, agoraIsoLocal())
      .executar();
}

}  // namespace estudix::cep
