/*
 * Reads and writes the agendamentos table through prepared statements. Every read uses one SELECT
 * that joins the client and the address, and lerLinha maps its fifteen columns by position, so
 * kSelecao and lerLinha must change together. Range queries compare the fixed-width local text of
 * inicio and fim. resumir runs several counts for the start page against day and week bounds
 * worked out from agora. No function opens a transaction of its own.
 */
#include "agenda/agendamentos_repositorio.hpp"

#include "comum/campos_json.hpp"
#include "comum/relogio.hpp"

namespace estudix::agenda {

namespace {

// The record with the client's name and the place as the day list shows it: the address's short line
// (with its label), else the free text.
constexpr std::string_view kSelecao =
    "SELECT a.id, a.tipo, a.titulo, a.inicio, a.fim, a.cliente_id, a.endereco_id, a.local_texto, a.status, "
    "a.observacoes, a.orcamento_id, a.ensaio_id, a.criado_em, c.nome, "
    "coalesce(coalesce(nullif(e.rotulo, '') || ' — ', '') || e.logradouro || coalesce(', ' || nullif(e.numero, ''), "
    "'') || ' · ' || e.cidade || '/' || e.uf, a.local_texto) "
    "FROM agendamentos AS a LEFT JOIN clientes AS c ON c.id = a.cliente_id "
    "LEFT JOIN enderecos AS e ON e.id = a.endereco_id ";

// Checks for null first, so an empty column becomes nullopt rather than a number.
std::optional<std::int64_t> idOuNulo(const banco::Comando& c, int coluna) {
  if (c.nulo(coluna)) return std::nullopt;
  return c.inteiro(coluna);
}

// The column positions follow kSelecao: 13 is the joined client name, and 14 is the composed
// place, which falls back to local_texto. For example, an address with an empty rotulo and an
// empty numero shows as "logradouro · cidade/uf". Without a joined address the whole concatenation
// is NULL, and the free text is used instead.
Agendamento lerLinha(const banco::Comando& c) {
  Agendamento a;
  a.id = c.inteiro(0);
  a.tipo = c.texto(1);
  a.titulo = c.texto(2);
  a.inicio = c.texto(3);
  a.fim = c.texto(4);
  a.clienteId = idOuNulo(c, 5);
  a.enderecoId = idOuNulo(c, 6);
  a.localTexto = c.textoOuNulo(7);
  a.status = c.texto(8);
  a.observacoes = c.textoOuNulo(9);
  a.orcamentoId = idOuNulo(c, 10);
  a.ensaioId = idOuNulo(c, 11);
  a.criadoEm = c.texto(12);
  a.clienteNome = c.textoOuNulo(13);
  a.local = c.textoOuNulo(14);
  return a;
}

std::vector<Agendamento> lerTodas(banco::Comando& comando) {
  std::vector<Agendamento> lista;
  while (comando.proximaLinha()) lista.push_back(lerLinha(comando));
  return lista;
}

// The result of proximaLinha is not checked: count(*) with no GROUP BY always yields exactly one
// row.
template <class... T>
int contar(banco::Conexao& conexao, std::string_view sql, const T&... valores) {
  auto comando = conexao.preparar(sql);
  comando.com(valores...);
  comando.proximaLinha();
  return static_cast<int>(comando.inteiro(0));
}

}  // namespace

// An appointment ends on the day it starts (the table checks it), so one that ends after a moment starts on that
// moment's day or later: with that lower bound on `inicio` the index reads the window, not every earlier one.
std::vector<Agendamento> listarAgendamentos(banco::Conexao& conexao, const DataHoraLocal& de,
                                            const DataHoraLocal& ate) {
  // textoData is the ten-character day, which sorts before every instant of that day, so it is the
  // lower bound on inicio. Example: with de at 10:00 on day D, a row running 09:00–11:00 on D
  // passes because its fim 11:00 is after de. A row running 08:00–10:00 fails, because its fim is
  // not after de.
  auto comando = conexao.preparar(std::string(kSelecao) +
                                  "WHERE a.inicio < ? AND a.inicio >= ? AND a.fim > ? ORDER BY a.inicio, a.id");
  comando.com(ate.texto(), de.textoData(), de.texto());
  return lerTodas(comando);
}

// The window starts at the beginning of agora's day, not at agora, so appointments earlier today
// are included. It ends, exclusive, at the start of the day that is dias later.
std::vector<Agendamento> proximosDias(banco::Conexao& conexao, const DataHoraLocal& agora, int dias) {
  auto comando = conexao.preparar(std::string(kSelecao) +
                                  "WHERE a.inicio >= ? AND a.inicio < ? AND a.status <> 'cancelado' "
                                  "ORDER BY a.inicio, a.id");
  comando.com(inicioDoDia(agora).texto(), inicioDoDia(agora, dias).texto());
  return lerTodas(comando);
}

std::vector<Agendamento> conflitos(banco::Conexao& conexao, const DataHoraLocal& inicio, const DataHoraLocal& fim,
                                   std::optional<std::int64_t> ignorar) {
  // With ignorar empty, the bound value is NULL and "a.id IS NOT NULL" holds for every row, so
  // nothing is left out. With an id, only that row is skipped, which lets an appointment being
  // edited avoid clashing with itself.
  auto comando = conexao.preparar(std::string(kSelecao) +
                                  "WHERE a.inicio < ? AND a.inicio >= ? AND a.fim > ? AND a.status <> 'cancelado' "
                                  "AND a.id IS NOT ? ORDER BY a.inicio, a.id");
  comando.com(fim.texto(), inicio.textoData(), inicio.texto(), ignorar);
  return lerTodas(comando);
}

std::optional<Agendamento> obterAgendamento(banco::Conexao& conexao, std::int64_t id) {
  auto comando = conexao.preparar(std::string(kSelecao) + "WHERE a.id = ?");
  comando.com(id);
  if (!comando.proximaLinha()) return std::nullopt;
  return lerLinha(comando);
}

// The client is checked first. An address with no client is refused here with its own message,
// before the table's CHECK could fail, and an address must belong to the chosen client.
void exigirClienteEEndereco(banco::Conexao& conexao, const Agendamento& agendamento) {
  if (agendamento.clienteId) {
    auto cliente = conexao.preparar("SELECT 1 FROM clientes WHERE id = ?");
    cliente.com(*agendamento.clienteId);
    if (!cliente.proximaLinha()) http::recusar("Cliente não encontrado.", "cliente_nao_encontrado");
  }
  if (agendamento.enderecoId) {
    if (!agendamento.clienteId) http::recusar("Escolha o cliente do endereço.", "endereco_sem_cliente");
    auto endereco = conexao.preparar("SELECT 1 FROM enderecos WHERE id = ? AND cliente_id = ?");
    endereco.com(*agendamento.enderecoId, *agendamento.clienteId);
    if (!endereco.proximaLinha())
      http::recusar("Esse endereço não é do cliente escolhido.", "endereco_de_outro_cliente");
  }
}

// criadoEm is overwritten here, and the caller's record gets the new id as well as the returned
// value.
std::int64_t inserirAgendamento(banco::Conexao& conexao, Agendamento& a) {
  a.criadoEm = agoraIsoLocal();
  conexao
      .preparar(
          "INSERT INTO agendamentos (tipo, titulo, inicio, fim, cliente_id, endereco_id, local_texto, status, "
          "observacoes, orcamento_id, ensaio_id, criado_em) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
      .com(a.tipo, a.titulo, a.inicio, a.fim, a.clienteId, a.enderecoId, a.localTexto, a.status, a.observacoes,
           a.orcamentoId, a.ensaioId, a.criadoEm)
      .executar();
  a.id = conexao.ultimoIdInserido();
  return a.id;
}

// orcamento_id, ensaio_id and criado_em are left untouched. The session link changes only through
// vincularEnsaio and registrarEnsaio.
void atualizarAgendamento(banco::Conexao& conexao, const Agendamento& a) {
  conexao
      .preparar(
          "UPDATE agendamentos SET tipo = ?, titulo = ?, inicio = ?, fim = ?, cliente_id = ?, endereco_id = ?, "
          "local_texto = ?, status = ?, observacoes = ? WHERE id = ?")
      .com(a.tipo, a.titulo, a.inicio, a.fim, a.clienteId, a.enderecoId, a.localTexto, a.status, a.observacoes, a.id)
      .executar();
}

void vincularEnsaio(banco::Conexao& conexao, std::int64_t id, std::int64_t ensaioId) {
  conexao.preparar("UPDATE agendamentos SET ensaio_id = ? WHERE id = ?").com(ensaioId, id).executar();
}

void confirmarAgendamento(banco::Conexao& conexao, std::int64_t id) {
  // The status condition makes the call a no-op for any appointment that is not pending.
  conexao.preparar("UPDATE agendamentos SET status = 'confirmado' WHERE id = ? AND status = 'pendente'").com(id).executar();
}

// Sets realizado whatever the current status is.
void registrarEnsaio(banco::Conexao& conexao, std::int64_t id, std::int64_t ensaioId) {
  conexao.preparar("UPDATE agendamentos SET status = 'realizado', ensaio_id = ? WHERE id = ?")
      .com(ensaioId, id)
      .executar();
}

// Does not check that the row exists; deleting a missing id changes nothing.
void excluirAgendamento(banco::Conexao& conexao, std::int64_t id) {
  conexao.preparar("DELETE FROM agendamentos WHERE id = ?").com(id).executar();
}

ResumoAgenda resumir(banco::Conexao& conexao, const DataHoraLocal& agora) {
  ResumoAgenda resumo;
  // The bounds are the start of today, the start of tomorrow, the start of the week, and that
  // start plus 7 days, each used as a half-open range.
  const std::string hoje = inicioDoDia(agora).texto(), amanha = inicioDoDia(agora, 1).texto();
  const std::string segunda = inicioDaSemana(agora).texto(), proximaSegunda = inicioDoDia(inicioDaSemana(agora), 7).texto();
  constexpr std::string_view kAtivos = "SELECT count(*) FROM agendamentos WHERE status <> 'cancelado' ";

  resumo.hoje = contar(conexao, std::string(kAtivos) + "AND inicio >= ? AND inicio < ?", hoje, amanha);
  {
    // The lower bound is agora itself, so appointments already started do not count as next. min
    // over no rows gives one NULL row, which becomes nullopt.
    auto proximo = conexao.preparar(
        "SELECT min(inicio) FROM agendamentos WHERE status <> 'cancelado' AND inicio >= ? AND inicio < ?");
    proximo.com(agora.texto(), amanha);
    if (proximo.proximaLinha()) resumo.proximoHoje = proximo.textoOuNulo(0);
  }
  {
    auto porTipo = conexao.preparar(
        "SELECT tipo, count(*) FROM agendamentos WHERE status <> 'cancelado' AND inicio >= ? AND inicio < ? "
        "GROUP BY tipo");
    porTipo.com(segunda, proximaSegunda);
    // Counts are collected by kind, then read back in kTipos order. Kinds with no appointments are
    // skipped, and semana is the sum of what remains.
    std::map<std::string, int> contagem;
    while (porTipo.proximaLinha()) contagem[porTipo.texto(0)] = static_cast<int>(porTipo.inteiro(1));
    for (std::string_view tipo : kTipos) {
      const auto item = contagem.find(std::string(tipo));
      if (item == contagem.end()) continue;
      resumo.semana += item->second;
      resumo.semanaPorTipo.emplace_back(item->first, item->second);
    }
  }
  // Counted from the start of today, not from agora, so today's earlier pending appointments still
  // count.
  resumo.aguardandoConfirmacao = contar(
      conexao, "SELECT count(*) FROM agendamentos WHERE status = 'pendente' AND inicio >= ?", hoje);
  resumo.sessoesAguardandoConfirmacao = contar(
      conexao, "SELECT count(*) FROM agendamentos WHERE tipo = 'sessao' AND status = 'pendente' AND inicio >= ?", hoje);
  // A session whose end is exactly agora already counts, because of the <=.
  resumo.semFechar =
      contar(conexao,
             "SELECT count(*) FROM agendamentos WHERE tipo = 'sessao' AND status = 'confirmado' AND fim <= ?",
             agora.texto());
  return resumo;
}

}  // namespace estudix::agenda
