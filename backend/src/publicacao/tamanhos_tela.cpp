#include "publicacao/tamanhos_tela.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace estudix::publicacao {

namespace {

namespace fs = std::filesystem;

// Long sides of the copies. By the long side, not the width: in the grid's rows of equal height a portrait
// tile is narrow, and a portrait copy 480 px wide (720 tall) would be two to three times what its tile shows.
constexpr int kMenor = 480;
constexpr int kMaior = 960;
// Small copies are seen small: a lower quality than the proof's keeps a phone's first screen light.
constexpr int kQualidade = 80;

fs::path caminhoDe(const fs::path& pasta, int largura) { return pasta / (std::to_string(largura) + ".jpg"); }

void exigir(const imagem::Resultado& resultado, const fs::path& prova) {
  if (!resultado.ok()) {
    throw std::runtime_error("Não foi possível preparar os tamanhos de " + prova.filename().string() + ": " +
                             resultado.erro);
  }
}

}  // namespace

TamanhosDaProva prepararTamanhos(const fs::path& prova, const fs::path& pasta) {
  auto dimensoes = imagem::dimensoes(prova);
  if (!dimensoes || dimensoes->largura <= 0 || dimensoes->altura <= 0) {
    throw std::runtime_error("Não foi possível ler a prévia " + prova.filename().string() + ".");
  }
  // The width that gives `lado` on the long side, keeping the proof's proportions.
  auto larguraPara = [&](int lado) {
    if (dimensoes->largura >= dimensoes->altura) return lado;
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(lado) * dimensoes->largura / dimensoes->altura)));
  };
  std::vector<int> larguras;
  for (int lado : {kMenor, kMaior}) {
    if (larguraPara(lado) < dimensoes->largura) larguras.push_back(larguraPara(lado));
  }
  TamanhosDaProva resultado{*dimensoes, {}};
  if (larguras.empty()) return resultado;

  bool prontos = true;
  for (int largura : larguras) prontos = prontos && fs::exists(caminhoDe(pasta, largura));
  if (!prontos) {
    fs::create_directories(pasta);
    // The engine never overwrites a different file: clear the names so the copies land where we look.
    for (int largura : larguras) fs::remove(caminhoDe(pasta, largura));
    imagem::Opcoes opcoes;
    opcoes.qualidade = kQualidade;
    opcoes.qualidade_miniatura = kQualidade;
    if (larguras.size() == 2) {
      // One decode for both: the smaller is the engine's thumbnail of the larger, sized by its long side.
      opcoes.lado_miniatura = kMenor;
      exigir(imagem::gerarPrevias(prova, caminhoDe(pasta, larguras[1]), caminhoDe(pasta, larguras[0]), nullptr,
                                  larguras[1], opcoes),
             prova);
    } else {
      auto descartada = pasta / "descartada.jpg";
      fs::remove(descartada);
      exigir(imagem::gerarPrevias(prova, caminhoDe(pasta, larguras[0]), descartada, nullptr, larguras[0], opcoes),
             prova);
      fs::remove(descartada);
    }
  }
  for (int largura : larguras) {
    auto caminho = caminhoDe(pasta, largura);
    auto feitas = imagem::dimensoes(caminho);
    if (!feitas) throw std::runtime_error("Não foi possível ler " + caminho.string() + ".");
    resultado.tamanhos.push_back({*feitas, caminho});
  }
  return resultado;
}

}  // namespace estudix::publicacao
