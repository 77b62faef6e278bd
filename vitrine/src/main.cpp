// estudix-vitrine: the online platform's server and its account command (see vitrine/API.md).

#include <cstdlib>
#include <iostream>
#include <string_view>
#include <thread>
#include <vector>

#include "armazenamento/arquivos_guardados.hpp"
#include "comum/pasta_dados.hpp"
#include "comum/registro.hpp"
#include "comum/senha.hpp"
#include "comum/sistema/parada.hpp"
#include "comum/sistema/terminal.hpp"
#include "comum/token.hpp"
#include "comum/campos_json.hpp"
#include "contas/contas.hpp"
#include "banco/esquema.hpp"
#include "vendas/conferencia_cobrancas.hpp"
#include "servidor/linha_comando.hpp"
#include "publico/acesso_entrega.hpp"
#include "vendas/aviso_pagamento.hpp"
#include "vendas/pagamentos.hpp"
#include "vendas/pedidos.hpp"
#include "contas/recuperacao_senha.hpp"
#include "comum/relogio.hpp"
#include "servidor/servidor.hpp"
#include "galerias/limpeza_arquivos.hpp"
#include "galerias/verificacao_imagem.hpp"

namespace estudix::vitrine {

namespace {

// Uses the chosen folder when one is given, otherwise the per-user default, and creates it as
// private before the database, log or files are opened in it.
std::filesystem::path prepararPastaDados(const std::optional<std::filesystem::path>& escolhida) {
  auto pasta = escolhida.value_or(pastaDadosUsuario("EstudixVitrine"));
  criarPastaPrivada(pasta);
  return pasta;
}

std::filesystem::path arquivoDoBanco(const std::filesystem::path& pasta) { return pasta / "vitrine.db"; }

// The folder's SQLite file, or the PostgreSQL server named by --banco (the folder then keeps the photos and log).
std::unique_ptr<banco::Banco> abrirBanco(const std::filesystem::path& pasta, const std::optional<std::string>& url) {
  // Both backends get the same migration list; with a PostgreSQL address the folder still holds
  // everything except the database.
  if (url) return std::make_unique<banco::Banco>(banco::EnderecoPostgresql{*url}, migracoesDaVitrine());
  return std::make_unique<banco::Banco>(arquivoDoBanco(pasta), migracoesDaVitrine());
}

// Startup order matters. The image checker starts before any upload can reach it, and the folder
// exists before the log and database open inside it. The public URL is filled in only after abrir
// returns the port actually bound.
int servir(const OpcoesServir& opcoes) {
  // A client that goes away in the middle of a download must cost that download only, not the server.
  sistema::ignorarConexaoPerdida();
  iniciarVerificacaoImagem("estudix-vitrine");
  auto pasta = prepararPastaDados(opcoes.dados);
  Registro registro(pasta / "vitrine.log");
  auto bancoAberto = abrirBanco(pasta, opcoes.banco);
  banco::Banco& banco = *bancoAberto;
  // Three limiters share one database, each with its own rule; they and the other locals must
  // outlive the server, and they do, because servir returns only after atender ends.
  LimiteTentativas limite(banco);
  LimiteTentativas limiteRecuperacao(banco, kRegraRecuperacao, "pedidos_recuperacao_recentes");
  LimiteTentativas limiteCodigos(banco, kRegraCodigoGaleria, "falhas_codigo_galeria");
  Galerias galerias(banco);
  ArquivosGuardados arquivos(pasta / "arquivos");
  ContextoVitrine contexto{banco,     registro,  limite, limiteRecuperacao, limiteCodigos, "", seguranca::hashSenha(seguranca::gerarToken()),
                           opcoes.proxyConfiavel, galerias, arquivos};
  CaixaDeSaida caixaDeSaida(pasta / "caixa-de-saida");
  // The context holds plain pointers to the outbox, orders and provider, so these objects must
  // stay alive as locals for the whole run.
  contexto.caixaDeSaida = &caixaDeSaida;
  Pedidos pedidos(banco, RegrasVenda{opcoes.comissaoBp, opcoes.taxaBp, opcoes.taxaCliente});
  ProvedorSimulado simulado(banco, registro);
  contexto.pedidos = &pedidos;
  // The simulated provider is created in every case but is wired into the context only with this
  // option; otherwise the charge check below is skipped if the pagamento pointer is null.
  if (opcoes.pagamentoSimulado) {
    contexto.pagamento = &simulado;
    contexto.simulado = &simulado;
  }

  // Every connection is a descriptor: thousands of slow or idle ones must fit.
  elevarLimiteArquivos();
  LimitesConexao limites;
  // Bounds how long a client may take to send its request headers, taken from the command options
  // in seconds.
  limites.prazoCabecalho = std::chrono::seconds(opcoes.prazoCabecalhoSegundos);
  ServidorVitrine servidor(contexto, limites);
  int porta = servidor.abrir(opcoes.porta);
  // SIGINT and SIGTERM are taken by one thread that stops the server, so shutdown runs outside signal context.
  sistema::EsperaPorParada espera([&servidor] { servidor.parar(); });
  contexto.urlPublica = opcoes.urlPublica.value_or("http://127.0.0.1:" + std::to_string(porta));
  while (contexto.urlPublica.ends_with('/')) contexto.urlPublica.pop_back();
  // The simulated provider is given the loopback address with the bound port, not the public URL,
  // so it calls this process directly.
  simulado.definirEnderecoPlataforma("http://127.0.0.1:" + std::to_string(porta));

  // Charges whose notice was lost are settled by every process on its own timer (see conferencia_cobrancas.hpp).
  std::optional<ConferenciaCobrancas> conferencia;
  // Declared after conferencia, so it is destroyed first: the jthread is asked to stop and is
  // joined before the ConferenciaCobrancas it may use is destroyed.
  std::jthread conferindo;
  if (contexto.pagamento) {
    conferencia.emplace(banco, pedidos, *contexto.pagamento, registro);
    conferindo = conferencia->iniciar(std::chrono::seconds(opcoes.conferenciaSegundos));
  }

  // Files that replaced versions left unused leave the disk in the background, never during a request; every
  // process sweeps the shared queue (see limpeza_arquivos.hpp).
  LimpezaArquivos limpeza(galerias, arquivos, registro);
  contexto.limpeza = &limpeza;
  // The returned handle is kept in `limpando` so the sweep runs until servir returns; the
  // 60-second value is passed to iniciar.
  auto limpando = limpeza.iniciar(std::chrono::seconds(60));

  std::cout << "Vitrine ouvindo em http://127.0.0.1:" << porta << std::endl;
  registro.info("vitrine ouvindo na porta " + std::to_string(porta) + ", dados em " + pasta.string());
  // Blocks until parar is called from the signal-handling thread; everything after this line runs
  // during shutdown.
  servidor.atender();
  registro.info("vitrine encerrada");
  return 0;
}

// The variable when set, else the first line of standard input (typed without echo on a terminal).
std::string senhaDoComando() {
  // An empty variable counts as unset, so the prompt is used instead.
  if (const char* variavel = std::getenv(kVariavelSenha); variavel && *variavel) return variavel;
  return sistema::lerLinhaSemEco("Senha: ");
}

int criarConta(const OpcoesCriarConta& opcoes) {
  // The password is read before the folder or database is touched, so the prompt comes before any
  // setup work.
  std::string senha = senhaDoComando();
  auto pasta = prepararPastaDados(opcoes.dados);
  auto bancoAberto = abrirBanco(pasta, opcoes.banco);
  banco::Banco& banco = *bancoAberto;
  try {
    // The account is stamped with the current epoch second.
    auto conta = cadastrarConta(banco, {opcoes.nome, opcoes.email, senha}, segundosDesdeEpoca());
    std::cout << "Conta criada: " << conta.email << " (id " << conta.id << ")" << std::endl;
    return 0;
  } catch (const CadastroInvalido& recusa) {
    // Each refused field prints its own message; exit code 1 marks a refused registration, apart
    // from usage errors, which exit with 2.
    for (const auto& [campo, mensagem] : recusa.erros()) std::cerr << mensagem << "\n";
    return 1;
  }
}

int alterarSituacaoConta(const OpcoesSituacaoConta& opcoes) {
  auto pasta = prepararPastaDados(opcoes.dados);
  auto bancoAberto = abrirBanco(pasta, opcoes.banco);
  banco::Banco& banco = *bancoAberto;
  // COALESCE keeps the stored value of any option not given: a null status leaves status
  // unchanged, and vendasAtivas becomes 1 or 0, or null when absent. The e-mail is trimmed before
  // matching.
  int alteradas = banco.transacao([&](banco::Conexao& conexao) {
    conexao
        .preparar("UPDATE contas SET status = COALESCE(?, status), vendas_ativas = COALESCE(?, vendas_ativas) "
                  "WHERE email = ?")
        .com(opcoes.status, opcoes.vendasAtivas ? std::optional<int>(*opcoes.vendasAtivas ? 1 : 0) : std::nullopt,
             http::aparar(opcoes.email))
        .executar();
    // Read inside the transaction on the same connection, so the count belongs to this update.
    return conexao.linhasAlteradas();
  });
  // Zero changed rows is reported as an unknown e-mail, with exit code 1.
  if (alteradas == 0) {
    std::cerr << "Nenhuma conta com este e-mail\n";
    return 1;
  }
  std::cout << "Conta atualizada: " << opcoes.email << std::endl;
  return 0;
}

// Orders of one photo each in the account's newest `avulso` gallery, paid through the simulated provider and
// applied the way its notice is; then the oldest paid ones refunded.
int simularPedidos(const OpcoesSimularPedidos& opcoes) {
  auto pasta = prepararPastaDados(opcoes.dados);
  Registro registro(pasta / "vitrine.log");
  auto bancoAberto = abrirBanco(pasta, opcoes.banco);
  banco::Banco& banco = *bancoAberto;
  auto conta = buscarContaPorEmail(banco, http::aparar(opcoes.email));
  if (!conta) {
    std::cerr << "Nenhuma conta com este e-mail\n";
    return 1;
  }
  Galerias galerias(banco);
  std::optional<Galeria> galeria;
  // The first `avulso` gallery in listar's order is taken; galleries in other sale modes are
  // skipped.
  for (auto& candidata : galerias.listar(conta->conta.id)) {
    if (candidata.modoVenda() == "avulso") {
      galeria = std::move(candidata);
      break;
    }
  }
  // No matching gallery and a gallery without photos give the same refusal.
  auto fotos = galeria ? galerias.fotos(*galeria) : std::vector<FotoDaGaleria>{};
  if (fotos.empty()) {
    std::cerr << "A conta não tem galeria avulsa publicada\n";
    return 1;
  }
  Pedidos pedidos(banco, RegrasVenda{});
  ProvedorSimulado provedor(banco, registro);
  // Every order is priced at the gallery's extra-photo price, or 0 when that key is missing.
  const auto preco = galeria->dados.value("preco_foto_extra_centavos", std::int64_t{0});
  for (int i = 0; i < opcoes.quantidade; ++i) {
    // Photos are used in turn: with 3 photos and quantity 5, the orders take photos 0, 1, 2, 0, 1.
    const auto& foto = fotos[static_cast<size_t>(i) % fotos.size()];
    auto novo = pedidos.criar(*galeria, {{foto.id, false}}, preco,
                              Comprador{"Comprador " + std::to_string(i + 1), "comprador" + std::to_string(i + 1) + "@exemplo.test", std::nullopt},
                              segundosDesdeEpoca());
    // Only orders waiting for payment get a charge for their total. The charge is linked, decided
    // as approved, and then applied through the same path as a provider notice.
    if (novo.status == "aguardando") {
      auto cobranca = provedor.criarCobranca(novo.total);
      pedidos.ligarCobranca(novo.id, cobranca);
      provedor.decidir(cobranca, "aprovada", 0);
      aplicarAvisoPagamento(pedidos, provedor, registro, cobranca, segundosDesdeEpoca());
    }
    std::cout << "pedido " << novo.id << " pago\n";
  }
  std::vector<std::pair<std::int64_t, std::string>> pagos;
  banco.ler([&](banco::Conexao& conexao) {
    auto consulta = conexao.preparar(
        "SELECT id, cobranca FROM pedidos WHERE conta_id = ? AND status = 'pago' AND cobranca IS NOT NULL "
        "ORDER BY id LIMIT ?");
    // opcoes.estornar caps how many paid orders are refunded, lowest id first. The list is
    // collected first so the refunds run after the read has finished.
    consulta.com(conta->conta.id, opcoes.estornar);
    while (consulta.proximaLinha()) pagos.emplace_back(consulta.inteiro(0), consulta.texto(1));
  });
  for (const auto& [id, cobranca] : pagos) {
    // Each refund is followed by applying the notice, so the order's status changes the way it
    // would on a real provider notice.
    provedor.estornar(cobranca);
    aplicarAvisoPagamento(pedidos, provedor, registro, cobranca, segundosDesdeEpoca());
    std::cout << "pedido " << id << " estornado\n";
  }
  std::cout.flush();
  return 0;
}

}  // namespace

}  // namespace estudix::vitrine

int main(int argc, char** argv) {
  using namespace estudix::vitrine;
  // argv[0] is skipped; the string_views point into argv, which stays valid for the whole process.
  std::vector<std::string_view> argumentos(argv + 1, argv + argc);
  try {
    auto comando = interpretarLinhaComando(argumentos);
    // The variant is dispatched by type. Account creation is the remaining case, so std::get
    // throws there if the variant holds anything else, and that exception exits with 1.
    if (auto* servir = std::get_if<OpcoesServir>(&comando)) return estudix::vitrine::servir(*servir);
    if (auto* situacao = std::get_if<OpcoesSituacaoConta>(&comando)) return alterarSituacaoConta(*situacao);
    if (auto* simular = std::get_if<OpcoesSimularPedidos>(&comando)) return simularPedidos(*simular);
    return criarConta(std::get<OpcoesCriarConta>(comando));
  } catch (const ErroDeUso& erro) {
    std::cerr << "estudix-vitrine: " << erro.what() << "\n" << textoDeUso();
    return 2;
  } catch (const std::exception& erro) {
    std::cerr << "estudix-vitrine: " << erro.what() << "\n";
    return 1;
  }
}
