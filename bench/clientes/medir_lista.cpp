// Times GET /clientes/?incluir_inativos=true (what the clients screen loads) with 10,000 clients in the
// studio database, against two floors measured in the same run on the same data:
//   - transport: a bare cpp-httplib server answering the very same bytes, prepared in advance;
//   - storage: the bare SQLite read of the same rows (clients and addresses).
// Rounds interleave the three (see piso_lista.hpp). Prints the medians by the clock and by CPU time, the
// ratios to the floors and whether the 50 ms goal is met. Last line: lista_ms=M razao_piso=R (R in CPU time,
// which holds on a loaded machine).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "comum/banco.hpp"
#include "piso_lista.hpp"
#include "processo_teste.hpp"

using namespace teste;

namespace {

constexpr int kClientes = 10000;
constexpr int kAquecimento = 3;
constexpr int kMedicoes = 30;
constexpr const char* kCaminho = "/clientes/?incluir_inativos=true";

// A deterministic valid CPF/CNPJ from a sequence number: the check digits are computed, not stored.
std::string comDigitos(std::string base, const std::vector<int>& pesos) {
  for (int rodada = 0; rodada < 2; ++rodada) {
    int soma = 0;
    const std::size_t inicio = rodada == 0 ? 1 : 0;
    for (std::size_t i = 0; i < base.size(); ++i) soma += (base[i] - '0') * pesos[i + inicio];
    const int resto = soma % 11;
    base.push_back(static_cast<char>('0' + (resto < 2 ? 0 : 11 - resto)));
  }
  return base;
}

std::string numero(int valor, int digitos) {
  std::string texto = std::to_string(valor);
  return std::string(static_cast<std::size_t>(std::max(0, digitos - static_cast<int>(texto.size()))), '1') + texto;
}

void povoar(const std::filesystem::path& arquivo) {
  estudix::banco::Conexao bd(arquivo);
  constexpr std::string_view kCliente =
      "INSERT INTO clientes (tipo, nome, email, telefone, observacoes, ativo, criado_em, cpf, rg, data_nascimento,"
      " cnpj, razao_social, inscricao_estadual, contato_nome) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
  constexpr std::string_view kEndereco =
      "INSERT INTO enderecos (cliente_id, rotulo, cep, logradouro, numero, complemento, bairro, cidade, uf, principal)"
      " VALUES (?, 'Residencial', '01310100', 'Av. Paulista', ?, NULL, 'Bela Vista', 'São Paulo', 'SP', 1)";
  bd.emTransacao([&](estudix::banco::Conexao& c) {
    for (int i = 0; i < kClientes; ++i) {
      auto cliente = c.preparar(kCliente);
      const bool pj = i % 5 == 0;
      const std::string nome = (pj ? "Estúdio Cliente " : "Cliente Número ") + std::to_string(i);
      const std::optional<std::string> email =
          i % 3 == 0 ? std::nullopt : std::optional("cliente" + std::to_string(i) + "@exemplo.test");
      if (pj) {
        cliente.com("pj", nome, email, "119" + numero(i, 8), nullptr, i % 10 != 1, "2026-01-02T10:00:00", nullptr,
                    nullptr, nullptr, comDigitos(numero(i, 12), {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}),
                    nome + " LTDA", nullptr, "Contato");
      } else {
        cliente.com("pf", nome, email, "119" + numero(i, 8), "Prefere sessões pela manhã.", i % 10 != 1,
                    "2026-01-02T10:00:00", comDigitos(numero(i, 9), {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}), nullptr,
                    "1990-05-17", nullptr, nullptr, nullptr, nullptr);
      }
      cliente.executar();
      if (i % 3 == 0) c.preparar(kEndereco).com(c.ultimoIdInserido(), std::to_string(i)).executar();
    }
  });
}

std::filesystem::path bancoDoEstudio(const std::filesystem::path& pasta) {
  for (const auto& item : std::filesystem::recursive_directory_iterator(pasta))
    if (item.path().filename() == "estudix.db") return item.path();
  throw std::runtime_error("banco do estúdio não encontrado");
}

}  // namespace

int medirLista() {
  PlataformaSimulada plataforma;
  plataforma.conta("bench@estudix.test", "senha-do-bench", 1, "Bench");
  PastaTemporaria pasta;
  BackendTeste backend(pasta.caminho, plataforma.url());
  const auto login = backend.entrar("bench@estudix.test", "senha-do-bench");
  if (login.status != 200) {
    std::fprintf(stderr, "login falhou: %s\n", login.texto.c_str());
    return 1;
  }
  const std::string token = login.corpo.value("access_token", "");
  // The studio database is opened (and its schema created) by the account's first request.
  if (backend.pedir("GET", "/clientes/", token).status != 200) throw std::runtime_error("a lista vazia falhou");
  povoar(bancoDoEstudio(pasta.caminho));

  httplib::Client cliente("127.0.0.1", backend.porta());
  cliente.set_keep_alive(true);
  cliente.set_tcp_nodelay(true);  // as the host's client does
  // Plain bytes, as the host asks for them.
  const httplib::Headers autorizacao{{"Authorization", "Bearer " + token}, {"Accept-Encoding", "identity"}};
  const auto buscar = [&](httplib::Client& de, const std::string& caminho) {
    auto r = de.Get(caminho, autorizacao);
    if (!r || r->status != 200) throw std::runtime_error("a lista falhou");
    return std::move(r->body);
  };
  const std::string corpo = buscar(cliente, kCaminho);
  if (Json::parse(corpo).size() != kClientes) throw std::runtime_error("a lista não trouxe todos os clientes");

  bench::ServidorPiso piso;
  piso.responder("/clientes/", corpo);
  httplib::Client clientePiso("127.0.0.1", piso.porta());
  clientePiso.set_keep_alive(true);
  clientePiso.set_tcp_nodelay(true);

  estudix::banco::Conexao bd(bancoDoEstudio(pasta.caminho));
  const auto leitura = [&] {
    std::size_t celulas = 0;
    // Every column of the same rows, in the same order, read as text.
    const std::pair<const char*, int> consultas[] = {{"SELECT * FROM clientes ORDER BY nome COLLATE NOCASE, id", 15},
                                                     {"SELECT * FROM enderecos ORDER BY cliente_id, id", 11}};
    for (const auto& [sql, colunas] : consultas) {
      auto comando = bd.preparar(sql);
      while (comando.proximaLinha())
        for (int i = 0; i < colunas; ++i) celulas += comando.textoOuNulo(i).value_or("").size();
    }
    if (celulas == 0) throw std::runtime_error("a leitura não trouxe nada");
  };

  bench::Rodadas t;
  bench::adicionarContraOPiso(t, {{"lista", kCaminho}}, {{"lista", leitura}}, backend.pid(), cliente, piso, clientePiso,
                              buscar);
  t.executar(kAquecimento, kMedicoes);

  const auto lista = t["lista"], transporte = t["lista_transporte"], sql = t["lista_sql"];
  const auto razao = t.razao("lista", {"lista_transporte", "lista_sql"});
  std::printf("clientes: %d clientes, corpo de %.1f MB, medianas de %d rodadas intercaladas após %d de aquecimento\n",
              kClientes, static_cast<double>(corpo.size()) / 1e6, kMedicoes, kAquecimento);
  std::printf("  (relógio / CPU de quem trabalhou)\n");
  std::printf("  GET %s  %6.1f / %6.1f ms\n", kCaminho, lista.ms, lista.cpuMs);
  std::printf("  piso de transporte (cpp-httplib puro, mesmo corpo pronto)  %6.1f / %6.1f ms\n", transporte.ms, transporte.cpuMs);
  std::printf("  piso de armazenamento (SQLite, mesmas linhas)               %6.1f / %6.1f ms\n", sql.ms, sql.cpuMs);
  std::printf("  razão lista / (transporte + armazenamento): %.2f pelo relógio, %.2f pela CPU\n", razao.ms, razao.cpuMs);
  const bool dentro = lista.ms < 50.0;
  std::printf("  meta de 50 ms: %s\n", dentro ? "atendida" : "NÃO atendida");
  std::printf("lista_ms=%.1f razao_piso=%.2f\n", lista.ms, razao.cpuMs);
  return dentro ? 0 : 2;
}

int main() {
  // Caught here so the backend's process is stopped by the unwinding instead of outliving us.
  try {
    return medirLista();
  } catch (const std::exception& erro) {
    std::fprintf(stderr, "bench-clientes: %s\n", erro.what());
    return 1;
  }
}
