/*
 * Registers the HTTP routes for online documents. One part is an API where a signed-in account
 * publishes, reads and withdraws documents and pages through the answers. The other is the public
 * pages under /d/<token>, where the client reads and answers. One RotasDocumentos, shared by every
 * route, holds the context, a DocumentosOnline and its own attempt limit. The publish path checks
 * the JSON body in lerNovoDocumento before storing it. The answer path checks the form's origin,
 * spends an attempt and checks the chosen option or signature, then lets
 * DocumentosOnline::responder decide and turns its result into a page.
 */
#include "documentos/rotas_documentos.hpp"

#include <memory>

#include "comum/campos_json.hpp"
#include "comum/cpf.hpp"
#include "comum/data_iso.hpp"
#include "contas/limite_tentativas.hpp"
#include "comum/relogio.hpp"
#include "contas/autenticacao.hpp"
#include "documentos/documentos_online.hpp"
#include "servidor/endereco_cliente.hpp"
#include "servidor/rota_de_metodo.hpp"
#include "servidor/servidor.hpp"
#include "vendas/vendas.hpp"
#include "web/formulario.hpp"
#include "web/html.hpp"

namespace estudix::vitrine {

namespace {

using http::ErroHttp;
using http::Json;
using httplib::Request;
using httplib::Response;

// A contract's text can be long; still a bounded read.
constexpr size_t kMaxBytesDocumento = 512 * 1024;
// The layout that every public page here is drawn in.
constexpr std::string_view kMoldura = "base-documento";
// Answers per link and per address in a quarter of an hour: a person retyping a CPF stays far below.
constexpr RegraDeLimite kRegraRespostas{10, 60, 15 * 60};

// A missing or non-string field reads as empty, which the page helpers treat as absent.
std::string texto(const Json& objeto, const char* campo) {
  auto it = objeto.find(campo);
  if (it == objeto.end() || !it->is_string()) return {};
  return it->get<std::string>();
}

// Only integer amounts count: a missing field or a fractional number such as 10.5 gives 0.
std::int64_t centavos(const Json& objeto, const char* campo) {
  auto it = objeto.find(campo);
  return it != objeto.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

// Days since 1970-01-01 of a valid ISO date (the civil-calendar count).
std::int64_t diasDesdeEpoca(int ano, unsigned mes, unsigned dia) {
  // January and February are counted at the end of the previous year, so the leap day falls last
  // and March is day 0 of the year (mes 3, dia 1 gives diaDoAno 0). Check with 1970-01-01: ano
  // becomes 1969, era 4, anoDaEra 369, diaDoAno 306 and diaDaEra 135080, and 4 × 146097 + 135080 −
  // 719468 = 0.
  ano -= mes <= 2;
  // Negative years are rounded down to the earlier era, so anoDaEra stays in 0..399.
  const std::int64_t era = (ano >= 0 ? ano : ano - 399) / 400;
  const unsigned anoDaEra = static_cast<unsigned>(ano - era * 400);
  const unsigned diaDoAno = (153 * (mes + (mes > 2 ? -3 : 9)) + 2) / 5 + dia - 1;
  const unsigned diaDaEra = anoDaEra * 365 + anoDaEra / 4 - anoDaEra / 100 + diaDoAno;
  return era * 146097 + static_cast<std::int64_t>(diaDaEra) - 719468;
}

// The last second of a day in São Paulo (UTC−3).
std::int64_t fimDoDiaEmSaoPaulo(const std::string& data) {
  // Reads a 'YYYY-MM-DD' text by fixed positions. (dias + 1) × 86400 is the next midnight in UTC,
  // which is 21:00 in São Paulo, so adding three hours and taking off one second gives 23:59:59
  // local time. For 1970-01-01 the result is 86400 + 10800 − 1 = 97199.
  const int ano = std::stoi(data.substr(0, 4));
  const auto dias = diasDesdeEpoca(ano, std::stoul(data.substr(5, 2)), std::stoul(data.substr(8, 2)));
  return (dias + 1) * 86400 + 3 * 3600 - 1;
}

std::string dataBrasileira(const std::string& iso) {
  // Anything that is not a valid ISO date, including an empty text, comes back unchanged, so
  // condicoesHtml's empty check still skips an empty date.
  if (!dataIsoValida(iso)) return iso;
  return iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4);
}

std::string cpfFormatado(const std::string& d) {
  // Only an 11-digit value gets the 000.000.000-00 mask; any other length is shown as stored.
  if (d.size() != 11) return d;
  return d.substr(0, 3) + "." + d.substr(3, 3) + "." + d.substr(6, 3) + "-" + d.substr(9, 2);
}

// Checks run in order, and each failure goes to campoInvalido or throws ErroHttp, so the desktop
// is told about one problem at a time.
NovoDocumento lerNovoDocumento(const Json& corpo) {
  NovoDocumento novo;
  novo.tipo = http::textoObrigatorio(corpo, "tipo", 20);
  if (novo.tipo != "orcamento" && novo.tipo != "contrato") http::campoInvalido("tipo", "deve ser orcamento ou contrato.");
  auto documentoId = http::inteiroOpcional(corpo, "documento_id", 1);
  if (!documentoId) http::campoInvalido("documento_id", "é obrigatório.");
  novo.documentoId = *documentoId;
  auto conteudo = corpo.find("conteudo");
  if (conteudo == corpo.end() || !conteudo->is_object()) http::campoInvalido("conteudo", "deve ser um objeto.");
  novo.conteudo = *conteudo;
  // Every quote option needs an integer id, because opcoesHtml, opcaoEscolhida and recibo all read
  // it with get<int64_t>.
  if (novo.tipo == "orcamento") {
    auto opcoes = novo.conteudo.find("opcoes");
    if (opcoes == novo.conteudo.end() || !opcoes->is_array() || opcoes->empty())
      http::campoInvalido("conteudo", "precisa das opções da proposta.");
    for (const auto& opcao : *opcoes)
      if (!opcao.is_object() || !opcao.contains("id") || !opcao["id"].is_number_integer())
        http::campoInvalido("conteudo", "tem uma opção sem id.");
  } else if (texto(novo.conteudo, "texto").empty()) {
    http::campoInvalido("conteudo", "precisa do texto do contrato.");
  }
  novo.sha256 = http::textoObrigatorio(corpo, "sha256", 64);
  // The hash the desktop keeps must be the hash of what the client will see.
  if (novo.sha256 != hashDoConteudo(novo.conteudo))
    throw ErroHttp(422, "O hash enviado não confere com o documento.", "hash_divergente");
  // The CPF is checked as typed but stored as digits only, which is the form conferirAssinatura
  // compares against.
  if (auto cpf = http::textoOpcional(corpo, "cpf_cliente", 20)) {
    if (!cpfValido(*cpf)) http::campoInvalido("cpf_cliente", "não é um CPF válido.");
    novo.cpfCliente = soDigitos(*cpf);
  }
  // The date is stored as the last second of that day in São Paulo, so the document stays
  // answerable through the whole day.
  if (auto validade = http::dataOpcional(corpo, "valido_ate")) novo.validoAte = fimDoDiaEmSaoPaulo(*validade);
  return novo;
}

// The first option is pre-selected, and every option is a required radio whose value is the
// decimal id that opcaoEscolhida matches. A quantity shows only when it is numeric and not 1, as
// its JSON text, for example " × 2".
std::string opcoesHtml(const Json& conteudo) {
  std::string html;
  bool primeira = true;
  for (const auto& opcao : conteudo.value("opcoes", Json::array())) {
    std::string itens;
    for (const auto& item : opcao.value("itens", Json::array())) {
      std::string quantidade;
      if (item.contains("quantidade") && item["quantidade"].is_number() && item["quantidade"].get<double>() != 1)
        quantidade = " × " + escaparHtml(item["quantidade"].dump());
      itens += "<li><span>" + escaparHtml(texto(item, "descricao")) + quantidade + "</span><span>" +
               escaparHtml(reaisDeCentavosTexto(centavos(item, "subtotal"))) + "</span></li>";
    }
    html += "<label class=\"opcao-proposta\"><input type=\"radio\" name=\"opcao\" value=\"" +
            std::to_string(opcao["id"].get<std::int64_t>()) + "\" required" + (primeira ? " checked" : "") +
            "><span class=\"cabeca\"><strong>" + escaparHtml(texto(opcao, "nome")) + "</strong><strong>" +
            escaparHtml(reaisDeCentavosTexto(centavos(opcao, "total"))) + "</strong></span><ul>" + itens +
            "</ul></label>";
    primeira = false;
  }
  return html;
}

// Empty values, including invalid dates that dataBrasileira returns unchanged, produce no row.
std::string condicoesHtml(const Json& conteudo) {
  std::string html;
  auto linha = [&](const std::string& rotulo, const std::string& valor) {
    if (!valor.empty()) html += "<dt>" + escaparHtml(rotulo) + "</dt><dd>" + escaparHtml(valor) + "</dd>";
  };
  linha("Data prevista", dataBrasileira(texto(conteudo, "data_prevista")));
  linha("Local", texto(conteudo, "local"));
  linha("Pagamento", texto(conteudo, "condicoes"));
  linha("Observações", texto(conteudo, "observacoes"));
  linha("Válida até", dataBrasileira(texto(conteudo, "valido_ate")));
  return html;
}

// The total always shows, even when it is 0. The down payment shows only when above 0, and
// installments that are not integers are skipped.
std::string parcelasHtml(const Json& conteudo) {
  std::string html;
  auto linha = [&](const std::string& rotulo, std::int64_t valor) {
    html += "<dt>" + escaparHtml(rotulo) + "</dt><dd>" + escaparHtml(reaisDeCentavosTexto(valor)) + "</dd>";
  };
  linha("Valor total", centavos(conteudo, "valor_total"));
  if (centavos(conteudo, "sinal") > 0) linha("Sinal na assinatura", centavos(conteudo, "sinal"));
  int n = 0;
  const auto parcelas = conteudo.value("parcelas", Json::array());
  for (const auto& parcela : parcelas) {
    if (!parcela.is_number_integer()) continue;
    linha("Parcela " + std::to_string(++n) + " de " + std::to_string(parcelas.size()), parcela.get<std::int64_t>());
  }
  return html;
}

class RotasDocumentos {
 public:
  // limite_ keeps its attempts in its own table, apart from the sign-in limits.
  explicit RotasDocumentos(ContextoVitrine& contexto)
      : c_(contexto), documentos_(contexto.banco), limite_(contexto.banco, kRegraRespostas, "tentativas_documentos") {}

  void publicar(const Request& requisicao, Response& resposta) {
    auto conta = exigirConta(c_, requisicao);
    auto novo = lerNovoDocumento(corpoJson(requisicao, kMaxBytesDocumento));
    // Answers 201 with the record and the link. The time comes from the server clock, not from the
    // body.
    http::responderJson(resposta, documentos_.publicar(conta.id, novo, segundosDesdeEpoca(), c_.urlPublica), 201);
  }

  void obter(const Request& requisicao, Response& resposta) {
    auto conta = exigirConta(c_, requisicao);
    // The route allows at most 18 digits, so stoll cannot overflow int64.
    http::responderJson(resposta, documentos_.registro(conta.id, std::stoll(requisicao.matches[1].str())));
  }

  void retirar(const Request& requisicao, Response& resposta) {
    auto conta = exigirConta(c_, requisicao);
    const auto id = std::stoll(requisicao.matches[1].str());
    http::responderJson(resposta, documentos_.retirar(conta.id, id, segundosDesdeEpoca()));
    c_.registro.info("documento " + std::to_string(id) + " retirado");
  }

  void feed(const Request& requisicao, Response& resposta) {
    auto conta = exigirConta(c_, requisicao);
    auto desde = inteiroDaConsulta(requisicao, "desde", 0, 0, INT64_MAX);
    // The defaults are position 0 and 500 answers. inteiroDaConsulta refuses out-of-range values,
    // so the cast to int keeps the value.
    auto limite = inteiroDaConsulta(requisicao, "limite", 500, 1, 1000);
    http::responderJson(resposta, documentos_.feed(conta.id, desde, static_cast<int>(limite)));
  }

  void pagina(const Request& requisicao, Response& resposta) {
    // An answer wins over every other state, so an answered link keeps showing its receipt.
    // Withdrawn is checked before expired.
    auto documento = documentos_.doLink(requisicao.matches[1].str());
    if (!documento) return naoEncontrado(resposta);
    if (documento->resposta) return recibo(resposta, 200, *documento, false);
    if (documento->status == "retirado") return retirado(resposta, *documento);
    if (vencido(*documento)) return vencidoPagina(resposta, *documento);
    mostrar(requisicao, resposta, *documento, {});
  }

  void responder(const Request& requisicao, Response& resposta) {
    const auto token = requisicao.matches[1].str();
    auto documento = documentos_.doLink(token);
    if (!documento) return naoEncontrado(resposta);
    auto campos = camposDoFormulario(requisicao);
    // The origin is checked before an attempt is spent, so foreign posts do not use up the
    // client's limit.
    if (!envioDoProprioSite(requisicao, campos))
      return responderPagina(resposta, 403, "galeria-aviso", "Envio recusado",
                             {{"titulo", "Envio recusado"}, {"mensagem", "Abra o link de novo e tente mais uma vez."}},
                             kMoldura);
    const auto endereco = enderecoDoCliente(requisicao, c_.proxyConfiavel);
    const auto agora = segundosDesdeEpoca();
    // The attempt is reserved before the form is checked, so mistyped CPFs count too. The key is
    // the document id together with the client address.
    if (auto espera = limite_.reservarTentativa(std::to_string(documento->id), endereco, agora)) {
      resposta.set_header("Retry-After", std::to_string(*espera));
      return responderPagina(resposta, 429, "galeria-aviso", "Muitas tentativas",
                             {{"titulo", "Muitas tentativas"},
                              {"mensagem", "Aguarde alguns minutos e tente de novo."}},
                             kMoldura);
    }
    RespostaDocumento nova;
    nova.endereco = endereco;
    // The User-Agent is cut to its first 400 bytes before it is stored.
    nova.navegador = requisicao.get_header_value("User-Agent").substr(0, 400);
    if (documento->tipo == "orcamento") {
      auto opcao = opcaoEscolhida(*documento, campo(campos, "opcao"));
      if (!opcao) return mostrar(requisicao, resposta, *documento, "Escolha uma das opções.", 422);
      nova.opcaoId = opcao;
    } else {
      auto erro = conferirAssinatura(*documento, campos, nova);
      if (!erro.empty()) return mostrar(requisicao, resposta, *documento, erro, 422, campos);
    }
    // The posted sha256 is the hidden value that mostrar put in the page, and responder compares
    // it with the stored hash.
    switch (documentos_.responder(documento->id, campo(campos, "sha256"), nova, agora)) {
      case ResultadoResposta::Aceita:
        c_.registro.info("documento " + std::to_string(documento->id) + " respondido");
        // A 303 sends the browser to GET the same link, which now shows the receipt, so reloading
        // the page does not post the answer again.
        return resposta.set_redirect("/d/" + token, 303);
      case ResultadoResposta::JaRespondido:
        // The document is read again so the page shows the answer that won.
        return jaRespondido(resposta, *documentos_.doLink(token));
      case ResultadoResposta::Retirado:
        return retirado(resposta, *documento);
      case ResultadoResposta::Vencido:
        return vencidoPagina(resposta, *documento);
      case ResultadoResposta::DocumentoMudou:
        return responderPagina(resposta, 409, "galeria-aviso", "Documento alterado",
                               {{"titulo", "Este documento mudou"},
                                {"mensagem", "Abra o link de novo para ver a versão atual antes de responder."}},
                               kMoldura);
    }
  }

 private:
  static bool ehContrato(const DocumentoOnline& d) { return d.tipo == "contrato"; }

  // Expired means strictly after valido_ate, the same boundary responder uses.
  bool vencido(const DocumentoOnline& d) const { return d.validoAte && segundosDesdeEpoca() > *d.validoAte; }

  // Compares the id's decimal text, so "07" does not match 7. No match gives nullopt and a 422
  // form.
  static std::optional<std::int64_t> opcaoEscolhida(const DocumentoOnline& d, const std::string& valor) {
    for (const auto& opcao : d.conteudo.value("opcoes", Json::array()))
      if (std::to_string(opcao["id"].get<std::int64_t>()) == valor) return opcao["id"].get<std::int64_t>();
    return std::nullopt;
  }

  // The typed name and CPF, or the message that tells what to fix.
  static std::string conferirAssinatura(const DocumentoOnline& d, const httplib::Params& campos, RespostaDocumento& r) {
    // The name's length is counted in bytes after trimming. The CPF must be valid, and when the
    // document names a client, its digits must match. r is filled only when every check passes.
    auto nome = http::aparar(campo(campos, "nome"));
    if (nome.size() < 3 || nome.size() > 200) return "Digite seu nome completo.";
    if (!cpfValido(campo(campos, "cpf"))) return "Digite um CPF válido.";
    const auto cpf = soDigitos(campo(campos, "cpf"));
    if (d.cpfCliente && *d.cpfCliente != cpf) return "O CPF não é o do cliente deste contrato.";
    if (campo(campos, "concordo") != "1") return "Marque \"Li e concordo\" para assinar.";
    r.nome = nome;
    r.cpf = cpf;
    return {};
  }

  void mostrar(const Request& requisicao, Response& resposta, const DocumentoOnline& d, const std::string& erro,
               int status = 200, const httplib::Params& campos = {}) {
    const auto& k = d.conteudo;
    ValoresPagina valores{{"csrf", prepararCsrf(requisicao, resposta, c_.urlPublica.starts_with("https://"))},
                          {"sha256", d.sha256},
                          {"estudio", texto(k, "estudio")},
                          {"cliente", texto(k, "cliente")},
                          {"titulo", texto(k, "titulo")},
                          {"numero", k.contains("numero") ? k["numero"].dump() : ""},
                          {"erro", erro}};
    if (ehContrato(d)) {
      // After a failed signature, the typed name and CPF are put back into the form.
      valores.insert({{"texto", texto(k, "texto")}, {"valores", parcelasHtml(k)},
                      {"nome", campo(campos, "nome")}, {"cpf", campo(campos, "cpf")}});
      return responderPagina(resposta, status, "documento-contrato", "Contrato", valores, kMoldura);
    }
    valores.insert({{"opcoes", opcoesHtml(k)}, {"condicoes", condicoesHtml(k)}});
    responderPagina(resposta, status, "documento-orcamento", "Proposta", valores, kMoldura);
  }

  void recibo(Response& resposta, int status, const DocumentoOnline& d, bool repetido) {
    const auto& r = *d.resposta;
    const auto& k = d.conteudo;
    // What was answered: the option of a quote; the typed name and CPF of a contract.
    auto linha = [](const std::string& rotulo, const std::string& valor) {
      return "<dt>" + escaparHtml(rotulo) + "</dt><dd>" + escaparHtml(valor) + "</dd>";
    };
    std::string respondido;
    // Only the option matching the stored opcaoId is listed; a contract's answer adds the name and
    // the masked CPF.
    for (const auto& opcao : k.value("opcoes", Json::array()))
      if (r.opcaoId && opcao["id"].get<std::int64_t>() == *r.opcaoId)
        respondido = linha("Opção escolhida", texto(opcao, "nome") + " · " + reaisDeCentavosTexto(centavos(opcao, "total")));
    if (r.nome) respondido += linha("Nome", *r.nome);
    if (r.cpf) respondido += linha("CPF", cpfFormatado(*r.cpf));
    const bool contrato = ehContrato(d);
    std::string titulo = contrato ? "Contrato assinado" : "Proposta aceita";
    // aviso is set only when recibo is reached from a repeated answer, which is sent with 409.
    ValoresPagina valores{
        {"titulo", titulo},
        {"aviso", repetido ? (contrato ? "Este contrato já foi assinado." : "Esta proposta já foi respondida.") : ""},
        {"documento", (contrato ? "Contrato nº " : "Proposta nº ") + (k.contains("numero") ? k["numero"].dump() : "") +
                          " · " + texto(k, "titulo")},
        {"estudio", texto(k, "estudio")},
        {"resposta", respondido},
        {"sha256", r.sha256},
        {"utc", momentoUtc(r.respondidoEm)},
        {"sao_paulo", momentoSaoPaulo(r.respondidoEm)},
        {"endereco", r.endereco},
        {"navegador", r.navegador},
        {"link", std::to_string(d.id)}};
    responderPagina(resposta, status, "documento-recibo", titulo, valores, kMoldura);
  }

  void jaRespondido(Response& resposta, const DocumentoOnline& d) {
    // When the reloaded document has no answer, the link is shown as withdrawn.
    if (d.resposta) return recibo(resposta, 409, d, true);
    retirado(resposta, d);
  }

  static void naoEncontrado(Response& resposta) {
    responderPagina(resposta, 404, "galeria-aviso", "Link não encontrado",
                    {{"titulo", "Link não encontrado"}, {"mensagem", "Confira o endereço com o estúdio."}}, kMoldura);
  }

  static void retirado(Response& resposta, const DocumentoOnline& d) {
    responderPagina(resposta, 410, "galeria-aviso", "Link retirado",
                    {{"titulo", ehContrato(d) ? "Este contrato não está mais disponível" : "Esta proposta não está mais disponível"},
                     {"mensagem", "O estúdio retirou este link. Fale com o estúdio para receber o documento atual."}},
                    kMoldura);
  }

  static void vencidoPagina(Response& resposta, const DocumentoOnline&) {
    responderPagina(resposta, 410, "galeria-aviso", "Proposta vencida",
                    {{"titulo", "Esta proposta venceu"},
                     {"mensagem", "O prazo de validade passou. Fale com o estúdio para receber uma nova proposta."}},
                    kMoldura);
  }

  // The whole value must be digits within [minimo, maximo]. Values such as "10abc", an overflow,
  // or 1001 for limite all reach campoInvalido, and stoll's exceptions are swallowed so they end
  // there too.
  static std::int64_t inteiroDaConsulta(const Request& requisicao, const char* nome, std::int64_t padrao,
                                        std::int64_t minimo, std::int64_t maximo) {
    if (!requisicao.has_param(nome)) return padrao;
    try {
      size_t fim = 0;
      auto valor = std::stoll(requisicao.get_param_value(nome), &fim);
      if (fim == requisicao.get_param_value(nome).size() && valor >= minimo && valor <= maximo) return valor;
    } catch (const std::exception&) {
    }
    http::campoInvalido(nome, "fora do intervalo.");
  }

  ContextoVitrine& c_;
  DocumentosOnline documentos_;
  LimiteTentativas limite_;
};

}  // namespace

void registrarRotasDocumentos(httplib::Server& servidor, ContextoVitrine& contexto) {
  // The shared_ptr keeps the routes alive after this function returns; rota is only used while the
  // routes are being registered.
  auto rotas = std::make_shared<RotasDocumentos>(contexto);
  auto rota = [&](auto metodo) { return rotaDe(rotas, metodo); };
  servidor.Post("/api/v1/documentos", rota(&RotasDocumentos::publicar));
  servidor.Get("/api/v1/documentos/respostas", rota(&RotasDocumentos::feed));
  // "respostas" cannot match (\d{1,18}), so the two GET routes never overlap.
  servidor.Get(R"(/api/v1/documentos/(\d{1,18}))", rota(&RotasDocumentos::obter));
  servidor.Post(R"(/api/v1/documentos/(\d{1,18})/retirar)", rota(&RotasDocumentos::retirar));
  // A token is 64 lowercase hex characters, and any other text gets no route.
  servidor.Get(R"(/d/([0-9a-f]{64}))", rota(&RotasDocumentos::pagina));
  servidor.Post(R"(/d/([0-9a-f]{64}))", rota(&RotasDocumentos::responder));
}

}  // namespace estudix::vitrine
