#pragma once
// The JSON text of a reply written value by value, without a document tree first. Every list the servers
// send (thousands of clients, a month of entries, a session's photos) goes through here: building a tree
// entry by entry and then printing it cost several times the reading of the rows.
//
// Promises:
// - The text is valid JSON: quotes, backslashes and every control character are escaped; valid UTF-8 goes
//   out as it is, and an invalid byte sequence becomes U+FFFD, as `responderJson` does for a tree, so one bad
//   file name never costs the whole list.
// - Numbers look as the tree's printer writes them (150.5, 100.0, 42), so a reply keeps its meaning whichever
//   of the two wrote it.
// - Misuse (a member outside an object, an unclosed list at the end) throws std::logic_error instead of
//   sending broken text.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "comum/http_json.hpp"

namespace estudix::http {

class EscritorJson {
 public:
  EscritorJson();
  ~EscritorJson();
  EscritorJson(EscritorJson&&) noexcept;
  EscritorJson& operator=(EscritorJson&&) noexcept;

  void abrirObjeto();
  void fecharObjeto();
  void abrirLista();
  void fecharLista();

  // Starts a member of the current object; its value follows.
  EscritorJson& chave(std::string_view nome);

  void texto(std::string_view valor);
  void textoOuNulo(const std::optional<std::string>& valor);
  void inteiro(std::int64_t valor);
  void inteiroOuNulo(const std::optional<std::int64_t>& valor);
  void numero(double valor);  // NaN and infinities have no JSON form: null, as the tree's printer writes
  void booleano(bool valor);
  void nulo();
  // A small part already built as a tree (a nested summary, a stored document), written in place.
  void valor(const Json& arvore);

  // The finished text; throws when a list or object is still open.
  std::string resultado() &&;

 private:
  struct Estado;
  std::unique_ptr<Estado> estado_;
};

// The tree of what `escrever(EscritorJson&)` writes: for the few replies that nest a record in a larger
// document, so each record's fields are still written in one place.
template <class Escrever>
Json arvoreEscrita(Escrever&& escrever) {
  EscritorJson json;
  escrever(json);
  return Json::parse(std::move(json).resultado());
}

void responderJson(httplib::Response& resposta, EscritorJson&& corpo, int status = 200);
// A JSON text already written, moved into the reply (set_content would copy it).
void responderTextoJson(httplib::Response& resposta, std::string corpo, int status = 200);

}  // namespace estudix::http
