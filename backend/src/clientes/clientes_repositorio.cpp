/*
 * Stores and loads clients and their addresses through prepared statements on a banco::Conexao.
 * Every client SELECT uses kColunasCliente and every address SELECT uses kColunasEndereco, whose
 * positions lerCliente and lerEndereco read by number. On writes, colunasDoTipo splits a Cliente's
 * optional pf or pj details into their columns. An address written as principal unmarks the
 * client's other addresses right after its write, so the most recently saved principal is the only
 * one.
 */
#include "clientes/clientes_repositorio.hpp"

#include <unordered_map>

#include "comum/relogio.hpp"

namespace estudix::clientes {

namespace {

// Order matters: lerCliente reads by position, so anonimizado_em is column 15 and the pf and pj
// columns are 8 to 14.
constexpr std::string_view kColunasCliente =
    "id, tipo, nome, email, telefone, observacoes, ativo, criado_em, "
    "cpf, rg, data_nascimento, cnpj, razao_social, inscricao_estadual, contato_nome, anonimizado_em";

// cliente_id comes last, at index 10, where only enderecosPorCliente reads it; lerEndereco stops
// at principal.
constexpr std::string_view kColunasEndereco =
    "id, rotulo, cep, logradouro, numero, complemento, bairro, cidade, uf, principal, cliente_id";

Cliente lerCliente(const banco::Comando& linha) {
  Cliente cliente;
  cliente.id = linha.inteiro(0);
  cliente.tipo = linha.texto(1);
  cliente.nome = linha.texto(2);
  cliente.email = linha.textoOuNulo(3);
  cliente.telefone = linha.textoOuNulo(4);
  cliente.observacoes = linha.textoOuNulo(5);
  cliente.ativo = linha.inteiro(6) != 0;
  cliente.criado_em = linha.texto(7);
  cliente.anonimizado_em = linha.textoOuNulo(15);
  // Any tipo other than "pf" reads the pj columns; the schema only admits "pf" and "pj".
  if (cliente.tipo == "pf") {
    cliente.pf = DadosPf{linha.texto(8), linha.textoOuNulo(9), linha.textoOuNulo(10)};
  } else {
    cliente.pj = DadosPj{linha.texto(11), linha.texto(12), linha.textoOuNulo(13), linha.textoOuNulo(14)};
  }
  return cliente;
}

Endereco lerEndereco(const banco::Comando& linha) {
  return Endereco{
      .id = linha.inteiro(0),
      .rotulo = linha.textoOuNulo(1),
      .cep = linha.textoOuNulo(2),
      .logradouro = linha.texto(3),
      .numero = linha.textoOuNulo(4),
      .complemento = linha.textoOuNulo(5),
      .bairro = linha.textoOuNulo(6),
      .cidade = linha.texto(7),
      .uf = linha.texto(8),
      .principal = linha.inteiro(9) != 0,
  };
}

// LIKE treats % and _ as wildcards; a search for "50%" must find the literal text.
std::string padraoLiteral(const std::string& busca) {
  // Example: "50%" becomes "%50\%%", where the outer % match anywhere in the text and the escaped
  // one matches only a literal percent. The backslash is escaped too because it is the ESCAPE
  // character.
  std::string padrao = "%";
  for (const char c : busca) {
    if (c == '%' || c == '_' || c == '\\') padrao.push_back('\\');
    padrao.push_back(c);
  }
  padrao.push_back('%');
  return padrao;
}

// Every address, grouped by client, in one pass rather than one query per client.
std::unordered_map<std::int64_t, std::vector<Endereco>> enderecosPorCliente(banco::Conexao& conexao) {
  std::unordered_map<std::int64_t, std::vector<Endereco>> porCliente;
  // Reads every address in the table, including those of clients the filter will skip, in a single
  // query instead of one per client.
  auto comando = conexao.preparar("SELECT " + std::string(kColunasEndereco) + " FROM enderecos ORDER BY cliente_id, id");
  while (comando.proximaLinha()) porCliente[comando.inteiro(10)].push_back(lerEndereco(comando));
  return porCliente;
}

// Leaves enderecoId as the client's only principal; it runs after the write, so the new or updated
// row's own id can be excluded.
void desmarcarOutrosPrincipais(banco::Conexao& conexao, std::int64_t clienteId, std::int64_t enderecoId) {
  conexao.preparar("UPDATE enderecos SET principal = 0 WHERE cliente_id = ? AND id <> ? AND principal = 1")
      .com(clienteId, enderecoId)
      .executar();
}

// The kind-specific columns of a client's row; those of the other kind stay null.
struct ColunasDoTipo {
  std::optional<std::string> cpf, rg, data_nascimento, cnpj, razao_social, inscricao_estadual, contato_nome;
};

// The pf and pj blocks are independent; the row CHECK accepts only the set that matches tipo and
// requires the other kind's columns to be null.
ColunasDoTipo colunasDoTipo(const Cliente& cliente) {
  ColunasDoTipo colunas;
  if (cliente.pf) {
    colunas.cpf = cliente.pf->cpf;
    colunas.rg = cliente.pf->rg;
    colunas.data_nascimento = cliente.pf->data_nascimento;
  }
  if (cliente.pj) {
    colunas.cnpj = cliente.pj->cnpj;
    colunas.razao_social = cliente.pj->razao_social;
    colunas.inscricao_estadual = cliente.pj->inscricao_estadual;
    colunas.contato_nome = cliente.pj->contato_nome;
  }
  return colunas;
}

}  // namespace

void percorrerClientes(banco::Conexao& conexao, const FiltroClientes& filtro,
                       const std::function<void(const Cliente&)>& visitar) {
  auto enderecos = enderecosPorCliente(conexao);
  // The pattern is built only when a search was sent; otherwise ?2 binds NULL and the search
  // clause matches every row.
  const std::optional<std::string> padrao = filtro.busca ? std::optional(padraoLiteral(*filtro.busca)) : std::nullopt;
  auto comando = conexao.preparar(
      "SELECT " + std::string(kColunasCliente) +
      " FROM clientes WHERE (?1 OR ativo = 1)"
      " AND (?2 IS NULL OR nome LIKE ?2 ESCAPE '\\' OR email LIKE ?2 ESCAPE '\\' OR telefone LIKE ?2 ESCAPE '\\')"
      " ORDER BY nome COLLATE PORTUGUES, id");
  // Binding ?1 as 1 makes the ativo test true for every row, so inactive clients are listed too.
  comando.com(filtro.incluirInativos ? 1 : 0, padrao);
  while (comando.proximaLinha()) {
    Cliente cliente = lerCliente(comando);
    // Each client row appears once, so its addresses are moved out of the map rather than copied.
    if (const auto proprios = enderecos.find(cliente.id); proprios != enderecos.end())
      cliente.enderecos = std::move(proprios->second);
    // visitar runs while the statement is still stepping, so a list can be written as rows arrive.
    visitar(cliente);
  }
}

// A document is looked up in both cpf and cnpj; with exceto set, that client is left out, so a
// record is not matched against itself.
std::vector<ClienteResumido> clientesComDocumento(banco::Conexao& conexao, const std::string& documento,
                                                  std::optional<std::int64_t> exceto) {
  auto comando = conexao.preparar(
      "SELECT id, nome, ativo FROM clientes WHERE (cpf = ?1 OR cnpj = ?1) AND (?2 IS NULL OR id <> ?2)"
      " ORDER BY nome COLLATE PORTUGUES, id");
  comando.com(documento, exceto);
  std::vector<ClienteResumido> encontrados;
  while (comando.proximaLinha())
    encontrados.push_back({comando.inteiro(0), comando.texto(1), comando.inteiro(2) != 0});
  return encontrados;
}

std::optional<Cliente> obterCliente(banco::Conexao& conexao, std::int64_t id) {
  auto comando = conexao.preparar("SELECT " + std::string(kColunasCliente) + " FROM clientes WHERE id = ?");
  comando.com(id);
  if (!comando.proximaLinha()) return std::nullopt;
  Cliente cliente = lerCliente(comando);
  auto enderecos = conexao.preparar("SELECT " + std::string(kColunasEndereco) + " FROM enderecos WHERE cliente_id = ? ORDER BY id");
  enderecos.com(id);
  while (enderecos.proximaLinha()) cliente.enderecos.push_back(lerEndereco(enderecos));
  return cliente;
}

std::int64_t inserirCliente(banco::Conexao& conexao, Cliente& cliente) {
  // Fills in criado_em and, after the insert, id on the caller's record, then inserts each
  // address, which sets their ids as well.
  cliente.criado_em = agoraIsoLocal();
  const ColunasDoTipo tipo = colunasDoTipo(cliente);
  conexao
      .preparar(
          "INSERT INTO clientes (tipo, nome, email, telefone, observacoes, ativo, criado_em, cpf, rg, data_nascimento,"
          " cnpj, razao_social, inscricao_estadual, contato_nome) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
      .com(cliente.tipo, cliente.nome, cliente.email, cliente.telefone, cliente.observacoes, cliente.ativo ? 1 : 0,
           cliente.criado_em, tipo.cpf, tipo.rg, tipo.data_nascimento, tipo.cnpj, tipo.razao_social,
           tipo.inscricao_estadual, tipo.contato_nome)
      .executar();
  cliente.id = conexao.ultimoIdInserido();
  // Addresses go in list order, so if several are marked principal, the last one inserted stays
  // principal.
  for (Endereco& endereco : cliente.enderecos) inserirEndereco(conexao, cliente.id, endereco);
  return cliente.id;
}

void atualizarCliente(banco::Conexao& conexao, const Cliente& cliente) {
  const ColunasDoTipo tipo = colunasDoTipo(cliente);
  // tipo and criado_em are not in the SET list, so an update never changes them.
  conexao
      .preparar(
          "UPDATE clientes SET nome = ?, email = ?, telefone = ?, observacoes = ?, ativo = ?, cpf = ?, rg = ?,"
          " data_nascimento = ?, cnpj = ?, razao_social = ?, inscricao_estadual = ?, contato_nome = ? WHERE id = ?")
      .com(cliente.nome, cliente.email, cliente.telefone, cliente.observacoes, cliente.ativo ? 1 : 0, tipo.cpf,
           tipo.rg, tipo.data_nascimento, tipo.cnpj, tipo.razao_social, tipo.inscricao_estadual, tipo.contato_nome,
           cliente.id)
      .executar();
}

void excluirCliente(banco::Conexao& conexao, std::int64_t id) {
  // Addresses go with the client (ON DELETE CASCADE).
  conexao.preparar("DELETE FROM clientes WHERE id = ?").com(id).executar();
}

std::optional<Endereco> obterEndereco(banco::Conexao& conexao, std::int64_t clienteId, std::int64_t enderecoId) {
  // Filtering on cliente_id as well means an address id belonging to another client returns
  // nullopt.
  auto comando = conexao.preparar("SELECT " + std::string(kColunasEndereco) + " FROM enderecos WHERE id = ? AND cliente_id = ?");
  comando.com(enderecoId, clienteId);
  if (!comando.proximaLinha()) return std::nullopt;
  return lerEndereco(comando);
}

std::int64_t inserirEndereco(banco::Conexao& conexao, std::int64_t clienteId, Endereco& endereco) {
  conexao
      .preparar(
          "INSERT INTO enderecos (cliente_id, rotulo, cep, logradouro, numero, complemento, bairro, cidade, uf, principal)"
          " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
      .com(clienteId, endereco.rotulo, endereco.cep, endereco.logradouro, endereco.numero, endereco.complemento,
           endereco.bairro, endereco.cidade, endereco.uf, endereco.principal ? 1 : 0)
      .executar();
  // The new id must be known before the other addresses are unmarked, because it is the one
  // excluded.
  endereco.id = conexao.ultimoIdInserido();
  if (endereco.principal) desmarcarOutrosPrincipais(conexao, clienteId, endereco.id);
  return endereco.id;
}

void atualizarEndereco(banco::Conexao& conexao, std::int64_t clienteId, const Endereco& endereco) {
  conexao
      .preparar(
          "UPDATE enderecos SET rotulo = ?, cep = ?, logradouro = ?, numero = ?, complemento = ?, bairro = ?, cidade = ?,"
          " uf = ?, principal = ? WHERE id = ? AND cliente_id = ?")
      .com(endereco.rotulo, endereco.cep, endereco.logradouro, endereco.numero, endereco.complemento, endereco.bairro,
           endereco.cidade, endereco.uf, endereco.principal ? 1 : 0, endereco.id, clienteId)
      .executar();
  // An update that sets principal to false touches no other address, so a client may end with no
  // principal address.
  if (endereco.principal) desmarcarOutrosPrincipais(conexao, clienteId, endereco.id);
}

void excluirEndereco(banco::Conexao& conexao, std::int64_t clienteId, std::int64_t enderecoId) {
  // Matching cliente_id as well means a pair that does not belong together deletes nothing.
  conexao.preparar("DELETE FROM enderecos WHERE id = ? AND cliente_id = ?").com(enderecoId, clienteId).executar();
}

}  // namespace estudix::clientes
