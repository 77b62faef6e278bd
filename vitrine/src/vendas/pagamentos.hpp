#pragma once
// The payment provider as the platform sees it: it opens a charge per order, answers what a charge's state
// is, refunds, and signs the notices it sends. Notices only say "look at this charge": the state applied is
// always the one the provider answers, so a forged or stale body cannot mark an order paid.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "banco/banco.hpp"
#include "comum/registro.hpp"

namespace estudix::vitrine {

class ProvedorPagamento {
 public:
  virtual ~ProvedorPagamento() = default;
  // A new charge of `valor` cents; returns its id.
  virtual std::string criarCobranca(std::int64_t valor) = 0;
  // Where the buyer pays; `retorno` is the platform path the buyer comes back to.
  virtual std::string enderecoPagamento(const std::string& cobranca, const std::string& retorno) = 0;
  // `pendente`, `aprovada`, `recusada` or `estornada`; nullopt for an unknown charge.
  virtual std::optional<std::string> estado(const std::string& cobranca) = 0;
  virtual void estornar(const std::string& cobranca) = 0;
  virtual bool assinaturaValida(std::string_view corpo, std::string_view assinatura) = 0;
};

// HMAC-SHA256 of `corpo` with `segredo`, as lowercase hex.
std::string assinar(std::string_view segredo, std::string_view corpo);

// A provider that lives inside the platform, for tests, demos and benchmarks. Its charges are rows of the
// platform's database; its checkout page decides them; its notices travel over real HTTP to the platform.
class ProvedorSimulado : public ProvedorPagamento {
 public:
  ProvedorSimulado(banco::Banco& banco, Registro& registro);

  // The platform's own address, known once it listens; notices go there.
  void definirEnderecoPlataforma(std::string url) { urlPlataforma_ = std::move(url); }

  std::string criarCobranca(std::int64_t valor) override;
  std::string enderecoPagamento(const std::string& cobranca, const std::string& retorno) override;
  std::optional<std::string> estado(const std::string& cobranca) override;
  void estornar(const std::string& cobranca) override;
  bool assinaturaValida(std::string_view corpo, std::string_view assinatura) override;

  // The checkout's decision: `aprovada`, `recusada` or `pendente` (no change, no notice). The notice is sent
  // `vezes` times, as a real provider may. False for an unknown or already decided charge.
  bool decidir(const std::string& cobranca, std::string_view decisao, int vezes = 1);
  // Sends the signed notice of a charge; the platform's answer status (0 when unreachable).
  int notificar(const std::string& cobranca);

 private:
  bool mudarEstado(const std::string& cobranca, std::string_view de, std::string_view para);

  banco::Banco& banco_;
  Registro& registro_;
  std::string segredo_;
  std::string urlPlataforma_;
};

}  // namespace estudix::vitrine
