/*
 * Reads and writes the window's rectangle and maximised flag as a small JSON object, and fits a
 * saved rectangle to a monitor's work area. ler_estado yields nothing for an unreadable file, any
 * bad coordinate or a non-positive size, so the caller keeps its defaults. gravar_estado writes a
 * temporary file and renames it over the old one. ajustar_a_area clamps each axis on its own
 * through ajustar_eixo.
 */
#include "janela/estado_janela.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <system_error>

namespace estudix::janela {

namespace {

using json = nlohmann::json;

// One axis: the length between the minimum and the room there is, then the start moved just enough to fit.
void ajustar_eixo(int& inicio, int& comprimento, int area_inicio, int area_comprimento, int minimo) {
  // Example on a 1920-wide area starting at 0 with minimum 400: a saved width of 800 stays 800 and
  // the last allowed start is 1120, so a saved x of 1800 becomes 1120. With a minimum of 2000, the
  // width becomes 2000 and the start 0, overhanging the area.
  comprimento = std::max(minimo, std::min(comprimento, area_comprimento));
  const int ultimo_inicio = area_inicio + std::max(0, area_comprimento - comprimento);
  inicio = std::clamp(inicio, area_inicio, ultimo_inicio);
}

// Whole numbers of a sensible size only: a hand-edited 1e12 must not become an undefined int.
int inteiro(const json& dados, const char* campo) {
  // at throws when the field is absent, and ler_estado catches that like any other error.
  const json& valor = dados.at(campo);
  if (!valor.is_number_integer()) throw std::invalid_argument(std::string("`") + campo + "` não é um número inteiro");
  const auto numero = valor.get<long long>();
  if (numero < -100000 || numero > 100000) throw std::invalid_argument(std::string("`") + campo + "` fora da faixa");
  return static_cast<int>(numero);
}

}  // namespace

std::optional<EstadoDaJanela> ler_estado(const std::filesystem::path& arquivo) {
  std::ifstream entrada(arquivo, std::ios::binary);
  if (!entrada) return std::nullopt;
  try {
    const json dados = json::parse(entrada);
    EstadoDaJanela estado;
    estado.retangulo = {inteiro(dados, "x"), inteiro(dados, "y"), inteiro(dados, "largura"), inteiro(dados, "altura")};
    // An absent or non-boolean flag reads as not maximised instead of refusing the whole file.
    estado.maximizada = dados.contains("maximizada") && dados["maximizada"].is_boolean() && dados["maximizada"].get<bool>();
    if (estado.retangulo.largura <= 0 || estado.retangulo.altura <= 0) throw std::invalid_argument("tamanho inválido");
    return estado;
  } catch (const std::exception& erro) {
    std::cerr << "Tamanho e posição da janela ignorados (" << arquivo.string() << "): " << erro.what() << std::endl;
    return std::nullopt;
  }
}

bool gravar_estado(const std::filesystem::path& arquivo, const EstadoDaJanela& estado) {
  const json dados = {{"x", estado.retangulo.x},
                      {"y", estado.retangulo.y},
                      {"largura", estado.retangulo.largura},
                      {"altura", estado.retangulo.altura},
                      {"maximizada", estado.maximizada}};
  std::error_code erro;
  // A failure here is not checked: the write below then fails and the function returns false.
  std::filesystem::create_directories(arquivo.parent_path(), erro);
  auto temporario = arquivo;
  temporario += ".parcial";
  {
    std::ofstream saida(temporario, std::ios::binary | std::ios::trunc);
    saida << dados.dump() << '\n';
    saida.close();
    if (!saida) {
      std::filesystem::remove(temporario, erro);
      return false;
    }
  }
  std::error_code erro_ao_trocar;
  // The rename replaces an existing file in one step, so the old state stays whole until the new
  // one is complete; on failure the temporary file is removed.
  std::filesystem::rename(temporario, arquivo, erro_ao_trocar);
  if (erro_ao_trocar) std::filesystem::remove(temporario, erro);
  return !erro_ao_trocar;
}

Retangulo ajustar_a_area(const Retangulo& salvo, const Retangulo& area, int largura_minima, int altura_minima) {
  Retangulo ajustado = salvo;
  ajustar_eixo(ajustado.x, ajustado.largura, area.x, area.largura, largura_minima);
  ajustar_eixo(ajustado.y, ajustado.altura, area.y, area.altura, altura_minima);
  return ajustado;
}

}  // namespace estudix::janela
