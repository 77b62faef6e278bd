/*
 * Reads and checks fields of JSON request bodies. Each reader treats an absent field and a null as
 * the same missing value. A wrong type, range, size or encoding throws ErroHttp 422 with a
 * Portuguese message naming the field. Text readers count UTF-8 characters, not bytes, and reject
 * malformed UTF-8. `textoOpcional` trims blanks; `textoLiteral` keeps the text exactly as sent.
 */
#include "comum/campos_json.hpp"

#include <cmath>
#include <sstream>
#include <utility>

namespace estudix::http {

// Example: campo "nome" with "é obrigatório." throws "O campo 'nome' é obrigatório." with code
// campo_invalido.
void campoInvalido(std::string_view campo, std::string_view problema) {
  std::string detail = "O campo '";
  detail += campo;
  detail += "' ";
  detail += problema;
  throw ErroHttp(422, detail, "campo_invalido");
}

void recusar(std::string detail, std::string codigo) { throw ErroHttp(422, std::move(detail), std::move(codigo)); }

// Both bounds are inclusive. With a range of 0 to 100, a value of 150 gets "deve estar entre 0 e
// 100."
std::optional<double> numeroOpcional(const Json& objeto, std::string_view campo, double minimo, double maximo) {
  auto item = objeto.find(campo);
  if (item == objeto.end() || item->is_null()) return std::nullopt;
  if (!item->is_number()) campoInvalido(campo, "deve ser um número.");
  const double valor = item->get<double>();
  if (!std::isfinite(valor) || valor < minimo || valor > maximo) {
    std::ostringstream faixa;
    faixa << "deve estar entre " << minimo << " e " << maximo << ".";
    campoInvalido(campo, faixa.str());
  }
  return valor;
}

// A float with no fraction counts as an integer, so 3.0 gives 3. The 1e15 limit keeps the
// conversion exact. There is no maximum.
std::optional<std::int64_t> inteiroOpcional(const Json& objeto, std::string_view campo, std::int64_t minimo) {
  auto item = objeto.find(campo);
  if (item == objeto.end() || item->is_null()) return std::nullopt;
  const bool inteiro = item->is_number_integer() ||
                       (item->is_number_float() && std::floor(item->get<double>()) == item->get<double>() &&
                        std::fabs(item->get<double>()) < 1e15);
  if (!inteiro) campoInvalido(campo, "deve ser um número inteiro.");
  const auto valor = item->is_number_integer() ? item->get<std::int64_t>() : static_cast<std::int64_t>(item->get<double>());
  if (valor < minimo) campoInvalido(campo, "deve ser no mínimo " + std::to_string(minimo) + ".");
  return valor;
}

// A text made only of blanks gives an empty result. Example: "  ab \n" gives "ab".
std::string aparar(std::string_view texto) {
  constexpr std::string_view brancos = " \t\r\n\f\v";
  auto inicio = texto.find_first_not_of(brancos);
  if (inicio == std::string_view::npos) return {};
  auto fim = texto.find_last_not_of(brancos);
  return std::string(texto.substr(inicio, fim - inicio + 1));
}

// The lead byte gives the length: 0xxxxxxx takes 1 byte, 110xxxxx 2, 1110xxxx 3 and 11110xxx 4.
// Each following byte must be 10xxxxxx. A stray byte or a cut-off sequence gives nullopt. Example:
// "ção" is 5 bytes and 3 characters.
std::optional<std::size_t> contarCaracteres(std::string_view texto) {
  std::size_t caracteres = 0;
  for (std::size_t i = 0; i < texto.size();) {
    auto byte = static_cast<unsigned char>(texto[i]);
    std::size_t tamanho = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xe ? 3 : (byte >> 3) == 0x1e ? 4 : 0;
    if (tamanho == 0 || i + tamanho > texto.size()) return std::nullopt;
    for (std::size_t j = 1; j < tamanho; ++j) {
      if ((static_cast<unsigned char>(texto[i + j]) >> 6) != 0x2) return std::nullopt;
    }
    i += tamanho;
    ++caracteres;
  }
  return caracteres;
}

namespace {

// Absent and null are the same to every reader.
const Json* valorDoCampo(const Json& objeto, std::string_view campo) {
  auto item = objeto.find(campo);
  if (item == objeto.end() || item->is_null()) return nullptr;
  if (!item->is_string()) campoInvalido(campo, "deve ser um texto.");
  return &*item;
}

void verificarTamanho(std::string_view campo, std::string_view texto, std::size_t maximoCaracteres) {
  auto caracteres = contarCaracteres(texto);
  // Bad encoding is reported before length, since a length cannot be counted without it.
  if (!caracteres) campoInvalido(campo, "contém caracteres inválidos.");
  if (*caracteres > maximoCaracteres)
    campoInvalido(campo, "pode ter no máximo " + std::to_string(maximoCaracteres) + " caracteres.");
}

}  // namespace

std::string textoObrigatorio(const Json& objeto, std::string_view campo, std::size_t maximoCaracteres) {
  // A text of blanks only is trimmed to nothing and so counts as missing: "   " gets "é
  // obrigatório."
  auto texto = textoOpcional(objeto, campo, maximoCaracteres);
  if (!texto) campoInvalido(campo, "é obrigatório.");
  return *texto;
}

std::optional<std::string> textoOpcional(const Json& objeto, std::string_view campo, std::size_t maximoCaracteres) {
  const Json* valor = valorDoCampo(objeto, campo);
  if (!valor) return std::nullopt;
  // Trimmed before measuring, so the limit applies to the trimmed text.
  std::string texto = aparar(valor->get_ref<const std::string&>());
  if (texto.empty()) return std::nullopt;
  verificarTamanho(campo, texto, maximoCaracteres);
  return texto;
}

// Not trimmed: blanks are kept and counted. Only an empty text is refused, so "  " is accepted.
std::string textoLiteral(const Json& objeto, std::string_view campo, std::size_t maximoCaracteres) {
  const Json* valor = valorDoCampo(objeto, campo);
  if (!valor || valor->get_ref<const std::string&>().empty()) campoInvalido(campo, "é obrigatório.");
  const auto& texto = valor->get_ref<const std::string&>();
  verificarTamanho(campo, texto, maximoCaracteres);
  return texto;
}

bool booleano(const Json& objeto, std::string_view campo) {
  auto item = objeto.find(campo);
  // Required: a missing field, a null and a non-boolean value all get the same message.
  if (item == objeto.end() || !item->is_boolean()) campoInvalido(campo, "deve ser verdadeiro ou falso.");
  return item->get<bool>();
}

// True even for a null value, unlike the readers above, so a caller can tell a sent null from a
// field left out.
bool presente(const Json& objeto, std::string_view campo) { return objeto.contains(campo); }

}  // namespace estudix::http
