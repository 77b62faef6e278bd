/*
 * Reads and writes the contas table: an upsert keyed on the platform id at each online login, and
 * look-ups by e-mail or by local id. The look-ups share one column list and one row reader. It
 * also clears a stored password hash.
 */
#include "auth/contas.hpp"

#include "comum/relogio.hpp"

namespace estudix::backend {

namespace {

constexpr const char* kColunas = "SELECT id, plataforma_id, nome, email, senha_hash FROM contas ";

Conta lerConta(const banco::Comando& linha) {
  // Column indexes follow the order in kColunas; a NULL senha_hash becomes an empty optional.
  return Conta{linha.inteiro(0), {linha.texto(1), linha.texto(2), linha.texto(3)}, linha.textoOuNulo(4)};
}

}  // namespace

std::int64_t RepositorioContas::registrarLoginOnline(const PerfilPlataforma& perfil, const std::string& senhaHash) {
  return banco_.transacao([&](banco::Conexao& c) {
    c.preparar(
         "INSERT INTO contas (plataforma_id, nome, email, senha_hash, ultimo_login) VALUES (?, ?, ?, ?, ?) "
         "ON CONFLICT (plataforma_id) DO UPDATE SET nome = excluded.nome, email = excluded.email, "
         "senha_hash = excluded.senha_hash, ultimo_login = excluded.ultimo_login")
        .com(perfil.plataformaId, perfil.nome, perfil.email, senhaHash, segundosDesdeEpoca())
        .executar();
    // The id is read back by plataforma_id because the update path inserts no row, so an insert's
    // new id would not identify the account.
    auto id = c.preparar("SELECT id FROM contas WHERE plataforma_id = ?");
    id.com(perfil.plataformaId).proximaLinha();
    return id.inteiro(0);
  });
}

std::vector<Conta> RepositorioContas::comEmail(const std::string& email) {
  return banco_.ler([&](banco::Conexao& c) {
    auto consulta = c.preparar(std::string(kColunas) +
                               "WHERE email = ? COLLATE NOCASE ORDER BY ultimo_login DESC");
    consulta.com(email);
    std::vector<Conta> contas;
    while (consulta.proximaLinha()) contas.push_back(lerConta(consulta));
    return contas;
  });
}

std::optional<Conta> RepositorioContas::porId(std::int64_t id) {
  return banco_.ler([&](banco::Conexao& c) -> std::optional<Conta> {
    auto consulta = c.preparar(std::string(kColunas) + "WHERE id = ?");
    consulta.com(id);
    if (!consulta.proximaLinha()) return std::nullopt;
    return lerConta(consulta);
  });
}

void RepositorioContas::esquecerSenha(std::int64_t id) {
  // A NULL hash makes entrarOffline skip this account.
  banco_.transacao(
      [&](banco::Conexao& c) { c.preparar("UPDATE contas SET senha_hash = NULL WHERE id = ?").com(id).executar(); });
}

}  // namespace estudix::backend
