// /fotos/listar and /fotos/processar: the batch screen's queue and its slices.
#include "comum/http_json.hpp"
#include "imagem/imagem.hpp"
#include "presets/carregar_preset.hpp"
#include "processamento/pedido_processamento.hpp"
#include "processamento/processar_fatia.hpp"
#include "servidor/modulos.hpp"

namespace estudix::backend {

namespace {

// Builds the listing answer: each kept file with its path, name, extension, RAW flag and size,
// plus the listing's `ignorados` value as it stands.
http::Json paraJson(const imagem::Listagem& listagem) {
  http::Json arquivos = http::Json::array();
  for (const auto& item : listagem.arquivos)
    arquivos.push_back({{"caminho", item.caminho.string()}, {"nome", item.nome}, {"extensao", item.extensao},
                        {"raw", item.raw}, {"tamanho", item.tamanho}});
  return {{"arquivos", arquivos}, {"ignorados", listagem.ignorados}};
}

// A request without a folder lists the chosen files as given. Only the folder listing is wrapped,
// so an imagem::ErroImagem from it reaches the screen as a 422 with code pasta_invalida.
void listar(const Contexto&, const httplib::Request& req, httplib::Response& res) {
  const auto pedido = processamento::lerPedidoListagem(http::lerObjetoJson(req));
  if (!pedido.pasta) return http::responderJson(res, paraJson(imagem::listarArquivos(pedido.arquivos)));
  try {
    http::responderJson(res, paraJson(imagem::listarPasta(*pedido.pasta, pedido.subpastas)));
  } catch (const imagem::ErroImagem& erro) {
    throw http::ErroHttp(422, erro.what(), "pasta_invalida");
  }
}

// The preset's mark is loaded once, before the slice runs, and the same one is passed for every
// file of the slice.
void processar(const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
  const auto pedido = processamento::lerPedidoProcessamento(http::lerObjetoJson(req));
  // An unknown preset, or one whose logo is gone, fails the whole call before any file is written.
  const auto marca = presets::marcaDoPreset(ctx.estudio, pedido.presetId);
  const fotos::Local local{ctx.contaId, ctx.estudio, ctx.pastaConta};
  http::responderJson(res, processamento::processarFatia(local, pedido, *marca));
}

}  // namespace

// Both routes are POST and registered through `protegida`, so their handlers get the Contexto that
// supplies the account, the studio database and the account folder.
void registrarRotasProcessamento(Rotas& rotas) {
  rotas.protegida(Metodo::Post, "/fotos/listar", listar);
  rotas.protegida(Metodo::Post, "/fotos/processar", processar);
}

}  // namespace estudix::backend
