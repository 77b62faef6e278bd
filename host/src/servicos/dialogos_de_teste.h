#pragma once
// What the native file dialogs hand to the page, and the test-only way to answer them from a file (WebDriver
// cannot drive GTK's dialogs, so end-to-end tests that choose files write their answers there).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace estudix::servicos {

// The chosen paths, or nullopt when the user cancelled.
using Escolha = std::optional<std::vector<std::string>>;

// Takes the first line of `arquivo` as the next answer and writes the remaining lines back. A line is JSON:
// null (cancelled), a string (one absolute path) or an array of strings. A missing or empty file answers
// null. Throws std::runtime_error when the line is none of these.
Escolha proxima_escolha_de_teste(const std::filesystem::path& arquivo);

// The page's answer: null when cancelled; one path (or null) for a single choice, a list for `multiplo`.
// Throws std::invalid_argument, naming the file readably, when a name is not valid UTF-8: JSON cannot carry
// it and the backend could not open a mangled one.
nlohmann::json resposta_do_seletor(const Escolha& escolha, bool multiplo);

}  // namespace estudix::servicos
