#pragma once
// A quote: a priced proposal for a job, to a registered client or to a lead, with one or more options
// made of package, extra and discount lines. Money in cents.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace estudix::orcamentos {

struct Item {
  std::int64_t id = 0;
  std::string tipo;  // "pacote", "adicional", "desconto"
  std::string descricao;
  double quantidade = 1;
  std::int64_t valorUnitarioCentavos = 0;
  std::int64_t subtotalCentavos = 0;
};

struct Opcao {
  std::int64_t id = 0;
  std::string nome;
  std::optional<std::int64_t> pacoteId;
  std::optional<std::int64_t> fotosIncluidas;
  std::optional<std::int64_t> precoFotoExtraCentavos;
  std::vector<Item> itens;
  std::int64_t totalCentavos = 0;
};

struct Orcamento {
  std::int64_t id = 0;
  std::int64_t numero = 0;
  std::string status = "rascunho";
  std::optional<std::int64_t> clienteId;
  std::optional<std::string> clienteNome;  // read from the client register; never stored here
  std::optional<std::string> leadNome;
  std::optional<std::string> leadTelefone;
  std::optional<std::string> leadEmail;
  std::string categoria = "studio";
  std::string titulo;
  std::optional<std::string> dataPrevista;
  std::optional<std::string> local;
  std::optional<double> sinalPercentual;
  std::optional<std::int64_t> parcelasRestante;
  std::optional<std::string> validoAte;
  std::optional<std::string> observacoes;
  std::vector<Opcao> opcoes;
  std::int64_t totalCentavos = 0;
  std::optional<std::int64_t> opcaoEscolhidaId;
  std::optional<std::int64_t> ensaioId;
  std::optional<std::int64_t> agendamentoId;
  std::optional<std::string> motivoRecusa;
  std::string criadoEm;
  std::optional<std::string> enviadoEm;
  std::optional<std::string> aceitoEm;
  std::optional<std::string> recusadoEm;
};

}  // namespace estudix::orcamentos
