/*
 * Reads and writes rows of categorias_financeiras. All readers share the kColunas prefix, which
 * lerCategoria maps by position, turning the integer ativo into a bool. categoriaPorChave finds
 * system categories by their fixed key and treats a missing one as a program error.
 * nomeDeCategoriaEmUso compares names in C++ through dobrarTexto, not in SQL.
 */
#include "financeiro/categorias.hpp"

#include <stdexcept>
#include <string>

#include "comum/ordenacao.hpp"

namespace estudix::financeiro {

namespace {

constexpr std::string_view kColunas = "SELECT id, tipo, nome, ativo FROM categorias_financeiras ";

Categoria lerCategoria(const banco::Comando& linha) {
  return Categoria{linha.inteiro(0), linha.texto(1), linha.texto(2), linha.inteiro(3) != 0};
}

}  // namespace

std::vector<Categoria> listarCategorias(banco::Conexao& conexao, bool incluirInativas) {
  // The bound flag makes the WHERE true for every row when incluirInativas is set. "tipo =
  // 'pagar'" sorts 0 before 1, so receber rows come first, then by name under the PORTUGUES
  // collation, then by id to settle ties.
  auto comando = conexao.preparar(std::string(kColunas) +
                                  "WHERE (? OR ativo = 1) ORDER BY tipo = 'pagar', nome COLLATE PORTUGUES, id");
  comando.com(incluirInativas ? 1 : 0);
  std::vector<Categoria> lista;
  while (comando.proximaLinha()) lista.push_back(lerCategoria(comando));
  return lista;
}

std::optional<Categoria> obterCategoria(banco::Conexao& conexao, std::int64_t id) {
  auto comando = conexao.preparar(std::string(kColunas) + "WHERE id = ?");
  comando.com(id);
  if (!comando.proximaLinha()) return std::nullopt;
  return lerCategoria(comando);
}

std::int64_t categoriaPorChave(banco::Conexao& conexao, std::string_view chave) {
  auto comando = conexao.preparar("SELECT id FROM categorias_financeiras WHERE chave = ?");
  comando.com(chave);
  // A missing key throws logic_error, not an HTTP error: the schema step inserts the keyed rows,
  // so their absence means the database is broken.
  if (!comando.proximaLinha()) throw std::logic_error("categoria do sistema ausente: " + std::string(chave));
  return comando.inteiro(0);
}

bool nomeDeCategoriaEmUso(banco::Conexao& conexao, std::string_view tipo, std::string_view nome,
                          std::optional<std::int64_t> excetoId) {
  // IS NOT also matches a NULL id, so with no excetoId every category of the kind is compared.
  // With an id, that row is skipped, so a category may keep its own name.
  auto comando = conexao.preparar("SELECT nome FROM categorias_financeiras WHERE tipo = ? AND id IS NOT ?");
  comando.com(tipo, excetoId);
  // Both sides are folded with dobrarTexto; the first equal name ends the scan with true.
  const std::string procurado = dobrarTexto(nome);
  while (comando.proximaLinha())
    if (dobrarTexto(comando.texto(0)) == procurado) return true;
  return false;
}

std::int64_t inserirCategoria(banco::Conexao& conexao, Categoria& categoria) {
  conexao.preparar("INSERT INTO categorias_financeiras (tipo, nome, ativo) VALUES (?, ?, ?)")
      .com(categoria.tipo, categoria.nome, categoria.ativo ? 1 : 0)
      .executar();
  // categoria is both input and output: its id is set from the inserted row.
  categoria.id = conexao.ultimoIdInserido();
  return categoria.id;
}

void gravarCategoria(banco::Conexao& conexao, const Categoria& categoria) {
  // tipo is not written, so a category's kind never changes through this call.
  conexao.preparar("UPDATE categorias_financeiras SET nome = ?, ativo = ? WHERE id = ?")
      .com(categoria.nome, categoria.ativo ? 1 : 0, categoria.id)
      .executar();
}

}  // namespace estudix::financeiro
