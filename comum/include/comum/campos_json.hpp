#pragma once
// Typed reading of the fields of a request's JSON object.
//
// Promises: each reader either returns a value of the expected type or throws `ErroHttp` 422 `campo_invalido`
// whose Portuguese `detail` names the field. Texts are trimmed of surrounding blanks; lengths are counted in
// characters (UTF-8 code points), not bytes; a text that is not valid UTF-8 is refused.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "comum/http_json.hpp"

namespace estudix::http {

// A required text: absent, null, not a text or blank after trimming → 422.
std::string textoObrigatorio(const Json& objeto, std::string_view campo, std::size_t maximoCaracteres);

// An optional text: absent, null or blank → nullopt; any other type → 422.
std::optional<std::string> textoOpcional(const Json& objeto, std::string_view campo, std::size_t maximoCaracteres);

// A required text taken exactly as sent (passwords): only emptiness and length are checked.
std::string textoLiteral(const Json& objeto, std::string_view campo, std::size_t maximoCaracteres);

// A true/false field: absent, null or any other type → 422.
bool booleano(const Json& objeto, std::string_view campo);

// Whether a partial update names the field at all; a null there still counts, as it clears the value.
bool presente(const Json& objeto, std::string_view campo);

// An optional whole number ≥ `minimo`: absent or null → nullopt; a fraction, another type or a smaller
// value → 422 naming the field.
std::optional<std::int64_t> inteiroOpcional(const Json& objeto, std::string_view campo, std::int64_t minimo);
// An optional finite number within [minimo, maximo]: absent or null → nullopt; otherwise as above.
std::optional<double> numeroOpcional(const Json& objeto, std::string_view campo, double minimo, double maximo);

std::string aparar(std::string_view texto);
// Number of code points, or nullopt when the text is not valid UTF-8.
std::optional<std::size_t> contarCaracteres(std::string_view texto);

[[noreturn]] void campoInvalido(std::string_view campo, std::string_view problema);
// A value the resource's own rules refuse: 422 with the message the page shows and a codigo of its own.
[[noreturn]] void recusar(std::string detail, std::string codigo);

}  // namespace estudix::http
