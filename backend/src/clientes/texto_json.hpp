#pragma once
// Writes JSON text straight into one string. The client list is the largest reply the backend gives
// (thousands of records on every visit of the clients screen), and building a JSON tree for it first
// cost more than reading the rows; this writer appends each value once instead.
//
// Texts are written as they are: they were checked to be UTF-8 when they entered the database.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace estudix::clientes {

class TextoJson {
 public:
  void abrirObjeto() { abrir('{'); }
  void fecharObjeto() { fechar('}'); }
  void abrirLista() { abrir('['); }
  void fecharLista() { fechar(']'); }

  // Starts a member of the current object; its value follows.
  TextoJson& chave(std::string_view nome);

  void texto(std::string_view valor);
  void textoOuNulo(const std::optional<std::string>& valor);
  void inteiro(std::int64_t valor);
  void booleano(bool valor);
  void nulo();

  std::string& resultado() { return saida_; }

 private:
  void abrir(char simbolo);
  void fechar(char simbolo);
  void separar();

  std::string saida_;
  bool depoisDeValor_ = false;  // the next element of the current list or object needs a comma
};

}  // namespace estudix::clientes
