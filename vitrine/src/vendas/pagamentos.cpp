/*
 * Signs notices and runs a simulated provider whose charges are rows of cobrancas_simuladas.
 * `decidir` and `estornar` move a row with a compare-and-set update, and only a call that actually
 * moved it sends a notice. `notificar` posts the charge id, signed with this instance's random
 * secret, to the address set by definirEnderecoPlataforma. `assinaturaValida` checks incoming
 * notices with that same secret.
 */
#include "vendas/pagamentos.hpp"

#include <httplib.h>
#include <sodium.h>

#include "comum/token.hpp"

namespace estudix::vitrine {

// Streams key and body through libsodium's incremental HMAC-SHA256. The 32-byte tag becomes 64 hex
// characters plus the terminator that sodium_bin2hex writes, hence twice the tag size plus one.
std::string assinar(std::string_view segredo, std::string_view corpo) {
  seguranca::iniciarSodium();
  unsigned char mac[crypto_auth_hmacsha256_BYTES];
  crypto_auth_hmacsha256_state estado;
  crypto_auth_hmacsha256_init(&estado, reinterpret_cast<const unsigned char*>(segredo.data()), segredo.size());
  crypto_auth_hmacsha256_update(&estado, reinterpret_cast<const unsigned char*>(corpo.data()), corpo.size());
  crypto_auth_hmacsha256_final(&estado, mac);
  char hex[sizeof mac * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, mac, sizeof mac);
  return hex;
}

ProvedorSimulado::ProvedorSimulado(banco::Banco& banco, Registro& registro)
    : banco_(banco), registro_(registro), segredo_(seguranca::gerarToken()) {}

std::string ProvedorSimulado::criarCobranca(std::int64_t valor) {
  auto id = "sim_" + seguranca::gerarToken().substr(0, 32);
  banco_.transacao([&](banco::Conexao& conexao) {
    conexao.preparar("INSERT INTO cobrancas_simuladas (id, valor, estado) VALUES (?, ?, 'pendente')")
        .com(id, valor)
        .executar();
  });
  return id;
}

std::string ProvedorSimulado::enderecoPagamento(const std::string& cobranca, const std::string& retorno) {
  // `retorno` is one of our own paths (letters, digits and "/"), safe in a query as it is.
  return "/pagamento-simulado/" + cobranca + "?retorno=" + retorno;
}

std::optional<std::string> ProvedorSimulado::estado(const std::string& cobranca) {
  return banco_.ler([&](banco::Conexao& conexao) -> std::optional<std::string> {
    auto consulta = conexao.preparar("SELECT estado FROM cobrancas_simuladas WHERE id = ?");
    consulta.com(cobranca);
    if (!consulta.proximaLinha()) return std::nullopt;
    return consulta.texto(0);
  });
}

// Compare-and-set: the row changes only while it is still in `de`, so when two decisions race on
// one charge, only the caller that sees a changed row goes on to notify.
bool ProvedorSimulado::mudarEstado(const std::string& cobranca, std::string_view de, std::string_view para) {
  return banco_.transacao([&](banco::Conexao& conexao) {
    conexao.preparar("UPDATE cobrancas_simuladas SET estado = ? WHERE id = ? AND estado = ?")
        .com(para, cobranca, de)
        .executar();
    return conexao.linhasAlteradas() > 0;
  });
}

void ProvedorSimulado::estornar(const std::string& cobranca) {
  // Only a move from `aprovada` notifies. Refunding twice, or refunding a charge that was never
  // approved, changes nothing and sends nothing.
  if (mudarEstado(cobranca, "aprovada", "estornada")) notificar(cobranca);
}

bool ProvedorSimulado::assinaturaValida(std::string_view corpo, std::string_view assinatura) {
  const auto esperada = assinar(segredo_, corpo);
  return assinatura.size() == esperada.size() &&
         sodium_memcmp(esperada.data(), assinatura.data(), esperada.size()) == 0;
}

bool ProvedorSimulado::decidir(const std::string& cobranca, std::string_view decisao, int vezes) {
  if (decisao == "pendente") return estado(cobranca) == "pendente";
  if (decisao != "aprovada" && decisao != "recusada") return false;
  // An already decided charge fails here and sends no notice. With vezes = 3 an approval posts the
  // same notice three times; vezes ≤ 0 posts none.
  if (!mudarEstado(cobranca, "pendente", decisao)) return false;
  for (int i = 0; i < vezes; ++i) notificar(cobranca);
  return true;
}

int ProvedorSimulado::notificar(const std::string& cobranca) {
  // Until the platform address is set, notices are dropped and 0 is returned, the same as for an
  // unreachable platform.
  if (urlPlataforma_.empty()) return 0;
  const std::string corpo = "{\"cobranca\":\"" + cobranca + "\"}";
  httplib::Client cliente(urlPlataforma_);
  cliente.set_connection_timeout(5);
  cliente.set_read_timeout(10);
  auto resposta = cliente.Post("/api/v1/pagamentos/notificacoes", {{"X-Assinatura", assinar(segredo_, corpo)}},
                               corpo, "application/json");
  if (!resposta) {
    registro_.erro("aviso de pagamento não entregue: " + cobranca);
    return 0;
  }
  return resposta->status;
}

}  // namespace estudix::vitrine
