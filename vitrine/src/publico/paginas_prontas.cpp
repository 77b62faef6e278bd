/*
 * An LRU cache of rendered pages under one mutex. A use-ordered list holds key and page, a map
 * points each key at its list node, and a byte total is kept against the limit. Keys are 16-byte
 * BLAKE2b digests written as 32 hex characters.
 */
#include "publico/paginas_prontas.hpp"

#include <sodium.h>

#include <cstdint>

namespace estudix::vitrine {

std::string PaginasProntas::chave(const std::vector<std::string_view>& partes) {
  crypto_generichash_state estado;
  crypto_generichash_init(&estado, nullptr, 0, 16);
  for (auto parte : partes) {
    // Each part is preceded by its 8-byte length, so {"ab","c"} and {"a","bc"} hash differently.
    const std::uint64_t tamanho = parte.size();
    crypto_generichash_update(&estado, reinterpret_cast<const unsigned char*>(&tamanho), sizeof tamanho);
    crypto_generichash_update(&estado, reinterpret_cast<const unsigned char*>(parte.data()), parte.size());
  }
  unsigned char resumo[16];
  crypto_generichash_final(&estado, resumo, sizeof resumo);
  char hex[sizeof resumo * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, resumo, sizeof resumo);
  return hex;
}

std::string PaginasProntas::etag(const std::string& chave) { return "\"p" + chave + "\""; }

std::shared_ptr<const std::string> PaginasProntas::obter(const std::string& chave) {
  std::lock_guard guarda(trava_);
  auto item = porChave_.find(chave);
  if (item == porChave_.end()) return nullptr;
  // A hit moves its node to the front; splice keeps the iterators stored in porChave_ valid.
  usadas_.splice(usadas_.begin(), usadas_, item->second);
  return item->second->second;
}

void PaginasProntas::guardar(const std::string& chave, std::shared_ptr<const std::string> pagina) {
  // With the default 64 MiB limit, pages over 16 MiB are never stored.
  if (pagina->size() > limiteBytes_ / 4) return;  // a page this large is made each time rather than crowd out the rest
  std::lock_guard guarda(trava_);
  // When two requests render the same key at once, the first stored page stays and the second is
  // dropped.
  if (porChave_.contains(chave)) return;
  bytes_ += pagina->size();
  usadas_.emplace_front(chave, std::move(pagina));
  porChave_[chave] = usadas_.begin();
  // Evicts from the back until the total fits. The new page survives because it is at most a
  // quarter of the limit.
  while (bytes_ > limiteBytes_) {
    bytes_ -= usadas_.back().second->size();
    porChave_.erase(usadas_.back().first);
    usadas_.pop_back();
  }
}

bool etagConfere(std::string_view cabecalho, std::string_view etag) {
  while (!cabecalho.empty()) {
    auto virgula = cabecalho.find(',');
    auto item = cabecalho.substr(0, virgula);
    // For example, `W/"pa", "pb"` is checked as "pa", then "pb".
    cabecalho = virgula == std::string_view::npos ? std::string_view{} : cabecalho.substr(virgula + 1);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    if (item.starts_with("W/")) item.remove_prefix(2);  // weak comparison, as RFC 9110 asks for If-None-Match
    if (item == etag || item == "*") return true;
  }
  return false;
}

}  // namespace estudix::vitrine
