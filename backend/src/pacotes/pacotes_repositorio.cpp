/*
 * Maps packages between the pacotes table and Pacote. The column order in kColunas matches the
 * indexes lerPacote reads, so the two change together. ativo is stored as 0 or 1 and converted in
 * both directions. criado_em is set only by inserirPacote; atualizarPacote never rewrites it.
 */
#include "pacotes/pacotes_repositorio.hpp"

#include <string>

#include "comum/relogio.hpp"

namespace estudix::pacotes {

namespace {

constexpr std::string_view kColunas =
    "id, nome, descricao, categoria, fotos_incluidas, preco_centavos, preco_foto_extra_centavos, ativo, criado_em";

Pacote lerPacote(const banco::Comando& linha) {
  Pacote pacote;
  pacote.id = linha.inteiro(0);
  pacote.nome = linha.texto(1);
  pacote.descricao = linha.textoOuNulo(2);
  pacote.categoria = linha.textoOuNulo(3);
  pacote.fotosIncluidas = linha.inteiro(4);
  pacote.precoCentavos = linha.inteiro(5);
  // A null column leaves precoFotoExtraCentavos empty. On the next line, any nonzero value reads
  // as active.
  if (!linha.nulo(6)) pacote.precoFotoExtraCentavos = linha.inteiro(6);
  pacote.ativo = linha.inteiro(7) != 0;
  pacote.criadoEm = linha.texto(8);
  return pacote;
}

}  // namespace

std::vector<Pacote> listarPacotes(banco::Conexao& conexao, bool incluirInativos) {
  // Binding 1 makes the condition true for every row, while 0 keeps only the active packages. Rows
  // come in id order.
  auto comando = conexao.preparar("SELECT " + std::string(kColunas) + " FROM pacotes WHERE (? OR ativo = 1) ORDER BY id");
  comando.com(incluirInativos ? 1 : 0);
  std::vector<Pacote> pacotes;
  while (comando.proximaLinha()) pacotes.push_back(lerPacote(comando));
  return pacotes;
}

std::optional<Pacote> obterPacote(banco::Conexao& conexao, std::int64_t id) {
  auto comando = conexao.preparar("SELECT " + std::string(kColunas) + " FROM pacotes WHERE id = ?");
  comando.com(id);
  if (!comando.proximaLinha()) return std::nullopt;
  return lerPacote(comando);
}

// Fills criadoEm and id on the caller's object, so the route can answer with it without reading it
// back.
std::int64_t inserirPacote(banco::Conexao& conexao, Pacote& pacote) {
  pacote.criadoEm = agoraIsoLocal();
  conexao
      .preparar(
          "INSERT INTO pacotes (nome, descricao, categoria, fotos_incluidas, preco_centavos, preco_foto_extra_centavos,"
          " ativo, criado_em) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
      .com(pacote.nome, pacote.descricao, pacote.categoria, pacote.fotosIncluidas, pacote.precoCentavos,
           pacote.precoFotoExtraCentavos, pacote.ativo ? 1 : 0, pacote.criadoEm)
      .executar();
  pacote.id = conexao.ultimoIdInserido();
  return pacote.id;
}

void atualizarPacote(banco::Conexao& conexao, const Pacote& pacote) {
  conexao
      .preparar(
          "UPDATE pacotes SET nome = ?, descricao = ?, categoria = ?, fotos_incluidas = ?, preco_centavos = ?,"
          " preco_foto_extra_centavos = ?, ativo = ? WHERE id = ?")
      .com(pacote.nome, pacote.descricao, pacote.categoria, pacote.fotosIncluidas, pacote.precoCentavos,
           pacote.precoFotoExtraCentavos, pacote.ativo ? 1 : 0, pacote.id)
      .executar();
}

// Has no existence check; a missing id deletes nothing and raises no error.
void excluirPacote(banco::Conexao& conexao, std::int64_t id) {
  conexao.preparar("DELETE FROM pacotes WHERE id = ?").com(id).executar();
}

}  // namespace estudix::pacotes
