#pragma once
// The rules a client or address must satisfy before it is stored. Each failure is an
// `http::ErroHttp` 422 whose Portuguese `detail` is the same text the interface's own form shows.
#include "clientes/cliente.hpp"

namespace estudix::clientes {

void validarCliente(const Cliente& cliente);
void validarEndereco(const Endereco& endereco);

}  // namespace estudix::clientes
