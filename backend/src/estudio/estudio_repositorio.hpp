#pragma once
// The studio's own profile: one record per studio database, absent until the first save.
#include <optional>
#include <string>

#include "comum/banco.hpp"

namespace estudix::backend {

struct Estudio {
  std::string nome_fantasia;
  std::optional<std::string> razao_social;
  std::optional<std::string> cnpj;      // 14 digits
  std::optional<std::string> telefone;  // digits only
  std::optional<std::string> email;
  std::optional<std::string> site;
  std::optional<std::string> instagram;  // without the leading "@"
  std::optional<std::string> cidade;
  std::optional<std::string> uf;
  // The Pix key charges are made with: all four or none (pix/chave_pix.hpp has the forms).
  std::optional<std::string> pix_tipo;
  std::optional<std::string> pix_chave;
  std::optional<std::string> pix_nome;    // up to 25 characters, without accents
  std::optional<std::string> pix_cidade;  // up to 15 characters, without accents
};

class RepositorioEstudio {
 public:
  explicit RepositorioEstudio(banco::Banco& banco) : banco_(banco) {}

  std::optional<Estudio> obter();
  // Replaces the whole record and returns it as stored.
  Estudio salvar(const Estudio& estudio);

 private:
  banco::Banco& banco_;
};

}  // namespace estudix::backend
