#pragma once
// The table of everything the page may call by name: the host commands (`api_request`, `greet`) and the
// services the shell lends (`opener.open_url`, `dialog.open`, …). A name not in the table is refused.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace estudix::ponte {

// How a call is settled: resolved with a JSON value or rejected with a text. Either may be called from any
// thread, at most once; the shell carries it to the page on its own thread.
class Resposta {
 public:
  using Entrega = std::function<void(bool sucesso, std::string valor_json)>;
  explicit Resposta(Entrega entrega) : entrega_(std::make_shared<Entrega>(std::move(entrega))) {}

  void resolver(const nlohmann::json& valor) const { (*entrega_)(true, valor.dump()); }
  void resolver_json(std::string valor_json) const { (*entrega_)(true, std::move(valor_json)); }
  void rejeitar(const std::string& texto) const { (*entrega_)(false, nlohmann::json(texto).dump()); }

 private:
  std::shared_ptr<Entrega> entrega_;
};

class TabelaDeComandos {
 public:
  using Manipulador = std::function<void(const nlohmann::json& argumentos, const Resposta& resposta)>;

  void registrar(const std::string& nome, Manipulador manipulador);
  // Runs the named handler; an unknown name, or a handler that throws, rejects the call with a text.
  void despachar(const std::string& nome, const nlohmann::json& argumentos, const Resposta& resposta) const;

 private:
  std::map<std::string, Manipulador> manipuladores_;
};

// A call as the page's bridge script posts it: {"chave", "id", "comando", "argumentos"}.
struct ChamadaDaPagina {
  std::string chave;  // random per page load, so a late reply cannot settle a call of the next page
  std::string id;
  std::string comando;
  nlohmann::json argumentos;
};

// Throws std::invalid_argument when the message is not such a record.
ChamadaDaPagina ler_chamada_da_pagina(const std::string& mensagem);

}  // namespace estudix::ponte
