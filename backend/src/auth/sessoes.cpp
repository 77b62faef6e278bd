#include "auth/sessoes.hpp"

#include "comum/relogio.hpp"
#include "comum/token.hpp"

namespace estudix::backend {

namespace {

// The page keeps the token across restarts and has no way to renew it; a month keeps a signed-in studio
// working while bounding what a leaked token is worth.
constexpr std::int64_t kValidadeSegundos = 30LL * 24 * 60 * 60;

}  // namespace

const char* nomeDoModo(ModoLogin modo) { return modo == ModoLogin::Online ? "online" : "offline"; }

std::string Sessoes::abrir(std::int64_t contaId, ModoLogin modo) {
  auto token = seguranca::gerarToken();
  auto agora = segundosDesdeEpoca();
  banco_.transacao([&](banco::Conexao& c) {
    c.preparar("DELETE FROM sessoes WHERE expira_em <= ?").com(agora).executar();
    c.preparar("INSERT INTO sessoes (token_hash, conta_id, modo, criada_em, expira_em) VALUES (?, ?, ?, ?, ?)")
        .com(seguranca::hashToken(token), contaId, nomeDoModo(modo), agora, agora + kValidadeSegundos)
        .executar();
  });
  return token;
}

std::optional<SessaoAtiva> Sessoes::resolver(const std::string& token) {
  auto hash = seguranca::hashToken(token);
  return banco_.ler([&](banco::Conexao& c) -> std::optional<SessaoAtiva> {
    if (!consulta_) consulta_.emplace(c.preparar("SELECT conta_id, modo FROM sessoes WHERE token_hash = ? AND expira_em > ?"));
    banco::Comando& consulta = consulta_->reiniciar().com(hash, segundosDesdeEpoca());
    std::optional<SessaoAtiva> sessao;
    try {
      if (consulta.proximaLinha())
        sessao = SessaoAtiva{consulta.inteiro(0), consulta.texto(1) == "online" ? ModoLogin::Online : ModoLogin::Offline};
    } catch (...) {
      consulta.reiniciar();
      throw;
    }
    consulta.reiniciar();
    return sessao;
  });
}

}  // namespace estudix::backend
