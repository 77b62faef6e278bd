/*
 * Serves GET and PUT on /estudio/, the studio profile. PUT builds an Estudio from the JSON body
 * with estudioDoCorpo, which checks field by field and throws at the first bad one. It then saves
 * the whole record and answers with the stored copy. GET answers through estudioJson, which writes
 * each empty optional as JSON null and, before the first save, sends every key as null.
 */
#include "clientes/documento.hpp"
#include "clientes/uf.hpp"
#include "comum/campos_json.hpp"
#include "comum/email.hpp"
#include "comum/http_json.hpp"
#include "estudio/estudio_repositorio.hpp"
#include "pix/chave_pix.hpp"
#include "servidor/modulos.hpp"

namespace estudix::backend {

namespace {

using http::Json;

// Compares the text with what clientes::apenasDigitos keeps of it; any difference means the phone
// is refused.
bool soDigitos(const std::string& texto) { return clientes::apenasDigitos(texto) == texto; }


// The Pix key comes whole or not at all; a text a Pix code cannot carry as typed is refused, not cut.
void lerPix(const Json& corpo, Estudio& e) {
  e.pix_chave = http::textoOpcional(corpo, "pix_chave", 100);
  // Without pix_chave there is no Pix at all: the other three Pix fields stay empty, and any of
  // them sent alone is ignored.
  if (!e.pix_chave) return;
  const auto tipo = http::textoOpcional(corpo, "pix_tipo", 20);
  if (!tipo || !pix::tipoDeChaveValido(*tipo))
    http::campoInvalido("pix_tipo", "deve ser cpf, cnpj, email, celular ou aleatoria.");
  e.pix_tipo = tipo;
  // The key is normalised for its kind; the invalid_argument message is passed on in a 422
  // prefixed with "Chave Pix: ".
  try {
    e.pix_chave = pix::normalizarChave(*tipo, *e.pix_chave);
  } catch (const std::invalid_argument& erro) {
    throw http::ErroHttp(422, std::string("Chave Pix: ") + erro.what(), "campo_invalido");
  }
  // Each text is read with a 200-character limit and then stripped of accents. Only then is it
  // measured against the Pix limit, so the check applies to the accent-free form, and a text that
  // is too long is refused, not cut.
  auto textoPix = [&](const char* nome, std::size_t maximo, const char* rotulo) {
    const auto texto = http::textoOpcional(corpo, nome, 200);
    if (!texto) http::campoInvalido(nome, (std::string("é obrigatório com a chave Pix (") + rotulo + ").").c_str());
    const auto simples = pix::textoSemAcentos(*texto, 200);
    if (simples.size() > maximo)
      http::campoInvalido(nome, ("deve ter até " + std::to_string(maximo) + " caracteres.").c_str());
    return simples;
  };
  e.pix_nome = textoPix("pix_nome", pix::kMaximoNome, "nome de quem recebe");
  e.pix_cidade = textoPix("pix_cidade", pix::kMaximoCidade, "cidade");
}

Estudio estudioDoCorpo(const Json& corpo) {
  Estudio e;
  e.nome_fantasia = http::textoObrigatorio(corpo, "nome_fantasia", 200);
  e.razao_social = http::textoOpcional(corpo, "razao_social", 200);
  e.cnpj = http::textoOpcional(corpo, "cnpj", 14);
  // Accepted only when documentoSemMascara leaves the text unchanged and cnpjValido accepts it, so
  // a masked CNPJ is refused rather than stripped.
  if (e.cnpj && !(clientes::documentoSemMascara(*e.cnpj) == *e.cnpj && clientes::cnpjValido(*e.cnpj)))
    http::campoInvalido("cnpj", "deve ser um CNPJ válido de 14 caracteres, em maiúsculas e sem pontuação.");
  e.telefone = http::textoOpcional(corpo, "telefone", 15);
  if (e.telefone && !soDigitos(*e.telefone)) http::campoInvalido("telefone", "deve ter só dígitos.");
  e.email = http::textoOpcional(corpo, "email", 254);
  if (e.email && !formaDeEmail(*e.email)) http::campoInvalido("email", "não é um e-mail válido.");
  e.site = http::textoOpcional(corpo, "site", 300);
  e.instagram = http::textoOpcional(corpo, "instagram", 60);
  e.cidade = http::textoOpcional(corpo, "cidade", 120);
  e.uf = http::textoOpcional(corpo, "uf", 2);
  // The 2-character read limit comes first, then the state check.
  if (e.uf && !clientes::ufValida(*e.uf)) http::campoInvalido("uf", "deve ser a sigla de um estado, como SP.");
  lerPix(corpo, e);
  return e;
}

Json estudioJson(const std::optional<Estudio>& e) {
  // Turns an empty optional into JSON null and a present one into a string.
  auto texto = [](const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); };
  // Before the first save the page gets a record of nulls, which it treats as "no profile yet".
  if (!e) {
    return {{"nome_fantasia", nullptr}, {"razao_social", nullptr}, {"cnpj", nullptr},
            {"telefone", nullptr},      {"email", nullptr},        {"site", nullptr},
            {"instagram", nullptr},     {"cidade", nullptr},       {"uf", nullptr},
            {"pix_tipo", nullptr},      {"pix_chave", nullptr},    {"pix_nome", nullptr},
            {"pix_cidade", nullptr}};
  }
  // The keys repeat the request body's names, so the page can send back what it received.
  return {{"nome_fantasia", e->nome_fantasia}, {"razao_social", texto(e->razao_social)},
          {"cnpj", texto(e->cnpj)},            {"telefone", texto(e->telefone)},
          {"email", texto(e->email)},          {"site", texto(e->site)},
          {"instagram", texto(e->instagram)},  {"cidade", texto(e->cidade)},
          {"uf", texto(e->uf)},                {"pix_tipo", texto(e->pix_tipo)},
          {"pix_chave", texto(e->pix_chave)},  {"pix_nome", texto(e->pix_nome)},
          {"pix_cidade", texto(e->pix_cidade)}};
}

}  // namespace

void registrarRotasEstudio(Rotas& rotas) {
  rotas.protegida(Metodo::Get, "/estudio/", [](const Contexto& ctx, const httplib::Request&, httplib::Response& res) {
    http::responderJson(res, estudioJson(RepositorioEstudio(ctx.estudio).obter()));
  });
  rotas.protegida(Metodo::Put, "/estudio/", [](const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
    // The body is fully validated before salvar opens its transaction, so a field error ends the
    // request without any database write.
    auto estudio = estudioDoCorpo(http::lerObjetoJson(req));
    http::responderJson(res, estudioJson(RepositorioEstudio(ctx.estudio).salvar(estudio)));
  });
}

}  // namespace estudix::backend
