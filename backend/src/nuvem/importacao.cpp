/*
 * Imports a platform gallery as a new local session. iniciarImportacao fetches and strictly parses
 * the gallery, claims its (account, gallery) slot in emCurso, records a first "baixando" state and
 * hands the work to a detached thread. On that thread, Importacao::executar downloads each
 * original (and, for sale galleries, each marked proof) with size and SHA-256 checks, builds
 * previews in a staging folder, then creates the session, photos, links and publication in one
 * transaction. Progress lives in one importacoes_nuvem row per gallery, which every step rewrites
 * and which estadosImportacao reads, marking as failed any in-progress phase with no thread behind
 * it.
 */
#include "nuvem/importacao.hpp"

#include <set>
#include <thread>
#include <vector>

#include "comum/hash_arquivo.hpp"
#include "ensaios/criacao_ensaio.hpp"
#include "fotos/armazem_previas.hpp"
#include "fotos/fotos_repositorio.hpp"
#include "fotos/registro_fotos.hpp"
#include "imagem/imagem.hpp"
#include "publicacao/estado_publicacao.hpp"
#include "publicacao/publicador.hpp"
#include "servidor/tarefas_em_curso.hpp"

namespace estudix::nuvem {

namespace {

namespace fs = std::filesystem;
using http::ErroHttp;
using http::Json;

// Slots are claimed by request threads in iniciarImportacao, checked by status reads, and released
// by the import thread at the end of executar.
backend::TarefasEmCurso emCurso;  // (account, gallery)

class FalhaImportacao : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Only these two phases count as running; "erro" and "concluida" are final.
bool emAndamento(const std::string& fase) { return fase == "baixando" || fase == "miniaturas"; }

// Returns nullopt when the gallery has no row; the error column may be null, and ensaioId is set
// only when ensaio_id is not null.
std::optional<EstadoImportacao> lerEstado(banco::Conexao& conexao, std::int64_t galeriaId) {
  auto consulta =
      conexao.preparar("SELECT fase, feitos, total, erro, ensaio_id FROM importacoes_nuvem WHERE galeria_id = ?");
  consulta.com(galeriaId);
  if (!consulta.proximaLinha()) return std::nullopt;
  EstadoImportacao estado{consulta.texto(0), consulta.inteiro(1), consulta.inteiro(2), consulta.textoOuNulo(3), {}};
  if (!consulta.nulo(4)) estado.ensaioId = consulta.inteiro(4);
  return estado;
}

// The whole state is written at once; INSERT OR REPLACE replaces a row that conflicts on a unique
// key instead of failing.
void gravarEstado(banco::Conexao& conexao, std::int64_t galeriaId, const EstadoImportacao& e) {
  conexao
      .preparar("INSERT OR REPLACE INTO importacoes_nuvem (galeria_id, fase, feitos, total, erro, ensaio_id) "
                "VALUES (?, ?, ?, ?, ?, ?)")
      .com(galeriaId, e.fase, e.feitos, e.total, e.erro, e.ensaioId)
      .executar();
}

// Accepts only 64 lowercase hex digits, so an uppercase digest is refused; the hash is later used
// in a URL and in a file name.
bool pareceSha256(const std::string& texto) {
  return texto.size() == 64 && texto.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// A missing field and a JSON null both give nullopt; a value of the wrong type makes get throw.
template <class T>
std::optional<T> opcional(const Json& objeto, const char* campo) {
  auto item = objeto.find(campo);
  if (item == objeto.end() || item->is_null()) return std::nullopt;
  return item->get<T>();
}

struct ArquivoRemoto {
  std::string sha256;
  std::int64_t bytes = 0;
};

struct FotoRemota {
  std::int64_t id = 0;      // the live version's photo, as the platform names it
  std::int64_t fotoId = 0;  // the photo's id on the publishing computer (what the orders carry)
  std::string nomeArquivo;
  std::optional<std::string> numero;
  ArquivoRemoto prova;
  ArquivoRemoto original;
};

// The gallery as the platform gave it, read strictly: its names become paths here.
struct GaleriaRemota {
  Json dados;
  std::vector<FotoRemota> fotos;
  // A gallery without "modo_venda" reads as "", so it is not a delivery gallery and its proofs are
  // downloaded.
  bool entrega() const { return dados.value("modo_venda", "") == "entrega"; }
};

ArquivoRemoto arquivoRemoto(const Json& item) {
  // at() throws on a missing field and the check throws on a bad hash or a size of zero or less;
  // lerGaleria turns either case into its 409.
  ArquivoRemoto arquivo{item.at("sha256").get<std::string>(), item.at("bytes").get<std::int64_t>()};
  if (!pareceSha256(arquivo.sha256) || arquivo.bytes <= 0) throw std::invalid_argument("arquivo");
  return arquivo;
}

// A name that is only a file name; anything else gets a neutral one.
std::string nomeSeguro(const std::string& nome, std::size_t posicao) {
  // The three-character std::string is needed so the NUL byte is searched for too, since a plain
  // literal would end before it. For example, "../x.jpg" at position 2 becomes "foto-3.jpg".
  bool valido = !nome.empty() && nome != "." && nome != ".." && nome.size() <= 255 &&
                nome.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
  return valido ? nome : "foto-" + std::to_string(posicao + 1) + ".jpg";
}

GaleriaRemota lerGaleria(const Json& corpo) {
  try {
    // The whole body is kept in dados, because the session and publication fields are read from it
    // only in criar.
    GaleriaRemota galeria{corpo, {}};
    const auto& fotos = corpo.at("fotos");
    for (std::size_t i = 0; i < fotos.size(); ++i) {
      const auto& f = fotos[i];
      galeria.fotos.push_back(FotoRemota{f.at("id").get<std::int64_t>(), f.at("foto_id").get<std::int64_t>(),
                                         nomeSeguro(f.at("nome_arquivo").get<std::string>(), i),
                                         opcional<std::string>(f, "numero_identificacao"), arquivoRemoto(f.at("prova")),
                                         arquivoRemoto(f.at("original"))});
    }
    // A gallery with no photos is refused like a malformed one.
    if (galeria.fotos.empty()) throw std::invalid_argument("fotos");
    return galeria;
  } catch (const std::exception&) {
    throw ErroHttp(409, "A vitrine mandou este ensaio num formato que não dá pra ler.", "galeria_ilegivel");
  }
}

class Importacao {
 public:
  Importacao(PedidoImportacao pedido, GaleriaRemota galeria) : p_(std::move(pedido)), g_(std::move(galeria)) {}

  // Steps run in order: download, then previews, then creation. Any exception is stored as the
  // "erro" state with its message, and the slot is released after the try block either way.
  void executar() {
    try {
      baixar();
      auto previas = fazerPrevias();
      criar(previas);
    } catch (const std::exception& falha) {
      atualizar([&](EstadoImportacao& e) {
        e.fase = "erro";
        e.erro = falha.what();
      });
    }
    emCurso.terminar(p_.contaId, p_.galeriaId);
  }

 private:
  // The marked paths are filled only when trazProvas is true, and always as a pair.
  struct Previas {
    fs::path prova, miniatura;
    std::optional<fs::path> provaMarcada, miniaturaMarcada;
    int largura = 0, altura = 0;
  };

  // Originals go to <pastaConta>/nuvem/<galeria>/<photo id>/<name>, so two photos with the same
  // file name do not collide; for example, gallery 12, photo 40, "a.jpg" gives
  // …/nuvem/12/40/a.jpg. Proofs are named by their SHA-256.
  fs::path pasta() const { return p_.pastaConta / "nuvem" / std::to_string(p_.galeriaId); }
  fs::path original(const FotoRemota& f) const { return pasta() / std::to_string(f.id) / f.nomeArquivo; }
  fs::path prova(const FotoRemota& f) const { return pasta() / "provas" / (f.prova.sha256 + ".jpg"); }
  // A sale gallery's proofs carry the mark: bringing them spares marking again before publishing from here.
  bool trazProvas() const { return !g_.entrega(); }

  template <class F>
  void atualizar(F&& mudar) {
    // Read, change and write happen in one transaction; a missing row starts from a
    // default-constructed state.
    p_.banco.transacao([&](banco::Conexao& conexao) {
      auto estado = lerEstado(conexao, p_.galeriaId).value_or(EstadoImportacao{});
      mudar(estado);
      gravarEstado(conexao, p_.galeriaId, estado);
    });
  }

  // Every progress update also refreshes the total from the gallery and clears an earlier error
  // message.
  void fase(const std::string& nome, std::int64_t feitos) {
    atualizar([&](EstadoImportacao& e) {
      e.fase = nome;
      e.feitos = feitos;
      e.total = static_cast<std::int64_t>(g_.fotos.size());
      e.erro.reset();
    });
  }

  // The error_code overloads make a missing file return false instead of throwing, and the size
  // check comes before hashing so a wrong size costs no read.
  static bool confere(const fs::path& arquivo, const ArquivoRemoto& esperado) {
    std::error_code erro;
    if (!fs::is_regular_file(arquivo, erro) || static_cast<std::int64_t>(fs::file_size(arquivo, erro)) != esperado.bytes)
      return false;
    return seguranca::sha256DoArquivo(arquivo) == esperado.sha256;
  }

  // Into `<destino>.parte`, resuming what an earlier attempt left; the file takes its name only once its
  // size and SHA-256 are the platform's. A mismatch discards the part, so the next attempt starts clean.
  void baixarArquivo(const ArquivoRemoto& arquivo, const fs::path& destino, const std::string& nome) {
    // A destination that already matches skips the network entirely, which is what lets a repeated
    // import go fast over finished files.
    if (confere(destino, arquivo)) return;
    fs::create_directories(destino.parent_path());
    auto parte = destino;
    parte += ".parte";
    std::error_code erro;
    // A part longer than the announced size cannot be a prefix of the file, so it is deleted and
    // the download starts from zero.
    auto jaTem = fs::exists(parte, erro) ? static_cast<std::int64_t>(fs::file_size(parte, erro)) : 0;
    if (jaTem > arquivo.bytes) {
      fs::remove(parte, erro);
      jaTem = 0;
    }
    // When the part already has every byte it goes straight to the check; both 200 and 206 are
    // accepted as successful answers.
    if (jaTem < arquivo.bytes) {
      auto resposta = p_.plataforma.baixarArquivo(
          "/api/v1/galerias/" + std::to_string(p_.galeriaId) + "/arquivos/" + arquivo.sha256, parte, p_.tokenPlataforma);
      if (resposta.status != 200 && resposta.status != 206) {
        throw FalhaImportacao("Não foi possível baixar " + nome + ": " + publicacao::motivoDaPlataforma(resposta));
      }
    }
    if (!confere(parte, arquivo)) {
      fs::remove(parte, erro);
      throw FalhaImportacao("O arquivo " + nome +
                            " chegou diferente do que a vitrine anunciou (a conferência SHA-256 falhou). Tente de novo.");
    }
    // The rename happens only after the check, so a file under its final name has always passed
    // the size and SHA-256 test.
    fs::rename(parte, destino);
  }

  void baixar() {
    // Progress counts whole photos: it moves up by one only after the original and, where needed,
    // the proof are both in place.
    fase("baixando", 0);
    for (std::size_t i = 0; i < g_.fotos.size(); ++i) {
      const auto& foto = g_.fotos[i];
      baixarArquivo(foto.original, original(foto), foto.nomeArquivo);
      if (trazProvas()) baixarArquivo(foto.prova, prova(foto), "a prévia de " + foto.nomeArquivo);
      fase("baixando", static_cast<std::int64_t>(i + 1));
    }
  }

  // Previews are made beside the downloads and move into the session's folder in the creating transaction.
  std::vector<Previas> fazerPrevias() {
    fase("miniaturas", 0);
    auto destino = pasta() / "previas";
    std::error_code erro;
    // The staging folder is emptied first, so files from an interrupted attempt are not mixed with
    // this run's.
    fs::remove_all(destino, erro);
    fs::create_directories(destino);
    std::vector<Previas> lista;
    for (std::size_t i = 0; i < g_.fotos.size(); ++i) {
      const auto& foto = g_.fotos[i];
      auto nome = fotos::novoNomePrevia();
      auto feita = imagem::gerarPrevias(original(foto), destino / (nome + "-p.jpg"), destino / (nome + "-m.jpg"), nullptr);
      // One photo that cannot be read stops the whole import; nothing has been created yet at this
      // point.
      if (!feita.ok()) throw FalhaImportacao("Foto " + foto.nomeArquivo + ": " + feita.erro);
      Previas previas{feita.saida, feita.miniatura, {}, {}, feita.largura, feita.altura};
      if (trazProvas()) {
        // The marked previews come from the downloaded proof rather than the original, so they
        // keep the mark the platform already applied.
        auto marcada = imagem::gerarPrevias(prova(foto), destino / (nome + "-pm.jpg"), destino / (nome + "-mm.jpg"), nullptr);
        if (!marcada.ok()) throw FalhaImportacao("Prévia de " + foto.nomeArquivo + ": " + marcada.erro);
        previas.provaMarcada = marcada.saida;
        previas.miniaturaMarcada = marcada.miniatura;
      }
      lista.push_back(std::move(previas));
      fase("miniaturas", static_cast<std::int64_t>(i + 1));
    }
    return lista;
  }

  // The file name is kept; only its folder changes, and the returned path replaces the staging
  // path in Previas.
  static fs::path mover(const fs::path& arquivo, const fs::path& pasta) {
    auto destino = pasta / arquivo.filename();
    fs::rename(arquivo, destino);
    return destino;
  }

  ensaios::NovoEnsaio novoEnsaio() const {
    const auto& d = g_.dados;
    // String fields that are missing become "", and optional fields that are missing or null
    // become nullopt.
    return ensaios::NovoEnsaio{.titulo = d.value("titulo", ""),
                               .categoria = d.value("categoria", ""),
                               .modoVenda = d.value("modo_venda", ""),
                               .fotosIncluidas = opcional<std::int64_t>(d, "fotos_incluidas"),
                               .precoPacoteCentavos = opcional<std::int64_t>(d, "preco_pacote_centavos"),
                               .precoFotoExtraCentavos = opcional<std::int64_t>(d, "preco_foto_extra_centavos"),
                               .dataSessao = opcional<std::string>(d, "data_sessao"),
                               .local = opcional<std::string>(d, "local"),
                               .descricao = opcional<std::string>(d, "descricao")};
  }

  // Everything verified: the session, its photos (same bib numbers, the marked proofs), its publication on
  // the same gallery and the link of each photo to the gallery's, together or not at all.
  void criar(std::vector<Previas>& previas) {
    const auto& d = g_.dados;
    // The publication state is built from the gallery before the transaction; "concluida" is
    // recorded because the gallery is already live on the platform.
    auto estadoPublicacao = publicacao::EstadoPublicacao{};
    estadoPublicacao.galeriaId = p_.galeriaId;
    estadoPublicacao.fase = "concluida";
    estadoPublicacao.linkPublico = opcional<std::string>(d, "link_publico");
    estadoPublicacao.codigoAcesso = opcional<std::string>(d, "codigo_acesso");
    estadoPublicacao.categoriaWeb = opcional<std::string>(d, "categoria_web");
    estadoPublicacao.publicadaEm = opcional<std::string>(d, "publicada_em");
    p_.banco.transacao([&](banco::Conexao& c) {
      auto ensaioId = ensaios::criarEnsaio(c, novoEnsaio());
      auto pastaFinal = fotos::pastaPrevias(p_.pastaConta, ensaioId);
      fs::create_directories(pastaFinal);
      std::vector<fotos::FotoProcessada> processadas;
      for (std::size_t i = 0; i < g_.fotos.size(); ++i) {
        auto& pv = previas[i];
        // Previews move into the session's folder, which exists only once criarEnsaio has given
        // the session an id.
        pv.prova = mover(pv.prova, pastaFinal);
        pv.miniatura = mover(pv.miniatura, pastaFinal);
        if (pv.provaMarcada) pv.provaMarcada = mover(*pv.provaMarcada, pastaFinal);
        if (pv.miniaturaMarcada) pv.miniaturaMarcada = mover(*pv.miniaturaMarcada, pastaFinal);
        processadas.push_back(fotos::FotoProcessada{.arquivoOriginal = original(g_.fotos[i]).string(),
                                                    .prova = pv.prova.string(),
                                                    .miniatura = pv.miniatura.string(),
                                                    .largura = pv.largura,
                                                    .altura = pv.altura});
      }
      auto registro = fotos::registrarFotos(c, ensaioId, processadas);
      // If the count registered differs from the gallery's, the exception rolls back the session
      // and its rows.
      if (registro.registradas.size() != g_.fotos.size())
        throw FalhaImportacao("A galeria repete um arquivo; o ensaio não foi criado.");
      for (std::size_t i = 0; i < g_.fotos.size(); ++i) {
        // registradas[i] is paired with g_.fotos[i] by position.
        auto fotoId = registro.registradas[i];
        fotos::gravarNumero(c, fotoId, g_.fotos[i].numero);
        // miniaturaMarcada is set together with provaMarcada in fazerPrevias, so dereferencing it
        // here is valid.
        if (previas[i].provaMarcada) {
          fotos::gravarMarca(c, fotoId, previas[i].provaMarcada->string(), previas[i].miniaturaMarcada->string(),
                             std::nullopt);
        }
        // These links map each local photo to its id on the publishing computer; idsNaGaleria
        // reads them back.
        c.preparar("INSERT INTO fotos_nuvem (foto_id, galeria_id, foto_id_origem) VALUES (?, ?, ?)")
            .com(fotoId, p_.galeriaId, g_.fotos[i].fotoId)
            .executar();
      }
      c.preparar("UPDATE ensaios SET status = 'publicado' WHERE id = ?").com(ensaioId).executar();
      publicacao::gravarEstado(c, ensaioId, estadoPublicacao);
      auto total = static_cast<std::int64_t>(g_.fotos.size());
      // The final state is written inside the creating transaction, so "concluida" and the new
      // session become visible together.
      gravarEstado(c, p_.galeriaId, EstadoImportacao{"concluida", total, total, std::nullopt, ensaioId});
    });
    std::error_code erro;
    // The staging folder goes only after the commit, and a failure to delete it is ignored.
    fs::remove_all(pasta() / "previas", erro);
  }

  PedidoImportacao p_;
  GaleriaRemota g_;
};

}  // namespace

std::map<std::int64_t, EstadoImportacao> estadosImportacao(banco::Banco& banco, std::int64_t contaId,
                                                           const std::vector<std::int64_t>& galeriaIds) {
  // An empty request opens no transaction.
  if (galeriaIds.empty()) return {};
  // Asked before reading: a thread that finishes meanwhile has already written its final state.
  std::set<std::int64_t> emCursoAqui;
  for (std::int64_t id : galeriaIds)
    if (emCurso.rodando(contaId, id)) emCursoAqui.insert(id);
  return banco.transacao([&](banco::Conexao& conexao) {
    std::map<std::int64_t, EstadoImportacao> estados;
    for (std::int64_t id : galeriaIds) {
      auto estado = lerEstado(conexao, id);
      if (!estado) continue;
      // A running phase with no thread in this process means the earlier process ended mid-import;
      // the row is rewritten as an error so the next click can resume.
      if (emAndamento(estado->fase) && !emCursoAqui.contains(id)) {
        estado->fase = "erro";
        estado->erro = "O download foi interrompido (o Estudix foi fechado). Tente de novo: ele continua de onde parou.";
        gravarEstado(conexao, id, *estado);
      }
      // Galleries without a row are simply absent from the map.
      estados.insert_or_assign(id, std::move(*estado));
    }
    return estados;
  });
}

std::optional<EstadoImportacao> estadoImportacao(banco::Banco& banco, std::int64_t contaId, std::int64_t galeriaId) {
  auto estados = estadosImportacao(banco, contaId, {galeriaId});
  // Empty means the gallery was never imported here.
  if (estados.empty()) return std::nullopt;
  return std::move(estados.begin()->second);
}

EstadoImportacao iniciarImportacao(const PedidoImportacao& pedido) {
  // A second click while it runs: its state (the thread may not have written its first one yet).
  auto doQueRoda = [&] {
    return pedido.banco.ler([&](banco::Conexao& c) { return lerEstado(c, pedido.galeriaId); })
        .value_or(EstadoImportacao{"baixando", 0, 0, std::nullopt, std::nullopt});
  };
  if (emCurso.rodando(pedido.contaId, pedido.galeriaId)) return doQueRoda();
  bool aqui = pedido.banco.ler([&](banco::Conexao& c) { return publicacao::ensaiosPorGaleria(c).contains(pedido.galeriaId); });
  // A gallery already linked to a local session cannot be imported twice.
  if (aqui) throw ErroHttp(409, "Este ensaio já está neste computador.", "ensaio_ja_aqui");

  auto resposta = pedido.plataforma.chamar("GET", "/api/v1/galerias/" + std::to_string(pedido.galeriaId), std::nullopt,
                                           pedido.tokenPlataforma);
  if (resposta.status == 404) throw ErroHttp(404, "Ensaio não encontrado na vitrine", "ensaio_nao_encontrado");
  if (resposta.status != 200) {
    // The platform's own code is passed on when the body is an object; any other body is reported
    // as "vitrine_indisponivel".
    std::string codigo = resposta.corpo.is_object() ? resposta.corpo.value("codigo", "vitrine_recusou") : "vitrine_indisponivel";
    throw ErroHttp(409, publicacao::motivoDaPlataforma(resposta), codigo);
  }
  auto galeria = lerGaleria(resposta.corpo);

  // Another request may have claimed the slot during the platform call; in that case its state is
  // returned instead of starting a second thread.
  if (!emCurso.comecar(pedido.contaId, pedido.galeriaId)) return doQueRoda();
  EstadoImportacao estado{"baixando", 0, static_cast<std::int64_t>(galeria.fotos.size()), std::nullopt, std::nullopt};
  try {
    pedido.banco.transacao([&](banco::Conexao& c) { gravarEstado(c, pedido.galeriaId, estado); });
  } catch (...) {
    // The slot is released if the first write fails, so a later click can start again.
    emCurso.terminar(pedido.contaId, pedido.galeriaId);
    throw;
  }
  // The thread's lambda owns the Importacao through a shared_ptr, so the object lives until
  // executar returns even after the request ends.
  std::thread([importacao = std::make_shared<Importacao>(pedido, std::move(galeria))] { importacao->executar(); }).detach();
  return estado;
}

std::map<std::int64_t, std::int64_t> idsNaGaleria(banco::Conexao& conexao, std::int64_t galeriaId) {
  auto consulta = conexao.preparar("SELECT foto_id, foto_id_origem FROM fotos_nuvem WHERE galeria_id = ?");
  consulta.com(galeriaId);
  std::map<std::int64_t, std::int64_t> mapa;
  while (consulta.proximaLinha()) mapa[consulta.inteiro(0)] = consulta.inteiro(1);
  return mapa;
}

Json estadoJson(const std::optional<EstadoImportacao>& estado) {
  // A gallery never imported still gets every key, with a null phase and zero counts.
  if (!estado) return Json{{"fase", nullptr}, {"feitos", 0}, {"total", 0}, {"erro", nullptr}};
  return Json{{"fase", estado->fase},
              {"feitos", estado->feitos},
              {"total", estado->total},
              {"erro", estado->erro ? Json(*estado->erro) : Json(nullptr)}};
}

}  // namespace estudix::nuvem
