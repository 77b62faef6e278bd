#pragma once
// Gallery pages made once and then served like a file.
//
// A confirmed version's photos never change, so a page depends only on a few values every request reads from
// the database anyway: the live version (and its sale values, which the studio may change), the gallery's
// effective situation, the account's name and sales switch, whether a package's one choice was made, the
// search asked for, and what this program's templates are. `chave` digests those into a key; the page made
// for a key is kept here and its digest is the page's ETag. Nothing is ever invalidated by hand: anything
// that changes the page (a new version, a closed, blocked or removed gallery, a renamed studio…) changes the
// values read, hence the key, in every process at once. Stale pages just age out (least recently used first,
// within a memory budget).
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace estudix::vitrine {

class PaginasProntas {
 public:
  explicit PaginasProntas(std::size_t limiteBytes = 64u << 20) : limiteBytes_(limiteBytes) {}

  // The key of a page made from `partes` (each part is length-prefixed, so no two lists share a key).
  static std::string chave(const std::vector<std::string_view>& partes);
  // The ETag of the page of `chave`, quoted.
  static std::string etag(const std::string& chave);

  std::shared_ptr<const std::string> obter(const std::string& chave);
  void guardar(const std::string& chave, std::shared_ptr<const std::string> pagina);

 private:
  using Entrada = std::pair<std::string, std::shared_ptr<const std::string>>;
  std::mutex trava_;
  std::list<Entrada> usadas_;  // most recently used first
  std::unordered_map<std::string, std::list<Entrada>::iterator> porChave_;
  std::size_t bytes_ = 0;
  std::size_t limiteBytes_;
};

// Whether an If-None-Match header names `etag` (or is "*").
bool etagConfere(std::string_view cabecalho, std::string_view etag);

}  // namespace estudix::vitrine
