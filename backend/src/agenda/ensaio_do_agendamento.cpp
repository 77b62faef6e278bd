#include "comum/http_json.hpp"
#include "agenda/realizacao.hpp"

namespace estudix::agenda {

std::int64_t criarEnsaioDoAgendamento(banco::Conexao&, const Agendamento&) {
  throw http::ErroHttp(409, "Os ensaios ainda não estão disponíveis.", "ensaios_indisponiveis");
}

}  // namespace estudix::agenda
