/*
 * Appends JSON straight into saida_, with depoisDeValor_ deciding whether the next element needs a
 * comma. Values and closing brackets set the flag, while opening brackets and keys clear it, so a
 * value right after a key or an opening bracket gets no comma. Keys and texts pass through
 * escaparPara.
 */
#include "clientes/texto_json.hpp"

#include <charconv>

namespace estudix::clientes {

namespace {

void escaparPara(std::string& saida, std::string_view valor) {
  constexpr char kHex[] = "0123456789abcdef";
  std::size_t inicio = 0;
  for (std::size_t i = 0; i < valor.size(); ++i) {
    const auto c = static_cast<unsigned char>(valor[i]);
    // Bytes at 0x80 and above pass unchanged, so UTF-8 text stays as stored; only quotes,
    // backslashes and control characters are rewritten.
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    saida.append(valor, inicio, i - inicio);  // the plain run before this character, in one go
    switch (c) {
      case '"': saida += "\\\""; break;
      case '\\': saida += "\\\\"; break;
      case '\n': saida += "\\n"; break;
      case '\r': saida += "\\r"; break;
      case '\t': saida += "\\t"; break;
      default:
        saida += "\\u00";
        saida += kHex[c >> 4];
        saida += kHex[c & 0xf];
    }
    inicio = i + 1;
  }
  saida.append(valor, inicio, std::string_view::npos);
}

}  // namespace

void TextoJson::separar() {
  if (depoisDeValor_) saida_ += ',';
}

void TextoJson::abrir(char simbolo) {
  separar();
  saida_ += simbolo;
  depoisDeValor_ = false;
}

void TextoJson::fechar(char simbolo) {
  saida_ += simbolo;
  depoisDeValor_ = true;
}

TextoJson& TextoJson::chave(std::string_view nome) {
  separar();
  saida_ += '"';
  escaparPara(saida_, nome);
  saida_ += "\":";
  depoisDeValor_ = false;
  return *this;
}

void TextoJson::texto(std::string_view valor) {
  separar();
  saida_ += '"';
  escaparPara(saida_, valor);
  saida_ += '"';
  depoisDeValor_ = true;
}

void TextoJson::textoOuNulo(const std::optional<std::string>& valor) {
  if (valor)
    texto(*valor);
  else
    nulo();
}

void TextoJson::inteiro(std::int64_t valor) {
  separar();
  // 24 bytes hold any int64 in decimal; the longest, -9223372036854775808, takes 20.
  char numero[24];
  const auto fim = std::to_chars(numero, numero + sizeof numero, valor).ptr;
  saida_.append(numero, fim);
  depoisDeValor_ = true;
}

void TextoJson::booleano(bool valor) {
  separar();
  saida_ += valor ? "true" : "false";
  depoisDeValor_ = true;
}

void TextoJson::nulo() {
  separar();
  saida_ += "null";
  depoisDeValor_ = true;
}

}  // namespace estudix::clientes
