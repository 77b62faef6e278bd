#include "ponte/endereco.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace estudix::ponte {

namespace {

bool em_c0_ou_espaco(unsigned char c) { return c <= 0x20; }

// WHATWG strips ASCII tab and newline anywhere and C0 controls or spaces at both ends.
std::string limpar(std::string_view texto) {
  std::string limpo;
  for (char c : texto) {
    if (c != '\t' && c != '\n' && c != '\r') limpo.push_back(c);
  }
  const auto inicio = std::find_if_not(limpo.begin(), limpo.end(), [](char c) { return em_c0_ou_espaco(c); });
  const auto fim = std::find_if_not(limpo.rbegin(), limpo.rend(), [](char c) { return em_c0_ou_espaco(c); }).base();
  return inicio < fim ? std::string(inicio, fim) : std::string();
}

bool no_conjunto_consulta(unsigned char c) {
  return c < 0x20 || c > 0x7E || c == ' ' || c == '"' || c == '#' || c == '<' || c == '>' || c == '\'';
}

bool no_conjunto_caminho(unsigned char c) {
  return (no_conjunto_consulta(c) && c != '\'') || c == '?' || c == '^' || c == '`' || c == '{' || c == '}';
}

template <typename Conjunto>
std::string codificar(std::string_view texto, Conjunto no_conjunto) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string saida;
  for (unsigned char c : texto) {
    if (no_conjunto(c)) {
      saida += '%';
      saida += hex[c >> 4];
      saida += hex[c & 0xF];
    } else {
      saida += static_cast<char>(c);
    }
  }
  return saida;
}

std::string minusculas(std::string_view texto) {
  std::string saida(texto);
  std::transform(saida.begin(), saida.end(), saida.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return saida;
}

bool ponto_simples(std::string_view segmento) {
  const auto s = minusculas(segmento);
  return s == "." || s == "%2e";
}

bool ponto_duplo(std::string_view segmento) {
  const auto s = minusculas(segmento);
  return s == ".." || s == ".%2e" || s == "%2e." || s == "%2e%2e";
}

// The path state of the parser for a special scheme: "/" and "\" both separate segments.
std::string resolver_caminho(std::string_view caminho) {
  std::vector<std::string> segmentos;
  size_t inicio = caminho.empty() ? 0 : 1;  // the leading separator opens the path
  for (;;) {
    const auto fim = caminho.find_first_of("/\\", inicio);
    const bool ultimo = fim == std::string_view::npos;
    const auto segmento = caminho.substr(inicio, ultimo ? std::string_view::npos : fim - inicio);
    if (ponto_duplo(segmento)) {
      if (!segmentos.empty()) segmentos.pop_back();
      if (ultimo) segmentos.emplace_back();
    } else if (ponto_simples(segmento)) {
      if (ultimo) segmentos.emplace_back();
    } else {
      segmentos.push_back(codificar(segmento, no_conjunto_caminho));
    }
    if (ultimo) break;
    inicio = fim + 1;
  }
  std::string saida;
  for (const auto& segmento : segmentos) saida += "/" + segmento;
  return saida.empty() ? "/" : saida;
}

}  // namespace

std::optional<std::string> endereco_do_backend(std::string_view base, std::string_view caminho) {
  const auto texto = limpar(std::string(base) + std::string(caminho));
  std::string_view resto(texto);
  resto.remove_prefix(std::min(resto.size(), base.size()));
  // After the port only a path, query or fragment may follow; digits would make the port too large, other
  // characters make it invalid, and "@" would turn the base into credentials for another host.
  if (!resto.empty() && resto.front() != '/' && resto.front() != '\\' && resto.front() != '?' &&
      resto.front() != '#') {
    return std::nullopt;
  }
  resto = resto.substr(0, resto.find('#'));
  const auto interrogacao = resto.find('?');
  auto endereco = std::string(base) + resolver_caminho(resto.substr(0, interrogacao));
  if (interrogacao != std::string_view::npos) {
    endereco += "?" + codificar(resto.substr(interrogacao + 1), no_conjunto_consulta);
  }
  return endereco;
}

}  // namespace estudix::ponte
