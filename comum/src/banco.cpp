#include "comum/banco.hpp"

#include "comum/ordenacao.hpp"

namespace estudix::banco {

namespace {

// With a handle, the text and extended code come from the connection's last error, e.g. "preparar
// comando: no such table: x". Without one, the code passed is turned into SQLite's generic text.
[[noreturn]] void falhar(sqlite3* db, int codigo, std::string_view contexto) {
  std::string mensagem(contexto);
  mensagem += ": ";
  mensagem += db ? sqlite3_errmsg(db) : sqlite3_errstr(codigo);
  throw ErroBanco(db ? sqlite3_extended_errcode(db) : codigo, mensagem);
}

void verificar(sqlite3* db, int codigo, std::string_view contexto) {
  if (codigo != SQLITE_OK) falhar(db, codigo, contexto);
}

}  // namespace

// The size is passed, so `sql` need not end in a NUL. Only the first statement is prepared,
// because the unprepared tail is discarded (nullptr).
Comando::Comando(sqlite3* db, std::string_view sql) : db_(db), stmt_(nullptr) {
  verificar(db_, sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr),
            "preparar comando");
}

Comando::~Comando() {
  if (stmt_) sqlite3_finalize(stmt_);
}

// The source keeps `db_` but loses its statement, so its destructor finalizes nothing.
Comando::Comando(Comando&& outro) noexcept : db_(outro.db_), stmt_(outro.stmt_) { outro.stmt_ = nullptr; }

Comando& Comando::vincular(int indice, std::int64_t valor) {
  verificar(db_, sqlite3_bind_int64(stmt_, indice, valor), "vincular inteiro");
  return *this;
}

Comando& Comando::vincular(int indice, double valor) {
  verificar(db_, sqlite3_bind_double(stmt_, indice, valor), "vincular número");
  return *this;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may die right after this call.
Comando& Comando::vincular(int indice, std::string_view valor) {
  verificar(db_,
            sqlite3_bind_text64(stmt_, indice, valor.data(), valor.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
            "vincular texto");
  return *this;
}

Comando& Comando::vincular(int indice, std::nullptr_t) {
  verificar(db_, sqlite3_bind_null(stmt_, indice), "vincular nulo");
  return *this;
}

// Clearing the bindings makes any parameter not bound again NULL rather than the previous run's
// value.
Comando& Comando::reiniciar() {
  sqlite3_reset(stmt_);  // its code repeats the last step's error, already reported there
  sqlite3_clear_bindings(stmt_);
  return *this;
}

// Returns false once the statement is done. `falhar` never returns, so no value is missing after
// it.
bool Comando::proximaLinha() {
  int codigo = sqlite3_step(stmt_);
  if (codigo == SQLITE_ROW) return true;
  if (codigo == SQLITE_DONE) return false;
  falhar(db_, codigo, "executar comando");
}

void Comando::executar() {
  while (proximaLinha()) {
  }
}

// Column indices start at 0 here, while `vincular` indices start at 1.
bool Comando::nulo(int coluna) const { return sqlite3_column_type(stmt_, coluna) == SQLITE_NULL; }

std::int64_t Comando::inteiro(int coluna) const { return sqlite3_column_int64(stmt_, coluna); }

double Comando::real(int coluna) const { return sqlite3_column_double(stmt_, coluna); }

// A NULL column yields an empty text. The length is asked after the text, so embedded NULs are
// kept.
std::string Comando::texto(int coluna) const {
  auto dados = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, coluna));
  if (!dados) return {};
  return std::string(dados, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, coluna)));
}

// Tells NULL apart from an empty text, which `texto` merges.
std::optional<std::string> Comando::textoOuNulo(int coluna) const {
  if (nulo(coluna)) return std::nullopt;
  return texto(coluna);
}

Conexao::Conexao(const std::filesystem::path& arquivo) {
  int codigo = sqlite3_open_v2(arquivo.string().c_str(), &db_,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (codigo != SQLITE_OK) {
    // SQLite may hand back a handle even when opening fails; it must be closed, and closing a null
    // handle is harmless.
    std::string mensagem = "abrir " + arquivo.string() + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(codigo));
    sqlite3_close(db_);
    db_ = nullptr;
    throw ErroBanco(codigo, mensagem);
  }
  sqlite3_extended_result_codes(db_, 1);
  // Waits up to 5000 ms for another connection's lock before giving SQLITE_BUSY.
  sqlite3_busy_timeout(db_, 5000);
  // Names sort the Portuguese way in every list: ORDER BY nome COLLATE PORTUGUES.
  sqlite3_create_collation_v2(
      db_, "PORTUGUES", SQLITE_UTF8, nullptr,
      [](void*, int na, const void* a, int nb, const void* b) {
        // The values are not NUL-terminated, so their byte counts bound the views.
        return compararPortugues(std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(na)),
                                 std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(nb)));
      },
      nullptr);
  try {
    // FULL: a change reported as saved survives a power cut or a killed process, not only a clean exit.
    executarScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
  } catch (...) {
    sqlite3_close_v2(db_);  // e.g. the file is not a database: do not leak the handle
    throw;
  }
}

Conexao::~Conexao() {
  if (db_) sqlite3_close_v2(db_);
}

// Copied so that sqlite3_exec gets a NUL-terminated text. Statements run in order and stop at the
// first error; SQLite allocates the error text, and it is freed with sqlite3_free.
void Conexao::executarScript(std::string_view sql) {
  std::string texto(sql);
  char* erro = nullptr;
  int codigo = sqlite3_exec(db_, texto.c_str(), nullptr, nullptr, &erro);
  if (codigo != SQLITE_OK) {
    std::string mensagem = erro ? erro : sqlite3_errstr(codigo);
    sqlite3_free(erro);
    throw ErroBanco(sqlite3_extended_errcode(db_), "executar script: " + mensagem);
  }
}

// Per connection: another thread sharing it can change this between an insert and this call.
std::int64_t Conexao::ultimoIdInserido() const { return sqlite3_last_insert_rowid(db_); }

int Conexao::linhasAlteradas() const { return sqlite3_changes(db_); }

void Conexao::desfazer() noexcept {
  // SQLite may already have rolled back on its own (e.g. after SQLITE_FULL); then there is nothing to undo.
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

// A failing migration throws out of the constructor, and `conexao_` is then closed by its own
// destructor.
Banco::Banco(const std::filesystem::path& arquivo, std::span<const Migracao> migracoes) : conexao_(arquivo) {
  migrar(conexao_, migracoes);
}

}  // namespace estudix::banco
