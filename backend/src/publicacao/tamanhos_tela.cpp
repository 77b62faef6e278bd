#include "publicacao/tamanhos_tela.hpp"

#include <cmath>
#include <stdexcept>
#include <string>

namespace estudix::publicacao {

namespace {

namespace fs = std::filesystem;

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
  std::vector<int> larguras;
  for (int largura : {kMenor, kMaior}) {
    if (largura < dimensoes->largura) larguras.push_back(largura);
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
      opcoes.lado_miniatura = std::max(
          kMenor, static_cast<int>(std::lround(static_cast<double>(kMenor) * dimensoes->altura / dimensoes->largura)));
      exigir(imagem::gerarPrevias(prova, caminhoDe(pasta, kMaior), caminhoDe(pasta, kMenor), nullptr, kMaior, opcoes),
             prova);
    } else {
      auto descartada = pasta / "descartada.jpg";
      fs::remove(descartada);
      exigir(imagem::gerarPrevias(prova, caminhoDe(pasta, kMenor), descartada, nullptr, kMenor, opcoes), prova);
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
