#include "comum/banco.hpp"

namespace estudix::banco {

int versaoDoEsquema(Conexao& conexao) {
  auto comando = conexao.preparar("PRAGMA user_version");
  comando.proximaLinha();
  return static_cast<int>(comando.inteiro(0));
}

std::string planoDaConsulta(Banco& banco, std::string_view sql) {
  return banco.ler([&](Conexao& conexao) {
    auto plano = conexao.preparar("EXPLAIN QUERY PLAN " + std::string(sql));
    std::string texto;
    while (plano.proximaLinha()) texto += plano.texto(3) + "\n";
    return texto;
  });
}

void migrar(Conexao& conexao, std::span<const Migracao> migracoes) {
  for (std::size_t i = 0; i < migracoes.size(); ++i) {
    if (migracoes[i].versao != static_cast<int>(i) + 1)
      throw ErroBanco(SQLITE_MISUSE, "migrações fora de ordem: esperada a versão " + std::to_string(i + 1));
  }
  const int conhecida = static_cast<int>(migracoes.size());
  const int atual = versaoDoEsquema(conexao);
  if (atual > conhecida) {
    // An older program must not write into a schema it does not understand.
    throw ErroBanco(SQLITE_MISMATCH, "o banco está na versão " + std::to_string(atual) +
                                         ", mais nova que a deste programa (" + std::to_string(conhecida) + ")");
  }
  // With 5 migrations and version 3 stored, only versions 4 and 5 run, each committing separately.
  for (int versao = atual + 1; versao <= conhecida; ++versao) {
    conexao.emTransacao([&](Conexao& c) {
      c.executarScript(migracoes[static_cast<std::size_t>(versao - 1)].sql);
      // PRAGMA takes no bound parameters; the value is our own integer.
      c.executarScript("PRAGMA user_version = " + std::to_string(versao));
    });
  }
}

}  // namespace estudix::banco
