#pragma once
// The galleries of the accounts and their versions, as stored.
//
// Promises:
// - Every read and change is scoped to one account: a gallery of another account is simply not found.
// - A version is `pendente` until confirmed; confirming switches the gallery's live version, its situation,
//   publication moment and computer in one transaction, so the pages see the old or the new version, never a mix.
// - A new manifest replaces the gallery's pending versions; confirmed versions are never changed except for
//   the sale values of the live one.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "armazenamento/arquivos_guardados.hpp"
#include "banco/banco.hpp"
#include "comum/http_json.hpp"
#include "galerias/manifesto.hpp"
#include "servidor/relogio.hpp"

namespace estudix::vitrine {

struct Galeria {
  std::int64_t id = 0;
  std::int64_t contaId = 0;
  std::string slug;
  std::optional<std::string> codigoAcesso;
  std::optional<std::string> situacao;  // as stored; see situacaoEfetiva
  std::optional<std::int64_t> encerraEm;
  std::optional<std::int64_t> versaoId;  // the live version's row
  std::optional<int> versaoNumero;
  http::Json dados = http::Json::object();  // the live version's values (empty before the first confirmation)
  std::optional<std::int64_t> publicadaEm;
  std::optional<std::string> computadorId;
  std::optional<std::string> computador;
  std::int64_t totalFotos = 0;
  std::int64_t tamanhoBytes = 0;

  bool publicada() const { return versaoId.has_value(); }
  std::string modoVenda() const { return dados.value("modo_venda", ""); }
};

struct FotoDaGaleria {
  std::int64_t id = 0;
  std::int64_t fotoId = 0;
  std::string nomeArquivo;
  std::optional<std::string> numeroIdentificacao;
  ArquivoDeclarado prova;
  ArquivoDeclarado original;
  std::optional<int> largura;  // the proof's pixel size; absent for versions published without sizes
  std::optional<int> altura;
  std::vector<TamanhoDeclarado> tamanhos;  // narrower copies of the proof, narrowest first
};

struct ArquivoDaConta {
  std::int64_t bytes = 0;
  std::uint32_t crc32 = 0;
  std::string tipo;
};

struct VersaoPendente {
  std::int64_t id = 0;
  int numero = 0;
  std::vector<std::string> faltando;
};

struct SituacaoDaConta {
  std::string nome;
  std::string status;
  bool vendasAtivas = true;
  std::string fuso = kFusoPadrao;  // the studio's time zone, for the times its buyers read
};

// Returned by the changes that need a confirmed version (409 `nada_publicado` otherwise).
[[noreturn]] void nadaPublicado();

class Galerias {
 public:
  explicit Galerias(banco::Banco& banco) : banco_(banco) {}

  Galeria criar(std::int64_t contaId, std::int64_t agora);
  // 404 `galeria_nao_encontrada` when the account has no such gallery.
  Galeria obter(std::int64_t contaId, std::int64_t id);
  std::optional<Galeria> porSlug(std::string_view slug);
  // The account's published galleries, newest publication first.
  std::vector<Galeria> listar(std::int64_t contaId);
  SituacaoDaConta situacaoDaConta(std::int64_t contaId);

  VersaoPendente registrarVersao(const Galeria& galeria, const Manifesto& manifesto, std::int64_t agora);
  // The size the manifest declares for `sha256` in the pending version `numero`. 404/409 as API.md says.
  std::int64_t bytesEsperados(const Galeria& galeria, int numero, std::string_view sha256);
  std::optional<ArquivoDaConta> arquivoDaConta(std::int64_t contaId, std::string_view sha256);
  void registrarArquivo(std::int64_t contaId, const ArquivoVerificado& arquivo);
  Galeria confirmar(const Galeria& galeria, int numero, std::int64_t agora);
  // Forgets the account's files that no live or pending version and no order of its galleries refers to;
  // returns those of them that no account holds any more (their bytes can leave the disk).
  std::vector<std::string> esquecerArquivosSemUso(std::int64_t contaId);

  Galeria atualizarValores(const Galeria& galeria, const http::Json& valores);
  Galeria alterarSituacao(const Galeria& galeria, std::string_view acao, std::int64_t agora);
  Galeria definirEncerramento(const Galeria& galeria, std::optional<std::int64_t> encerraEm);
  Galeria remover(const Galeria& galeria);

  std::vector<FotoDaGaleria> fotos(const Galeria& galeria);
  // Whether `sha256` is a proof or screen size of the live version (what the public pages may show).
  bool imagemNoAr(const Galeria& galeria, std::string_view sha256);
  // Whether `sha256` is a proof or full file of the live version.
  bool arquivoNoAr(const Galeria& galeria, std::string_view sha256);

 private:
  banco::Banco& banco_;
};

}  // namespace estudix::vitrine
