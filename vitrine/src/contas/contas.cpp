/*
 * Stores and reads accounts in the contas table. cadastrarConta trims, validates, hashes and
 * inserts. buscarContaPorEmail returns the row with its stored hash for sign-in. lerConta maps
 * three consecutive columns (id, nome, email) so that other queries can reuse it at any column
 * offset. gravarSenhaHash runs inside the caller's transaction, while the others open their own
 * read or transaction.
 */
#include "contas/contas.hpp"

#include "comum/campos_json.hpp"
#include "comum/senha.hpp"
#include "servidor/relogio.hpp"

namespace estudix::vitrine {

// The exception's message is the first entry of ErrosDeCampo in its iteration order, or a generic
// text when there are no entries.
CadastroInvalido::CadastroInvalido(ErrosDeCampo erros)
    : std::runtime_error(erros.empty() ? "cadastro inválido" : erros.begin()->second), erros_(std::move(erros)) {}

Conta lerConta(const banco::Comando& linha, int primeiraColuna) {
  return Conta{linha.inteiro(primeiraColuna), linha.texto(primeiraColuna + 1), linha.texto(primeiraColuna + 2)};
}

Conta cadastrarConta(banco::Banco& banco, DadosCadastro dados, std::int64_t agora) {
  dados.nome = http::aparar(dados.nome);
  dados.email = http::aparar(dados.email);
  if (auto erros = validarCadastro(dados); !erros.empty()) throw CadastroInvalido(std::move(erros));

  // Hashing is slow on purpose; it runs before the database lock is taken.
  std::string hash = seguranca::hashSenha(dados.senha);
  try {
    return banco.transacao([&](banco::Conexao& conexao) {
      auto insercao =
          conexao.preparar("INSERT INTO contas (nome, email, senha_hash, criado_em) VALUES (?, ?, ?, ?) RETURNING id");
      // RETURNING id hands back the new row's id, read from column 0 after the single step.
      insercao.com(dados.nome, dados.email, hash, isoUtc(agora)).proximaLinha();
      return Conta{insercao.inteiro(0), dados.nome, dados.email};
    });
  } catch (const banco::ErroBanco& erro) {
    // Any constraint violation on this insert is reported as the e-mail being taken; every other
    // database error passes through unchanged.
    if (!erro.violouRestricao()) throw;
    throw CadastroInvalido(ErrosDeCampo{{"email", kMensagemEmailCadastrado}});
  }
}

std::optional<ContaComSenha> buscarContaPorEmail(banco::Banco& banco, std::string_view email) {
  return banco.ler([&](banco::Conexao& conexao) -> std::optional<ContaComSenha> {
    auto consulta = conexao.preparar("SELECT id, nome, email, senha_hash FROM contas WHERE email = ?");
    // The e-mail is trimmed the same way cadastrarConta trimmed it before storing, so " a@b "
    // finds "a@b".
    consulta.com(http::aparar(email));
    if (!consulta.proximaLinha()) return std::nullopt;
    return ContaComSenha{lerConta(consulta), consulta.texto(3)};
  });
}

void gravarSenhaHash(banco::Conexao& conexao, std::int64_t contaId, std::string_view senhaHash) {
  conexao.preparar("UPDATE contas SET senha_hash = ? WHERE id = ?").com(senhaHash, contaId).executar();
}

void definirVendasAtivas(banco::Banco& banco, std::int64_t contaId, bool ativas) {
  banco.transacao([&](banco::Conexao& conexao) {
    conexao.preparar("UPDATE contas SET vendas_ativas = ? WHERE id = ?").com(ativas ? 1 : 0, contaId).executar();
  });
}

}  // namespace estudix::vitrine
