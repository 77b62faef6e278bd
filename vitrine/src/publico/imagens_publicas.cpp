/*
 * Builds content-addressed image addresses and the img attributes whose srcset lists every screen
 * size plus the proof. Also does whole-number bib matching, with numerosDe splitting both the
 * search and the photo's numbers.
 */
#include "publico/imagens_publicas.hpp"

#include <cctype>
#include <cmath>
#include <vector>

#include "web/html.hpp"

namespace estudix::vitrine {

namespace {

// Digit runs of a text without their leading zeros ("nº 0042 / 7" → {"42", "7"}).
std::vector<std::string> numerosDe(std::string_view texto) {
  std::vector<std::string> numeros;
  std::string atual;
  auto fechar = [&] {
    if (atual.empty()) return;
    auto inicio = atual.find_first_not_of('0');
    // An all-zero run such as "000" becomes "0" instead of an empty string, so "0" still matches
    // "00".
    numeros.push_back(inicio == std::string::npos ? "0" : atual.substr(inicio));
    atual.clear();
  };
  for (char c : texto) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      atual += c;
    } else {
      fechar();
    }
  }
  fechar();
  return numeros;
}

}  // namespace

std::string enderecoImagem(std::string_view baseGaleria, std::string_view sha256) {
  return std::string(baseGaleria) + "/imagens/" + std::string(sha256) + ".jpg";
}

double proporcao(const FotoDaGaleria& foto) {
  // A missing width or a missing or non-positive height cannot give a ratio (and would divide by
  // zero), so 4:3 is used.
  if (!foto.largura || !foto.altura || *foto.altura <= 0) return 4.0 / 3.0;
  return static_cast<double>(*foto.largura) / *foto.altura;
}

std::string atributosImagem(const FotoDaGaleria& foto, std::string_view baseGaleria, std::string_view sizes) {
  const int largura = foto.largura.value_or(1600);
  // Without a stored height, the height is derived: with width 1600 and the 4:3 fallback,
  // lround(1600 / 1.333…) gives 1200.
  const int altura = foto.altura.value_or(static_cast<int>(std::lround(largura / proporcao(foto))));
  std::string srcset;
  for (const auto& tamanho : foto.tamanhos) {
    srcset += enderecoImagem(baseGaleria, tamanho.arquivo.sha256) + " " + std::to_string(tamanho.largura) + "w, ";
  }
  srcset += enderecoImagem(baseGaleria, foto.prova.sha256) + " " + std::to_string(largura) + "w";
  // src takes the first listed size, or the proof when no sizes exist; browsers ignoring srcset
  // load that one.
  const auto& menor = foto.tamanhos.empty() ? foto.prova : foto.tamanhos.front().arquivo;
  return "src=\"" + escaparHtml(enderecoImagem(baseGaleria, menor.sha256)) + "\" srcset=\"" + escaparHtml(srcset) +
         "\" sizes=\"" + escaparHtml(sizes) + "\" width=\"" + std::to_string(largura) + "\" height=\"" +
         std::to_string(altura) + "\"";
}

bool numeroConfere(std::string_view procurado, std::string_view numeros) {
  auto pedidos = numerosDe(procurado);
  // A search with no digits or several numbers, such as "12 13", matches nothing.
  if (pedidos.size() != 1) return false;
  for (const auto& numero : numerosDe(numeros)) {
    if (numero == pedidos.front()) return true;
  }
  return false;
}

}  // namespace estudix::vitrine
