// The SQLite engine: one file, WAL journal so readers on other connections never wait for the writer.
#include <sqlite3.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "banco/banco.hpp"

namespace estudix::vitrine::banco {

namespace {

[[noreturn]] void falhar(sqlite3* db, int codigo, std::string_view contexto) {
  std::string mensagem(contexto);
  mensagem += ": ";
  mensagem += db ? sqlite3_errmsg(db) : sqlite3_errstr(codigo);
  int estendido = db ? sqlite3_extended_errcode(db) : codigo;
  auto tipo = (estendido & 0xff) == SQLITE_CONSTRAINT ? ErroBanco::Tipo::restricao : ErroBanco::Tipo::outro;
  throw ErroBanco(tipo, mensagem);
}

void verificar(sqlite3* db, int codigo, std::string_view contexto) {
  if (codigo != SQLITE_OK) falhar(db, codigo, contexto);
}

// Prepared statements kept by their connection, by SQL text, for the next `preparar` of the same text: most
// statements run many times and preparing is a good part of a short one's cost. Only idle statements (reset,
// bindings cleared) wait here; a text in use twice at once gets a second statement.
class ComandosGuardados {
 public:
  ~ComandosGuardados() {
    for (auto& [sql, lista] : livres_)
      for (auto* stmt : lista) sqlite3_finalize(stmt);
  }
  sqlite3_stmt* tomar(const std::string& sql) {
    auto item = livres_.find(sql);
    if (item == livres_.end() || item->second.empty()) return nullptr;
    auto* stmt = item->second.back();
    item->second.pop_back();
    --guardados_;
    return stmt;
  }
  void devolver(const std::string& sql, sqlite3_stmt* stmt) {
    sqlite3_reset(stmt);  // ends its read of the file; its code repeats the last step's error, already reported
    sqlite3_clear_bindings(stmt);
    // Texts built with a varying number of values could grow this without end: past the cap, start afresh.
    if (guardados_ >= kMaximo) {
      for (auto& [texto, lista] : livres_)
        for (auto* velho : lista) sqlite3_finalize(velho);
      livres_.clear();
      guardados_ = 0;
    }
    livres_[sql].push_back(stmt);
    ++guardados_;
  }

 private:
  static constexpr int kMaximo = 256;
  std::unordered_map<std::string, std::vector<sqlite3_stmt*>> livres_;
  int guardados_ = 0;
};

class ComandoSqlite final : public ComandoDoMotor {
 public:
  ComandoSqlite(sqlite3* db, std::string_view sql, const std::shared_ptr<ComandosGuardados>& guardados)
      : db_(db), sql_(sql), guardados_(guardados) {
    stmt_ = guardados->tomar(sql_);
    if (!stmt_)
      verificar(db_, sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr),
                "preparar comando");
  }
  ~ComandoSqlite() override {
    // A statement kept by a connection already closed is finalized here instead.
    if (auto guardados = guardados_.lock(); guardados && stmt_) {
      guardados->devolver(sql_, stmt_);
    } else {
      sqlite3_finalize(stmt_);
    }
  }

  void vincularInteiro(int indice, std::int64_t valor) override {
    verificar(db_, sqlite3_bind_int64(stmt_, indice, valor), "vincular inteiro");
  }
  void vincularReal(int indice, double valor) override {
    verificar(db_, sqlite3_bind_double(stmt_, indice, valor), "vincular número");
  }
  void vincularTexto(int indice, std::string_view valor) override {
    verificar(db_, sqlite3_bind_text64(stmt_, indice, valor.data(), valor.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
              "vincular texto");
  }
  void vincularNulo(int indice) override { verificar(db_, sqlite3_bind_null(stmt_, indice), "vincular nulo"); }
  void reiniciar() override {
    sqlite3_reset(stmt_);  // its code repeats the last step's error, already reported there
    sqlite3_clear_bindings(stmt_);
  }
  bool proximaLinha() override {
    int codigo = sqlite3_step(stmt_);
    if (codigo == SQLITE_ROW) return true;
    if (codigo == SQLITE_DONE) return false;
    falhar(db_, codigo, "executar comando");
  }
  bool nulo(int coluna) const override { return sqlite3_column_type(stmt_, coluna) == SQLITE_NULL; }
  std::int64_t inteiro(int coluna) const override { return sqlite3_column_int64(stmt_, coluna); }
  double real(int coluna) const override { return sqlite3_column_double(stmt_, coluna); }
  std::string texto(int coluna) const override {
    auto dados = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, coluna));
    if (!dados) return {};
    return std::string(dados, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, coluna)));
  }

 private:
  sqlite3* db_;
  std::string sql_;
  std::weak_ptr<ComandosGuardados> guardados_;
  sqlite3_stmt* stmt_ = nullptr;
};

class ConexaoSqlite final : public Conexao {
 public:
  explicit ConexaoSqlite(const std::filesystem::path& arquivo) {
    int codigo = sqlite3_open_v2(arquivo.string().c_str(), &db_,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (codigo != SQLITE_OK) {
      std::string mensagem =
          "abrir " + arquivo.string() + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(codigo));
      sqlite3_close(db_);
      db_ = nullptr;
      throw ErroBanco(ErroBanco::Tipo::outro, mensagem);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 5000);
    try {
      // FULL: a change reported as saved survives a power cut or a killed process, not only a clean exit.
      executarScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
    } catch (...) {
      sqlite3_close_v2(db_);  // e.g. the file is not a database: do not leak the handle
      throw;
    }
  }
  ~ConexaoSqlite() override {
    guardados_.reset();  // finalizes the idle statements first
    sqlite3_close_v2(db_);
  }

  Motor motor() const override { return Motor::sqlite; }
  Comando preparar(std::string_view sql) override {
    return Comando(std::make_unique<ComandoSqlite>(db_, sql, guardados_));
  }
  void executarScript(std::string_view sql) override {
    std::string texto(sql);
    char* erro = nullptr;
    int codigo = sqlite3_exec(db_, texto.c_str(), nullptr, nullptr, &erro);
    if (codigo != SQLITE_OK) {
      std::string mensagem = erro ? erro : sqlite3_errstr(codigo);
      sqlite3_free(erro);
      auto tipo = (sqlite3_extended_errcode(db_) & 0xff) == SQLITE_CONSTRAINT ? ErroBanco::Tipo::restricao
                                                                               : ErroBanco::Tipo::outro;
      throw ErroBanco(tipo, "executar script: " + mensagem);
    }
  }
  int linhasAlteradas() const override { return sqlite3_changes(db_); }
  void iniciarTransacao() override { executarScript("BEGIN IMMEDIATE"); }
  void confirmar() override { executarScript("COMMIT"); }
  void desfazer() noexcept override {
    // SQLite may already have rolled back on its own (e.g. after SQLITE_FULL); then there is nothing to undo.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  bool transacaoAberta() const override { return !sqlite3_get_autocommit(db_); }

 private:
  sqlite3* db_ = nullptr;
  std::shared_ptr<ComandosGuardados> guardados_ = std::make_shared<ComandosGuardados>();
};

}  // namespace

std::unique_ptr<Conexao> abrirSqlite(const std::filesystem::path& arquivo) {
  return std::make_unique<ConexaoSqlite>(arquivo);
}

}  // namespace estudix::vitrine::banco
