/*
 * Publishes a session's photos to the platform in the background. iniciarPublicacao checks the
 * session, claims the (account, session) slot in emCurso, stores the "preparando" phase and hands
 * a Publicacao to a detached thread. Publicacao::executar then prepares each photo (delivery copy,
 * proof and screen sizes, each with SHA-256 and size), creates the gallery when there is none,
 * posts a version manifest, uploads only the hashes the platform lists as missing and confirms;
 * each step records its phase and progress in `publicacoes`, which estadoAtual reads for polling.
 * A caught failure ends as phase "erro" with its message, and after either outcome the publication
 * folder is deleted and the slot freed.
 */
#include "publicacao/publicador.hpp"

#include <map>
#include <set>
#include <thread>
#include <vector>

#include "comum/hash_arquivo.hpp"
#include "comum/http_json.hpp"
#include "ensaios/ensaios_repositorio.hpp"
#include "estudio/estudio_repositorio.hpp"
#include "fotos/fotos_repositorio.hpp"
#include "fotos/operacoes_fotos.hpp"
#include "imagem/imagem.hpp"
#include "nuvem/importacao.hpp"
#include "publicacao/tamanhos_tela.hpp"
#include "servidor/tarefas_em_curso.hpp"

namespace estudix::publicacao {

namespace {

using http::ErroHttp;
using http::Json;

// The (account, session) pairs with a publication running in this process; it starts empty on each
// run, which estadoAtual uses to tell an interrupted publication.
backend::TarefasEmCurso emCurso;  // (account, session)

// A failure whose message is meant for the page; executar stores what() of any std::exception the
// same way.
class FalhaPublicacao : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ArquivoPreparado {
  std::filesystem::path caminho;
  std::string sha256;
  std::int64_t bytes = 0;
};

// Size and hash of one file as declared to the platform; a missing or unreadable file stops the
// publication with the path in its message.
ArquivoPreparado preparado(const std::filesystem::path& caminho) {
  std::error_code erro;
  auto bytes = std::filesystem::file_size(caminho, erro);
  if (erro) throw FalhaPublicacao("Arquivo não encontrado: " + caminho.string());
  auto hash = seguranca::sha256DoArquivo(caminho);
  if (!hash) throw FalhaPublicacao("Não foi possível ler " + caminho.string());
  return {caminho, *hash, static_cast<std::int64_t>(bytes)};
}

// The file as the manifest declares it: hash and byte count, never the path.
Json declarado(const ArquivoPreparado& arquivo) { return Json{{"sha256", arquivo.sha256}, {"bytes", arquivo.bytes}}; }

struct TamanhoPreparado {
  imagem::Dimensoes dimensoes;
  ArquivoPreparado arquivo;
};

struct FotoPreparada {
  const fotos::Foto* foto;
  ArquivoPreparado prova;
  ArquivoPreparado original;
  imagem::Dimensoes dimensoes;
  std::vector<TamanhoPreparado> tamanhos;
};

// The proof's screen sizes, in a folder named after the proof's content.
FotoPreparada comTamanhos(FotoPreparada foto, const std::filesystem::path& pastaFoto) {
  // The folder is keyed by the first 16 characters of the proof's hash, so a changed proof gets a
  // new folder and an unchanged one the same path.
  auto feitos = prepararTamanhos(foto.prova.caminho, pastaFoto / "telas" / foto.prova.sha256.substr(0, 16));
  // The photo's width and height in the manifest are those reported for the proof.
  foto.dimensoes = feitos.prova;
  for (const auto& tamanho : feitos.tamanhos) foto.tamanhos.push_back({tamanho.dimensoes, preparado(tamanho.caminho)});
  return foto;
}

Json tamanhosDeclarados(const FotoPreparada& foto) {
  Json lista = Json::array();
  for (const auto& t : foto.tamanhos) {
    lista.push_back({{"largura", t.dimensoes.largura}, {"altura", t.dimensoes.altura}, {"arquivo", declarado(t.arquivo)}});
  }
  return lista;
}

// The studio as "Meu estúdio" names it, so the pages show it instead of the platform account's name.
Json estudioDeclarado(banco::Banco& banco) {
  auto estudio = backend::RepositorioEstudio(banco).obter();
  // No studio record, or an empty nome_fantasia, sends null rather than a partial object; phone
  // and email are added only when set.
  if (!estudio || estudio->nome_fantasia.empty()) return nullptr;
  Json dados{{"nome", estudio->nome_fantasia}};
  if (estudio->telefone) dados["telefone"] = *estudio->telefone;
  if (estudio->email) dados["email"] = *estudio->email;
  return dados;
}


template <class T>
Json ouNulo(const std::optional<T>& valor) {
  return valor ? Json(*valor) : Json(nullptr);
}

// Holds its own copy of the request, the session and its photo list, taken when the publication
// starts; later edits to the session do not reach a running publication.
class Publicacao {
 public:
  Publicacao(PedidoPublicacao pedido, ensaios::Ensaio ensaio, std::vector<fotos::Foto> fotos)
      : p_(std::move(pedido)), ensaio_(std::move(ensaio)), fotos_(std::move(fotos)) {}

  // The three steps run in order and any exception from them is stored as phase "erro" with its
  // message; the cleanup below runs after either outcome.
  void executar() {
    try {
      auto preparadas = preparar();
      auto galeria = enviar(preparadas);
      confirmar(galeria);
    } catch (const std::exception& falha) {
      atualizar([&](EstadoPublicacao& e) {
        e.fase = "erro";
        e.erro = falha.what();
      });
    }
    // The delivery copies made for this publication are needed only while it uploads: a retry makes them
    // again (the same bytes, so it still uploads only what the platform lacks).
    std::error_code erro;
    // The error_code overload keeps a failed removal from throwing before the slot is freed.
    std::filesystem::remove_all(pastaPublicacao(p_.pastaConta, p_.ensaioId), erro);
    // The slot is freed last, so a new publication of this session can start only after the folder
    // is gone.
    emCurso.terminar(p_.contaId, p_.ensaioId);
  }

 private:
  template <class F>
  void atualizar(F&& mudar) {
    // Read, change and write in one transaction, so each change applies to the row as stored and
    // keeps the fields the change does not touch.
    p_.banco.transacao([&](banco::Conexao& conexao) {
      auto estado = lerEstado(conexao, p_.ensaioId);
      mudar(estado);
      gravarEstado(conexao, p_.ensaioId, estado);
    });
  }

  // Every progress step also clears an error left by an earlier attempt.
  void fase(const std::string& nome, std::int64_t feitos, std::int64_t total) {
    atualizar([&](EstadoPublicacao& e) {
      e.fase = nome;
      e.feitos = feitos;
      e.total = total;
      e.erro.reset();
    });
  }

  // An "entrega" session publishes the plain proof; every other mode needs the marked one, which
  // iniciarPublicacao checks before starting.
  bool entrega() const { return ensaio_.venda.modo == "entrega"; }

  // The full photo a buyer gets: the session's own original when a browser shows it (uploaded from where it
  // is, never copied), else a full-size JPEG the engine makes in the session's publication folder, which
  // lives only as long as this publication.
  std::vector<FotoPreparada> preparar() {
    auto pasta = pastaPublicacao(p_.pastaConta, p_.ensaioId);
    std::vector<FotoPreparada> preparadas;
    for (std::size_t i = 0; i < fotos_.size(); ++i) {
      const auto& foto = fotos_[i];
      const auto nome = nomeDe(foto);
      std::error_code erro;
      // A missing original stops the whole publication at this photo, naming it.
      if (!std::filesystem::is_regular_file(foto.arquivoOriginal, erro))
        throw FalhaPublicacao("Foto " + nome + ": original não encontrado em " + foto.arquivoOriginal + ".");
      // A folder per photo, so that two originals with one name (from two card folders) never meet.
      const auto pastaFoto = pasta / std::to_string(foto.id);
      std::filesystem::create_directories(pastaFoto, erro);
      auto copia = imagem::copiaDeEntrega(foto.arquivoOriginal, pastaFoto);
      if (!copia.ok()) throw FalhaPublicacao("Foto " + nome + ": " + copia.erro);
      const auto& prova = entrega() ? foto.prova : foto.provaMarcada;
      if (!prova) throw FalhaPublicacao("Foto " + nome + ": não tem prévia.");
      preparadas.push_back(comTamanhos({&foto, preparado(*prova), preparado(copia.saida)}, pastaFoto));
      // Progress counts photos prepared, e.g. 3 of 10 after the third.
      fase("preparando", static_cast<std::int64_t>(i + 1), static_cast<std::int64_t>(fotos_.size()));
    }
    return preparadas;
  }

  static std::string nomeDe(const fotos::Foto& foto) {
    return std::filesystem::path(foto.arquivoOriginal).filename().string();
  }

  // Any status outside 2xx stops the publication with the platform's reason.
  backend::RespostaPlataforma chamar(const std::string& metodo, const std::string& caminho, const Json& corpo) {
    auto resposta = p_.plataforma.chamar(metodo, caminho, corpo, p_.tokenPlataforma);
    if (resposta.status < 200 || resposta.status >= 300) throw FalhaPublicacao(motivoDaPlataforma(resposta));
    return resposta;
  }

  // A photo brought from another computer keeps the id the gallery knows it by, so the orders of both
  // computers find it; should that id meet a photo made here, every photo goes by its id here.
  std::vector<std::int64_t> idsNaGaleria(const std::vector<FotoPreparada>& preparadas, std::int64_t galeria) const {
    // Maps each local photo to the id the gallery already knows it by, when there is one.
    auto origens = p_.banco.ler([&](banco::Conexao& c) { return nuvem::idsNaGaleria(c, galeria); });
    std::vector<std::int64_t> ids;
    std::set<std::int64_t> vistos;
    for (const auto& item : preparadas) {
      auto origem = origens.find(item.foto->id);
      ids.push_back(origem == origens.end() ? item.foto->id : origem->second);
      // The first repeated id drops the whole mapping: e.g. a photo brought in as gallery id 5 and
      // a local photo whose id is 5 make every photo go by its local id.
      if (!vistos.insert(ids.back()).second) {
        ids.clear();
        for (const auto& outro : preparadas) ids.push_back(outro.foto->id);
        break;
      }
    }
    return ids;
  }

  // `nome_arquivo` is the delivery copy's file name, which can differ from the original's when the
  // copy is a JPEG.
  Json manifesto(const std::vector<FotoPreparada>& preparadas, std::int64_t galeria) const {
    Json lista = Json::array();
    auto ids = idsNaGaleria(preparadas, galeria);
    for (std::size_t i = 0; i < preparadas.size(); ++i) {
      const auto& item = preparadas[i];
      lista.push_back({{"foto_id", ids[i]},
                       {"nome_arquivo", item.original.caminho.filename().string()},
                       {"numero_identificacao", ouNulo(item.foto->numeroIdentificacao)},
                       {"prova", declarado(item.prova)},
                       {"original", declarado(item.original)},
                       {"largura", item.dimensoes.largura},
                       {"altura", item.dimensoes.altura},
                       {"tamanhos", tamanhosDeclarados(item)}});
    }
    const auto& v = ensaio_.venda;
    return Json{{"computador_id", p_.computador.id},
                {"computador", p_.computador.nome},
                {"titulo", ensaio_.titulo},
                {"categoria", ensaio_.categoria},
                {"categoria_web", p_.categoriaWeb},
                {"modo_venda", v.modo},
                {"fotos_incluidas", ouNulo(v.fotosIncluidas)},
                {"preco_pacote_centavos", ouNulo(v.precoPacoteCentavos)},
                {"preco_foto_extra_centavos", ouNulo(v.precoFotoExtraCentavos)},
                {"data_sessao", ouNulo(ensaio_.dataSessao)},
                {"local", ouNulo(ensaio_.local)},
                {"descricao", ouNulo(ensaio_.descricao)},
                {"estudio", estudioDeclarado(p_.banco)},
                {"fotos", lista}};
  }

  // Reuses the stored gallery; otherwise creates one and stores its id and link at once, so a
  // later failure still publishes again into the same gallery.
  std::int64_t galeria() {
    auto estado = p_.banco.ler([&](banco::Conexao& c) { return lerEstado(c, p_.ensaioId); });
    if (estado.galeriaId) return *estado.galeriaId;
    auto criada = chamar("POST", "/api/v1/galerias", Json::object());
    std::int64_t id = criada.corpo.at("id");
    atualizar([&](EstadoPublicacao& e) {
      e.galeriaId = id;
      e.linkPublico = criada.corpo.value("link_publico", "");
    });
    return id;
  }

  std::pair<std::int64_t, int> enviar(const std::vector<FotoPreparada>& preparadas) {
    fase("enviando", 0, 0);
    auto id = galeria();
    auto base = "/api/v1/galerias/" + std::to_string(id);
    auto versao = chamar("POST", base + "/versoes", manifesto(preparadas, id));
    // The version number the uploads and the confirmation name.
    int numero = versao.corpo.at("versao");
    // Each file with the photo it belongs to, so that a refusal names the photo.
    std::map<std::string, std::pair<std::filesystem::path, std::string>> porHash;
    for (const auto& item : preparadas) {
      porHash[item.prova.sha256] = {item.prova.caminho, nomeDe(*item.foto) + " (prévia)"};
      porHash[item.original.sha256] = {item.original.caminho, nomeDe(*item.foto)};
      for (const auto& tamanho : item.tamanhos)
        porHash[tamanho.arquivo.sha256] = {tamanho.arquivo.caminho, nomeDe(*item.foto) + " (tamanho de tela)"};
    }
    // The platform answers which hashes it lacks; files it already holds are not sent again.
    const auto& faltando = versao.corpo.at("faltando");
    fase("enviando", 0, static_cast<std::int64_t>(faltando.size()));
    std::int64_t feitos = 0;
    for (const auto& hash : faltando) {
      auto arquivo = porHash.find(hash.get<std::string>());
      // A hash asked for that is not among this publication's files stops it.
      if (arquivo == porHash.end()) throw FalhaPublicacao("A vitrine pediu um arquivo que esta publicação não tem.");
      const auto& [caminho, nome] = arquivo->second;
      auto resposta = p_.plataforma.enviarArquivo(
          base + "/versoes/" + std::to_string(numero) + "/arquivos/" + hash.get<std::string>(), caminho,
          p_.tokenPlataforma);
      if (resposta.status != 200 && resposta.status != 201)
        throw FalhaPublicacao("Foto " + nome + ": " + motivoDaPlataforma(resposta));
      // Progress counts uploaded files, e.g. 2 of 5 after the second.
      fase("enviando", ++feitos, static_cast<std::int64_t>(faltando.size()));
    }
    return {id, numero};
  }

  // Stores the final state in one transaction: phase concluida, counters zeroed, the link, the
  // access code (absent when not a string), the category and publicada_em, together with the
  // session's status.
  void confirmar(std::pair<std::int64_t, int> versao) {
    fase("confirmando", 1, 1);  // a total above 0 keeps the bar at its confirming mark
    auto resposta = chamar("POST",
                           "/api/v1/galerias/" + std::to_string(versao.first) + "/versoes/" +
                               std::to_string(versao.second) + "/confirmar",
                           Json::object());
    const auto& g = resposta.corpo;
    p_.banco.transacao([&](banco::Conexao& conexao) {
      auto e = lerEstado(conexao, p_.ensaioId);
      e.fase = "concluida";
      e.feitos = e.total = 0;
      e.erro.reset();
      e.linkPublico = g.value("link_publico", "");
      e.codigoAcesso = g.at("codigo_acesso").is_string() ? std::optional(g.at("codigo_acesso").get<std::string>())
                                                         : std::nullopt;
      e.categoriaWeb = p_.categoriaWeb;
      e.publicadaEm = g.value("publicada_em", "");
      gravarEstado(conexao, p_.ensaioId, e);
      // Publishing moves a session still in production to `publicado`; later stages stay where they are.
      conexao
          .preparar("UPDATE ensaios SET status = 'publicado' WHERE id = ? AND status IN "
                    "('rascunho', 'fotos_importadas', 'em_edicao')")
          .com(p_.ensaioId)
          .executar();
    });
  }

  PedidoPublicacao p_;
  ensaios::Ensaio ensaio_;
  std::vector<fotos::Foto> fotos_;
};

}  // namespace

// The reason for a failed call: a transport failure first, then a string `detail` from the body,
// else the bare status, e.g. "A vitrine respondeu 503.".
std::string motivoDaPlataforma(const backend::RespostaPlataforma& resposta) {
  if (resposta.falhaDeTransporte) return "A vitrine não respondeu (" + *resposta.falhaDeTransporte + ").";
  if (resposta.corpo.is_object() && resposta.corpo.contains("detail") && resposta.corpo.at("detail").is_string()) {
    return resposta.corpo.at("detail").get<std::string>();
  }
  return "A vitrine respondeu " + std::to_string(resposta.status) + ".";
}

// One folder per session under the account's `publicacao` folder; executar deletes it when done
// and varrerCopiasDeEntrega removes leftovers.
std::filesystem::path pastaPublicacao(const std::filesystem::path& pastaConta, std::int64_t ensaioId) {
  return pastaConta / "publicacao" / std::to_string(ensaioId);
}

// Removes each folder under `publicacao` whose name reads as a session id with no publication
// running; names that do not read as a number are left alone. An iteration error ends the scan
// quietly, and folders are collected first and deleted after the loop.
void varrerCopiasDeEntrega(std::int64_t contaId, const std::filesystem::path& pastaConta) {
  std::error_code erro;
  std::vector<std::filesystem::path> sobras;
  for (auto it = std::filesystem::directory_iterator(pastaConta / "publicacao", erro);
       !erro && it != std::filesystem::directory_iterator(); it.increment(erro)) {
    std::int64_t ensaio = 0;
    try {
      ensaio = std::stoll(it->path().filename().string());
    } catch (const std::exception&) {
      continue;  // not one of ours
    }
    if (!publicacaoEmCurso(contaId, ensaio)) sobras.push_back(it->path());
  }
  for (const auto& sobra : sobras) std::filesystem::remove_all(sobra, erro);
}

bool publicacaoEmCurso(std::int64_t contaId, std::int64_t ensaioId) {
  return emCurso.rodando(contaId, ensaioId);
}

// The running check is taken before the transaction. A stored phase still in progress with no
// publication running is rewritten as an error, so polling after a restart shows the interruption
// instead of a bar that never moves.
EstadoPublicacao estadoAtual(banco::Banco& banco, std::int64_t contaId, std::int64_t ensaioId) {
  bool rodando = publicacaoEmCurso(contaId, ensaioId);
  return banco.transacao([&](banco::Conexao& conexao) {
    auto estado = lerEstado(conexao, ensaioId);
    if (emAndamento(estado.fase) && !rodando) {
      estado.fase = "erro";
      estado.erro = "A publicação foi interrompida (o Estudix foi fechado). Tente de novo.";
      gravarEstado(conexao, ensaioId, estado);
    }
    return estado;
  });
}

// Checks run before the slot is claimed: a missing session gives 404, no photos 409, and unmarked
// proofs 409 unless the session is "entrega".
EstadoPublicacao iniciarPublicacao(const PedidoPublicacao& pedido) {
  auto [ensaio, lista] = pedido.banco.ler([&](banco::Conexao& conexao) {
    auto ensaio = ensaios::obterEnsaio(conexao, pedido.ensaioId);
    if (!ensaio) throw ErroHttp(404, "Ensaio não encontrado", "ensaio_nao_encontrado");
    return std::pair(std::move(*ensaio), fotos::listarFotos(conexao, pedido.ensaioId));
  });
  if (lista.empty()) throw ErroHttp(409, "O ensaio não tem fotos para publicar.", "sem_fotos");
  if (ensaio.venda.modo != "entrega") {
    std::size_t semMarca = 0;
    // Counts photos without a marked proof, e.g. 2 gives "2 fotos estão sem marca d'água...".
    for (const auto& foto : lista) semMarca += foto.provaMarcada ? 0 : 1;
    if (semMarca > 0) {
      throw ErroHttp(409,
                     std::to_string(semMarca) + (semMarca == 1 ? " foto está" : " fotos estão") +
                         " sem marca d'água. Aplique a marca antes de publicar: a vitrine só mostra provas marcadas.",
                     "fotos_sem_marca");
    }
  }
  // comecar fails when the pair is already running, so of two requests for one session only one
  // starts.
  if (!emCurso.comecar(pedido.contaId, pedido.ensaioId))
    throw ErroHttp(409, "Este ensaio já está sendo publicado.", "publicacao_em_andamento");
  EstadoPublicacao estado;
  try {
    estado = pedido.banco.transacao([&](banco::Conexao& conexao) {
      auto e = lerEstado(conexao, pedido.ensaioId);
      e.fase = "preparando";
      e.feitos = 0;
      e.total = static_cast<std::int64_t>(lista.size());
      e.erro.reset();
      gravarEstado(conexao, pedido.ensaioId, e);
      return e;
    });
  } catch (...) {
    emCurso.terminar(pedido.contaId, pedido.ensaioId);
    throw;
  }
  // The detached thread owns the Publicacao through the shared_ptr; the caller gets the state just
  // stored.
  std::thread([publicacao = std::make_shared<Publicacao>(pedido, std::move(ensaio), std::move(lista))] {
    publicacao->executar();
  }).detach();
  return estado;
}

}  // namespace estudix::publicacao
