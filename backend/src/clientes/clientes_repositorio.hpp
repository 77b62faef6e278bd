#pragma once
// Storage of clients and their addresses in the studio database. Every function runs inside the
// caller's transaction (or read), so a route composes several of them into one change.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "clientes/cliente.hpp"
#include "comum/banco.hpp"

namespace estudix::clientes {

struct FiltroClientes {
  std::optional<std::string> busca;  // matched literally against name, e-mail and phone
  bool incluirInativos = false;
};

// Hands each client, ordered by name and with its addresses, to `visitar`, one at a time: the list
// is written out as it is read, never held whole. The record is valid only during the call.
void percorrerClientes(banco::Conexao& conexao, const FiltroClientes& filtro,
                       const std::function<void(const Cliente&)>& visitar);
std::optional<Cliente> obterCliente(banco::Conexao& conexao, std::int64_t id);

struct ClienteResumido {
  std::int64_t id = 0;
  std::string nome;
  bool ativo = true;
};
// The clients, active or not, whose CPF or CNPJ is `documento` (bare, upper-case), but `exceto`, by name.
std::vector<ClienteResumido> clientesComDocumento(banco::Conexao& conexao, const std::string& documento,
                                                  std::optional<std::int64_t> exceto);

// Stores the client and its addresses; fills in and returns the new id.
std::int64_t inserirCliente(banco::Conexao& conexao, Cliente& cliente);
// Writes the client's own fields (never its kind nor its addresses).
void atualizarCliente(banco::Conexao& conexao, const Cliente& cliente);
void excluirCliente(banco::Conexao& conexao, std::int64_t id);

std::optional<Endereco> obterEndereco(banco::Conexao& conexao, std::int64_t clienteId, std::int64_t enderecoId);
// Insert and update keep at most one principal address per client: saving one as principal
// clears the flag on the client's others.
std::int64_t inserirEndereco(banco::Conexao& conexao, std::int64_t clienteId, Endereco& endereco);
void atualizarEndereco(banco::Conexao& conexao, std::int64_t clienteId, const Endereco& endereco);
void excluirEndereco(banco::Conexao& conexao, std::int64_t clienteId, std::int64_t enderecoId);

}  // namespace estudix::clientes
