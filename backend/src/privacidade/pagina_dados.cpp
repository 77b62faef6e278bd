/*
 * Turns the export's JSON document into one HTML page in Portuguese. Each part of the document
 * becomes a `section`, and lists of records become `article`s built by `registros` with a
 * per-section callback. Plain fields go through `tabelaDoRegistro`, which labels columns with
 * `rotulo` and formats values with `valorLegivel`. Long texts, nested lists and the photo list are
 * rendered separately by the callbacks. Every value taken from the data passes through
 * `escaparHtml` before it enters the markup, and the style sheet is embedded, so the page needs no
 * outside file.
 */
#include "privacidade/pagina_dados.hpp"

#include <map>
#include <set>
#include <string_view>

#include "contratos/formatos_texto.hpp"

namespace estudix::privacidade {

namespace {

using http::Json;

// Names for the columns people read; any other column shows its own name, so a new one is never hidden.
const std::map<std::string, std::string, std::less<>> kRotulos = {
    {"id", "Código"}, {"tipo", "Tipo"}, {"nome", "Nome"}, {"email", "E-mail"}, {"telefone", "Telefone"},
    {"observacoes", "Observações"}, {"ativo", "Ativo"}, {"criado_em", "Criado em"}, {"cpf", "CPF"}, {"rg", "RG"},
    {"data_nascimento", "Nascimento"}, {"cnpj", "CNPJ"}, {"razao_social", "Razão social"},
    {"inscricao_estadual", "Inscrição estadual"}, {"contato_nome", "Pessoa de contato"},
    {"rotulo", "Rótulo"}, {"cep", "CEP"}, {"logradouro", "Logradouro"}, {"numero", "Número"},
    {"complemento", "Complemento"}, {"bairro", "Bairro"}, {"cidade", "Cidade"}, {"uf", "UF"},
    {"principal", "Principal"}, {"titulo", "Título"}, {"inicio", "Início"}, {"fim", "Fim"},
    {"local_texto", "Local"}, {"local", "Local"}, {"status", "Situação"}, {"categoria", "Categoria"},
    {"data_prevista", "Data prevista"}, {"valido_ate", "Válido até"}, {"total_centavos", "Total"},
    {"valor_total_centavos", "Valor total"}, {"valor_centavos", "Valor"}, {"descricao", "Descrição"},
    {"vencimento", "Vencimento"}, {"pago_em", "Pago em"}, {"forma_pagamento", "Forma de pagamento"},
    {"data_evento", "Data do evento"}, {"fotos_incluidas", "Fotos incluídas"}, {"assinado_em", "Assinado em"},
    {"assinado_por", "Assinado por"}, {"meio_assinatura", "Meio de assinatura"}, {"enviado_em", "Enviado em"},
    {"aceito_em", "Aceito em"}, {"recusado_em", "Recusado em"}, {"data_sessao", "Data da sessão"},
    {"comprador_nome", "Comprador"}, {"comprador_email", "E-mail do comprador"},
    {"comprador_whatsapp", "WhatsApp do comprador"}, {"subtotal", "Subtotal"}, {"desconto", "Desconto"},
    {"total", "Total"}, {"sinal_percentual", "Sinal (%)"}, {"parcelas_restante", "Parcelas do restante"},
    {"parcela_numero", "Parcela"}, {"parcela_total", "De"}, {"anonimizado_em", "Dados excluídos em"}};

// Amounts the platform's orders keep in cents without the suffix.
const std::set<std::string, std::less<>> kCentavosDePedido = {"subtotal", "desconto", "comissao", "taxa",
                                                               "repasse", "total", "preco"};

// Yes/no columns SQLite keeps as 0 and 1.
const std::set<std::string, std::less<>> kSimNao = {"ativo", "principal", "incluida", "taxa_cliente"};

// The long texts and nested lists, shown apart from the record's table.
const std::set<std::string, std::less<>> kForaDaTabela = {"corpo", "opcoes", "itens", "fotos"};

// Unknown columns fall back to their raw name, so a column added later still appears with a label.
std::string rotulo(const std::string& coluna) {
  auto item = kRotulos.find(coluna);
  return item != kRotulos.end() ? item->second : coluna;
}

// The checks run in a fixed order, and the order decides the format. Null becomes "—", and a JSON
// boolean becomes "sim" or "não". An integer in a yes/no column becomes "sim" for any non-zero
// value. An integer in a `_centavos` column, or in an order amount when `centavosSemSufixo` is
// set, is formatted as money. A text is shown as it is, and anything else, such as a real, is
// shown as its JSON text.
std::string valorLegivel(const std::string& coluna, const Json& valor, bool centavosSemSufixo) {
  if (valor.is_null()) return "—";
  if (valor.is_boolean()) return valor.get<bool>() ? "sim" : "não";
  if (valor.is_number_integer() && kSimNao.contains(coluna)) return valor.get<std::int64_t>() ? "sim" : "não";
  // The suffix rule applies to every record, while the bare names in `kCentavosDePedido` apply
  // only where the caller passes `true`. A `total` in a quote therefore stays a plain number,
  // while an order's `total` of 1500 goes to `formatarMoeda(1500)`.
  if (valor.is_number_integer() &&
      (coluna.ends_with("_centavos") || (centavosSemSufixo && kCentavosDePedido.contains(coluna))))
    return contratos::formatarMoeda(valor.get<std::int64_t>());
  if (valor.is_string()) return valor.get<std::string>();
  return valor.dump();
}

std::string tabelaDoRegistro(const Json& registro, bool centavosSemSufixo = false) {
  std::string html = "<table>";
  for (const auto& [coluna, valor] : registro.items()) {
    // Nested values are skipped here even if their column is not listed in `kForaDaTabela`, so a
    // table cell never holds a raw JSON array or object.
    if (kForaDaTabela.contains(coluna) || valor.is_array() || valor.is_object()) continue;
    html += "<tr><th>" + escaparHtml(rotulo(coluna)) + "</th><td>" +
            escaparHtml(valorLegivel(coluna, valor, centavosSemSufixo)) + "</td></tr>";
  }
  return html + "</table>";
}

// The `id` goes into the attribute unescaped; every caller passes a fixed section name.
std::string secao(const std::string& titulo, const std::string& id, const std::string& conteudo) {
  return "<section id=\"" + id + "\"><h2>" + escaparHtml(titulo) + "</h2>" + conteudo + "</section>";
}

// `detalhar` is any callable taking one record and returning HTML. A missing or non-array list
// shows the same empty message as an empty one.
std::string registros(const Json& lista, const std::string& vazio, const auto& detalhar) {
  if (!lista.is_array() || lista.empty()) return "<p class=\"vazio\">" + escaparHtml(vazio) + "</p>";
  std::string html;
  for (const auto& registro : lista) html += "<article>" + detalhar(registro) + "</article>";
  return html;
}

std::string fotosDoEnsaio(const Json& fotos) {
  if (fotos.empty()) return "<p class=\"vazio\">Nenhuma foto neste ensaio.</p>";
  std::string html = "<h4>Fotos (" + std::to_string(fotos.size()) +
                     ")</h4><table class=\"lista\"><tr><th>Código</th><th>Arquivo</th><th>Número</th><th>Tamanho</th></tr>";
  for (const auto& foto : fotos) {
    // The size is shown only when both width and height are numbers; a photo with either one null
    // shows "—".
    const auto tamanho = foto["largura"].is_number() && foto["altura"].is_number()
                             ? std::to_string(foto["largura"].get<std::int64_t>()) + " × " +
                                   std::to_string(foto["altura"].get<std::int64_t>())
                             : std::string("—");
    // `numero_identificacao` reuses `valorLegivel`, so a null number shows "—" like the other
    // fields.
    html += "<tr><td>" + std::to_string(foto["id"].get<std::int64_t>()) + "</td><td>" +
            escaparHtml(foto.value("arquivo", "")) + "</td><td>" +
            escaparHtml(valorLegivel("numero_identificacao", foto["numero_identificacao"], false)) + "</td><td>" +
            tamanho + "</td></tr>";
  }
  return html + "</table>";
}

// The style sheet is embedded in the page's head, which keeps the page readable without any
// outside file.
constexpr std::string_view kEstilo =
    "body{font-family:system-ui,sans-serif;max-width:960px;margin:2rem auto;padding:0 1rem;color:#222}"
    "h1{color:#861222}h2{border-bottom:2px solid #861222;padding-bottom:.2rem;margin-top:2rem}"
    "article{border:1px solid #ddd;border-radius:8px;padding:.5rem 1rem;margin:.75rem 0}"
    "table{border-collapse:collapse;width:100%}th,td{text-align:left;padding:.2rem .5rem;vertical-align:top;"
    "border-bottom:1px solid #eee}th{width:30%;color:#555;font-weight:600}table.lista th{width:auto}"
    "pre{white-space:pre-wrap;background:#faf7f5;padding:1rem;border-radius:6px}.vazio{color:#777}"
    ".aviso{background:#fff4e5;border:1px solid #f0b46b;padding:.75rem 1rem;border-radius:6px}";

}  // namespace

// `dados` must hold a `cliente` object. `estudio` and `gerado_em` are read with defaults, and a
// missing studio name reads as "o estúdio".
std::string paginaDosDados(const Json& dados) {
  const auto& cliente = dados["cliente"];
  const std::string nome = cliente.value("nome", "");
  const std::string estudio = dados.value("estudio", "");
  std::string corpo;
  corpo += "<h1>Dados pessoais de " + escaparHtml(nome) + "</h1>";
  corpo += "<p>Tudo o que " + escaparHtml(estudio.empty() ? std::string("o estúdio") : estudio) +
           " guarda sobre você, gerado em " + escaparHtml(dados.value("gerado_em", "")) +
           ". O arquivo <code>dados.json</code> ao lado traz os mesmos dados num formato que outros programas leem.</p>";

  corpo += secao("Cadastro", "cadastro", tabelaDoRegistro(cliente));
  corpo += secao("Endereços", "enderecos",
                 registros(dados["enderecos"], "Nenhum endereço cadastrado.",
                           [](const Json& r) { return tabelaDoRegistro(r); }));
  corpo += secao("Agenda", "agendamentos",
                 registros(dados["agendamentos"], "Nenhum compromisso.", [](const Json& r) { return tabelaDoRegistro(r); }));
  corpo += secao("Orçamentos", "orcamentos", registros(dados["orcamentos"], "Nenhum orçamento.", [](const Json& r) {
                   // A quote with no `numero` is titled "#0". Its options and items are listed
                   // below the record's table, since `opcoes` is kept out of it.
                   std::string html = "<h3>Orçamento #" + std::to_string(r.value("numero", 0)) + "</h3>" + tabelaDoRegistro(r);
                   for (const auto& opcao : r.value("opcoes", Json::array())) {
                     html += "<h4>Opção: " + escaparHtml(opcao.value("nome", "")) + "</h4><table class=\"lista\">";
                     for (const auto& item : opcao.value("itens", Json::array()))
                       html += "<tr><td>" + escaparHtml(item.value("descricao", "")) + "</td><td>" +
                               escaparHtml(valorLegivel("subtotal_centavos", item["subtotal_centavos"], false)) + "</td></tr>";
                     html += "</table>";
                   }
                   return html;
                 }));
  corpo += secao("Contratos", "contratos", registros(dados["contratos"], "Nenhum contrato.", [](const Json& r) {
                   // The contract body is shown in a `pre` block, which keeps its line breaks. It
                   // stays out of the table because `corpo` is in `kForaDaTabela`.
                   return "<h3>Contrato #" + std::to_string(r.value("numero", 0)) + "</h3>" + tabelaDoRegistro(r) +
                          "<h4>Texto do contrato</h4><pre>" + escaparHtml(r.value("corpo", "")) + "</pre>";
                 }));
  corpo += secao("Financeiro", "lancamentos",
                 registros(dados["lancamentos"], "Nenhum lançamento.", [](const Json& r) { return tabelaDoRegistro(r); }));
  corpo += secao("Ensaios e fotos", "ensaios", registros(dados["ensaios"], "Nenhum ensaio.", [](const Json& r) {
                   return "<h3>" + escaparHtml(r.value("titulo", "")) + "</h3>" + tabelaDoRegistro(r) +
                          fotosDoEnsaio(r.value("fotos", Json::array()));
                 }));
  corpo += secao("Pedidos online registrados no estúdio", "pedidos",
                 registros(dados["pedidos"], "Nenhum pedido com o seu e-mail.",
                           [](const Json& r) { return tabelaDoRegistro(r, true); }));

  const auto& plataforma = dados["plataforma"];
  std::string online;
  // An unreachable platform shows its message as a warning instead of an empty list. This keeps
  // "not consulted" distinct from "no orders", which is the empty message of the `else` branch.
  if (!plataforma.value("online", false)) {
    online = "<p class=\"aviso\" id=\"plataforma-offline\">" + escaparHtml(plataforma.value("mensagem", "")) + "</p>";
  } else {
    online = registros(plataforma.value("pedidos", Json::array()), "A vitrine não tem pedidos com o seu e-mail.",
                       [](const Json& r) { return tabelaDoRegistro(r, true); });
  }
  corpo += secao("Vitrine online", "plataforma", online);

  // The name in the title is escaped again, because it is used in a second place.
  return "<!doctype html><html lang=\"pt-BR\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
         "content=\"width=device-width, initial-scale=1\"><title>Dados pessoais de " +
         escaparHtml(nome) + "</title><style>" + std::string(kEstilo) + "</style></head><body>" + corpo + "</body></html>";
}

}  // namespace estudix::privacidade
