// The PostgreSQL engine, through libpqxx. A statement runs when first stepped and its rows are read from the
// result held in memory, so several statements can be open on one connection the way SQLite allows.
#include <algorithm>
#include <charconv>
#include <pqxx/pqxx>
#include <unordered_map>

#include "banco/banco.hpp"

namespace estudix::vitrine::banco {

namespace {

[[noreturn]] void traduzirErro(const std::exception& erro) {
  if (auto sql = dynamic_cast<const pqxx::sql_error*>(&erro)) {
    const std::string& estado = sql->sqlstate();
    // 23xxx: integrity constraint; 40001 serialization failure and 40P01 deadlock: run the transaction again.
    auto tipo = estado.starts_with("23")                    ? ErroBanco::Tipo::restricao
                : estado == "40001" || estado == "40P01"     ? ErroBanco::Tipo::conflito
                                                             : ErroBanco::Tipo::outro;
    throw ErroBanco(tipo, std::string("postgresql ") + estado + ": " + sql->what());
  }
  // libpqxx reports these two without their SQLSTATE, as their own types.
  if (dynamic_cast<const pqxx::serialization_failure*>(&erro) || dynamic_cast<const pqxx::deadlock_detected*>(&erro))
    throw ErroBanco(ErroBanco::Tipo::conflito, std::string("postgresql: ") + erro.what());
  throw ErroBanco(ErroBanco::Tipo::outro, std::string("postgresql: ") + erro.what());
}

class ConexaoPostgresql;

// The highest `$N` of a text numbered by `numerarParametros`, outside quoted text and comments.
int maiorParametro(std::string_view sql) {
  int maior = 0;
  for (std::size_t i = 0; i < sql.size(); ++i) {
    char c = sql[i];
    if (c == '\'' || c == '"') {
      i = std::min(sql.find(c, i + 1), sql.size());
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      i = std::min(sql.find('\n', i), sql.size());
    } else if (c == '$') {
      int n = 0;
      auto [fim, erro] = std::from_chars(sql.data() + i + 1, sql.data() + sql.size(), n);
      if (erro == std::errc{}) maior = std::max(maior, n);
      i = static_cast<std::size_t>(fim - sql.data()) - 1;
    }
  }
  return maior;
}

class ComandoPostgresql final : public ComandoDoMotor {
 public:
  ComandoPostgresql(ConexaoPostgresql& conexao, std::string_view sql)
      : conexao_(conexao), sql_(numerarParametros(sql)), quantos_(maiorParametro(sql_)) {}

  void vincularInteiro(int indice, std::int64_t valor) override { guardar(indice, std::to_string(valor)); }
  void vincularReal(int indice, double valor) override {
    char texto[64];
    auto fim = std::to_chars(texto, texto + sizeof texto, valor).ptr;
    guardar(indice, std::string(texto, fim));
  }
  void vincularTexto(int indice, std::string_view valor) override { guardar(indice, std::string(valor)); }
  void vincularNulo(int indice) override { guardar(indice, std::nullopt); }
  void reiniciar() override {
    parametros_.clear();
    resultado_ = {};
    executado_ = false;
    linha_ = -1;
  }
  bool proximaLinha() override;

  bool nulo(int coluna) const override { return campo(coluna).is_null(); }
  std::int64_t inteiro(int coluna) const override {
    auto f = campo(coluna);
    if (f.is_null()) return 0;
    std::string_view texto(f.c_str(), f.size());
    if (texto == "t") return 1;
    if (texto == "f") return 0;
    std::int64_t valor = 0;
    auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    if (erro != std::errc{}) return static_cast<std::int64_t>(real(coluna));
    (void)fim;  // "12.0" from a numeric sum reads as its integer part
    return valor;
  }
  double real(int coluna) const override {
    auto f = campo(coluna);
    return f.is_null() ? 0.0 : std::stod(f.c_str());
  }
  std::string texto(int coluna) const override {
    auto f = campo(coluna);
    return f.is_null() ? std::string{} : std::string(f.c_str(), f.size());
  }

 private:
  void guardar(int indice, std::optional<std::string> valor) {
    if (static_cast<std::size_t>(indice) > parametros_.size()) parametros_.resize(static_cast<std::size_t>(indice));
    parametros_[static_cast<std::size_t>(indice) - 1] = std::move(valor);
  }
  pqxx::field campo(int coluna) const {
    return resultado_[static_cast<pqxx::result::size_type>(linha_)][static_cast<pqxx::row::size_type>(coluna)];
  }

  ConexaoPostgresql& conexao_;
  std::string sql_;
  int quantos_ = 0;  // parameters the text has; one left unbound is NULL, as on SQLite
  std::vector<std::optional<std::string>> parametros_;
  pqxx::result resultado_;
  bool executado_ = false;
  long linha_ = -1;
};

class ConexaoPostgresql final : public Conexao {
 public:
  explicit ConexaoPostgresql(const std::string& url) {
    try {
      conexao_ = std::make_unique<pqxx::connection>(url);
    } catch (const std::exception& erro) {
      traduzirErro(erro);
    }
  }

  Motor motor() const override { return Motor::postgresql; }
  Comando preparar(std::string_view sql) override {
    return Comando(std::make_unique<ComandoPostgresql>(*this, sql));
  }
  void executarScript(std::string_view sql) override { executar(std::string(sql), {}); }
  int linhasAlteradas() const override { return linhasAlteradas_; }
  void iniciarTransacao() override {
    executarScript("BEGIN ISOLATION LEVEL SERIALIZABLE");
    emTransacao_ = true;
  }
  void confirmar() override {
    emTransacao_ = false;
    executarScript("COMMIT");
  }
  void desfazer() noexcept override {
    emTransacao_ = false;
    try {
      executarScript("ROLLBACK");
    } catch (...) {
      perdida_ = true;  // the server is gone or confused: never lend this connection again
    }
  }
  bool transacaoAberta() const override { return emTransacao_; }
  bool utilizavel() const override { return !perdida_ && conexao_->is_open(); }

  // One statement of `preparar`: prepared on this connection the first time its text runs (the server parses
  // and plans it once), then executed by name.
  pqxx::result executarPreparado(const std::string& sql, const std::vector<std::optional<std::string>>& parametros) {
    auto item = preparados_.find(sql);
    if (item == preparados_.end()) {
      // Texts built with a varying number of values would grow this without end: past the cap, run unprepared.
      if (preparados_.size() >= kMaximoPreparados) return executar(sql, parametros);
      std::string nome = "p" + std::to_string(preparados_.size() + 1);
      conexao_->prepare(nome, sql);  // sent to the server with the first execution
      item = preparados_.emplace(sql, std::move(nome)).first;
    }
    return executar(sql, parametros, &item->second);
  }

  pqxx::result executar(const std::string& sql, const std::vector<std::optional<std::string>>& parametros,
                        const std::string* preparado = nullptr) {
    try {
      pqxx::nontransaction sessao(*conexao_);
      pqxx::result resultado;
      if (preparado) {
        std::vector<const char*> valores;
        valores.reserve(parametros.size());
        for (const auto& p : parametros) valores.push_back(p ? p->c_str() : nullptr);
        resultado = sessao.exec_prepared(*preparado, pqxx::prepare::make_dynamic_params(valores));
      } else if (parametros.empty()) {
        resultado = sessao.exec(sql);
      } else {
        std::vector<const char*> valores;
        valores.reserve(parametros.size());
        for (const auto& p : parametros) valores.push_back(p ? p->c_str() : nullptr);
        resultado = sessao.exec_params(sql, pqxx::prepare::make_dynamic_params(valores));
      }
      linhasAlteradas_ = static_cast<int>(resultado.affected_rows());
      return resultado;
    } catch (const pqxx::broken_connection& erro) {
      perdida_ = true;
      traduzirErro(erro);
    } catch (const std::exception& erro) {
      traduzirErro(erro);
    }
  }

 private:
  static constexpr std::size_t kMaximoPreparados = 256;
  std::unique_ptr<pqxx::connection> conexao_;
  std::unordered_map<std::string, std::string> preparados_;  // SQL text → its name on this connection
  int linhasAlteradas_ = 0;
  bool emTransacao_ = false;
  bool perdida_ = false;
};

bool ComandoPostgresql::proximaLinha() {
  if (!executado_) {
    if (parametros_.size() < static_cast<std::size_t>(quantos_)) parametros_.resize(static_cast<std::size_t>(quantos_));
    resultado_ = conexao_.executarPreparado(sql_, parametros_);
    executado_ = true;
    linha_ = -1;
  }
  if (linha_ + 1 >= static_cast<long>(resultado_.size())) return false;
  ++linha_;
  return true;
}

}  // namespace

std::unique_ptr<Conexao> abrirPostgresql(const std::string& url) { return std::make_unique<ConexaoPostgresql>(url); }

}  // namespace estudix::vitrine::banco
