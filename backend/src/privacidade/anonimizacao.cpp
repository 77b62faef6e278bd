/*
 * Erases a client's personal data through the connection the caller gives. `valoresPessoais`
 * gathers each personal value in the spellings the program writes, such as raw and formatted
 * documents and full address lines and their parts. It drops those shorter than four characters
 * and sorts the rest longest first. `apagarDosTextos` runs `apagarValores` over chosen text
 * columns of related tables and rewrites only the rows that changed. `excluirDadosPessoais`
 * gathers the values first, then deletes the addresses, cleans the texts, anonymises orders by
 * e-mail, overwrites the client row and records the request. `clienteParaExcluir` lists what is
 * affected beforehand, and `limparVestigios` compacts the database afterwards.
 */
#include "privacidade/anonimizacao.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

#include "contratos/formatos_texto.hpp"
#include "privacidade/dados_do_cliente.hpp"

namespace estudix::privacidade {

namespace {

// What each personal value except the name turns into.
constexpr std::string_view kRemovido = "[removido]";
// Shorter values (a two-letter complement, say) would blot out ordinary words of unrelated texts.
constexpr std::size_t kMinimoParaApagar = 4;

// Lowering byte by byte keeps the length, so a position found in the lowered copy also indexes the
// original text.
std::string minusculas(std::string_view texto) {
  std::string saida(texto);
  std::transform(saida.begin(), saida.end(), saida.begin(), [](unsigned char c) { return std::tolower(c); });
  return saida;
}

// One personal value and what takes its place in texts.
struct Substituicao {
  std::string valor;
  std::string novo;
};

// Replaces every occurrence of each value, ignoring ASCII case (accented letters must match as written).
// Longer values go first, so a full address line goes before its street alone.
std::string apagarValores(const std::string& texto, const std::vector<Substituicao>& substituicoes) {
  // The lowered copy is rebuilt for each value, because the previous value's replacements changed
  // the text.
  std::string resultado = texto;
  for (const auto& s : substituicoes) {
    const auto alvo = minusculas(s.valor);
    std::string baixo = minusculas(resultado);
    std::size_t pos = 0;
    std::string montado;
    std::size_t inicio = 0;
    bool achou = false;
    // For example, with text "Rua Flores, 10" and value "rua flores", the match is at 0. `montado`
    // becomes "[removido]", `inicio` moves to 10, and the tail gives "[removido], 10". The search
    // resumes after each match, so the unmatched text keeps its original case.
    while ((pos = baixo.find(alvo, inicio)) != std::string::npos) {
      montado.append(resultado, inicio, pos - inicio);
      montado += s.novo;
      inicio = pos + alvo.size();
      achou = true;
    }
    // With no match, the text is kept as is and no copy is built.
    if (!achou) continue;
    montado.append(resultado, inicio, std::string::npos);
    resultado = std::move(montado);
  }
  return resultado;
}

// Only trailing whitespace is trimmed, and the length counts bytes. For example, "12 " trims to
// "12" and is dropped, while "Ap 3" has four bytes and is kept.
void acrescentar(std::vector<Substituicao>& lista, const std::optional<std::string>& valor, std::string novo) {
  if (!valor) return;
  std::string aparado = *valor;
  while (!aparado.empty() && std::isspace(static_cast<unsigned char>(aparado.back()))) aparado.pop_back();
  if (aparado.size() < kMinimoParaApagar) return;
  lista.push_back({std::move(aparado), std::move(novo)});
}

// Null and empty parts are skipped, so no separator is doubled. For example, {"Rua A", "10", null}
// with ", " gives "Rua A, 10".
std::string juntar(const std::vector<std::optional<std::string>>& partes, std::string_view separador) {
  std::string texto;
  for (const auto& parte : partes) {
    if (!parte || parte->empty()) continue;
    if (!texto.empty()) texto += separador;
    texto += *parte;
  }
  return texto;
}

// The client's personal values in every written form this program produces for them.
std::vector<Substituicao> valoresPessoais(banco::Conexao& conexao, std::int64_t clienteId) {
  std::vector<Substituicao> lista;
  const std::string removido(kRemovido);
  auto cliente = conexao.preparar(
      "SELECT nome, email, telefone, cpf, cnpj, rg, razao_social, contato_nome, inscricao_estadual"
      " FROM clientes WHERE id = ?");
  cliente.com(clienteId);
  // A missing client gives an empty list, so the later cleaning replaces nothing.
  if (!cliente.proximaLinha()) return lista;
  // The name is replaced by the anonymous name; every other value becomes "[removido]".
  acrescentar(lista, cliente.texto(0), nomeAnonimo(clienteId));
  acrescentar(lista, cliente.textoOuNulo(1), removido);
  // Both the formatted and the raw spelling are added. The sort later puts the longer one first,
  // so it goes before the raw one.
  if (auto telefone = cliente.textoOuNulo(2)) {
    acrescentar(lista, contratos::formatarTelefone(*telefone), removido);
    acrescentar(lista, telefone, removido);
  }
  if (auto cpf = cliente.textoOuNulo(3)) {
    acrescentar(lista, contratos::formatarCpf(*cpf), removido);
    acrescentar(lista, cpf, removido);
  }
  if (auto cnpj = cliente.textoOuNulo(4)) {
    acrescentar(lista, contratos::formatarCnpj(*cnpj), removido);
    acrescentar(lista, cnpj, removido);
  }
  // Columns 5 to 8 are rg, razao_social, contato_nome and inscricao_estadual, each added as
  // written.
  for (int coluna : {5, 6, 7, 8}) acrescentar(lista, cliente.textoOuNulo(coluna), removido);

  auto enderecos = conexao.preparar(
      "SELECT logradouro, numero, complemento, bairro, cidade, uf, cep FROM enderecos WHERE cliente_id = ?");
  enderecos.com(clienteId);
  while (enderecos.proximaLinha()) {
    const auto numero = enderecos.textoOuNulo(1);
    const auto cep = enderecos.textoOuNulo(6);
    const std::string rua = juntar({enderecos.texto(0), numero, enderecos.textoOuNulo(2)}, ", ");
    // As a contract writes the address, and as an appointment keeps the line of a deleted one.
    const std::string cepEscrito = cep && cep->size() == 8 ? cep->substr(0, 5) + "-" + cep->substr(5) : "";
    // This builds the full line as "street, number, complement - district - city/UF - CEP
    // 12345-678", leaving out absent parts.
    acrescentar(lista, juntar({rua, enderecos.textoOuNulo(3), enderecos.texto(4) + "/" + enderecos.texto(5),
                               cepEscrito.empty() ? std::nullopt : std::optional("CEP " + cepEscrito)},
                              " - "),
                removido);
    // Smaller pieces follow, so texts that name only part of the address are caught too.
    acrescentar(lista, juntar({enderecos.texto(0), numero}, ", "), removido);
    acrescentar(lista, enderecos.texto(0), removido);
    acrescentar(lista, enderecos.textoOuNulo(2), removido);
    if (!cepEscrito.empty()) acrescentar(lista, cepEscrito, removido);
    acrescentar(lista, cep, removido);
  }
  // Longest first; values of equal length keep the order they were added in.
  std::stable_sort(lista.begin(), lista.end(),
                   [](const Substituicao& a, const Substituicao& b) { return a.valor.size() > b.valor.size(); });
  return lista;
}

// Blots the values out of the given text columns of the rows `filtro` selects; returns the rows changed.
// Table, columns and filter are constants of this file.
int apagarDosTextos(banco::Conexao& conexao, std::string_view tabela, const std::vector<std::string_view>& colunas,
                    std::string_view filtro, std::int64_t clienteId, const std::vector<Substituicao>& valores) {
  std::string lista;
  std::string atribuicoes;
  // For example, the columns {titulo, local} give "titulo, local" and "titulo = ?1, local = ?2".
  // The id then binds as ?3, and the filter's ?1 is bound to the client id.
  for (std::size_t i = 0; i < colunas.size(); ++i) {
    lista += (i ? ", " : "") + std::string(colunas[i]);
    atribuicoes += (i ? ", " : "") + std::string(colunas[i]) + " = ?" + std::to_string(i + 1);
  }
  auto consulta =
      conexao.preparar("SELECT id, " + lista + " FROM " + std::string(tabela) + " WHERE " + std::string(filtro));
  consulta.com(clienteId);
  // Changes are gathered before any UPDATE, so the table is not written while the SELECT is still
  // stepping through it.
  std::vector<std::pair<std::int64_t, std::vector<std::optional<std::string>>>> alterados;
  while (consulta.proximaLinha()) {
    std::vector<std::optional<std::string>> novos;
    bool mudou = false;
    for (std::size_t i = 0; i < colunas.size(); ++i) {
      // Result column 0 is the id, so text column i is read at i + 1.
      auto valor = consulta.textoOuNulo(static_cast<int>(i) + 1);
      if (valor) {
        auto limpo = apagarValores(*valor, valores);
        mudou = mudou || limpo != *valor;
        valor = std::move(limpo);
      }
      novos.push_back(std::move(valor));
    }
    // Only rows where some column changed are rewritten; null columns stay null.
    if (mudou) alterados.emplace_back(consulta.inteiro(0), std::move(novos));
  }
  if (alterados.empty()) return 0;
  auto atualizar = conexao.preparar("UPDATE " + std::string(tabela) + " SET " + atribuicoes +
                                    " WHERE id = ?" + std::to_string(colunas.size() + 1));
  for (const auto& [id, novos] : alterados) {
    // One prepared statement is reset and rebound for each row.
    atualizar.reiniciar();
    int indice = 0;
    for (const auto& valor : novos) atualizar.vincular(++indice, valor);
    atualizar.vincular(++indice, id);
    atualizar.executar();
  }
  // Counts rows rewritten, not columns or replacements.
  return static_cast<int>(alterados.size());
}

}  // namespace

std::string nomeAnonimo(std::int64_t clienteId) { return "Cliente removido #" + std::to_string(clienteId); }

std::optional<ClienteParaExcluir> clienteParaExcluir(banco::Conexao& conexao, std::int64_t clienteId) {
  auto cliente = conexao.preparar("SELECT email FROM clientes WHERE id = ?");
  cliente.com(clienteId);
  if (!cliente.proximaLinha()) return std::nullopt;
  // An empty e-mail counts as none, so no order is ever looked up by an empty address.
  ClienteParaExcluir dados{clienteId, cliente.textoOuNulo(0), {}, {}};
  if (dados.email && dados.email->empty()) dados.email.reset();
  auto ensaios = conexao.preparar("SELECT id FROM ensaios WHERE cliente_id = ? ORDER BY id");
  ensaios.com(clienteId);
  while (ensaios.proximaLinha()) dados.ensaios.push_back(ensaios.inteiro(0));
  if (dados.email) {
    // Orders match the client's e-mail ignoring case, in platform order.
    auto pedidos = conexao.preparar(
        "SELECT numero FROM pedidos WHERE lower(comprador_email) = lower(?) ORDER BY plataforma_id");
    pedidos.com(*dados.email);
    while (pedidos.proximaLinha()) dados.pedidosOnline.push_back(pedidos.texto(0));
  }
  return dados;
}

ResultadoExclusao excluirDadosPessoais(banco::Conexao& conexao, std::int64_t clienteId, const std::string& agora,
                                       const std::string& resumo) {
  ResultadoExclusao resultado{nomeAnonimo(clienteId), 0, 0};
  // Values are gathered before anything below deletes the addresses or clears the client's columns
  // they come from.
  const auto valores = valoresPessoais(conexao, clienteId);
  std::optional<std::string> email;
  {
    // The raw e-mail is kept separately to find the client's orders later.
    auto consulta = conexao.preparar("SELECT email FROM clientes WHERE id = ?");
    consulta.com(clienteId);
    if (consulta.proximaLinha()) email = consulta.textoOuNulo(0);
  }

  // Addresses first: deleting one copies its line into the appointments that used it, which are cleaned next.
  conexao.preparar("DELETE FROM enderecos WHERE cliente_id = ?").com(clienteId).executar();

  // The filter uses ?1 because `apagarDosTextos` binds the client id as the first parameter.
  const std::string_view doCliente = "cliente_id = ?1";
  resultado.textosAlterados +=
      apagarDosTextos(conexao, "agendamentos", {"titulo", "local_texto", "observacoes"}, doCliente, clienteId, valores);
  resultado.textosAlterados += apagarDosTextos(conexao, "orcamentos",
                                               {"titulo", "local", "observacoes", "motivo_recusa"}, doCliente,
                                               clienteId, valores);
  // Lead contact fields are cleared outright rather than blotted.
  conexao
      .preparar("UPDATE orcamentos SET lead_nome = NULL, lead_telefone = NULL, lead_email = NULL WHERE cliente_id = ?")
      .com(clienteId)
      .executar();
  // Options and items have no client column; they are reached through their quote's client.
  resultado.textosAlterados += apagarDosTextos(
      conexao, "orcamento_opcoes", {"nome"},
      "orcamento_id IN (SELECT id FROM orcamentos WHERE cliente_id = ?1)", clienteId, valores);
  resultado.textosAlterados += apagarDosTextos(
      conexao, "orcamento_itens", {"descricao"},
      "opcao_id IN (SELECT o.id FROM orcamento_opcoes o JOIN orcamentos q ON q.id = o.orcamento_id"
      " WHERE q.cliente_id = ?1)",
      clienteId, valores);
  resultado.textosAlterados += apagarDosTextos(conexao, "contratos",
                                               {"titulo", "local", "observacoes", "corpo", "assinado_por"},
                                               doCliente, clienteId, valores);
  // Whoever signed for the client is named no more; that the contract was signed, when and how, stays.
  conexao.preparar("UPDATE contratos SET assinado_por = ?1 WHERE cliente_id = ?2 AND assinado_por IS NOT NULL")
      .com(nomeAnonimo(clienteId), clienteId)
      .executar();
  // Before the orders lose the e-mail that ties their sales' entries to the client.
  resultado.textosAlterados +=
      apagarDosTextos(conexao, "lancamentos", {"descricao", "observacoes"}, kLancamentosDoCliente, clienteId, valores);
  // Sessions are cleaned like the other tables tied to the client.
  resultado.textosAlterados +=
      apagarDosTextos(conexao, "ensaios", {"titulo", "local", "descricao"}, doCliente, clienteId, valores);

  // An empty e-mail is skipped, as in `clienteParaExcluir`.
  if (email && !email->empty()) {
    auto pedidos = conexao.preparar(
        "UPDATE pedidos SET comprador_nome = ?1, comprador_email = '', comprador_whatsapp = NULL"
        " WHERE lower(comprador_email) = lower(?2)");
    pedidos.com(nomeAnonimo(clienteId), *email).executar();
    // Read right after this UPDATE, so it counts the orders changed here.
    resultado.pedidosAnonimizados = conexao.linhasAlteradas();
  }

  // The row's kind decides the document columns: CPF gets zeros for 'pf', and CNPJ gets zeros and
  // razao_social the anonymous name for 'pj'. The column of the other kind is set to null. `ativo
  // = 0` takes the client out of the active lists.
  conexao
      .preparar(
          "UPDATE clientes SET nome = ?1, email = NULL, telefone = NULL, observacoes = NULL, rg = NULL,"
          " data_nascimento = NULL, inscricao_estadual = NULL, contato_nome = NULL,"
          // The kind's document column must keep its length; zeros are no one's document.
          " cpf = CASE WHEN tipo = 'pf' THEN '00000000000' END,"
          " cnpj = CASE WHEN tipo = 'pj' THEN '00000000000000' END,"
          " razao_social = CASE WHEN tipo = 'pj' THEN ?1 END,"
          " ativo = 0, anonimizado_em = ?2 WHERE id = ?3")
      .com(nomeAnonimo(clienteId), agora, clienteId)
      .executar();

  // The record holds only the id, the time, the kind "exclusao" and the caller's summary.
  conexao
      .preparar("INSERT INTO solicitacoes_privacidade (cliente_id, tipo, feita_em, resumo) VALUES (?, 'exclusao', ?, ?)")
      .com(clienteId, agora, resumo)
      .executar();
  return resultado;
}

void limparVestigios(banco::Banco& banco) {
  // SQLite refuses VACUUM inside an open transaction, so this must run after the erasure has
  // committed.
  banco.ler([](banco::Conexao& conexao) {
    // The log may still hold the pages as they were before the erasure: fold it in and empty it, rebuild the
    // file without free pages, and empty the log the rebuild wrote.
    conexao.executarScript("PRAGMA wal_checkpoint(TRUNCATE)");
    conexao.executarScript("VACUUM");
    conexao.executarScript("PRAGMA wal_checkpoint(TRUNCATE)");
  });
}

}  // namespace estudix::privacidade
