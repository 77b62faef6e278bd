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
#include <map>
#include <set>
#include <optional>
#include <string>
#include <vector>

#include "armazenamento/armazenamento.hpp"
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

// One page of an account's published galleries, newest publication first. `proxima` is the cursor of the next
// page (absent on the last): the last item's publication moment and id, so pages stay put while galleries
// are published in between.
struct PaginaGalerias {
  std::vector<Galeria> galerias;
  std::optional<std::string> proxima;
};

struct FiltroLista {
  std::size_t limite = 50;
  std::optional<std::string> depois;  // a `proxima` cursor; 422 `campo_invalido` when it is not one
  // Only what the studio's showcase lists: open or paused, not closed by its moment, not a delivery gallery.
  bool soVitrine = false;
};

// A batch of the files the background sweep looked at.
struct ArquivosConferidos {
  std::size_t conferidos = 0;
  std::vector<std::string> semDono;  // forgotten by their last account: their bytes can leave the disk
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
  PaginaGalerias listar(std::int64_t contaId, const FiltroLista& filtro, std::int64_t agora);
  SituacaoDaConta situacaoDaConta(std::int64_t contaId);
  // The live titles of those of `ids` that are the account's published galleries.
  std::map<std::int64_t, std::string> titulos(std::int64_t contaId, const std::set<std::int64_t>& ids);

  VersaoPendente registrarVersao(const Galeria& galeria, const Manifesto& manifesto, std::int64_t agora);
  // The size the manifest declares for `sha256` in the pending version `numero`. 404/409 as API.md says.
  std::int64_t bytesEsperados(const Galeria& galeria, int numero, std::string_view sha256);
  std::optional<ArquivoDaConta> arquivoDaConta(std::int64_t contaId, std::string_view sha256);
  void registrarArquivo(std::int64_t contaId, const ArquivoVerificado& arquivo);
  Galeria confirmar(const Galeria& galeria, int numero, std::int64_t agora);
  // Looks at up to `limite` of the files that replaced versions dropped (queued by `registrarVersao` and
  // `confirmar`): each one that no live or pending version and no order of its account refers to any more is
  // forgotten by the account. One transaction; safe to run in several processes at once.
  ArquivosConferidos conferirArquivos(std::size_t limite);

  Galeria atualizarValores(const Galeria& galeria, const http::Json& valores);
  Galeria alterarSituacao(const Galeria& galeria, std::string_view acao, std::int64_t agora);
  Galeria definirEncerramento(const Galeria& galeria, std::optional<std::int64_t> encerraEm);
  Galeria remover(const Galeria& galeria);

  std::vector<FotoDaGaleria> fotos(const Galeria& galeria);
  // One photo of the live version by its id: one indexed lookup, whatever the gallery's size.
  std::optional<FotoDaGaleria> foto(const Galeria& galeria, std::int64_t id);
  // The live version's first photo with its screen sizes (a link preview's image).
  std::optional<FotoDaGaleria> primeiraFoto(const Galeria& galeria);
  // Whether `sha256` is a proof or screen size of the live version (what the public pages may show).
  bool imagemNoAr(const Galeria& galeria, std::string_view sha256);
  // Whether `sha256` is a proof or full file of the live version.
  bool arquivoNoAr(const Galeria& galeria, std::string_view sha256);

 private:
  banco::Banco& banco_;
};

}  // namespace estudix::vitrine
