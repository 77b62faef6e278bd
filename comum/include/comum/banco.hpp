#pragma once
// SQLite access shared by the servers.
//
// Promises:
// - A `Conexao` is one open database file configured for durability: WAL journal, synchronous=FULL,
//   foreign keys enforced, a busy timeout so a second process (a command-line tool) waits instead of failing.
// - `Comando` is a prepared statement; values are always bound, never spliced into SQL text.
// - `emTransacao` runs a function inside BEGIN IMMEDIATE … COMMIT; any exception rolls the whole change back
//   and is rethrown, so a crash or an error never leaves half a change. Transactions do not nest.
// - `Banco` is a connection plus a mutex, safe to share between the HTTP server's threads.
// - Failures are `ErroBanco` exceptions carrying SQLite's result code.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace estudix::banco {

class ErroBanco : public std::runtime_error {
 public:
  ErroBanco(int codigo, const std::string& mensagem) : std::runtime_error(mensagem), codigo_(codigo) {}
  int codigo() const { return codigo_; }
  // A UNIQUE, FOREIGN KEY, CHECK or NOT NULL constraint refused the change.
  bool violouRestricao() const { return (codigo_ & 0xff) == SQLITE_CONSTRAINT; }

 private:
  int codigo_;
};

class Comando {
 public:
  Comando(sqlite3* db, std::string_view sql);
  ~Comando();
  Comando(Comando&& outro) noexcept;
  Comando(const Comando&) = delete;
  Comando& operator=(const Comando&) = delete;
  Comando& operator=(Comando&&) = delete;

  // Parameters are numbered from 1, as in SQLite.
  Comando& vincular(int indice, std::int64_t valor);
  Comando& vincular(int indice, int valor) { return vincular(indice, static_cast<std::int64_t>(valor)); }
  Comando& vincular(int indice, double valor);
  Comando& vincular(int indice, std::string_view valor);
  Comando& vincular(int indice, const std::string& valor) { return vincular(indice, std::string_view(valor)); }
  Comando& vincular(int indice, const char* valor) { return vincular(indice, std::string_view(valor)); }
  Comando& vincular(int indice, std::nullptr_t);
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
  Comando& reiniciar();

  // Steps once: true when a row is available to read.
  bool proximaLinha();
  // Runs a statement that returns no rows (or whose rows do not matter).
  void executar();

  bool nulo(int coluna) const;
  std::int64_t inteiro(int coluna) const;
  double real(int coluna) const;
  std::string texto(int coluna) const;
  std::optional<std::string> textoOuNulo(int coluna) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_;
};

class Conexao {
 public:
  explicit Conexao(const std::filesystem::path& arquivo);
  ~Conexao();
  Conexao(const Conexao&) = delete;
  Conexao& operator=(const Conexao&) = delete;

  Comando preparar(std::string_view sql) { return Comando(db_, sql); }
  // Runs one or more statements without parameters (schema text, pragmas).
  void executarScript(std::string_view sql);
  std::int64_t ultimoIdInserido() const;
  int linhasAlteradas() const;

  template <class F>
  auto emTransacao(F&& funcao) -> std::invoke_result_t<F, Conexao&> {
    executarScript("BEGIN IMMEDIATE");
    try {
      if constexpr (std::is_void_v<std::invoke_result_t<F, Conexao&>>) {
        funcao(*this);
        executarScript("COMMIT");
      } else {
        auto resultado = funcao(*this);
        executarScript("COMMIT");
        return resultado;
      }
    } catch (...) {
      desfazer();
      throw;
    }
  }

 private:
  void desfazer() noexcept;
  sqlite3* db_ = nullptr;
};

// One forward-only schema step. Versions start at 1 and follow each other without gaps; the database's
// PRAGMA user_version records the last one applied.
struct Migracao {
  int versao;
  std::string_view sql;
};

// Applies, in order, each migration newer than the database, each in its own transaction together with the
// new user_version. Refuses (ErroBanco) a database written by a newer program rather than touching it.
void migrar(Conexao& conexao, std::span<const Migracao> migracoes);
int versaoDoEsquema(Conexao& conexao);

class Banco {
 public:
  Banco(const std::filesystem::path& arquivo, std::span<const Migracao> migracoes);

  template <class F>
  auto transacao(F&& funcao) {
    std::lock_guard trava(mutex_);
    return conexao_.emTransacao(std::forward<F>(funcao));
  }

  // Reads without a transaction of our own: one statement already sees a consistent snapshot.
  template <class F>
  auto ler(F&& funcao) {
    std::lock_guard trava(mutex_);
    return funcao(conexao_);
  }

 private:
  std::mutex mutex_;
  Conexao conexao_;
};

// SQLite's EXPLAIN QUERY PLAN for `sql`, one step a line (parameters left unbound), so tests can tell a search
// on an index from a read of the whole table.
std::string planoDaConsulta(Banco& banco, std::string_view sql);

}  // namespace estudix::banco
