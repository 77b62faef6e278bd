#pragma once
// The platform's database, on one of two engines: SQLite (one file, the embedded default) or PostgreSQL (a
// server shared by several processes). The calling code is the same for both.
//
// Promises:
// - SQL is written once, with `?` (or `?N`) placeholders; values are always bound, never spliced into text.
//   The PostgreSQL engine numbers them as `$N`. Statements stay in the subset both engines read the same way.
// - `Banco` keeps a small pool of connections: reads (`ler`) run in parallel, each statement on its own
//   consistent snapshot. On SQLite the writes have a connection of their own, so reads never wait for them.
// - `transacao` runs a function as one transaction that behaves as if it ran alone: SQLite takes the write
//   lock up front (BEGIN IMMEDIATE); PostgreSQL runs it SERIALIZABLE and runs the function again when the
//   server reports a conflict with a concurrent transaction. So the function must not have effects outside
//   the database that a second run would repeat. Any exception rolls the whole change back and is rethrown.
// - `transacao` returns only once its change is on disk. On SQLite, writers that arrive together share one
//   commit (group commit): each function runs alone, in turn, inside a savepoint of one open transaction,
//   and the last writer of the group commits for all. One function's failure undoes only its own savepoint;
//   a failed commit fails every function of the group. Disk flushes are then paid once per group, not once
//   per writer, which is what bounds writes per second on a real disk.
// - A statement's text is prepared once per connection and kept for the next `preparar` of the same text.
// - Failures are `ErroBanco`; `violouRestricao()` tells a refused UNIQUE/CHECK/FOREIGN KEY/NOT NULL apart.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

namespace estudix::vitrine::banco {

enum class Motor { sqlite, postgresql };

class ErroBanco : public std::runtime_error {
 public:
  enum class Tipo { outro, restricao, conflito };
  ErroBanco(Tipo tipo, const std::string& mensagem) : std::runtime_error(mensagem), tipo_(tipo) {}
  // A UNIQUE, FOREIGN KEY, CHECK or NOT NULL constraint refused the change.
  bool violouRestricao() const { return tipo_ == Tipo::restricao; }
  // A concurrent transaction won; running the same transaction again may succeed.
  bool conflitoDeConcorrencia() const { return tipo_ == Tipo::conflito; }

 private:
  Tipo tipo_;
};

// What an engine does for one prepared statement.
class ComandoDoMotor {
 public:
  virtual ~ComandoDoMotor() = default;
  virtual void vincularInteiro(int indice, std::int64_t valor) = 0;
  virtual void vincularReal(int indice, double valor) = 0;
  virtual void vincularTexto(int indice, std::string_view valor) = 0;
  virtual void vincularNulo(int indice) = 0;
  virtual void reiniciar() = 0;
  virtual bool proximaLinha() = 0;
  virtual bool nulo(int coluna) const = 0;
  virtual std::int64_t inteiro(int coluna) const = 0;
  virtual double real(int coluna) const = 0;
  virtual std::string texto(int coluna) const = 0;
};

class Comando {
 public:
  explicit Comando(std::unique_ptr<ComandoDoMotor> motor) : motor_(std::move(motor)) {}

  // Parameters are numbered from 1.
  Comando& vincular(int indice, std::int64_t valor) { return motor_->vincularInteiro(indice, valor), *this; }
  Comando& vincular(int indice, int valor) { return vincular(indice, static_cast<std::int64_t>(valor)); }
  Comando& vincular(int indice, double valor) { return motor_->vincularReal(indice, valor), *this; }
  Comando& vincular(int indice, std::string_view valor) { return motor_->vincularTexto(indice, valor), *this; }
  Comando& vincular(int indice, const std::string& valor) { return vincular(indice, std::string_view(valor)); }
  Comando& vincular(int indice, const char* valor) { return vincular(indice, std::string_view(valor)); }
  Comando& vincular(int indice, std::nullptr_t) { return motor_->vincularNulo(indice), *this; }
  template <class T>
  Comando& vincular(int indice, const std::optional<T>& valor) {
    return valor ? vincular(indice, *valor) : vincular(indice, nullptr);
  }

  // Binds every argument in order, starting at parameter 1.
  template <class... T>
  Comando& com(const T&... valores) {
    int indice = 0;
    (vincular(++indice, valores), ...);
    return *this;
  }

  // Makes the statement ready to run again with new values (bindings cleared), so a loop prepares it once.
  Comando& reiniciar() { return motor_->reiniciar(), *this; }
  // Steps once: true when a row is available to read.
  bool proximaLinha() { return motor_->proximaLinha(); }
  // Runs a statement that returns no rows (or whose rows do not matter).
  void executar() {
    while (proximaLinha()) {
    }
  }

  bool nulo(int coluna) const { return motor_->nulo(coluna); }
  std::int64_t inteiro(int coluna) const { return motor_->inteiro(coluna); }
  double real(int coluna) const { return motor_->real(coluna); }
  std::string texto(int coluna) const { return motor_->texto(coluna); }
  std::optional<std::string> textoOuNulo(int coluna) const {
    if (nulo(coluna)) return std::nullopt;
    return texto(coluna);
  }

 private:
  std::unique_ptr<ComandoDoMotor> motor_;
};

// One open connection of either engine.
class Conexao {
 public:
  virtual ~Conexao() = default;
  virtual Motor motor() const = 0;
  virtual Comando preparar(std::string_view sql) = 0;
  Comando preparar(const std::string& sql) { return preparar(std::string_view(sql)); }
  Comando preparar(const char* sql) { return preparar(std::string_view(sql)); }
  // Runs statements without parameters (schema text), separated by semicolons.
  virtual void executarScript(std::string_view sql) = 0;
  // Rows changed by the last INSERT, UPDATE or DELETE run on this connection.
  virtual int linhasAlteradas() const = 0;

  virtual void iniciarTransacao() = 0;
  virtual void confirmar() = 0;
  virtual void desfazer() noexcept = 0;
  // Whether a transaction is open (the engine may have rolled one back on its own after some errors).
  virtual bool transacaoAberta() const = 0;
  // False once the connection is lost (the server went away): the pool opens a new one instead.
  virtual bool utilizavel() const { return true; }
};

// One forward-only schema step, the same text for both engines (PostgreSQL reads it through
// `paraPostgresql`). Versions start at 1 and follow each other without gaps.
struct Migracao {
  int versao;
  std::string_view sql;
};

// Applies, in order and under a lock, each migration newer than the database. Refuses (ErroBanco) a database
// written by a newer program rather than touching it.
void migrar(Conexao& conexao, std::span<const Migracao> migracoes);
int versaoDoEsquema(Conexao& conexao);

// A PostgreSQL server, e.g. "postgresql://usuario@127.0.0.1:5432/vitrine".
struct EnderecoPostgresql {
  std::string url;
};

class Banco {
 public:
  // SQLite in `arquivo`, created when missing: `conexoes` for reading and one more for writing.
  Banco(const std::filesystem::path& arquivo, std::span<const Migracao> migracoes, int conexoes = 4);
  Banco(const EnderecoPostgresql& endereco, std::span<const Migracao> migracoes, int conexoes = 8);
  ~Banco();
  Banco(const Banco&) = delete;
  Banco& operator=(const Banco&) = delete;

  Motor motor() const { return motor_; }

  template <class F>
  auto transacao(F&& funcao) -> std::invoke_result_t<F, Conexao&> {
    using Resultado = std::invoke_result_t<F, Conexao&>;
    if (motor_ == Motor::sqlite) {
      if constexpr (std::is_void_v<Resultado>) {
        escreverEmGrupo([&](Conexao& conexao) { funcao(conexao); });
        return;
      } else {
        std::optional<Resultado> resultado;
        escreverEmGrupo([&](Conexao& conexao) { resultado.emplace(funcao(conexao)); });
        return std::move(*resultado);
      }
    }
    for (int tentativa = 1;; ++tentativa) {
      {
        Emprestimo conexao(*this);
        try {
          conexao->iniciarTransacao();
          if constexpr (std::is_void_v<Resultado>) {
            funcao(*conexao);
            conexao->confirmar();
            return;
          } else {
            Resultado resultado = funcao(*conexao);
            conexao->confirmar();
            return resultado;
          }
        } catch (const ErroBanco& erro) {
          conexao->desfazer();
          if (!erro.conflitoDeConcorrencia() || tentativa >= kTentativas) throw;
        } catch (...) {
          conexao->desfazer();
          throw;
        }
      }
      // Two transactions that clashed and wait the same time clash again: each waits a random time, up to
      // twice as long after every clash (capped), so a crowd on one row spreads out.
      std::this_thread::sleep_for(esperaAntesDeRepetir(tentativa));
    }
  }

  // Reads without a transaction of our own: one statement already sees a consistent snapshot. Inside
  // lerJunto, on the grouped read's connection.
  template <class F>
  auto ler(F&& funcao) {
    if (leituraAgrupada_.banco == this) return funcao(*leituraAgrupada_.conexao);
    Emprestimo conexao(*this);
    return funcao(*conexao);
  }

  // The reads of one request on one connection and, on SQLite, in one read transaction: one snapshot for all
  // of them, and the file locks a read takes once instead of once per statement (on a small request they cost
  // more than the statements). Only for reads: a write inside (transacao) goes to another connection and is
  // not seen by the reads after it. PostgreSQL runs `funcao` as it is.
  template <class F>
  auto lerJunto(F&& funcao) {
    if (motor_ != Motor::sqlite || leituraAgrupada_.banco == this) return funcao();
    Emprestimo conexao(*this);
    LeituraAgrupada grupo(*this, *conexao);
    return funcao();
  }

 private:
  static constexpr int kTentativas = 20;

  static std::chrono::microseconds esperaAntesDeRepetir(int tentativa) {
    thread_local std::minstd_rand sorteio{std::random_device{}()};
    const long teto = 1000L << std::min(tentativa, 6);  // 2 ms, 4 ms … 64 ms
    return std::chrono::microseconds(std::uniform_int_distribution<long>(teto / 4, teto)(sorteio));
  }
  // A group closes (commits) when nobody else is waiting to write, or at these bounds, so the first writer
  // of a busy stream does not wait long for the last.
  static constexpr int kMaximoPorGrupo = 64;
  static constexpr std::chrono::milliseconds kDuracaoMaximaGrupo{10};

  // One SQLite transaction shared by the writers of a group.
  struct Grupo {
    int confirmados = 0;  // functions whose savepoint was kept
    bool encerrado = false;
    std::exception_ptr falha;  // why the group's commit did not happen
  };
  void escreverEmGrupo(const std::function<void(Conexao&)>& passo);
  void encerrarGrupo(std::exception_ptr falha);

  class Emprestimo {
   public:
    explicit Emprestimo(Banco& banco) : banco_(banco), conexao_(banco.emprestar()) {}
    ~Emprestimo() { banco_.devolver(std::move(conexao_)); }
    Emprestimo(const Emprestimo&) = delete;
    Emprestimo& operator=(const Emprestimo&) = delete;
    Conexao* operator->() { return conexao_.get(); }
    Conexao& operator*() { return *conexao_; }

   private:
    Banco& banco_;
    std::unique_ptr<Conexao> conexao_;
  };

  // Marks this thread's grouped read and holds its transaction open while it lasts.
  class LeituraAgrupada {
   public:
    LeituraAgrupada(Banco& banco, Conexao& conexao);
    ~LeituraAgrupada();
    LeituraAgrupada(const LeituraAgrupada&) = delete;
    LeituraAgrupada& operator=(const LeituraAgrupada&) = delete;

   private:
    Conexao& conexao_;
  };
  struct LeituraDaThread {
    Banco* banco;
    Conexao* conexao;
  };
  static inline thread_local LeituraDaThread leituraAgrupada_{};  // none: both null

  std::unique_ptr<Conexao> abrirConexao();
  std::unique_ptr<Conexao> emprestar();
  void devolver(std::unique_ptr<Conexao> conexao) noexcept;

  Motor motor_;
  std::filesystem::path arquivo_;
  std::string url_;
  // SQLite's writer: its connection, the group open on it, and who waits for it.
  std::unique_ptr<Conexao> escritor_;
  std::mutex escrita_;
  std::condition_variable grupoEncerrado_;
  std::shared_ptr<Grupo> grupo_;
  std::chrono::steady_clock::time_point inicioGrupo_;
  std::atomic<int> esperandoEscrita_ = 0;
  std::mutex pool_;
  std::condition_variable livre_;
  std::vector<std::unique_ptr<Conexao>> livres_;
  int abertas_ = 0;
  int maximo_;
};

std::unique_ptr<Conexao> abrirSqlite(const std::filesystem::path& arquivo);
std::unique_ptr<Conexao> abrirPostgresql(const std::string& url);

// `?` and `?N` placeholders as PostgreSQL's `$N`, leaving quoted text and comments alone.
std::string numerarParametros(std::string_view sql);
// A schema step's text as PostgreSQL reads it: 64-bit INTEGER, identity ids, NOCASE as a case-blind
// collation, and a reference to a table the same step creates later added once that table exists.
std::string paraPostgresql(std::string_view sql);

// SQLite's EXPLAIN QUERY PLAN for `sql`, one step a line (parameters left unbound), so tests can tell a search
// on an index from a read of the whole table.
std::string planoDaConsulta(Banco& banco, std::string_view sql);

}  // namespace estudix::vitrine::banco
