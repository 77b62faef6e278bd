#pragma once
// A route handler that calls one method of a shared object holding a group of related handlers.

#include <httplib.h>

#include <memory>

namespace estudix::vitrine {

template <class T>
auto rotaDe(std::shared_ptr<T> alvo, void (T::*metodo)(const httplib::Request&, httplib::Response&)) {
  return [alvo, metodo](const httplib::Request& requisicao, httplib::Response& resposta) {
    ((*alvo).*metodo)(requisicao, resposta);
  };
}

}  // namespace estudix::vitrine
