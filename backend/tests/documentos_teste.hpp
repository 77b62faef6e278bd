/*
 * Extends the signed-in studio fixture for quote tests. SetUp sets ESTUDIX_AGORA and TZ before the
 * base setup runs. The helpers turn into JSON bodies the calls that tests repeat: registering a
 * client, building a two-option quote, creating it and accepting one option. orcamentoAceito
 * chains orcamentoDeLead, criarOrcamento and the accept call, taking the option id from the
 * created quote, so accepting depends on the order of the options in the response.
 */
#pragma once
// Fixture of the quote and contract tests: a signed-in studio whose clock is pinned to 2026-03-10 09:00
// (São Paulo), with helpers to register a client and to build quote bodies.
#include <cstdlib>
#include <string>

#include "estudio_com_sessao.hpp"

namespace teste {

class EstudioComDocumentos : public EstudioComSessao {
 protected:
  void SetUp() override {
    // The third argument 1 overwrites any value already in the environment.
    setenv("ESTUDIX_AGORA", "2026-03-10T09:00:00", 1);
    setenv("TZ", "America/Sao_Paulo", 1);
    EstudioComSessao::SetUp();
  }
  // Only ESTUDIX_AGORA is removed; TZ stays set for the rest of the process.
  void TearDown() override { unsetenv("ESTUDIX_AGORA"); }

  std::int64_t criarCliente(const std::string& nome) {
    auto r = pedir("POST", "/clientes/",
                   Json{{"tipo", "pf"},
                        {"nome", nome},
                        {"email", "cliente@luz.test"},
                        {"telefone", "11988887777"},
                        {"observacoes", nullptr},
                        {"pf", {{"cpf", "52998224725"}, {"rg", nullptr}, {"data_nascimento", nullptr}}},
                        {"pj", nullptr},
                        {"enderecos", Json::array()}});
    EXPECT_EQ(r.status, 201) << r.texto;
    // Returns 0 when creation fails, after the EXPECT has recorded the failure.
    return r.corpo.value("id", std::int64_t{0});
  }

  static Json item(const std::string& tipo, const std::string& descricao, double quantidade, double valor) {
    return Json{{"tipo", tipo}, {"descricao", descricao}, {"quantidade", quantidade}, {"valor_unitario", valor}};
  }

  // A lead's quote with two options: 800 + 2 × 150 − 2 × 50 = 1000,00, and 1200 + 200 − 2 × 50 = 1300,00.
  static Json orcamentoDeLead() {
    // A null cliente_id with lead fields describes a quote for someone who is not yet a registered
    // client.
    return Json{{"cliente_id", nullptr},
                {"lead_nome", "Bia Souza"},
                {"lead_telefone", "(11) 97777-6666"},
                {"lead_email", "bia@luz.test"},
                {"categoria", "externo"},
                {"titulo", "Ensaio de família"},
                {"data_prevista", "2026-04-18"},
                {"local", "Parque Ibirapuera"},
                {"sinal_percentual", 30},
                {"parcelas_restante", 3},
                {"valido_ate", nullptr},
                {"observacoes", "Entrega em 20 dias úteis"},
                {"opcoes", Json::array({Json{{"nome", "Essencial"},
                                            {"pacote_id", nullptr},
                                            {"fotos_incluidas", 20},
                                            {"preco_foto_extra", 25},
                                            {"itens", Json::array({item("pacote", "Essencial — 20 fotos", 1, 800),
                                                                   item("adicional", "Hora extra", 2, 150),
                                                                   item("desconto", "Indicação", 2, 50)})}},
                                        Json{{"nome", "Premium"},
                                            {"pacote_id", nullptr},
                                            {"fotos_incluidas", 40},
                                            {"preco_foto_extra", nullptr},
                                            {"itens", Json::array({item("pacote", "Premium — 40 fotos", 1, 1200),
                                                                   item("adicional", "Álbum", 1, 200),
                                                                   item("desconto", "Indicação", 2, -50)})}}})}};
  }

  Json criarOrcamento(const Json& corpo) {
    auto r = pedir("POST", "/orcamentos/", corpo);
    EXPECT_EQ(r.status, 201) << r.texto;
    return r.corpo;
  }

  // Creates a quote for the client and accepts its second option (1300,00).
  Json orcamentoAceito(std::int64_t clienteId) {
    Json corpo = orcamentoDeLead();
    // Replaces the lead with the registered client before creating the quote.
    corpo["cliente_id"] = clienteId;
    const Json orcamento = criarOrcamento(corpo);
    // Index 1 is the second option. criar_agendamento with a start time and a 60-minute duration
    // asks for an appointment, which agendamentosDoDia can then find.
    auto r = pedir("POST", caminho(orcamento) + "/aceitar",
                   Json{{"opcao_id", orcamento["opcoes"][1]["id"]}, {"criar_agendamento", true},
                        {"hora_inicio", "09:00"}, {"duracao_minutos", 60}});
    EXPECT_EQ(r.status, 200) << r.texto;
    return r.corpo;
  }

  // The appointments on the quotes' planned day.
  Json agendamentosDoDia() {
    // The window runs from midnight of the planned day to midnight of the next day.
    return pedir("GET", "/agendamentos/?de=2026-04-18T00:00:00&ate=2026-04-19T00:00:00").corpo;
  }

  static std::string caminho(const Json& registro, const std::string& recurso = "orcamentos") {
    // The default resource is "orcamentos"; other records pass their own path segment.
    return "/" + recurso + "/" + std::to_string(registro["id"].get<std::int64_t>());
  }
};

}  // namespace teste
