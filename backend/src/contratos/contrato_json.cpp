/*
 * Turns request bodies into contracts and templates, and turns them back into the API's JSON. The
 * readers fill a caller-owned Contrato or Modelo field by field and stop at the first bad value
 * through http::recusar or http::campoInvalido, so a refused body leaves the struct partly
 * written. lerCorpoModelo reuses lerTexto for the template text. Output starts from
 * resumoParaJson, which the full paraJson extends with update. Unset optionals are sent as JSON
 * null, and money leaves as reais converted from the stored cents.
 */
#include "contratos/contrato_json.hpp"


#include "comum/data_iso.hpp"
#include "comum/campos_json.hpp"
#include "comum/dinheiro.hpp"
#include "comum/relogio.hpp"
#include "ensaios/criacao_ensaio.hpp"

namespace estudix::contratos {

namespace {

using http::Json;
using http::recusar;

// Length limit passed to http::textoOpcional for the one-line fields: título, local and a
// template's nome.
constexpr std::size_t kCurto = 200;
// A contract of a few dozen pages; a template or text beyond this is a mistake, not a contract.
constexpr std::size_t kTextoMaximo = 200000;

// An absent categoria stays nullopt, and the caller picks the fallback. A present one is checked
// by ensaios::exigirCategoria before it is returned.
std::optional<std::string> categoriaOpcional(const Json& corpo) {
  auto categoria = http::textoOpcional(corpo, "categoria", 20);
  if (categoria) ensaios::exigirCategoria(*categoria);
  return categoria;
}

// Maps an empty optional to JSON null, so each optional key is always present in the output,
// holding null when unset.
template <class T>
Json ouNulo(const std::optional<T>& valor) {
  return valor ? Json(*valor) : Json();
}

}  // namespace

// Blankness is tested on a trimmed view only; the returned text is the untrimmed original. When
// contarCaracteres gives no count, or a count above kTextoMaximo, the request is reported as an
// invalid corpo field and not with the caller's message.
std::string lerTexto(const Json& corpo, const char* mensagemSeVazio, const char* codigoSeVazio) {
  const auto item = corpo.find("corpo");
  if (item == corpo.end() || !item->is_string() || http::aparar(item->get_ref<const std::string&>()).empty())
    recusar(mensagemSeVazio, codigoSeVazio);
  const auto caracteres = http::contarCaracteres(item->get_ref<const std::string&>());
  if (!caracteres || *caracteres > kTextoMaximo) http::campoInvalido("corpo", "é longo demais ou inválido.");
  return item->get<std::string>();
}

// Every field is overwritten from the body, so values not sent become nullopt. cliente_id is only
// read here; whether that client exists is checked by the route that calls this.
void lerCorpoAvulso(Contrato& k, const Json& corpo) {
  const auto cliente = http::inteiroOpcional(corpo, "cliente_id", 1);
  if (!cliente) recusar("Escolha o cliente", "cliente_obrigatorio");
  k.clienteId = *cliente;
  auto titulo = http::textoOpcional(corpo, "titulo", kCurto);
  if (!titulo) recusar("Informe o título", "titulo_obrigatorio");
  k.titulo = std::move(*titulo);
  k.categoria = categoriaOpcional(corpo).value_or("studio");
  k.dataEvento = http::textoOpcional(corpo, "data_evento", 10);
  // The 10-character limit is the length of a YYYY-MM-DD date; dataIsoValida then checks the date
  // itself.
  if (k.dataEvento && !dataIsoValida(*k.dataEvento)) recusar("Data inválida", "data_invalida");
  k.local = http::textoOpcional(corpo, "local", kCurto);
  k.fotosIncluidas = http::inteiroOpcional(corpo, "fotos_incluidas", 0);
  const auto valor = http::dinheiroOpcional(corpo, "valor_total");
  // A contract of R$ 0,00 would book nothing and print a blank price; the page sends 0 for an unreadable value.
  if (!valor || *valor == 0) recusar("Informe o valor", "valor_obrigatorio");
  k.valorTotalCentavos = *valor;
  // The 0 to 100 bounds match the sinal_percentual CHECK in the schema, so an out-of-range value
  // is refused here before it reaches the database.
  k.sinalPercentual = http::numeroOpcional(corpo, "sinal_percentual", 0, 100);
  k.parcelasRestante = http::inteiroOpcional(corpo, "parcelas_restante", 1);
  // The 120 cap is this reader's own rule; the schema only requires at least 1.
  if (k.parcelasRestante && *k.parcelasRestante > 120)
    recusar("O restante pode ser dividido em no máximo 120 parcelas", "parcelas_invalidas");
  k.observacoes = http::textoOpcional(corpo, "observacoes", 10000);
}

// With parcial false, every field is read as if sent, so a POST missing nome or corpo is refused
// as modelo_incompleto. With parcial true, an absent key keeps the stored value. Example: PATCH
// {"padrao": true} changes only padrao.
void lerCorpoModelo(Modelo& modelo, const Json& corpo, bool parcial) {
  if (!parcial || http::presente(corpo, "nome")) {
    auto nome = http::textoOpcional(corpo, "nome", kCurto);
    if (!nome) recusar("Informe o nome e o texto do modelo", "modelo_incompleto");
    modelo.nome = std::move(*nome);
  }
  // A present categoria replaces the stored one, including with nullopt when categoriaOpcional
  // returns none.
  if (!parcial || http::presente(corpo, "categoria")) modelo.categoria = categoriaOpcional(corpo);
  if (!parcial || http::presente(corpo, "corpo"))
    modelo.corpo = lerTexto(corpo, "Informe o nome e o texto do modelo", "modelo_incompleto");
  // A missing or null padrao reads as false, so a POST without it creates a template that is not
  // the default; otherwise http::booleano reads the value.
  if (!parcial || http::presente(corpo, "padrao"))
    modelo.padrao = corpo.contains("padrao") && !corpo["padrao"].is_null() && http::booleano(corpo, "padrao");
}

// The list's record: no corpo and no payment breakdown, only valor_total converted from cents.
Json resumoParaJson(const Contrato& k) {
  return Json{{"id", k.id},
              {"numero", k.numero},
              {"status", k.status},
              {"cliente_id", k.clienteId},
              {"cliente_nome", k.clienteNome},
              {"titulo", k.titulo},
              {"categoria", k.categoria},
              {"data_evento", ouNulo(k.dataEvento)},
              {"valor_total", reaisDeCentavos(k.valorTotalCentavos)},
              {"assinado_em", ouNulo(k.assinadoEm)}};
}

// sinal_valor is derived from the total and the percentage by sinalCentavos. Any result not above
// zero is sent as null, not as zero reais.
Json paraJson(const Contrato& k) {
  Json json = resumoParaJson(k);
  const std::int64_t sinal = sinalCentavos(k.valorTotalCentavos, k.sinalPercentual);
  json.update(Json{{"local", ouNulo(k.local)},
                   {"fotos_incluidas", ouNulo(k.fotosIncluidas)},
                   {"sinal_percentual", ouNulo(k.sinalPercentual)},
                   {"sinal_valor", sinal > 0 ? Json(reaisDeCentavos(sinal)) : Json()},
                   {"parcelas_restante", ouNulo(k.parcelasRestante)},
                   {"observacoes", ouNulo(k.observacoes)},
                   {"corpo", k.corpo},
                   {"modelo_id", ouNulo(k.modeloId)},
                   {"orcamento_id", ouNulo(k.orcamentoId)},
                   {"ensaio_id", ouNulo(k.ensaioId)},
                   {"criado_em", k.criadoEm},
                   {"enviado_em", ouNulo(k.enviadoEm)},
                   {"assinado_por", ouNulo(k.assinadoPor)},
                   {"meio_assinatura", ouNulo(k.meioAssinatura)}});
  return json;
}

// padrao goes out as a JSON boolean.
Json paraJson(const Modelo& modelo) {
  return Json{{"id", modelo.id},
              {"nome", modelo.nome},
              {"categoria", ouNulo(modelo.categoria)},
              {"corpo", modelo.corpo},
              {"padrao", modelo.padrao}};
}

}  // namespace estudix::contratos
