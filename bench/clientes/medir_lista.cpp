// Times GET /clientes/?incluir_inativos=true (what the clients screen loads) with 10,000 clients in the
// studio database, against two floors measured in the same run on the same data:
//   - transport: a bare cpp-httplib server answering the very same bytes, prepared in advance;
//   - storage: the bare SQLite read of the same rows (clients and addresses).
// Prints the medians, the ratio to the transport floor and whether the 50 ms goal is met.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "comum/banco.hpp"
#include "processo_teste.hpp"

using namespace teste;
using Relogio = std::chrono::steady_clock;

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

struct Medida {
  double mediana;
  double p95;
};

Medida medir(const std::function<void()>& operacao) {
  for (int i = 0; i < kAquecimento; ++i) operacao();
  std::vector<double> tempos;
  for (int i = 0; i < kMedicoes; ++i) {
    const auto inicio = Relogio::now();
    operacao();
    tempos.push_back(std::chrono::duration<double, std::milli>(Relogio::now() - inicio).count());
  }
  std::sort(tempos.begin(), tempos.end());
  return {tempos[tempos.size() / 2], tempos[tempos.size() * 95 / 100]};
}

// The backend started for this run: the process whose environment names our temporary data folder.
std::optional<std::string> procDoBackend(const std::filesystem::path& dados) {
  const std::string marca = "XDG_DATA_HOME=" + dados.string();
  for (const auto& item : std::filesystem::directory_iterator("/proc")) {
    std::ifstream ambiente(item.path() / "environ", std::ios::binary);
    std::string variavel;
    while (std::getline(ambiente, variavel, '\0'))
      if (variavel == marca) return item.path().string();
  }
  return std::nullopt;
}

// CPU time (user + system) the process has used so far, in milliseconds.
double tempoDeCpu(const std::string& proc) {
  std::ifstream stat(proc + "/stat");
  std::string conteudo((std::istreambuf_iterator<char>(stat)), {});
  std::istringstream campos(conteudo.substr(conteudo.rfind(')') + 2));
  std::string campo;
  double utime = 0, stime = 0;
  for (int i = 3; i <= 15 && campos >> campo; ++i) {
    if (i == 14) utime = std::stod(campo);
    if (i == 15) stime = std::stod(campo);
  }
  return (utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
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
  // Plain bytes, as the host asks for them.
  const httplib::Headers autorizacao{{"Authorization", "Bearer " + token}, {"Accept-Encoding", "identity"}};
  std::string corpo;
  // CPU time tells the backend's own cost apart from waiting for a busy machine.
  const auto proc = procDoBackend(pasta.caminho);
  const double cpuAntes = proc ? tempoDeCpu(*proc) : 0;
  const Medida lista = medir([&] {
    auto r = cliente.Get(kCaminho, autorizacao);
    if (!r || r->status != 200) throw std::runtime_error("a lista falhou");
    corpo = std::move(r->body);
  });
  const double cpuPorPedido = proc ? (tempoDeCpu(*proc) - cpuAntes) / (kAquecimento + kMedicoes) : 0;
  if (Json::parse(corpo).size() != kClientes) throw std::runtime_error("a lista não trouxe todos os clientes");

  httplib::Server piso;
  piso.Get("/clientes/", [&](const httplib::Request&, httplib::Response& res) { res.set_content(corpo, "application/json"); });
  const int portaPiso = piso.bind_to_any_port("127.0.0.1");
  std::thread linha([&] { piso.listen_after_bind(); });
  httplib::Client clientePiso("127.0.0.1", portaPiso);
  clientePiso.set_keep_alive(true);
  const Medida transporte = medir([&] {
    auto r = clientePiso.Get(kCaminho, autorizacao);
    if (!r || r->body.size() != corpo.size()) throw std::runtime_error("o piso de transporte falhou");
  });
  piso.stop();
  linha.join();

  estudix::banco::Conexao bd(bancoDoEstudio(pasta.caminho));
  const Medida leitura = medir([&] {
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
  });

  std::printf("clientes: %d clientes, corpo de %.1f MB, %d medições após %d de aquecimento\n", kClientes,
              static_cast<double>(corpo.size()) / 1e6, kMedicoes, kAquecimento);
  std::printf("  GET %s  mediana %.1f ms  p95 %.1f ms  CPU do backend por pedido %.1f ms\n", kCaminho,
              lista.mediana, lista.p95, cpuPorPedido);
  std::printf("  piso de transporte (httplib, mesmo corpo pronto)  mediana %.1f ms  p95 %.1f ms\n", transporte.mediana,
              transporte.p95);
  std::printf("  piso de armazenamento (SQLite, mesmas linhas)      mediana %.1f ms  p95 %.1f ms\n", leitura.mediana,
              leitura.p95);
  std::printf("  razão lista / piso de transporte: %.2f; lista / (transporte + armazenamento): %.2f\n",
              lista.mediana / transporte.mediana, lista.mediana / (transporte.mediana + leitura.mediana));
  const bool dentro = lista.mediana < 50.0;
  std::printf("  meta de 50 ms: %s\n", dentro ? "atendida" : "NÃO atendida");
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
