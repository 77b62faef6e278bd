/*
 * Builds the buyer's receipt. lerRecibo gathers an order's totals, the studio's contact details
 * and the items from the database. reciboEmHtml turns that Recibo into an HTML fragment with one
 * download link per photo. The studio's name, email and phone come from the account row, unless
 * the JSON `dados` of one item's version names them; the gallery title comes only from that JSON.
 * Names, emails, file names and amounts go through escaparHtml before entering the markup.
 */
#include "vendas/recibo.hpp"

#include <ctime>

#include "comum/http_json.hpp"
#include "vendas/vendas.hpp"
#include "web/html.hpp"

namespace estudix::vitrine {

namespace {

using http::Json;

// Brasília time (no daylight saving since 2019), the clock the buyer reads.
std::string dataHoraDeBrasilia(std::int64_t segundos) {
  // Brasília is UTC−3, so shifting back three hours and formatting as UTC gives the local wall
  // clock: a payment at 15:00 UTC prints as 12:00.
  std::time_t local = static_cast<std::time_t>(segundos - 3 * 3600);
  std::tm partes{};
  gmtime_r(&local, &partes);
  char texto[40];
  std::strftime(texto, sizeof texto, "%d/%m/%Y às %H:%M", &partes);
  return texto;
}

// A missing or non-string field yields an empty string, which callers treat as absent.
std::string textoDe(const Json& objeto, const char* campo) {
  auto item = objeto.find(campo);
  return item != objeto.end() && item->is_string() ? item->get<std::string>() : std::string{};
}

// "(11) 98765-4321" from its digits; other lengths as they are.
std::string telefoneLegivel(const std::string& digitos) {
  // Eleven digits split 2-5-4, for example 11987654321 → (11) 98765-4321; ten digits split 2-4-4.
  if (digitos.size() == 11) return "(" + digitos.substr(0, 2) + ") " + digitos.substr(2, 5) + "-" + digitos.substr(7);
  if (digitos.size() == 10) return "(" + digitos.substr(0, 2) + ") " + digitos.substr(2, 4) + "-" + digitos.substr(6);
  return digitos;
}

}  // namespace

// Returns nullopt for an unknown order and reads an order in any status. pagoEm stays empty when
// pago_em is null.
std::optional<Recibo> lerRecibo(banco::Conexao& conexao, std::int64_t pedidoId) {
  auto consulta = conexao.preparar(
      "SELECT p.id, p.pago_em, p.subtotal, p.desconto, p.taxa, p.taxa_cliente, p.total, c.nome, c.email, "
      "(SELECT v.dados FROM itens_pedido i JOIN fotos_versao f ON f.id = i.foto_versao_id "
      " JOIN versoes v ON v.id = f.versao_id WHERE i.pedido_id = p.id LIMIT 1) "
      "FROM pedidos p JOIN contas c ON c.id = p.conta_id WHERE p.id = ?");
  consulta.com(pedidoId);
  if (!consulta.proximaLinha()) return std::nullopt;
  Recibo recibo;
  recibo.numero = consulta.inteiro(0);
  if (!consulta.nulo(1)) recibo.pagoEm = consulta.inteiro(1);
  recibo.subtotal = consulta.inteiro(2);
  recibo.desconto = consulta.inteiro(3);
  recibo.taxa = consulta.inteiro(4);
  recibo.taxaCliente = consulta.inteiro(5) != 0;
  recibo.total = consulta.inteiro(6);
  recibo.estudio = consulta.texto(7);
  recibo.email = consulta.texto(8);
  // The studio as the version bought from named it, so the receipt keeps the name the buyer saw.
  const Json dados = consulta.nulo(9) ? Json::object() : Json::parse(consulta.texto(9));
  // With no items the subquery yields null and `dados` is empty, so the title stays empty and the
  // account's own name and email remain.
  recibo.galeria = textoDe(dados, "titulo");
  // Each studio field replaces the account's value only when present and non-empty; the phone has
  // no fallback from the account.
  if (auto estudio = dados.find("estudio"); estudio != dados.end() && estudio->is_object()) {
    if (auto nome = textoDe(*estudio, "nome"); !nome.empty()) recibo.estudio = nome;
    if (auto email = textoDe(*estudio, "email"); !email.empty()) recibo.email = email;
    if (auto telefone = textoDe(*estudio, "telefone"); !telefone.empty()) recibo.telefone = telefone;
  }
  auto itens = conexao.preparar(
      "SELECT f.id, f.nome_arquivo, f.numero_identificacao, i.incluida, i.preco FROM itens_pedido i "
      "JOIN fotos_versao f ON f.id = i.foto_versao_id WHERE i.pedido_id = ? ORDER BY f.ordem");
  itens.com(pedidoId);
  while (itens.proximaLinha()) {
    recibo.itens.push_back(
        {itens.inteiro(0), itens.texto(1), itens.textoOuNulo(2), itens.inteiro(3) != 0, itens.inteiro(4)});
  }
  return recibo;
}

std::string reciboEmHtml(const Recibo& recibo, const std::string& baseDownloads) {
  std::string linhas;
  for (const auto& item : recibo.itens) {
    std::string nome = item.nomeArquivo;
    if (item.numeroIdentificacao) nome += " · nº " + *item.numeroIdentificacao;
    // An included item shows "incluída no pacote" instead of a price. The download link is
    // baseDownloads + "/fotos/" + the photo version id.
    linhas += "<li><span>" + escaparHtml(nome) + "</span><span class=\"valor\">" +
              escaparHtml(item.incluida ? "incluída no pacote" : reaisDeCentavosTexto(item.preco)) +
              "</span><a class=\"botao\" href=\"" +
              escaparHtml(baseDownloads + "/fotos/" + std::to_string(item.fotoVersaoId)) + "\" download>Baixar</a></li>";
  }
  std::string totais = "<dt>Fotos</dt><dd>" + escaparHtml(reaisDeCentavosTexto(recibo.subtotal)) + "</dd>";
  // The discount line appears only above zero, and the fee line only when the buyer pays the fee
  // (taxaCliente).
  if (recibo.desconto > 0) totais += "<dt>Desconto</dt><dd>− " + escaparHtml(reaisDeCentavosTexto(recibo.desconto)) + "</dd>";
  if (recibo.taxaCliente) {
    totais += "<dt>Taxa do pagamento</dt><dd>" + escaparHtml(reaisDeCentavosTexto(recibo.taxa)) + "</dd>";
  }
  totais += "<dt class=\"total\">Total</dt><dd class=\"total\">" + escaparHtml(reaisDeCentavosTexto(recibo.total)) + "</dd>";
  std::string contato = "<a href=\"mailto:" + escaparHtml(recibo.email) + "\">" + escaparHtml(recibo.email) + "</a>";
  if (recibo.telefone) contato += " · " + escaparHtml(telefoneLegivel(*recibo.telefone));
  // The number shown is the order id; " · pago em" and the time are added only when pagoEm is set.
  return "<p class=\"estudio\" id=\"recibo-estudio\">" + escaparHtml(recibo.estudio) + "</p>"
         "<h1>Pedido #" + std::to_string(recibo.numero) + "</h1>"
         "<p>" + escaparHtml(recibo.galeria) + (recibo.pagoEm ? " · pago em " + dataHoraDeBrasilia(*recibo.pagoEm) : "") +
         "</p><p>Suas fotos em alta resolução, sem marca d'água.</p>"
         "<ul class=\"itens-carrinho\" id=\"recibo-fotos\">" + linhas + "</ul>"
         "<dl class=\"totais\" id=\"recibo-totais\">" + totais + "</dl>"
         "<p id=\"recibo-contato\">Algum problema com o pedido ou com uma foto? Fale com " + escaparHtml(recibo.estudio) +
         ": " + contato + ". Informe o número do pedido.</p>";
}

}  // namespace estudix::vitrine
