#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "comum/banco.hpp"

using namespace estudix::banco;
namespace fs = std::filesystem;

namespace {

class BancoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pid and the test name keep concurrent runs and separate tests from sharing one database
    // file.
    pasta_ = fs::temp_directory_path() / ("comum-banco-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clearing first removes leftovers from an earlier run that stopped before TearDown.
    fs::remove_all(pasta_);
    fs::create_directories(pasta_);
  }
  void TearDown() override { fs::remove_all(pasta_); }
  fs::path arquivo() const { return pasta_ / "teste.db"; }

  fs::path pasta_;
};

// Versions are numbered 1 and 2 in order. Tests take the first one alone to create an older
// schema.
constexpr std::array<Migracao, 2> kMigracoes{{
    {1, "CREATE TABLE pai (id INTEGER PRIMARY KEY, nome TEXT NOT NULL UNIQUE);"},
    {2, "CREATE TABLE filho (id INTEGER PRIMARY KEY, pai_id INTEGER NOT NULL REFERENCES pai(id));"},
}};

// Steps to the single row that count(*) yields and returns its first column.
int contar(Conexao& c, const char* tabela) {
  auto comando = c.preparar(std::string("SELECT count(*) FROM ") + tabela);
  comando.proximaLinha();
  return static_cast<int>(comando.inteiro(0));
}

}  // namespace

TEST_F(BancoTest, ConexaoConfiguradaParaDurabilidade) {
  Conexao c(arquivo());
  auto modo = c.preparar("PRAGMA journal_mode");
  ASSERT_TRUE(modo.proximaLinha());
  EXPECT_EQ(modo.texto(0), "wal");
  auto sincronia = c.preparar("PRAGMA synchronous");
  ASSERT_TRUE(sincronia.proximaLinha());
  EXPECT_EQ(sincronia.inteiro(0), 2);  // FULL
  auto chaves = c.preparar("PRAGMA foreign_keys");
  ASSERT_TRUE(chaves.proximaLinha());
  EXPECT_EQ(chaves.inteiro(0), 1);
}

TEST_F(BancoTest, MigracoesAvancamSoUmaVezEEmOrdem) {
  {
    Conexao c(arquivo());
    migrar(c, std::span(kMigracoes).first(1));
    EXPECT_EQ(versaoDoEsquema(c), 1);
  }
  Conexao c(arquivo());
  migrar(c, kMigracoes);
  migrar(c, kMigracoes);  // a second run finds nothing to do
  EXPECT_EQ(versaoDoEsquema(c), 2);
  // These inserts show that both tables exist after the upgrade.
  c.preparar("INSERT INTO pai (nome) VALUES ('a')").executar();
  c.preparar("INSERT INTO filho (pai_id) VALUES (1)").executar();
}

TEST_F(BancoTest, BancoDeVersaoMaisNovaERecusadoSemAlteracao) {
  {
    Conexao c(arquivo());
    migrar(c, kMigracoes);
  }
  Conexao c(arquivo());
  // A version-2 database given only migration 1 must throw and keep its version.
  EXPECT_THROW(migrar(c, std::span(kMigracoes).first(1)), ErroBanco);
  EXPECT_EQ(versaoDoEsquema(c), 2);
}

TEST_F(BancoTest, MigracaoQueFalhaNaoDeixaMetade) {
  const std::array<Migracao, 2> comErro{{
      kMigracoes[0],
      {2, "CREATE TABLE nova (id INTEGER); INSERT INTO tabela_que_nao_existe VALUES (1);"},
  }};
  Conexao c(arquivo());
  EXPECT_THROW(migrar(c, comErro), ErroBanco);
  EXPECT_EQ(versaoDoEsquema(c), 1);
  EXPECT_THROW(c.preparar("SELECT * FROM nova"), ErroBanco);
}

TEST_F(BancoTest, MigracoesForaDeOrdemSaoRecusadas) {
  // Starting at version 2 on an empty database skips version 1, so the list is refused.
  const std::array<Migracao, 1> lacuna{{{2, "SELECT 1"}}};
  Conexao c(arquivo());
  EXPECT_THROW(migrar(c, lacuna), ErroBanco);
}

TEST_F(BancoTest, TransacaoDesfazTudoQuandoAFuncaoFalha) {
  Banco banco(arquivo(), kMigracoes);
  // The insert happens before the throw. The count of zero afterwards shows the rollback, and the
  // original exception type reaches the caller.
  EXPECT_THROW(banco.transacao([](Conexao& c) {
    c.preparar("INSERT INTO pai (nome) VALUES (?)").com("um").executar();
    throw std::runtime_error("falha no meio");
  }),
               std::runtime_error);
  EXPECT_EQ(banco.ler([](Conexao& c) { return contar(c, "pai"); }), 0);

  auto id = banco.transacao([](Conexao& c) {
    c.preparar("INSERT INTO pai (nome) VALUES (?)").com("dois").executar();
    return c.ultimoIdInserido();
  });
  // The id is 1 because the rolled-back insert left no row behind.
  EXPECT_EQ(id, 1);
}

// The page limit stands in for a full disk: SQLite reports both as SQLITE_FULL.
TEST_F(BancoTest, BancoCheioFalhaSemMetadeEVoltaQuandoHaEspaco) {
  Banco banco(arquivo(), kMigracoes);
  auto paginas = banco.ler([](Conexao& c) {
    auto consulta = c.preparar("PRAGMA page_count");
    consulta.proximaLinha();
    return consulta.inteiro(0);
  });
  // The limit is set to the pages already in use, so the 64 KiB text cannot fit.
  banco.ler([&](Conexao& c) { c.executarScript("PRAGMA max_page_count = " + std::to_string(paginas)); });
  const std::string grande(64 * 1024, 'x');
  try {
    banco.transacao([&](Conexao& c) {
      c.preparar("INSERT INTO pai (nome) VALUES (?)").com("pequeno").executar();
      c.preparar("INSERT INTO pai (nome) VALUES (?)").com(grande).executar();
    });
    ADD_FAILURE() << "coube além do limite";
  } catch (const ErroBanco& erro) {
    // Only the low byte is compared, since SQLite extended result codes keep the primary code
    // there.
    EXPECT_EQ(erro.codigo() & 0xff, SQLITE_FULL) << erro.what();
  }
  // The small insert that did fit is gone too, so the transaction was undone as a whole.
  EXPECT_EQ(banco.ler([](Conexao& c) { return contar(c, "pai"); }), 0);
  // Raising the limit shows that the same Banco accepts writes again after the failure.
  banco.ler([](Conexao& c) { c.executarScript("PRAGMA max_page_count = 1000000"); });
  banco.transacao([&](Conexao& c) { c.preparar("INSERT INTO pai (nome) VALUES (?)").com(grande).executar(); });
  EXPECT_EQ(banco.ler([](Conexao& c) { return contar(c, "pai"); }), 1);
}

TEST_F(BancoTest, RestricoesSaoRelatadasComoTais) {
  Banco banco(arquivo(), kMigracoes);
  banco.transacao([](Conexao& c) { c.preparar("INSERT INTO pai (nome) VALUES (?)").com("x").executar(); });
  // One UNIQUE violation and one foreign key to a parent that does not exist; both must be flagged
  // as constraint errors.
  for (auto sql : {"INSERT INTO pai (nome) VALUES ('x')", "INSERT INTO filho (pai_id) VALUES (99)"}) {
    try {
      banco.transacao([&](Conexao& c) { c.preparar(sql).executar(); });
      ADD_FAILURE() << sql;
    } catch (const ErroBanco& erro) {
      EXPECT_TRUE(erro.violouRestricao()) << sql << ": " << erro.what();
    }
  }
}

TEST_F(BancoTest, ValoresSaoVinculadosNuncaInterpretados) {
  Banco banco(arquivo(), kMigracoes);
  // When bound as a value, this text is stored verbatim and the table survives.
  const std::string malicioso = "x'); DROP TABLE pai; --";
  std::optional<std::string> ausente;
  banco.transacao([&](Conexao& c) {
    c.preparar("INSERT INTO pai (nome) VALUES (?)").com(malicioso).executar();
    auto consulta = c.preparar("SELECT nome, ? FROM pai");
    // An empty optional binds as SQL NULL and reads back with no value.
    consulta.com(ausente);
    ASSERT_TRUE(consulta.proximaLinha());
    EXPECT_EQ(consulta.texto(0), malicioso);
    EXPECT_FALSE(consulta.textoOuNulo(1).has_value());
  });
}

TEST_F(BancoTest, ComandoReiniciadoRodaDeNovoComValoresNovos) {
  Banco banco(arquivo(), kMigracoes);
  banco.transacao([](Conexao& c) {
    auto inserir = c.preparar("INSERT INTO pai (nome) VALUES (?)");
    inserir.com("a").executar();
    EXPECT_THROW(inserir.reiniciar().com("a").executar(), ErroBanco);  // a failed run does not spoil the next
    inserir.reiniciar().com("b").executar();
    auto ler = c.preparar("SELECT nome FROM pai WHERE nome = ?");
    for (const char* nome : {"a", "b"}) {
      // reiniciar returns the statement, so binding can be chained; after each reset the lookup
      // finds its name.
      ler.reiniciar().com(nome);
      ASSERT_TRUE(ler.proximaLinha()) << nome;
      EXPECT_EQ(ler.texto(0), nome);
    }
    ler.reiniciar();  // bindings cleared: NULL matches nothing
    EXPECT_FALSE(ler.proximaLinha());
  });
  banco.ler([](Conexao& c) { EXPECT_EQ(contar(c, "pai"), 2); });
}

TEST_F(BancoTest, ArquivoQueNaoEBancoERecusadoComErro) {
  { std::ofstream(arquivo()) << std::string(4096, 'x'); }
  // 4096 bytes of 'x' do not form a valid SQLite file, so constructing Banco must throw ErroBanco.
  EXPECT_THROW(Banco(arquivo(), kMigracoes), ErroBanco);
}

namespace {

TEST_F(BancoTest, OrdenaNomesDoJeitoPortugues) {
  Conexao conexao(arquivo());
  conexao.executarScript("CREATE TABLE p (nome TEXT); INSERT INTO p VALUES ('Zeca'), ('Érica'), ('bruno'), "
                         "('Ângela'), ('angela'), ('Çamila'), ('Carla');");
  auto comando = conexao.preparar("SELECT nome FROM p ORDER BY nome COLLATE PORTUGUES");
  std::vector<std::string> nomes;
  while (comando.proximaLinha()) nomes.push_back(comando.texto(0));
  // Case and accents are ignored first, so Ç sorts with C. When names are otherwise equal, the
  // unaccented lower-case one comes first, as in angela before Ângela.
  EXPECT_EQ(nomes, (std::vector<std::string>{"angela", "Ângela", "bruno", "Çamila", "Carla", "Érica", "Zeca"}));
}

}  // namespace
