/*
 * Runs the app's database on either SQLite or PostgreSQL. With SQLite, every write goes through
 * the single escritor_ connection: concurrent writers share one transaction, each inside its own
 * savepoint, and the last writer in line commits for the whole group. With PostgreSQL, connections
 * come from a bounded pool through emprestar and devolver. Both constructors bring the schema up
 * to date with migrar before any use. The rest of the file turns SQLite-flavoured SQL into
 * PostgreSQL: numbered $n parameters, types, collation and foreign keys to tables created later in
 * the same step.
 */
#include "banco/banco.hpp"

#include <regex>
#include <set>

namespace estudix::vitrine::banco {

Banco::Banco(const std::filesystem::path& arquivo, std::span<const Migracao> migracoes, int conexoes)
    : motor_(Motor::sqlite), arquivo_(arquivo), maximo_(conexoes) {
  // The SQLite writer is opened and migrated here, and it lives as long as the Banco.
  escritor_ = abrirConexao();
  migrar(*escritor_, migracoes);
}

Banco::Banco(const EnderecoPostgresql& endereco, std::span<const Migracao> migracoes, int conexoes)
    : motor_(Motor::postgresql), url_(endereco.url), maximo_(conexoes) {
  auto primeira = abrirConexao();
  migrar(*primeira, migracoes);
  // The connection that migrated goes to the free list, so the first borrower reuses it.
  devolver(std::move(primeira));
}

Banco::~Banco() = default;

void Banco::escreverEmGrupo(const std::function<void(Conexao&)>& passo) {
  // Counted before taking the mutex, so the writer holding it can see that someone is queued and
  // leave the group open for them.
  ++esperandoEscrita_;
  std::unique_lock trava(escrita_);
  --esperandoEscrita_;
  if (!grupo_) {
    // The first writer of a group opens the transaction that later writers join.
    escritor_->iniciarTransacao();  // busy past its timeout (another process writing): this writer fails alone
    grupo_ = std::make_shared<Grupo>();
    inicioGrupo_ = std::chrono::steady_clock::now();
  }
  auto grupo = grupo_;
  std::exception_ptr erroDoPasso;
  try {
    // Each step gets its own savepoint, so a failing step undoes only its own changes and the
    // others in the group still commit.
    escritor_->executarScript("SAVEPOINT passo");
    try {
      passo(*escritor_);
    } catch (...) {
      erroDoPasso = std::current_exception();
    }
    if (erroDoPasso) {
      // Some errors (a full disk, for one) make SQLite roll the whole transaction back on its own: then the
      // others' savepoints are gone too and the group fails.
      if (escritor_->transacaoAberta()) escritor_->executarScript("ROLLBACK TO passo; RELEASE passo");
    } else {
      escritor_->executarScript("RELEASE passo");
      ++grupo->confirmados;
    }
  } catch (...) {
    // Errors from the savepoint statements themselves also count as this writer's failure.
    if (!erroDoPasso) erroDoPasso = std::current_exception();
  }
  // Decides the group's fate. A transaction the database already ended fails the group. Otherwise
  // the group commits when nobody is queued, when kMaximoPorGrupo steps have been confirmed, or
  // when kDuracaoMaximaGrupo has passed. Example: A runs while B and C wait, so the group stays
  // open. B runs with C waiting, so it stays open. C runs with nobody waiting and commits for all
  // three.
  if (grupo_ == grupo) {
    if (!escritor_->transacaoAberta()) {
      encerrarGrupo(std::make_exception_ptr(
          ErroBanco(ErroBanco::Tipo::outro, "o banco desfez a transação depois de um erro; nada foi gravado")));
    } else if (esperandoEscrita_.load() == 0 || grupo->confirmados >= kMaximoPorGrupo ||
               std::chrono::steady_clock::now() - inicioGrupo_ >= kDuracaoMaximaGrupo) {
      encerrarGrupo(nullptr);
    }
  }
  // A failed step reports its own error at once, without waiting for the group to commit.
  if (erroDoPasso) std::rethrow_exception(erroDoPasso);
  // A later writer of the group commits for us (someone was waiting when we finished).
  grupoEncerrado_.wait(trava, [&] { return grupo->encerrado; });
  if (grupo->falha) std::rethrow_exception(grupo->falha);
}

void Banco::encerrarGrupo(std::exception_ptr falha) {
  // Moving the group out leaves grupo_ empty, so the next writer begins a new transaction.
  auto grupo = std::move(grupo_);
  // A group whose steps all failed has nothing to commit and is only rolled back.
  if (!falha && grupo->confirmados > 0) {
    try {
      escritor_->confirmar();
    } catch (...) {
      falha = std::current_exception();
    }
  }
  escritor_->desfazer();  // nothing to undo after a commit; otherwise ends the transaction
  grupo->falha = falha;
  grupo->encerrado = true;
  grupoEncerrado_.notify_all();
}

Banco::LeituraAgrupada::LeituraAgrupada(Banco& banco, Conexao& conexao) : conexao_(conexao) {
  // A single transaction gives every read in the group the same snapshot.
  conexao_.preparar("BEGIN").executar();
  leituraAgrupada_ = {&banco, &conexao};
}

Banco::LeituraAgrupada::~LeituraAgrupada() {
  leituraAgrupada_ = {};
  // Nothing was written: ending the transaction only gives back its snapshot.
  try {
    // Runs in a destructor, so a failed COMMIT falls back to desfazer instead of throwing.
    if (conexao_.transacaoAberta()) conexao_.preparar("COMMIT").executar();
  } catch (...) {
    conexao_.desfazer();
  }
}

std::unique_ptr<Conexao> Banco::abrirConexao() {
  return motor_ == Motor::sqlite ? abrirSqlite(arquivo_) : abrirPostgresql(url_);
}

std::unique_ptr<Conexao> Banco::emprestar() {
  std::unique_lock trava(pool_);
  // Blocks until a connection is free or fewer than maximo_ are open.
  livre_.wait(trava, [&] { return !livres_.empty() || abertas_ < maximo_; });
  if (!livres_.empty()) {
    // Reuses the connection returned most recently.
    auto conexao = std::move(livres_.back());
    livres_.pop_back();
    return conexao;
  }
  // Reserves the slot under the lock, then opens the connection outside it, so a slow connect does
  // not block other borrowers.
  ++abertas_;
  trava.unlock();
  try {
    return abrirConexao();
  } catch (...) {
    std::lock_guard de_novo(pool_);
    // A failed open gives its slot back and wakes one waiter, which may try again.
    --abertas_;
    livre_.notify_one();
    throw;
  }
}

void Banco::devolver(std::unique_ptr<Conexao> conexao) noexcept {
  std::lock_guard trava(pool_);
  // A null or unusable connection is not kept.
  if (conexao && conexao->utilizavel()) {
    livres_.push_back(std::move(conexao));
  } else {
    --abertas_;  // a lost connection is dropped; the next borrower opens a fresh one
  }
  // Either way a slot or a connection is now free, so one waiter is woken.
  livre_.notify_one();
}

namespace {

constexpr std::string_view kCriarColacaoPostgresql =
    "CREATE COLLATION IF NOT EXISTS sem_caixa (provider = icu, locale = 'und-u-ks-level2', deterministic = false)";

void validarOrdem(std::span<const Migracao> migracoes) {
  for (std::size_t i = 0; i < migracoes.size(); ++i) {
    // The migration at index i must be version i+1. For example, versions [1, 3] are rejected,
    // naming version 2 as the one expected.
    if (migracoes[i].versao != static_cast<int>(i) + 1)
      throw ErroBanco(ErroBanco::Tipo::outro,
                      "migrações fora de ordem: esperada a versão " + std::to_string(i + 1));
  }
}

void recusarMaisNova(int atual, int conhecida) {
  // An older program must not write into a schema it does not understand.
  if (atual > conhecida) {
    throw ErroBanco(ErroBanco::Tipo::outro, "o banco está na versão " + std::to_string(atual) +
                                                 ", mais nova que a deste programa (" + std::to_string(conhecida) +
                                                 ")");
  }
}

int lerInteiro(Conexao& conexao, std::string_view sql) {
  auto consulta = conexao.preparar(sql);
  // The first column of the first row, or 0 when there is no row.
  return consulta.proximaLinha() ? static_cast<int>(consulta.inteiro(0)) : 0;
}

}  // namespace

int versaoDoEsquema(Conexao& conexao) {
  // SQLite keeps the version in user_version. PostgreSQL keeps it in versao_esquema, and a missing
  // table means version 0.
  if (conexao.motor() == Motor::sqlite) return lerInteiro(conexao, "PRAGMA user_version");
  if (lerInteiro(conexao, "SELECT COUNT(*) FROM pg_tables WHERE schemaname = current_schema() AND "
                          "tablename = 'versao_esquema'") == 0)
    return 0;
  return lerInteiro(conexao, "SELECT COALESCE(MAX(versao), 0) FROM versao_esquema");
}

void migrar(Conexao& conexao, std::span<const Migracao> migracoes) {
  validarOrdem(migracoes);
  const int conhecida = static_cast<int>(migracoes.size());
  if (conexao.motor() == Motor::sqlite) {
    recusarMaisNova(versaoDoEsquema(conexao), conhecida);
    // Each version runs in its own transaction together with its user_version update, so a failure
    // leaves the schema at the last complete version and the next start resumes from there. For
    // example, at version 2 with four migrations, versions 3 and 4 run.
    for (int versao = versaoDoEsquema(conexao) + 1; versao <= conhecida; ++versao) {
      conexao.iniciarTransacao();
      try {
        conexao.executarScript(migracoes[static_cast<std::size_t>(versao - 1)].sql);
        // PRAGMA takes no bound parameters; the value is our own integer.
        conexao.executarScript("PRAGMA user_version = " + std::to_string(versao));
        conexao.confirmar();
      } catch (...) {
        conexao.desfazer();
        throw;
      }
    }
    return;
  }
  // PostgreSQL changes its schema inside a transaction; several processes starting at once take turns on one
  // lock, and the later ones find the steps already applied.
  conexao.iniciarTransacao();
  try {
    // The transaction-level advisory lock is released by the commit or the rollback below.
    conexao.executarScript("SELECT pg_advisory_xact_lock(7245031)");
    conexao.executarScript(kCriarColacaoPostgresql);
    conexao.executarScript("CREATE TABLE IF NOT EXISTS versao_esquema (versao BIGINT NOT NULL)");
    const int atual = versaoDoEsquema(conexao);
    recusarMaisNova(atual, conhecida);
    for (int versao = atual + 1; versao <= conhecida; ++versao) {
      conexao.executarScript(paraPostgresql(migracoes[static_cast<std::size_t>(versao - 1)].sql));
    }
    if (conhecida > atual) {
      // The table keeps a single row holding the newest version.
      conexao.executarScript("DELETE FROM versao_esquema");
      conexao.preparar("INSERT INTO versao_esquema (versao) VALUES (?)").com(conhecida).executar();
    }
    conexao.confirmar();
  } catch (...) {
    conexao.desfazer();
    throw;
  }
}

// Turns each ? placeholder into PostgreSQL's $n. A ?NNN keeps its own number, and each bare ?
// takes the next count of bare ones. Text in single or double quotes and -- comments up to the end
// of the line is copied unchanged; an unclosed quote copies the rest. Example: "a = ? AND b = ?5
// AND c = '?' AND d = ?" becomes "a = $1 AND b = $5 AND c = '?' AND d = $2".
std::string numerarParametros(std::string_view sql) {
  std::string saida;
  saida.reserve(sql.size() + 16);
  int proximo = 0;
  for (std::size_t i = 0; i < sql.size(); ++i) {
    char c = sql[i];
    if (c == '\'' || c == '"') {
      std::size_t fim = sql.find(c, i + 1);
      if (fim == std::string_view::npos) fim = sql.size() - 1;
      saida.append(sql.substr(i, fim - i + 1));  // '' inside a literal reads as two adjacent literals: same text
      i = fim;
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      std::size_t fim = sql.find('\n', i);
      if (fim == std::string_view::npos) fim = sql.size() - 1;
      saida.append(sql.substr(i, fim - i + 1));
      i = fim;
    } else if (c == '?') {
      std::size_t j = i + 1;
      while (j < sql.size() && sql[j] >= '0' && sql[j] <= '9') ++j;
      saida += '$';
      if (j > i + 1) {
        saida.append(sql.substr(i + 1, j - i - 1));
      } else {
        saida += std::to_string(++proximo);
      }
      i = j - 1;
    } else {
      saida += c;
    }
  }
  return saida;
}

std::string paraPostgresql(std::string_view sql) {
  std::string texto(sql);
  // This must run before the general INTEGER replacement, or the key would become a BIGINT without
  // an identity.
  texto = std::regex_replace(texto, std::regex(R"(\bINTEGER PRIMARY KEY( AUTOINCREMENT)?)"),
                             "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
  texto = std::regex_replace(texto, std::regex(R"(\bINTEGER\b)"), "BIGINT");
  texto = std::regex_replace(texto, std::regex(R"(\bREAL\b)"), "DOUBLE PRECISION");
  texto = std::regex_replace(texto, std::regex(R"(\bCOLLATE NOCASE\b)"), "COLLATE sem_caixa");

  // SQLite accepts a reference to a table created later in the same step; PostgreSQL wants it to exist, so
  // such a reference is added at the end of the step.
  std::vector<std::string> comandos;
  // Splits on each ';'. The text after the last ';' becomes one more command.
  for (std::size_t inicio = 0; inicio < texto.size();) {
    std::size_t fim = texto.find(';', inicio);
    if (fim == std::string::npos) fim = texto.size();
    comandos.push_back(texto.substr(inicio, fim - inicio));
    inicio = fim + 1;
  }
  const std::regex criarTabela(R"(CREATE TABLE (\w+))");
  const std::regex referencia(R"(^(\s*)(\w+)(.*?)\s+REFERENCES\s+(\w+)\s*\((\w+)\)(\s+ON DELETE \w+)?)");
  std::vector<std::string> depois;
  std::set<std::string> criadasAdiante;
  // First pass: collect every table created in this step.
  for (const auto& comando : comandos) {
    std::smatch m;
    if (std::regex_search(comando, m, criarTabela)) criadasAdiante.insert(m[1]);
  }
  std::string saida;
  for (auto& comando : comandos) {
    std::smatch m;
    std::string tabela;
    if (std::regex_search(comando, m, criarTabela)) {
      tabela = m[1];
      // Tables are removed as their CREATE is reached, so the set holds only the tables created
      // after the current command.
      criadasAdiante.erase(tabela);
    }
    std::string novo;
    std::size_t pos = 0;
    // Goes line by line, because the foreign-key pattern is anchored at the start of a column
    // line.
    while (pos <= comando.size()) {
      std::size_t quebra = comando.find('\n', pos);
      std::string linha = comando.substr(pos, quebra == std::string::npos ? std::string::npos : quebra - pos);
      std::smatch r;
      // Example: in CREATE TABLE fotos, the line "  album_id BIGINT REFERENCES albuns(id) ON
      // DELETE CASCADE," keeps only "  album_id BIGINT,". Then "ALTER TABLE fotos ADD FOREIGN KEY
      // (album_id) REFERENCES albuns(id) ON DELETE CASCADE" is queued for after every command.
      if (!tabela.empty() && std::regex_search(linha, r, referencia) && criadasAdiante.contains(r[4])) {
        depois.push_back("ALTER TABLE " + tabela + " ADD FOREIGN KEY (" + r[2].str() + ") REFERENCES " +
                         r[4].str() + "(" + r[5].str() + ")" + r[6].str());
        linha = r[1].str() + r[2].str() + r[3].str() + r.suffix().str();
      }
      novo += linha;
      if (quebra == std::string::npos) break;
      novo += '\n';
      pos = quebra + 1;
    }
    // Commands with only whitespace, such as the piece after the final ';', are dropped.
    if (novo.find_first_not_of(" \n\t") == std::string::npos) continue;
    saida += novo + ";";
  }
  // The deferred foreign keys run last, when every table of the step exists.
  for (const auto& alteracao : depois) saida += "\n" + alteracao + ";";
  return saida;
}

std::string planoDaConsulta(Banco& banco, std::string_view sql) {
  return banco.ler([&](Conexao& conexao) {
    // Uses SQLite's EXPLAIN QUERY PLAN syntax and reads column 3 of each row, its detail text, one
    // line per row.
    auto plano = conexao.preparar("EXPLAIN QUERY PLAN " + std::string(sql));
    std::string texto;
    while (plano.proximaLinha()) texto += plano.texto(3) + "\n";
    return texto;
  });
}

}  // namespace estudix::vitrine::banco
