#include <algorithm>
#include <cctype>

#include "comum/campos_json.hpp"
#include "comum/http_json.hpp"
#include "estudio/estudio_repositorio.hpp"
#include "servidor/modulos.hpp"

namespace estudix::backend {

namespace {

using http::Json;

bool apenasDigitos(const std::string& texto) {
  return std::all_of(texto.begin(), texto.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool pareceEmail(const std::string& texto) {
  auto arroba = texto.find('@');
  return arroba != std::string::npos && arroba > 0 && arroba + 1 < texto.size() &&
         texto.find('@', arroba + 1) == std::string::npos && texto.find(' ') == std::string::npos;
}

std::optional<std::string> digitos(const Json& corpo, const char* campo, std::size_t minimo, std::size_t maximo,
                                   const char* problema) {
  auto valor = http::textoOpcional(corpo, campo, maximo);
  if (valor && (!apenasDigitos(*valor) || valor->size() < minimo)) http::campoInvalido(campo, problema);
  return valor;
}

Estudio estudioDoCorpo(const Json& corpo) {
  Estudio e;
  e.nome_fantasia = http::textoObrigatorio(corpo, "nome_fantasia", 200);
  e.razao_social = http::textoOpcional(corpo, "razao_social", 200);
  e.cnpj = digitos(corpo, "cnpj", 14, 14, "deve ter 14 dígitos, sem pontuação.");
  e.telefone = digitos(corpo, "telefone", 1, 15, "deve ter só dígitos, no máximo 15.");
  e.email = http::textoOpcional(corpo, "email", 254);
  if (e.email && !pareceEmail(*e.email)) http::campoInvalido("email", "não é um e-mail válido.");
  e.site = http::textoOpcional(corpo, "site", 300);
  e.instagram = http::textoOpcional(corpo, "instagram", 60);
  e.cidade = http::textoOpcional(corpo, "cidade", 120);
  e.uf = http::textoOpcional(corpo, "uf", 2);
  if (e.uf && (e.uf->size() != 2 || !std::all_of(e.uf->begin(), e.uf->end(), [](unsigned char c) {
                 return c >= 'A' && c <= 'Z';
               })))
    http::campoInvalido("uf", "deve ser a sigla de um estado, como SP.");
  return e;
}

Json estudioJson(const std::optional<Estudio>& e) {
  auto texto = [](const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); };
  // Before the first save the page gets a record of nulls, which it treats as "no profile yet".
  if (!e) {
    return {{"nome_fantasia", nullptr}, {"razao_social", nullptr}, {"cnpj", nullptr},
            {"telefone", nullptr},      {"email", nullptr},        {"site", nullptr},
            {"instagram", nullptr},     {"cidade", nullptr},       {"uf", nullptr}};
  }
  return {{"nome_fantasia", e->nome_fantasia}, {"razao_social", texto(e->razao_social)},
          {"cnpj", texto(e->cnpj)},            {"telefone", texto(e->telefone)},
          {"email", texto(e->email)},          {"site", texto(e->site)},
          {"instagram", texto(e->instagram)},  {"cidade", texto(e->cidade)},
          {"uf", texto(e->uf)}};
}

}  // namespace

void registrarRotasEstudio(Rotas& rotas) {
  rotas.protegida(Metodo::Get, "/estudio/", [](const Contexto& ctx, const httplib::Request&, httplib::Response& res) {
    http::responderJson(res, estudioJson(RepositorioEstudio(ctx.estudio).obter()));
  });
  rotas.protegida(Metodo::Put, "/estudio/", [](const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
    auto estudio = estudioDoCorpo(http::lerObjetoJson(req));
    http::responderJson(res, estudioJson(RepositorioEstudio(ctx.estudio).salvar(estudio)));
  });
}

}  // namespace estudix::backend
