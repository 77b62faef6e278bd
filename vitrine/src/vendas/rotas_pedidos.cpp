/*
 * Registers the order routes and answers them through RotasPedidos, which holds the shared
 * context. The JSON purchase routes find the gallery by slug and mode, check the posted ids
 * against its version with fotosDaGaleriaEntre, and open the order. The notice route checks the
 * signature on the raw body before parsing it. Delivery and download go through pedidoEntregue,
 * which lets only paid orders pass. The feed and refunds need a signed-in account, and the
 * simulated checkout routes exist only when the context has a simulator.
 */
#include "vendas/rotas_pedidos.hpp"

#include "vendas/recibo.hpp"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "contas/autenticacao.hpp"
#include "comum/campos_json.hpp"
#include "comum/http_json.hpp"
#include "comum/relogio.hpp"
#include "armazenamento/envio_arquivo.hpp"
#include "web/formulario.hpp"
#include "web/html.hpp"
#include "contas/regras_conta.hpp"
#include "servidor/rota_de_metodo.hpp"
#include "servidor/servidor.hpp"
#include "galerias/situacao_galeria.hpp"
#include "vendas/aviso_pagamento.hpp"
#include "vendas/vendas.hpp"

namespace estudix::vitrine {

namespace {

using http::ErroHttp;
using http::Json;
using httplib::Request;
using httplib::Response;

Comprador lerComprador(const Json& corpo) {
  Comprador comprador;
  auto erros = validarComprador(http::textoObrigatorio(corpo, "nome", 120),
                                http::textoObrigatorio(corpo, "email", kMaxCaracteresEmail),
                                http::textoOpcional(corpo, "telefone", 40).value_or(""), comprador);
  // Only the first entry of the error map is reported, as an invalid-field error.
  if (!erros.empty()) http::campoInvalido(erros.begin()->first, erros.begin()->second);
  return comprador;
}

std::vector<std::int64_t> lerIds(const Json& corpo, std::string_view campo) {
  auto item = corpo.find(campo);
  // An absent or null field counts as an empty list, and the choice functions then refuse it.
  if (item == corpo.end() || item->is_null()) return {};
  if (!item->is_array()) http::campoInvalido(campo, "deve ser uma lista de fotos.");
  std::vector<std::int64_t> ids;
  for (const auto& valor : *item) {
    // Any value that is not an integer, such as 3.5 or "3", is refused with the field's name.
    if (!valor.is_number_integer()) http::campoInvalido(campo, "tem uma foto que não está nesta galeria.");
    ids.push_back(valor.get<std::int64_t>());
  }
  return ids;
}

void responderPedido(Response& resposta, const PedidoAberto& aberto) {
  // The order number goes out as a string. "pagamento" is null when no charge was opened because
  // the total was zero.
  http::responderJson(resposta,
                      Json{{"numero", std::to_string(aberto.pedido.id)}, {"status", aberto.pedido.status},
                           {"total", aberto.pedido.total},
                           {"pagamento", aberto.pagamento ? Json(*aberto.pagamento) : Json(nullptr)},
                           {"entrega", aberto.entrega}},
                      201);
}

class RotasPedidos {
 public:
  explicit RotasPedidos(ContextoVitrine& contexto) : c_(contexto) {}

  void comprar(const Request& requisicao, Response& resposta) {
    auto galeria = galeriaParaVenda(c_, requisicao.matches[1].str(), "avulso");
    auto corpo = corpoJson(requisicao, kMaxBytesCorpo);
    auto ids = lerIds(corpo, "fotos");
    // Checks membership with one database lookup of the posted ids instead of loading every photo.
    auto escolha = escolhaAvulsa(galeria, fotosDaGaleriaEntre(c_, galeria, ids), ids);
    responderPedido(resposta, abrirPedido(c_, galeria, escolha, lerComprador(corpo)));
  }

  void selecionar(const Request& requisicao, Response& resposta) {
    auto galeria = galeriaParaVenda(c_, requisicao.matches[1].str(), "pacote");
    auto corpo = corpoJson(requisicao, kMaxBytesCorpo);
    auto incluidas = lerIds(corpo, "incluidas");
    auto extras = lerIds(corpo, "extras");
    // The combined list is used only for that lookup; escolhaDoPacote still gets the two lists
    // apart.
    auto todas = incluidas;
    todas.insert(todas.end(), extras.begin(), extras.end());
    auto escolha = escolhaDoPacote(galeria, fotosDaGaleriaEntre(c_, galeria, todas), incluidas, extras);
    responderPedido(resposta, abrirPedido(c_, galeria, escolha, lerComprador(corpo)));
  }

  void notificacao(const Request& requisicao, Response& resposta) {
    // With no payment provider configured, every notice is refused with 401.
    if (!c_.pagamento || !c_.pagamento->assinaturaValida(requisicao.body, requisicao.get_header_value("X-Assinatura")))
      throw ErroHttp(401, "Assinatura do aviso inválida.", "assinatura_invalida");
    auto corpo = corpoJson(requisicao, kMaxBytesCorpo);
    auto cobranca = http::textoLiteral(corpo, "cobranca", 100);
    auto aplicada = aplicarAvisoPagamento(*c_.pedidos, *c_.pagamento, c_.registro, cobranca, segundosDesdeEpoca());
    http::responderJson(resposta, Json{{"aplicado", aplicada.alterado}});
  }

  void checkout(const Request& requisicao, Response& resposta) {
    auto cobranca = requisicao.matches[1].str();
    // The simulator decides whether the charge exists and answers 404 when it does not.
    auto estado = c_.simulado->estado(cobranca);
    if (!estado) return responderPagina(resposta, 404, "galeria-aviso", "Cobrança não encontrada",
                                        {{"titulo", "Cobrança não encontrada"}}, "base-galeria");
    auto valor = c_.banco.ler([&](banco::Conexao& conexao) {
      auto consulta = conexao.preparar("SELECT valor FROM cobrancas_simuladas WHERE id = ?");
      consulta.com(cobranca);
      consulta.proximaLinha();
      return consulta.inteiro(0);
    });
    responderPagina(resposta, 200, "pagamento-simulado", "Pagamento simulado",
                    {{"cobranca", cobranca}, {"valor", reaisDeCentavosTexto(valor)}, {"estado", *estado},
                     {"retorno", retornoSeguro(requisicao.get_param_value("retorno"))}},
                    "base-galeria");
  }

  void decidir(const Request& requisicao, Response& resposta) {
    auto cobranca = requisicao.matches[1].str();
    auto campos = camposDoFormulario(requisicao);
    auto decisao = campo(campos, "decisao");
    // "repetir" 2 sends the notice twice, 0 never (a notice lost on the way, settled by the periodic check).
    const auto repetir = campo(campos, "repetir");
    // Any value other than "2" or "0" means one notice.
    int vezes = repetir == "2" ? 2 : repetir == "0" ? 0 : 1;
    c_.simulado->decidir(cobranca, decisao, vezes);
    auto retorno = retornoSeguro(campo(campos, "retorno"));
    // An approved payment with a valid return goes to the delivery page. Every other case goes
    // back to the simulated payment page and keeps the return.
    if (decisao == "aprovada" && !retorno.empty()) return resposta.set_redirect(retorno, 303);
    resposta.set_redirect(c_.simulado->enderecoPagamento(cobranca, retorno), 303);
  }

  void entrega(const Request& requisicao, Response& resposta) {
    auto pedido = pedidoEntregue(requisicao, resposta);
    // pedidoEntregue has already written the response when it returns nothing.
    if (!pedido) return;
    const auto base = "/pedido/" + requisicao.matches[1].str();
    auto recibo = c_.banco.ler([&](banco::Conexao& conexao) { return lerRecibo(conexao, pedido->id); });
    // A paid order without a receipt is treated as a server error, not a 404.
    if (!recibo) throw std::runtime_error("pedido entregue sem registro: " + std::to_string(pedido->id));
    responderPagina(resposta, 200, "entrega-pedido", "Pedido #" + std::to_string(pedido->id) + " · " + recibo->estudio,
                    {{"recibo", reciboEmHtml(*recibo, base)},
                     {"descricao_pagina", "Recibo e fotos do pedido #" + std::to_string(pedido->id) + "."}},
                    "base-galeria");
  }

  void baixar(const Request& requisicao, Response& resposta) {
    auto pedido = pedidoEntregue(requisicao, resposta);
    if (!pedido) return;
    // The route allows at most 18 digits, so stoll always fits.
    const auto id = std::stoll(requisicao.matches[2].str());
    // Only photos listed in the order are served; the file is found by the account and the
    // original's hash.
    for (const auto& foto : pedido->fotos) {
      if (foto.id != id) continue;
      auto guardado = c_.galerias.arquivoDaConta(pedido->contaId, foto.original.sha256);
      if (!guardado) throw std::runtime_error("arquivo de pedido sem registro: " + foto.original.sha256);
      return enviarArquivo(resposta, c_.arquivos, foto.original.sha256, guardado->bytes, guardado->tipo,
                           CacheArquivo::revogavel, foto.nomeArquivo);
    }
    http::responderErro(resposta, 404, "Foto fora deste pedido.", "nao_encontrado");
  }

  void feed(const Request& requisicao, Response& resposta) {
    auto conta = exigirConta(c_, requisicao);
    // "desde" defaults to 0; "limite" defaults to 500 and must be between 1 and 1000.
    auto desde = inteiroDaConsulta(requisicao, "desde", 0, 0, INT64_MAX);
    auto limite = inteiroDaConsulta(requisicao, "limite", 500, 1, 1000);
    http::responderJson(resposta, c_.pedidos->feed(conta.id, desde, static_cast<int>(limite)));
  }

  void estornar(const Request& requisicao, Response& resposta) {
    auto conta = exigirConta(c_, requisicao);
    const auto id = std::stoll(requisicao.matches[1].str());
    estornarPedido(c_, conta.id, id);
    // Answers with the order's current record after the refund, or an empty object when there is
    // none.
    http::responderJson(resposta, c_.pedidos->registro(conta.id, id).value_or(Json::object()));
  }

 private:
  // Only our own delivery pages are followed after a payment, never an address from outside.
  static std::string retornoSeguro(const std::string& retorno) {
    // substr(8) drops the 8-character "/pedido/" prefix before the token check. Any other address
    // becomes empty, which decidir treats as no return.
    return retorno.starts_with("/pedido/") && pareceToken(retorno.substr(8)) ? retorno : std::string{};
  }

  std::optional<PedidoDaEntrega> pedidoEntregue(const Request& requisicao, Response& resposta) {
    auto pedido = c_.pedidos->daEntrega(requisicao.matches[1].str());
    // The refund check runs first, so a refunded order gets its own 410 page. Pending and unknown
    // orders both get the 404 that says to wait and reload.
    if (pedido && pedido->status == "estornado") {
      responderPagina(resposta, 410, "galeria-aviso", "Pedido estornado",
                      {{"titulo", "Este pedido foi estornado"}, {"mensagem", "As fotos não estão mais disponíveis."}},
                      "base-galeria");
      return std::nullopt;
    }
    if (!pedido || pedido->status != "pago") {
      responderPagina(resposta, 404, "galeria-aviso", "Pedido não encontrado",
                      {{"titulo", "Pedido não encontrado"},
                       {"mensagem", "Se você acabou de pagar, aguarde a confirmação e recarregue a página."}},
                      "base-galeria");
      return std::nullopt;
    }
    return pedido;
  }

  static std::int64_t inteiroDaConsulta(const Request& requisicao, const char* nome, std::int64_t padrao,
                                        std::int64_t minimo, std::int64_t maximo) {
    // An absent parameter takes the default. A present one must parse fully and fall within the
    // range.
    if (!requisicao.has_param(nome)) return padrao;
    try {
      size_t fim = 0;
      auto texto = requisicao.get_param_value(nome);
      auto valor = std::stoll(texto, &fim);
      // Comparing fim with the text's length rejects trailing text like "10x". stoll's exceptions
      // for non-numbers and overflow fall through to the same error.
      if (fim == texto.size() && valor >= minimo && valor <= maximo) return valor;
    } catch (const std::exception&) {
    }
    http::campoInvalido(nome, "fora do intervalo.");
  }

  ContextoVitrine& c_;
};

}  // namespace

void registrarRotasPedidos(httplib::Server& servidor, ContextoVitrine& contexto) {
  auto rotas = std::make_shared<RotasPedidos>(contexto);
  // Wraps each member function as a handler that shares the one instance.
  auto rota = [&](auto metodo) { return rotaDe(rotas, metodo); };
  // The slug pattern here is wider than the cart's 20 hex characters.
  const std::string slug = R"(/g/([A-Za-z0-9_-]{1,64}))";
  servidor.Post(slug + "/pedidos", rota(&RotasPedidos::comprar));
  servidor.Post(slug + "/selecao", rota(&RotasPedidos::selecionar));
  servidor.Post("/api/v1/pagamentos/notificacoes", rota(&RotasPedidos::notificacao));
  servidor.Get(R"(/pedido/([0-9a-f]{64}))", rota(&RotasPedidos::entrega));
  servidor.Get(R"(/pedido/([0-9a-f]{64})/fotos/(\d{1,18}))", rota(&RotasPedidos::baixar));
  servidor.Get("/api/v1/pedidos", rota(&RotasPedidos::feed));
  servidor.Post(R"(/api/v1/pedidos/(\d{1,18})/estornar)", rota(&RotasPedidos::estornar));
  if (contexto.simulado) {
    servidor.Get(R"(/pagamento-simulado/(sim_[0-9a-f]{32}))", rota(&RotasPedidos::checkout));
    servidor.Post(R"(/pagamento-simulado/(sim_[0-9a-f]{32}))", rota(&RotasPedidos::decidir));
  }
}

}  // namespace estudix::vitrine
