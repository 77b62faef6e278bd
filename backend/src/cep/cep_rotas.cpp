// /cep/{digits}: the address of a postal code, from the local record of codes already found or,
// the first time, from the public CEP service.
#include <memory>

#include "cep/ceps_consultados.hpp"
#include "cep/consulta_cep_web.hpp"
#include "comum/http_json.hpp"
#include "servidor/modulos.hpp"

namespace estudix::backend {

namespace {

http::Json cepJson(const cep::EnderecoDoCep& endereco) {
  auto opcional = [](const std::optional<std::string>& v) { return v ? http::Json(*v) : http::Json(nullptr); };
  return {{"cep", endereco.cep},
          {"logradouro", opcional(endereco.logradouro)},
          {"bairro", opcional(endereco.bairro)},
          {"cidade", endereco.cidade},
          {"uf", endereco.uf}};
}

cep::EnderecoDoCep consultarFora(const cep::ConsultaCepWeb& servico, const std::string& digitos) {
  const auto resultado = servico.consultar(digitos);
  if (const auto* endereco = std::get_if<cep::EnderecoDoCep>(&resultado)) return *endereco;
  if (std::get<cep::FalhaConsultaCep>(resultado) == cep::FalhaConsultaCep::inexistente)
    throw http::ErroHttp(404, "CEP não encontrado", "cep_nao_encontrado");
  throw http::ErroHttp(503, "Não foi possível consultar o CEP agora", "cep_indisponivel");
}

}  // namespace

void registrarRotasCep(Rotas& rotas) {
  auto servico = std::make_shared<const cep::ConsultaCepWeb>(cep::ConsultaCepWeb::doAmbiente());
  rotas.protegida(Metodo::Get, "/cep/([^/]*)", [servico](const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
    const std::string digitos = req.matches[1].str();
    // Checked before anything leaves the machine: only eight digits ever reach the service's address.
    if (!cep::cepValido(digitos)) throw http::ErroHttp(422, "CEP inválido", "cep_invalido");

    auto endereco = ctx.estudio.ler([&](banco::Conexao& c) { return cep::cepConsultado(c, digitos); });
    if (!endereco) {
      // The lookup runs outside the database lock: a slow service must not stall other requests.
      endereco = consultarFora(*servico, digitos);
      ctx.estudio.transacao([&](banco::Conexao& c) { cep::guardarCepConsultado(c, *endereco); });
    }
    http::responderJson(res, cepJson(*endereco));
  });
}

}  // namespace estudix::backend
