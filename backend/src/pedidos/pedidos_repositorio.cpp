#include "pedidos/pedidos_repositorio.hpp"

#include <ctime>
#include <map>
#include <vector>

#include "comum/data_iso.hpp"
#include "comum/escritor_json.hpp"
#include "comum/relogio.hpp"
#include "financeiro/lancamentos_automaticos.hpp"

namespace estudix::pedidos {

namespace {

using http::Json;

// The platform speaks UTC (`2026-03-05T17:30:00Z`); the desktop keeps and shows the local moment.
std::optional<std::string> momentoLocal(const Json& valor) {
  if (!valor.is_string()) return std::nullopt;
  std::tm tm{};
  const auto& texto = valor.get_ref<const std::string&>();
  if (!strptime(texto.c_str(), "%Y-%m-%dT%H:%M:%SZ", &tm)) return std::nullopt;
  return isoLocal(timegm(&tm));
}

std::int64_t inteiro(const Json& pedido, const char* campo) {
  auto item = pedido.find(campo);
  if (item == pedido.end() || !item->is_number_integer()) throw std::runtime_error(std::string("pedido sem ") + campo);
  return item->get<std::int64_t>();
}

std::optional<std::string> textoOuNulo(const Json& objeto, const char* campo) {
  auto item = objeto.find(campo);
  if (item == objeto.end() || !item->is_string()) return std::nullopt;
  return item->get<std::string>();
}

// The platform's code for why it refunded an order (null when the studio or the payment provider did).
std::optional<std::string> motivoEstorno(const Json& pedido) {
  auto motivo = textoOuNulo(pedido, "motivo_estorno");
  if (motivo && motivo->empty()) return std::nullopt;
  return motivo;
}

// The local photo of an order's item `i`: the one its gallery's photo became when the session was brought
// from another computer, else the photo of that id in the session published to that gallery. Photo ids of
// two computers overlap, so an id alone never links an order of a gallery that is not here.
const std::string kGaleriaDoItem = "(SELECT galeria_id FROM pedidos WHERE id = i.pedido_id)";
const std::string kFotoDoItem =
    "COALESCE((SELECT n.foto_id FROM fotos_nuvem n WHERE n.foto_id_origem = i.foto_id_desktop AND n.galeria_id = " +
    kGaleriaDoItem +
    "), (SELECT fp.id FROM fotos fp JOIN publicacoes pub ON pub.ensaio_id = fp.ensaio_id WHERE fp.id = "
    "i.foto_id_desktop AND pub.galeria_id = " +
    kGaleriaDoItem + "))";

// The session an order's photos belong to on this computer, when any.
const std::string kEnsaioDoPedido = "(SELECT f.ensaio_id FROM itens_pedido i JOIN fotos f ON f.id = " + kFotoDoItem +
                                    " WHERE i.pedido_id = p.id ORDER BY i.posicao LIMIT 1)";

// The orders that hold a photo of the session `?3`, by the id it was published with or the one it had on the
// computer it was brought from: a superset of those whose session it is, found on the photo indexes, so the
// session's sales read its own orders instead of working out the session of every order.
const std::string kPedidosComFotoDoEnsaio =
    "p.id IN (SELECT i.pedido_id FROM fotos f JOIN itens_pedido i ON i.foto_id_desktop = f.id WHERE f.ensaio_id = ?3 "
    "UNION SELECT i.pedido_id FROM fotos f JOIN fotos_nuvem n ON n.foto_id = f.id "
    "JOIN itens_pedido i ON i.foto_id_desktop = n.foto_id_origem WHERE f.ensaio_id = ?3)";

// The statements a page runs per order, prepared once per page: a first sync runs them thousands of times.
struct ComandosDaPagina {
  explicit ComandosDaPagina(banco::Conexao& c)
      : existente(c.preparar("SELECT id, status FROM pedidos WHERE plataforma_id = ?")),
        estornar(c.preparar("UPDATE pedidos SET status = 'estornado', motivo_estorno = ? WHERE id = ?")),
        inserirPedido(c.preparar(
            "INSERT INTO pedidos (plataforma_id, numero, galeria_id, comprador_nome, comprador_email, "
            "comprador_whatsapp, status, pago_em, subtotal, desconto, comissao, repasse, total, taxa_cliente, "
            "motivo_estorno) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")),
        inserirItem(c.preparar("INSERT INTO itens_pedido (pedido_id, posicao, foto_id_desktop, numero_identificacao, "
                               "incluida, preco) VALUES (?,?,?,?,?,?)")),
        categoria(c.preparar(std::string("SELECT e.categoria FROM pedidos p JOIN ensaios e ON e.id = ") +
                             kEnsaioDoPedido + " WHERE p.id = ?")) {}
  banco::Comando existente, estornar, inserirPedido, inserirItem, categoria;
};

std::optional<std::string> categoriaDoEnsaio(ComandosDaPagina& comandos, std::int64_t pedidoId) {
  auto& consulta = comandos.categoria.reiniciar().com(pedidoId);
  if (!consulta.proximaLinha()) return std::nullopt;
  return consulta.texto(0);
}

std::int64_t guardarNovo(banco::Conexao& conexao, ComandosDaPagina& comandos, const Json& p, const std::string& status) {
  comandos.inserirPedido.reiniciar()
      .com(inteiro(p, "id"), p.value("numero", std::to_string(inteiro(p, "id"))), inteiro(p, "galeria_id"),
           p.value("comprador_nome", ""), p.value("comprador_email", ""), textoOuNulo(p, "comprador_whatsapp"), status,
           momentoLocal(p.value("pago_em", Json())), inteiro(p, "subtotal"), inteiro(p, "desconto"),
           inteiro(p, "comissao"), inteiro(p, "repasse"), inteiro(p, "total"), p.value("taxa_cliente", false) ? 1 : 0,
           status == "estornado" ? motivoEstorno(p) : std::nullopt)
      .executar();
  const auto id = conexao.ultimoIdInserido();
  int posicao = 0;
  for (const auto& item : p.value("itens", Json::array())) {
    comandos.inserirItem.reiniciar()
        .com(id, ++posicao, inteiro(item, "foto_id"), textoOuNulo(item, "numero_identificacao"),
             item.value("incluida", false) ? 1 : 0, inteiro(item, "preco"))
        .executar();
  }
  return id;
}

Json registros(banco::Conexao& conexao, const std::string& onde, const auto&... valores);

}  // namespace

Aplicado aplicarPagina(banco::Conexao& conexao, const Json& pedidos, std::int64_t ate) {
  Aplicado aplicado;
  ComandosDaPagina comandos(conexao);
  std::vector<std::int64_t> novos;
  for (const auto& p : pedidos) {
    const auto plataformaId = inteiro(p, "id");
    const std::string status = p.value("status", "");
    if (status != "pago" && status != "estornado") continue;
    const std::string chave = std::to_string(plataformaId);
    auto& existente = comandos.existente.reiniciar().com(plataformaId);
    if (existente.proximaLinha()) {
      const auto id = existente.inteiro(0);
      const auto guardado = existente.texto(1);
      existente.reiniciar();  // done reading before the same rows change
      if (guardado == status) continue;
      // Only a refund moves a known order; the feed never takes one back to paid.
      if (status != "estornado") continue;
      comandos.estornar.reiniciar().com(motivoEstorno(p), id).executar();
      financeiro::estornarVendaOnline(conexao, chave);
      ++aplicado.atualizados;
      continue;
    }
    const auto id = guardarNovo(conexao, comandos, p, status);
    // Booked even when it arrives refunded, then cancelled: the book shows what happened.
    financeiro::lancarVendaOnline(conexao, {chave, p.value("numero", chave), inteiro(p, "repasse"),
                                            momentoLocal(p.value("pago_em", Json())).value_or(hojeIsoLocal()),
                                            std::nullopt, "Comprador: " + p.value("comprador_nome", ""),
                                            categoriaDoEnsaio(comandos, id)});
    if (status == "estornado") {
      financeiro::estornarVendaOnline(conexao, chave);
      ++aplicado.atualizados;
    } else {
      novos.push_back(id);
    }
  }
  conexao.preparar("UPDATE sincronizacao_pedidos SET cursor = MAX(cursor, ?) WHERE id = 1").com(ate).executar();
  if (!novos.empty()) {
    std::string lista;
    for (auto id : novos) lista += (lista.empty() ? "" : ",") + std::to_string(id);
    aplicado.novos = registros(conexao, "p.id IN (" + lista + ")");  // ids of our own rows, never outside text
  }
  return aplicado;
}

std::int64_t cursor(banco::Conexao& conexao) {
  auto consulta = conexao.preparar("SELECT cursor FROM sincronizacao_pedidos WHERE id = 1");
  return consulta.proximaLinha() ? consulta.inteiro(0) : 0;
}

std::optional<std::string> sincronizadoEm(banco::Conexao& conexao) {
  auto consulta = conexao.preparar("SELECT sincronizado_em FROM sincronizacao_pedidos WHERE id = 1");
  return consulta.proximaLinha() ? consulta.textoOuNulo(0) : std::nullopt;
}

void marcarSincronizado(banco::Conexao& conexao, const std::string& quando) {
  conexao.preparar("UPDATE sincronizacao_pedidos SET sincronizado_em = ? WHERE id = 1").com(quando).executar();
}

namespace {

struct ItemPedido {
  std::int64_t fotoIdDesktop;
  std::optional<std::int64_t> fotoId;
  std::optional<std::string> numeroIdentificacao;
  bool incluida;
  std::int64_t preco;
};

// The orders matching `onde`, newest first, each with its items, written as they are read: the orders
// screen lists every order ever synced (10,000 and more).
void escreverRegistros(http::EscritorJson& json, banco::Conexao& conexao, const std::string& onde,
                       const auto&... valores) {
  const std::string origem = std::string("(SELECT p.*, ") + kEnsaioDoPedido + " AS ensaio_ref FROM pedidos p) p";
  // The items first, by order (only those of the orders listed: the table holds every order ever synced), so
  // each order can be written whole as soon as its row is read.
  std::map<std::int64_t, std::vector<ItemPedido>> itensDoPedido;
  auto itens = conexao.preparar(
      "SELECT i.pedido_id, i.foto_id_desktop, f.id, i.numero_identificacao, i.incluida, i.preco FROM itens_pedido i "
      "LEFT JOIN fotos f ON f.id = " + kFotoDoItem + " WHERE i.pedido_id IN (SELECT p.id FROM " + origem +
      " WHERE " + onde + ") ORDER BY i.pedido_id, i.posicao");
  itens.com(valores...);
  while (itens.proximaLinha()) {
    itensDoPedido[itens.inteiro(0)].push_back(ItemPedido{
        itens.inteiro(1), itens.nulo(2) ? std::nullopt : std::optional(itens.inteiro(2)), itens.textoOuNulo(3),
        itens.inteiro(4) != 0, itens.inteiro(5)});
  }
  auto consulta = conexao.preparar(
      "SELECT p.id, p.numero, p.comprador_nome, p.comprador_email, p.comprador_whatsapp, p.status, p.pago_em, "
      "p.subtotal, p.desconto, p.comissao, p.repasse, p.total, p.taxa_cliente, e.id, e.titulo, p.motivo_estorno "
      "FROM " +
      origem + " LEFT JOIN ensaios e ON e.id = p.ensaio_ref WHERE " + onde +
      " ORDER BY p.pago_em DESC, p.id DESC");
  consulta.com(valores...);
  json.abrirLista();
  while (consulta.proximaLinha()) {
    const std::int64_t id = consulta.inteiro(0);
    json.abrirObjeto();
    json.chave("id").inteiro(id);
    json.chave("numero").texto(consulta.texto(1));
    json.chave("comprador_nome").texto(consulta.texto(2));
    json.chave("comprador_email").texto(consulta.texto(3));
    json.chave("comprador_whatsapp").textoOuNulo(consulta.textoOuNulo(4));
    json.chave("status").texto(consulta.texto(5));
    json.chave("pago_em").textoOuNulo(consulta.textoOuNulo(6));
    json.chave("subtotal").inteiro(consulta.inteiro(7));
    json.chave("desconto").inteiro(consulta.inteiro(8));
    json.chave("comissao").inteiro(consulta.inteiro(9));
    json.chave("repasse").inteiro(consulta.inteiro(10));
    json.chave("total").inteiro(consulta.inteiro(11));
    json.chave("taxa_cliente").booleano(consulta.inteiro(12) != 0);
    json.chave("ensaio_id").inteiroOuNulo(consulta.nulo(13) ? std::nullopt : std::optional(consulta.inteiro(13)));
    json.chave("ensaio_titulo").textoOuNulo(consulta.textoOuNulo(14));
    json.chave("motivo_estorno").textoOuNulo(consulta.textoOuNulo(15));
    json.chave("itens").abrirLista();
    if (const auto doPedido = itensDoPedido.find(id); doPedido != itensDoPedido.end()) {
      for (const ItemPedido& item : doPedido->second) {
        json.abrirObjeto();
        json.chave("foto_id_desktop").inteiro(item.fotoIdDesktop);
        json.chave("foto_id").inteiroOuNulo(item.fotoId);
        json.chave("numero_identificacao").textoOuNulo(item.numeroIdentificacao);
        json.chave("incluida").booleano(item.incluida);
        json.chave("preco").inteiro(item.preco);
        json.fecharObjeto();
      }
    }
    json.fecharLista();
    json.fecharObjeto();
  }
  json.fecharLista();
}

// The same orders as a tree, for the replies that nest them in a larger document.
Json registros(banco::Conexao& conexao, const std::string& onde, const auto&... valores) {
  return http::arvoreEscrita([&](http::EscritorJson& json) { escreverRegistros(json, conexao, onde, valores...); });
}

}  // namespace

void escreverLista(http::EscritorJson& json, banco::Conexao& conexao, const Filtro& filtro) {
  // Bounds on the local day as a range on `pago_em` (`YYYY-MM-DDTHH:MM:SS`): from the first day to the day after
  // the last, so the index reads only those days. A filter not given stays as its value being null, so every
  // value binds the same way; a filter written "null or compare" could not use the index.
  std::string onde = filtro.de ? "p.pago_em >= ?1" : "?1 IS NULL";
  onde += filtro.ate ? " AND p.pago_em < date(?2, '+1 day')" : " AND ?2 IS NULL";
  onde += filtro.ensaioId ? " AND " + kPedidosComFotoDoEnsaio + " AND p.ensaio_ref = ?3" : " AND ?3 IS NULL";
  escreverRegistros(json, conexao, onde, filtro.de, filtro.ate, filtro.ensaioId);
}

Json listar(banco::Conexao& conexao, const Filtro& filtro) {
  return http::arvoreEscrita([&](http::EscritorJson& json) { escreverLista(json, conexao, filtro); });
}

namespace {

// The month as a range on `pago_em` (`YYYY-MM-DDTHH:MM:SS`): from its first day to the next month's, so the
// index answers it; a function of the column would read every order ever synced.
std::pair<std::string, std::string> limitesDoMes(int ano, int mes) {
  return {primeiroDiaDoMes(ano, mes), primeiroDiaDoMes(ano, mes + 1)};
}

}  // namespace

Json resumoDoMes(banco::Conexao& conexao, int ano, int mes) {
  const auto [inicio, fim] = limitesDoMes(ano, mes);
  auto consulta = conexao.preparar(
      "SELECT COUNT(*), COALESCE(SUM(status = 'estornado'), 0), "
      "COALESCE(SUM(CASE WHEN status = 'pago' THEN subtotal - desconto END), 0), "
      "COALESCE(SUM(CASE WHEN status = 'pago' THEN comissao END), 0), "
      "COALESCE(SUM(CASE WHEN status = 'pago' THEN repasse END), 0), "
      "COALESCE(SUM(CASE WHEN status = 'pago' THEN (SELECT COUNT(*) FROM itens_pedido i WHERE i.pedido_id = p.id "
      "AND i.incluida = 0) END), 0), "
      // The payment fee the studio paid: what was sold less what the platform kept and what was passed on
      // (zero when the buyer paid the fee on top).
      "COALESCE(SUM(CASE WHEN status = 'pago' THEN subtotal - desconto - comissao - repasse END), 0) "
      "FROM pedidos p WHERE p.pago_em >= ? AND p.pago_em < ?");
  consulta.com(inicio, fim);
  consulta.proximaLinha();
  return Json{{"qtd_pedidos", consulta.inteiro(0)}, {"estornados", consulta.inteiro(1)}, {"fotos", consulta.inteiro(5)},
              {"bruto", consulta.inteiro(2)},       {"comissao", consulta.inteiro(3)},   {"taxa", consulta.inteiro(6)},
              {"liquido", consulta.inteiro(4)}};
}

Json recentesDoMes(banco::Conexao& conexao, int ano, int mes, int limite) {
  const auto [inicio, fim] = limitesDoMes(ano, mes);
  return registros(conexao,
                   "p.id IN (SELECT id FROM pedidos WHERE status = 'pago' AND pago_em >= ?1 AND pago_em < ?2 "
                   "ORDER BY pago_em DESC, id DESC LIMIT ?3)",
                   inicio, fim, limite);
}

Json vendasDoEnsaio(banco::Conexao& conexao, std::int64_t ensaioId) {
  auto pedidos = listar(conexao, Filtro{std::nullopt, std::nullopt, ensaioId});
  Json vendidas = Json::array(), incluidas = Json::array();
  std::int64_t bruto = 0, liquido = 0;
  for (const auto& p : pedidos) {
    if (p.at("status") != "pago") continue;
    bruto += p.at("subtotal").get<std::int64_t>() - p.at("desconto").get<std::int64_t>();
    liquido += p.at("repasse").get<std::int64_t>();
    for (const auto& item : p.at("itens")) {
      if (item.at("foto_id").is_null()) continue;
      (item.at("incluida").get<bool>() ? incluidas : vendidas).push_back(item.at("foto_id"));
    }
  }
  return Json{{"pedidos", pedidos}, {"fotos_vendidas", vendidas}, {"fotos_incluidas", incluidas},
              {"bruto", bruto}, {"liquido", liquido}};
}

}  // namespace estudix::pedidos
