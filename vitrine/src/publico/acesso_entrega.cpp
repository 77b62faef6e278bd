/*
 * Checks a typed access code in constant time, then issues and checks gallery access tokens. Only
 * each token's hash and expiry are stored, and the raw token returned by concederAcesso is what
 * the client later presents to acessoValido.
 */
#include "publico/acesso_entrega.hpp"

#include <sodium.h>

#include <cctype>

#include "comum/token.hpp"

namespace estudix::vitrine {

bool codigoConfere(std::string_view codigoCerto, std::string_view digitado) {
  std::string limpo;
  for (unsigned char c : digitado) {
    // For example, " ab 12c" becomes "AB12C". The stored code is compared byte for byte, so it
    // only matches if it is itself upper-case and blank-free.
    if (!std::isspace(c)) limpo += static_cast<char>(std::toupper(c));
  }
  return !codigoCerto.empty() && limpo.size() == codigoCerto.size() &&
         sodium_memcmp(limpo.data(), codigoCerto.data(), limpo.size()) == 0;
}

std::string concederAcesso(banco::Banco& banco, std::int64_t galeriaId, std::int64_t agora) {
  std::string token = seguranca::gerarToken();
  banco.transacao([&](banco::Conexao& conexao) {
    // Each grant also deletes the expired rows of every gallery, so old tokens are cleared
    // whenever access is given.
    conexao.preparar("DELETE FROM acessos_galeria WHERE expira_em <= ?").com(agora).executar();
    conexao.preparar("INSERT INTO acessos_galeria (token_hash, galeria_id, expira_em) VALUES (?, ?, ?)")
        .com(seguranca::hashToken(token), galeriaId, agora + kValidadeAcessoSegundos)
        .executar();
  });
  return token;
}

bool acessoValido(banco::Banco& banco, std::int64_t galeriaId, std::string_view token, std::int64_t agora) {
  // An absent cookie is refused without a database read.
  if (token.empty()) return false;
  return banco.ler([&](banco::Conexao& conexao) {
    auto consulta =
        conexao.preparar("SELECT 1 FROM acessos_galeria WHERE token_hash = ? AND galeria_id = ? AND expira_em > ?");
    consulta.com(seguranca::hashToken(token), galeriaId, agora);
    return consulta.proximaLinha();
  });
}

}  // namespace estudix::vitrine
