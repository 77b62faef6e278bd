#pragma once
// Test support: temporary folders, child processes, the real backend and platform started on free
// loopback ports, and a scripted stand-in for the platform for the replies a real one rarely gives.
#include <httplib.h>
#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace teste {

using Json = nlohmann::json;

struct PastaTemporaria {
  PastaTemporaria();
  ~PastaTemporaria();
  std::filesystem::path caminho;
};

int portaLivre();

class Processo {
 public:
  // `ambiente` overrides (or, with an empty value, removes) variables of this process's environment.
  Processo(const std::string& executavel, const std::vector<std::string>& argumentos,
           const std::map<std::string, std::string>& ambiente);
  ~Processo();
  Processo(const Processo&) = delete;
  Processo& operator=(const Processo&) = delete;

  void terminar(int sinal);  // sends the signal and reaps the process
  int esperar();             // waits for the process to end by itself; its exit status
  bool vivo() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

// Waits until GET /health answers 200 with the right Host header; false after ~15 s.
bool esperarSaude(int porta);

struct Resposta {
  int status = 0;
  Json corpo;
  std::string texto;
};

class BackendTeste {
 public:
  BackendTeste(const std::filesystem::path& dados, const std::string& urlPlataforma);

  void iniciar();
  void matar();  // SIGKILL, no chance to clean up
  int porta() const { return porta_; }
  pid_t pid() const { return processo_ ? processo_->pid() : -1; }
  const std::filesystem::path& dados() const { return dados_; }

  Resposta pedir(const std::string& metodo, const std::string& caminho, const std::optional<std::string>& token = {},
                 const std::optional<std::string>& corpo = {}, httplib::Headers cabecalhos = {});
  Resposta pedirJson(const std::string& metodo, const std::string& caminho, const std::string& token, const Json& corpo) {
    return pedir(metodo, caminho, token, corpo.dump());
  }
  Resposta entrar(const std::string& email, const std::string& senha);

 private:
  std::filesystem::path dados_;
  std::string urlPlataforma_;
  int porta_;
  std::unique_ptr<Processo> processo_;
};

// The real platform (estudix-vitrine), when this build has it.
class VitrineTeste {
 public:
  static bool disponivel();
  // `porta` 0 takes a free port; a restarted platform passes its old one, as the backend keeps the address.
  explicit VitrineTeste(const std::filesystem::path& dados, int porta = 0);
  int porta() const { return porta_; }
  void criarConta(const std::string& email, const std::string& senha, const std::string& nome);
  void parar();
  std::string url() const { return "http://127.0.0.1:" + std::to_string(porta_); }

 private:
  std::filesystem::path dados_;
  int porta_;
  std::unique_ptr<Processo> processo_;
};

// A stand-in platform following the login contract, whose behaviour a test can switch.
class PlataformaSimulada {
 public:
  enum class Modo { Normal, ErroInterno, Bloqueada, RespostaEstranha };

  PlataformaSimulada();
  ~PlataformaSimulada();
  void conta(const std::string& email, const std::string& senha, int id, const std::string& nome);
  void modo(Modo modo) { modo_ = modo; }
  // The order feed it serves (records as the platform's feed gives them, each with its `seq`).
  void pedidos(std::vector<Json> lista) {
    std::lock_guard trava(mutex_);
    pedidos_ = std::move(lista);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(porta_); }

 private:
  struct Conta {
    std::string senha;
    int id;
    std::string nome;
  };
  httplib::Server servidor_;
  std::thread linha_;
  int porta_ = 0;
  std::atomic<Modo> modo_{Modo::Normal};
  std::mutex mutex_;
  std::map<std::string, Conta> contas_;
  std::vector<Json> pedidos_;
};

}  // namespace teste
