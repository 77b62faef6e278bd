#include "processamento/processar_fatia.hpp"

#include <algorithm>
#include <fstream>
#include <map>

#include "comum/campos_json.hpp"
#include "comum/dinheiro.hpp"
#include "comum/token.hpp"
#include "ensaios/ensaios_repositorio.hpp"
#include "fotos/armazem_previas.hpp"
#include "fotos/registro_fotos.hpp"
#include "fotos/travas_ensaio.hpp"

namespace estudix::processamento {

namespace fs = std::filesystem;
using http::Json;

namespace {

// Creates the output folder when missing and proves it takes files, so a folder the user cannot write into
// fails the call once instead of failing every photo with the same reason.
void prepararPastaSaida(const fs::path& pasta) {
  std::error_code erro;
  fs::create_directories(pasta, erro);
  if (erro || !fs::is_directory(pasta, erro))
    throw http::ErroHttp(422, "Não foi possível criar a pasta de saída: " + pasta.string(), "pasta_saida_invalida");
  const fs::path prova = pasta / (".estudix-" + seguranca::gerarToken().substr(0, 16));
  const bool gravavel = static_cast<bool>(std::ofstream(prova));
  fs::remove(prova, erro);
  if (!gravavel)
    throw http::ErroHttp(422, "Não é possível gravar na pasta de saída: " + pasta.string(), "pasta_saida_invalida");
}

void verificarEnsaio(banco::Conexao& conexao, const PedidoProcessamento& pedido) {
  const auto ensaio = ensaios::obterEnsaio(conexao, *pedido.ensaioId);
  if (!ensaio) throw http::ErroHttp(404, "Ensaio não encontrado", "ensaio_nao_encontrado");
  if (pedido.precoCentavos && ensaio->venda.modo != "avulso")
    http::recusar("O preço por foto só vale para ensaios de venda avulsa.", "preco_sem_venda_avulsa");
}

// The session sells every photo at one price, so the batch's price is the session's: it is changed, and the
// answer says from what to what. Returns the price before when it changed.
std::optional<std::optional<std::int64_t>> gravarPreco(banco::Conexao& conexao, std::int64_t ensaioId,
                                                       std::int64_t precoCentavos) {
  auto ensaio = ensaios::obterEnsaio(conexao, ensaioId);
  if (!ensaio) throw http::ErroHttp(404, "Ensaio não encontrado", "ensaio_nao_encontrado");
  const auto anterior = ensaio->venda.precoFotoExtraCentavos;
  if (anterior == precoCentavos) return std::nullopt;
  ensaio->venda.precoFotoExtraCentavos = precoCentavos;
  ensaios::gravarEnsaio(conexao, *ensaio);
  return anterior;
}

Json reaisOuNulo(std::optional<std::int64_t> centavos) {
  return centavos ? Json(reaisDeCentavos(*centavos)) : Json(nullptr);
}

// Makes the session's previews of the processed photos and registers them. Files are written first and the
// rows committed after; a photo the session already had gets the new previews and its old ones are deleted.
// Answers the price change, when there was one ({anterior, atual} in reais).
Json registrarNoEnsaio(const fotos::Local& local, const PedidoProcessamento& pedido,
                       std::vector<imagem::Resultado>& resultados) {
  const std::int64_t ensaioId = *pedido.ensaioId;
  fotos::varrerOrfaos(local.pastaConta, local.banco);
  const fs::path pasta = fotos::pastaPrevias(local.pastaConta, ensaioId);
  std::vector<imagem::Resultado*> prontos;
  for (auto& r : resultados)
    if (r.ok()) prontos.push_back(&r);
  std::vector<fs::path> saidas;
  for (const auto* r : prontos) saidas.push_back(r->saida);
  // The mark is already drawn on the output and scales with the width, so the proof shows it as the preview does.
  const auto previas = imagem::emLote(saidas, [&](const fs::path& saida) {
    const std::string nome = fotos::novoNomePrevia();
    return imagem::gerarPrevias(saida, pasta / (nome + "-pm.jpg"), pasta / (nome + "-mm.jpg"), nullptr);
  });

  std::vector<fotos::FotoProcessada> fotosNovas;
  for (std::size_t i = 0; i < prontos.size(); ++i) {
    imagem::Resultado& r = *prontos[i];
    if (!previas[i].ok()) {
      r.falha = previas[i].falha;
      r.erro = "Processada, mas não foi possível registrar no ensaio: " + previas[i].erro;
      continue;
    }
    fotosNovas.push_back({.arquivoOriginal = r.arquivo.string(),
                          .prova = previas[i].saida.string(),
                          .miniatura = previas[i].miniatura.string(),
                          .largura = r.largura,
                          .altura = r.altura,
                          .comMarca = true,
                          .presetId = pedido.presetId,
                          .precoCentavos = std::nullopt});
  }
  std::vector<std::string> escritos;
  for (const auto& f : fotosNovas) escritos.insert(escritos.end(), {f.prova, f.miniatura});
  fotos::ResultadoRegistro registro;
  std::optional<std::optional<std::int64_t>> precoAnterior;
  try {
    registro = local.banco.transacao([&](banco::Conexao& c) {
      if (pedido.precoCentavos) precoAnterior = gravarPreco(c, ensaioId, *pedido.precoCentavos);
      return fotos::registrarFotos(c, ensaioId, fotosNovas);
    });
  } catch (...) {
    fotos::apagarPrevias(local.pastaConta, escritos);
    throw;
  }
  std::vector<std::string> sobrando;
  for (const auto& f : fotosNovas)
    if (std::find(registro.ignoradas.begin(), registro.ignoradas.end(), fotos::caminhoCanonico(f.arquivoOriginal)) !=
        registro.ignoradas.end())
      sobrando.insert(sobrando.end(), {f.prova, f.miniatura});
  sobrando.insert(sobrando.end(), registro.previasAntigas.begin(), registro.previasAntigas.end());
  fotos::apagarPrevias(local.pastaConta, sobrando);
  if (!precoAnterior) return nullptr;
  return Json{{"anterior", reaisOuNulo(*precoAnterior)}, {"atual", reaisOuNulo(pedido.precoCentavos)}};
}

}  // namespace

Json processarFatia(const fotos::Local& local, const PedidoProcessamento& pedido, const imagem::Marca& marca) {
  std::unique_lock<std::mutex> travaEnsaio;
  if (pedido.ensaioId) {
    travaEnsaio = fotos::travarEnsaio(local.contaId, *pedido.ensaioId);
    local.banco.ler([&](banco::Conexao& c) { verificarEnsaio(c, pedido); });
  }
  prepararPastaSaida(pedido.pastaSaida);

  // A path sent twice is processed once; a relative one is that file's error, never resolved here.
  std::vector<fs::path> validos;
  for (const std::string& arquivo : pedido.arquivos) {
    const fs::path caminho(arquivo);
    if (caminho.is_absolute() && std::find(validos.begin(), validos.end(), caminho) == validos.end())
      validos.push_back(caminho);
  }
  imagem::Opcoes opcoes;
  opcoes.remover_localizacao = pedido.removerLocalizacao;
  std::vector<imagem::Resultado> resultados = imagem::processarLote(validos, marca, pedido.pastaSaida, {}, opcoes);
  Json precoEnsaio = nullptr;
  if (pedido.ensaioId) precoEnsaio = registrarNoEnsaio(local, pedido, resultados);

  std::map<std::string, const imagem::Resultado*> porArquivo;
  for (const auto& r : resultados) porArquivo[r.arquivo.string()] = &r;
  Json resposta{{"processadas", Json::array()}, {"erros", Json::array()}};
  if (!precoEnsaio.is_null()) resposta["preco_ensaio"] = precoEnsaio;
  for (const std::string& arquivo : pedido.arquivos) {
    const auto it = porArquivo.find(arquivo);
    if (it == porArquivo.end())
      resposta["erros"].push_back({{"arquivo", arquivo}, {"erro", "O caminho do arquivo deve ser absoluto."}});
    else if (it->second->ok())
      resposta["processadas"].push_back({{"arquivo_original", arquivo}, {"arquivo_tratado", it->second->saida.string()}});
    else
      resposta["erros"].push_back({{"arquivo", arquivo}, {"erro", it->second->erro}});
  }
  return resposta;
}

}  // namespace estudix::processamento
