#include "publico/rotas_publicas.hpp"

#include <map>

#include "publico/acesso_entrega.hpp"
#include "comum/campos_json.hpp"
#include "servidor/rota_de_metodo.hpp"
#include "comum/relogio.hpp"
#include "servidor/endereco_cliente.hpp"
#include "armazenamento/envio_arquivo.hpp"
#include "web/formulario.hpp"
#include "galerias/galeria_json.hpp"
#include "web/html.hpp"
#include "web/paginas.hpp"
#include "galerias/situacao_galeria.hpp"
#include "galerias/tipos_galeria.hpp"
#include "vendas/vendas.hpp"
#include "publico/imagens_publicas.hpp"
#include "publico/paginas_prontas.hpp"
#include "publico/zip_em_fluxo.hpp"

namespace estudix::vitrine {

namespace {

using httplib::Request;
using httplib::Response;

constexpr const char* kMoldura = "base-galeria";
constexpr const char* kEntrega = "entrega";
// Row heights of the grid in CSS pixels (base-galeria.html's --linha), phones and wider screens, and how many
// photos load with the page rather than lazily.
constexpr double kLinhaCelular = 108;
constexpr double kLinhaTela = 208;
constexpr std::size_t kPrimeiraTela = 6;
// Galleries on one page of a studio's showcase.
constexpr std::size_t kGaleriasPorVitrine = 60;

// A small page for a gallery that cannot open; `estudio` (when known) is named, so the client knows whom to ask.
void responderAviso(Response& resposta, int status, std::string_view titulo, std::string_view mensagem,
                    const std::string& estudio = "") {
  responderPagina(resposta, status, "galeria-aviso", titulo,
                  {{"titulo", std::string(titulo)},
                   {"mensagem", std::string(mensagem)},
                   {"estudio", estudio},
                   {"descricao_pagina", std::string(mensagem)}},
                  kMoldura);
}

void naoEncontrada(Response& resposta, const std::string& estudio = "") {
  responderAviso(resposta, 404, "Galeria não encontrada",
                 estudio.empty() ? "Confira o link que você recebeu. A galeria pode ter saído do ar."
                                 : "Esta galeria saiu do ar. Fale com " + estudio + " se precisar das fotos.",
                 estudio);
}

std::string plural(std::size_t n, std::string_view um, std::string_view varios) {
  return std::to_string(n) + " " + std::string(n == 1 ? um : varios);
}

// "12/03/2026" from "2026-03-12".
std::string dataBrasileira(const std::string& iso) {
  if (iso.size() != 10) return iso;
  return iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4);
}

std::string texto(const http::Json& dados, const char* campo) {
  auto item = dados.find(campo);
  return item != dados.end() && item->is_string() ? item->get<std::string>() : std::string{};
}

// The studio's name as its desktop's profile gives it, else the account's.
std::string nomeDoEstudio(const Galeria& galeria, const SituacaoDaConta& conta) {
  auto estudio = galeria.dados.find("estudio");
  if (estudio != galeria.dados.end() && estudio->is_object()) {
    if (auto nome = texto(*estudio, "nome"); !nome.empty()) return nome;
  }
  return conta.nome;
}

struct GaleriaAberta {
  Galeria galeria;
  SituacaoDaConta conta;
  std::string situacao;
  bool entrega() const { return galeria.modoVenda() == kEntrega; }
  std::string estudio() const { return nomeDoEstudio(galeria, conta); }
};

std::string meta(std::string_view propriedade, std::string_view valor, std::string_view atributo = "property") {
  return "<meta " + std::string(atributo) + "=\"" + std::string(propriedade) + "\" content=\"" + escaparHtml(valor) +
         "\">\n";
}

// The tags chat apps and social sites read to preview a link. `imagem` is an absolute address or empty: a
// delivery gallery shows nothing of its photos before its code.
std::string tagsDePrevia(std::string_view titulo, std::string_view descricao, std::string_view estudio,
                         std::string_view endereco, std::string_view imagem, int largura, int altura) {
  std::string tags = meta("og:type", "website") + meta("og:title", titulo) + meta("og:description", descricao) +
                     meta("og:site_name", estudio) + meta("og:url", endereco) + meta("og:locale", "pt_BR");
  if (imagem.empty()) return tags + meta("twitter:card", "summary", "name");
  return tags + meta("og:image", imagem) + meta("og:image:type", "image/jpeg") +
         meta("og:image:width", std::to_string(largura)) + meta("og:image:height", std::to_string(altura)) +
         meta("twitter:card", "summary_large_image", "name");
}

// The copy of a proof a link preview takes: the first size at least 600 px wide (chat apps refuse large
// images and crop small ones), else the proof.
std::pair<std::string, std::pair<int, int>> imagemDePrevia(const FotoDaGaleria& foto) {
  for (const auto& tamanho : foto.tamanhos) {
    if (tamanho.largura >= 600) return {tamanho.arquivo.sha256, {tamanho.largura, tamanho.altura}};
  }
  const int largura = foto.largura.value_or(1600);
  return {foto.prova.sha256, {largura, static_cast<int>(largura / proporcao(foto) + 0.5)}};
}

// The cart bar's markup; the script (script-galeria.js) reads its data attributes.
std::string barraDoCarrinho(const Galeria& g, const std::string& base) {
  const bool pacote = g.modoVenda() == "pacote";
  const auto incluidas = centavosDaGaleria(g, "fotos_incluidas", 0);
  std::string dados = " data-galeria=\"" + escaparHtml(g.slug) + "\" data-modo=\"" + escaparHtml(g.modoVenda()) +
                      "\" data-preco=\"" + std::to_string(std::max<std::int64_t>(0, centavosDaGaleria(g, "preco_foto_extra_centavos", 0))) +
                      "\" data-incluidas=\"" + std::to_string(incluidas) + "\" data-extra=\"" +
                      (temPrecoExtra(g) ? "sim" : "nao") + "\"";
  std::string explicacao =
      pacote ? "Seu pacote inclui " + plural(static_cast<std::size_t>(incluidas), "foto", "fotos") +
                   (temPrecoExtra(g) ? "; cada foto a mais custa " +
                                           reaisDeCentavosTexto(centavosDaGaleria(g, "preco_foto_extra_centavos")) + "."
                                     : ".")
             : "Cada foto custa " + reaisDeCentavosTexto(centavosDaGaleria(g, "preco_foto_extra_centavos", 0)) + ".";
  return "<form class=\"carrinho\" id=\"carrinho\" method=\"get\" action=\"" + escaparHtml(base + "/carrinho") + "\"" +
         dados + "><div><strong id=\"carrinho-resumo\">" + (pacote ? "0 de " + std::to_string(incluidas) : "Carrinho vazio") +
         "</strong><p>" + escaparHtml(explicacao) + "</p><span class=\"erro\" id=\"carrinho-aviso\" role=\"status\"></span></div>"
         "<input type=\"hidden\" name=\"fotos\" id=\"carrinho-fotos\" value=\"\"><button type=\"submit\" "
         "id=\"carrinho-finalizar\" disabled>" + (pacote ? "Confirmar seleção" : "Ver carrinho") + "</button></form>";
}

class PaginasPublicas {
 public:
  explicit PaginasPublicas(ContextoVitrine& contexto)
      : c_(contexto), cookieSeguro_(contexto.urlPublica.starts_with("https://")) {}

  // The page is made once per key (see paginas_prontas.hpp) and revalidated by its ETag: a browser that has
  // it gets 304 for the cost of the few reads that make up the key.
  void galeria(const Request& requisicao, Response& resposta) {
    auto aberta = abrir(requisicao, resposta);
    if (!aberta) return;
    if (aberta->entrega() && !temAcesso(requisicao, *aberta)) return portao(requisicao, resposta, *aberta, 200, "");
    const bool busca = temNumeroDePeito(texto(aberta->galeria.dados, "categoria_web"));
    const std::string numero = busca ? http::aparar(requisicao.get_param_value("numero")) : "";
    const bool selecaoFeita = selecaoJaFeita(*aberta);
    const bool vende = vendeAgora(*aberta, selecaoFeita);
    const auto dados = aberta->galeria.dados.dump();
    const auto versao = std::to_string(*aberta->galeria.versaoId);
    const auto chave = PaginasProntas::chave({modelos_, c_.urlPublica, versao, dados, aberta->situacao,
                                              aberta->conta.nome, aberta->conta.vendasAtivas ? "1" : "0",
                                              selecaoFeita ? "1" : "0", vende ? "1" : "0",
                                              c_.pagamento && c_.pedidos ? "1" : "0", numero});
    const auto etag = PaginasProntas::etag(chave);
    // A delivery gallery's page stays in the browser that gave the code; the others may sit in shared caches.
    // Either way it is asked for again each time (no-cache), since a situation can change it at any moment.
    const auto cache = aberta->entrega() ? "private, no-cache" : "no-cache";
    if (etagConfere(requisicao.get_header_value("If-None-Match"), etag)) {
      resposta.status = 304;
      resposta.set_header("ETag", etag);
      resposta.set_header("Cache-Control", cache);
      return;
    }
    auto pagina = prontas_.obter(chave);
    if (!pagina) {
      pagina = std::make_shared<const std::string>(
          renderizarPagina("galeria", texto(aberta->galeria.dados, "titulo") + " · " + aberta->estudio(),
                           valoresDaGaleria(*aberta, numero, selecaoFeita, vende), kMoldura));
      prontas_.guardar(chave, pagina);
    }
    responderPaginaPronta(resposta, 200, *pagina);
    resposta.set_header("ETag", etag);
    resposta.headers.erase("Cache-Control");
    resposta.set_header("Cache-Control", cache);
  }

  void prova(const Request& requisicao, Response& resposta) {
    auto aberta = abrir(requisicao, resposta);
    if (!aberta) return;
    if (aberta->entrega() && !temAcesso(requisicao, *aberta)) return semAcesso(resposta);
    auto foto = fotoPedida(requisicao, *aberta);
    if (!foto) return naoEncontrada(resposta);
    enviar(resposta, *aberta, foto->prova, std::nullopt);
  }

  // A proof or screen size by its hash. Its address changes with its bytes, so browsers and proxies may keep it
  // for a year; a delivery gallery's images stay in the browser that gave the code.
  void imagem(const Request& requisicao, Response& resposta) {
    auto aberta = abrir(requisicao, resposta);
    if (!aberta) return;
    if (aberta->entrega() && !temAcesso(requisicao, *aberta)) return semAcesso(resposta);
    const auto sha256 = requisicao.matches[2].str();
    if (!c_.galerias.imagemNoAr(aberta->galeria, sha256)) return naoEncontrada(resposta);
    enviar(resposta, *aberta, ArquivoDeclarado{sha256, 0}, std::nullopt);
    resposta.headers.erase("Cache-Control");
    resposta.set_header("Cache-Control", std::string(aberta->entrega() ? "private" : "public") +
                                             ", max-age=31536000, immutable");
  }

  // Full-resolution files leave only through a delivery gallery's code.
  void original(const Request& requisicao, Response& resposta) {
    auto aberta = abrir(requisicao, resposta);
    if (!aberta) return;
    if (!aberta->entrega() || !temAcesso(requisicao, *aberta)) return semAcesso(resposta);
    auto foto = fotoPedida(requisicao, *aberta);
    if (!foto) return naoEncontrada(resposta);
    enviar(resposta, *aberta, foto->original, foto->nomeArquivo);
  }

  void zip(const Request& requisicao, Response& resposta) {
    auto aberta = abrir(requisicao, resposta);
    if (!aberta) return;
    if (!aberta->entrega() || !temAcesso(requisicao, *aberta)) return semAcesso(resposta);
    auto fotos = c_.galerias.fotos(aberta->galeria);
    std::vector<std::string> nomes;
    for (const auto& foto : fotos) nomes.push_back(foto.nomeArquivo);
    nomes = ZipEmFluxo::nomesUnicos(nomes);
    std::vector<EntradaZip> entradas;
    for (size_t i = 0; i < fotos.size(); ++i) {
      auto guardado = c_.galerias.arquivoDaConta(aberta->galeria.contaId, fotos[i].original.sha256);
      if (!guardado) throw std::runtime_error("arquivo da versão no ar sem registro: " + fotos[i].original.sha256);
      entradas.push_back({nomes[i], fotos[i].original.sha256,
                          static_cast<std::uint64_t>(guardado->bytes), guardado->crc32});
    }
    // Entry times are wall-clock times (ZIP has no zone): the studio's, as its client reads them.
    const auto publicada = aberta->galeria.publicadaEm.value_or(0);
    const auto fuso = c_.galerias.situacaoDaConta(aberta->galeria.contaId).fuso;
    auto arquivo =
        std::make_shared<ZipEmFluxo>(c_.arquivos, std::move(entradas), publicada + deslocamentoDoFuso(fuso, publicada));
    std::string titulo = texto(aberta->galeria.dados, "titulo");
    for (char& c : titulo) {
      if (c == '/' || c == '\\') c = '-';
    }
    resposta.set_header("Content-Disposition", disposicaoAnexo(titulo + ".zip"));
    resposta.set_header("Cache-Control", "private, no-store");
    resposta.set_content_provider(static_cast<size_t>(arquivo->tamanho()), "application/zip",
                                  [arquivo](size_t inicio, size_t tamanho, httplib::DataSink& saida) {
                                    return arquivo->escrever(inicio, tamanho, saida);
                                  });
  }

  void acesso(const Request& requisicao, Response& resposta) {
    auto aberta = abrir(requisicao, resposta);
    if (!aberta) return;
    if (!aberta->entrega()) return resposta.set_redirect(endereco(aberta->galeria), 303);
    auto campos = camposDoFormulario(requisicao);
    if (!envioDoProprioSite(requisicao, campos)) {
      return portao(requisicao, resposta, *aberta, 403, "Não foi possível confirmar o envio. Tente de novo.");
    }
    std::string chave = "galeria:" + std::to_string(aberta->galeria.id);
    const std::string enderecoCliente = enderecoDoCliente(requisicao, c_.proxyConfiavel);
    auto agora = segundosDesdeEpoca();
    // Counted before the code is compared, as a sign-in is, and forgiven below when it was right: guesses
    // sent at once cannot all pass the check before any of them is counted.
    if (auto espera = c_.limiteCodigos.reservarTentativa(chave, enderecoCliente, agora)) {
      resposta.set_header("Retry-After", std::to_string(*espera));
      return portao(requisicao, resposta, *aberta, 429, "Muitas tentativas. Aguarde alguns minutos e tente de novo.");
    }
    if (!codigoConfere(aberta->galeria.codigoAcesso.value_or(""), campo(campos, "codigo"))) {
      c_.registro.aviso("código de acesso errado na galeria " + std::to_string(aberta->galeria.id) + " de " +
                        enderecoCliente);
      return portao(requisicao, resposta, *aberta, 403, "Código incorreto.");
    }
    // Forgives this address's guesses only: a right code must not wipe out a stranger's count.
    c_.limiteCodigos.esquecerFalhas(chave, enderecoCliente);
    std::string token = concederAcesso(c_.banco, aberta->galeria.id, agora);
    std::string cookie = nomeCookie(aberta->galeria) + "=" + token + "; Path=" + endereco(aberta->galeria) +
                         "; Max-Age=" + std::to_string(kValidadeAcessoSegundos) + "; HttpOnly; SameSite=Lax";
    if (cookieSeguro_) cookie += "; Secure";
    resposta.set_header("Set-Cookie", cookie);
    resposta.set_redirect(endereco(aberta->galeria), 303);
  }

  void estudio(const Request& requisicao, Response& resposta) {
    std::int64_t contaId = 0;
    try {
      contaId = std::stoll(requisicao.matches[1].str());
    } catch (const std::exception&) {
      return naoEncontrada(resposta);
    }
    auto conta = c_.galerias.situacaoDaConta(contaId);
    if (conta.nome.empty() || conta.status == "BLOQUEADA") {
      return responderAviso(resposta, 404, "Vitrine não encontrada", "Confira o endereço que você recebeu.");
    }
    auto agora = segundosDesdeEpoca();
    // A page of the open galleries at a time, through the account's publication index: the showcase costs the
    // same with 10 galleries or 2,000.
    FiltroLista filtro{kGaleriasPorVitrine, std::nullopt, true};
    if (requisicao.has_param("depois")) filtro.depois = requisicao.get_param_value("depois");
    PaginaGalerias pagina;
    try {
      pagina = c_.galerias.listar(contaId, filtro, agora);
    } catch (const http::ErroHttp&) {
      return responderAviso(resposta, 404, "Vitrine não encontrada", "Confira o endereço que você recebeu.");
    }
    std::map<std::string, std::string, std::less<>> porTipo;
    const auto& galerias = pagina.galerias;
    // The first open gallery of the page gives the showcase's preview.
    const Galeria* capa = galerias.empty() ? nullptr : &galerias.front();
    for (const auto& g : galerias) {
      std::string detalhe = plural(static_cast<size_t>(g.totalFotos), "foto", "fotos");
      if (auto data = texto(g.dados, "data_sessao"); !data.empty()) detalhe += " · " + dataBrasileira(data);
      porTipo[texto(g.dados, "categoria_web")] += "<a class=\"cartao\" href=\"" + escaparHtml(endereco(g)) +
                                                  "\"><strong>" + escaparHtml(texto(g.dados, "titulo")) +
                                                  "</strong><p>" + escaparHtml(detalhe) + "</p></a>";
    }
    std::string secoes;
    for (const auto& tipo : kTiposGaleria) {
      auto grupo = porTipo.find(tipo.chave);
      if (grupo == porTipo.end()) continue;
      secoes += "<h2>" + escaparHtml(tipo.rotulo) + "</h2><div class=\"galerias\">" + grupo->second + "</div>";
    }
    if (secoes.empty()) secoes = "<div class=\"vazio\">Nenhuma galeria aberta no momento.</div>";
    if (pagina.proxima) {
      secoes += "<p class=\"mais\"><a class=\"botao secundario\" id=\"mais-galerias\" href=\"" +
                escaparHtml("/estudio/" + std::to_string(contaId) + "?depois=" + *pagina.proxima) +
                "\">Mais galerias</a></p>";
    }
    // The newest publication of any kind carries the studio's current name.
    auto maisNova = c_.galerias.listar(contaId, FiltroLista{1}, agora);
    const auto estudio = maisNova.galerias.empty() ? conta.nome : nomeDoEstudio(maisNova.galerias.front(), conta);
    const auto descricao = "Galerias de fotos de " + estudio + ".";
    std::string imagem;
    std::pair<int, int> dimensoes{0, 0};
    if (capa) {
      if (auto primeira = c_.galerias.primeiraFoto(*capa)) {
        auto [hash, tamanho] = imagemDePrevia(*primeira);
        imagem = c_.urlPublica + enderecoImagem(endereco(*capa), hash);
        dimensoes = tamanho;
      }
    }
    responderPagina(resposta, 200, "vitrine-estudio", estudio,
                    {{"estudio", estudio},
                     {"secoes", secoes},
                     {"descricao_pagina", descricao},
                     {"cabecalho", tagsDePrevia(estudio, descricao, estudio,
                                                c_.urlPublica + "/estudio/" + std::to_string(contaId), imagem,
                                                dimensoes.first, dimensoes.second)}},
                    kMoldura);
  }

 private:
  static std::string endereco(const Galeria& galeria) { return "/g/" + galeria.slug; }
  static std::string nomeCookie(const Galeria& galeria) { return "vitrine_galeria_" + galeria.slug; }

  // The gallery of the request's slug when it opens to clients; otherwise replies with what its situation shows.
  std::optional<GaleriaAberta> abrir(const Request& requisicao, Response& resposta) {
    auto galeria = c_.galerias.porSlug(requisicao.matches[1].str());
    if (!galeria || !galeria->publicada()) {
      naoEncontrada(resposta);
      return std::nullopt;
    }
    auto conta = c_.galerias.situacaoDaConta(galeria->contaId);
    auto situacao = situacaoEfetiva(galeria->situacao.value_or(""), galeria->encerraEm, segundosDesdeEpoca());
    const auto estudio = nomeDoEstudio(*galeria, conta);
    if (conta.status == "BLOQUEADA") {
      responderAviso(resposta, 403, "Galeria indisponível", "Esta galeria não está disponível no momento.");
    } else if (situacao == kEncerrada) {
      // Closed by its date, or by the studio before it: the client is told which.
      const bool peloEstudio = galeria->situacao.value_or("") == kEncerrada;
      responderAviso(resposta, 410, "Esta galeria foi encerrada",
                     std::string(peloEstudio ? "O estúdio encerrou esta galeria." : "O prazo desta galeria terminou.") +
                         " Fale com " + estudio + " se precisar das fotos.",
                     estudio);
    } else if (situacao != kNoAr && situacao != kPausada) {
      naoEncontrada(resposta, estudio);
    } else {
      return GaleriaAberta{std::move(*galeria), std::move(conta), situacao};
    }
    return std::nullopt;
  }

  // Whether somebody already made a live package gallery's one choice: a query, asked once per page.
  bool selecaoJaFeita(const GaleriaAberta& aberta) {
    return aberta.galeria.modoVenda() == "pacote" && aberta.situacao == kNoAr && c_.pedidos &&
           c_.pedidos->selecaoFeita(aberta.galeria.id, segundosDesdeEpoca());
  }

  // Whether the page offers buying: the gallery is on sale, its account takes payments and, for a package,
  // nobody has made the gallery's one choice yet.
  bool vendeAgora(const GaleriaAberta& aberta, bool selecaoFeita) {
    const auto modo = aberta.galeria.modoVenda();
    if ((modo != "avulso" && modo != "pacote") || aberta.situacao != kNoAr) return false;
    if (!aberta.conta.vendasAtivas || !c_.pagamento || !c_.pedidos) return false;
    return !selecaoFeita;
  }

  bool temAcesso(const Request& requisicao, const GaleriaAberta& aberta) {
    return acessoValido(c_.banco, aberta.galeria.id, valorDoCookie(requisicao, nomeCookie(aberta.galeria)),
                        segundosDesdeEpoca());
  }

  void semAcesso(Response& resposta) {
    responderAviso(resposta, 403, "Acesso restrito",
                   "A foto em alta resolução só é liberada com o código de acesso ou depois da compra.");
  }

  void portao(const Request& requisicao, Response& resposta, const GaleriaAberta& aberta, int status,
              const std::string& erro) {
    const auto titulo = texto(aberta.galeria.dados, "titulo");
    const auto descricao = "Fotos de " + aberta.estudio() + ", liberadas com o código de acesso.";
    responderPagina(resposta, status, "codigo-acesso", "Código de acesso",
                    {{"titulo", titulo},
                     {"estudio", aberta.estudio()},
                     {"descricao_pagina", descricao},
                     {"cabecalho", tagsDePrevia(titulo, descricao, aberta.estudio(),
                                                c_.urlPublica + endereco(aberta.galeria), "", 0, 0)},
                     {"endereco", endereco(aberta.galeria)},
                     {"csrf", prepararCsrf(requisicao, resposta, cookieSeguro_)},
                     {"erro", erro},
                     {"invalido", erro.empty() ? "false" : "true"}},
                    kMoldura);
  }

  std::optional<FotoDaGaleria> fotoPedida(const Request& requisicao, const GaleriaAberta& aberta) {
    std::int64_t id = 0;
    try {
      id = std::stoll(requisicao.matches[2].str());
    } catch (const std::exception&) {
      return std::nullopt;
    }
    return c_.galerias.foto(aberta.galeria, id);
  }

  void enviar(Response& resposta, const GaleriaAberta& aberta, const ArquivoDeclarado& arquivo,
              const std::optional<std::string>& nomeAnexo) {
    auto guardado = c_.galerias.arquivoDaConta(aberta.galeria.contaId, arquivo.sha256);
    if (!guardado) throw std::runtime_error("arquivo da versão no ar sem registro: " + arquivo.sha256);
    // Originals go out as attachments and are never kept by the browser: access to them can be taken back.
    enviarArquivo(resposta, c_.arquivos, arquivo.sha256, guardado->bytes, guardado->tipo,
                  nomeAnexo ? CacheArquivo::revogavel : CacheArquivo::reutilizavel, nomeAnexo);
  }

  // The grid: rows of equal height where each photo keeps its proportions (its flex share is its width over
  // its height), so portraits show whole with their mark. Each tile names its size in CSS pixels for the row
  // height of its screen, and the browser picks the smallest copy that covers it.
  std::string grade(const GaleriaAberta& aberta, const std::vector<FotoDaGaleria>& fotos, const std::string& numero,
                    const std::string& botao, bool vende, std::size_t& mostradas) {
    const auto base = endereco(aberta.galeria);
    std::string markup;
    std::size_t ordem = 0;
    for (const auto& foto : fotos) {
      ++ordem;
      if (!numero.empty() && !numeroConfere(numero, foto.numeroIdentificacao.value_or(""))) continue;
      ++mostradas;
      const std::string id = std::to_string(foto.id);
      const double r = proporcao(foto);
      std::string rotulo = "Foto " + std::to_string(ordem);
      if (foto.numeroIdentificacao) rotulo += " · nº " + *foto.numeroIdentificacao;
      const std::string sizes = "(max-width: 40rem) " + std::to_string(static_cast<int>(r * kLinhaCelular)) +
                                "px, " + std::to_string(static_cast<int>(r * kLinhaTela)) + "px";
      // The first screenful loads at once, the first photo before anything else; the rest as it comes near.
      const std::string carga = mostradas == 1 ? "fetchpriority=\"high\"" :
                                mostradas <= kPrimeiraTela ? "loading=\"eager\"" : "loading=\"lazy\"";
      std::string baixar = aberta.entrega() ? "<a class=\"baixar\" href=\"" + escaparHtml(base + "/fotos/" + id) +
                                                  "\" download>Baixar</a>"
                                            : "";
      std::string escolher =
          vende ? "<button type=\"button\" class=\"escolher secundario\" data-escolher=\"" + id + "\"" + botao : "";
      char fator[32];
      std::snprintf(fator, sizeof fator, "%.4f", r);
      markup += "<div class=\"foto\" data-foto=\"" + id + "\" style=\"--r: " + fator + "\"><a href=\"#foto-" + id +
                "\"><img " + carga + " decoding=\"async\" " + atributosImagem(foto, base, sizes) + " alt=\"" +
                escaparHtml(rotulo) + "\"></a><div class=\"legenda\"><span>" + escaparHtml(rotulo) + "</span>" + baixar +
                escolher + "</div></div>";
      markup += "<div class=\"visor\" id=\"foto-" + id + "\"><a class=\"fechar\" href=\"#\" aria-label=\"Fechar\">×</a>"
                "<img loading=\"lazy\" decoding=\"async\" " + atributosImagem(foto, base, "92vw") + " alt=\"" +
                escaparHtml(rotulo) + "\"><p>" + escaparHtml(rotulo) + "</p>" + escolher + "</div>";
    }
    return markup;
  }

  // Why the page offers nothing to buy, in one line; empty when it sells or was never for sale.
  std::string motivoSemVenda(const GaleriaAberta& aberta, bool selecaoFeita) {
    const auto modo = aberta.galeria.modoVenda();
    if (modo != "avulso" && modo != "pacote") return "";
    if (aberta.situacao == kPausada) return "As vendas desta galeria estão pausadas no momento.";
    if (selecaoFeita) return "A seleção desta galeria já foi feita. Se precisar mudar alguma foto, fale com " +
                             aberta.estudio() + ".";
    if (!aberta.conta.vendasAtivas || !c_.pagamento || !c_.pedidos) {
      return aberta.estudio() + " não está vendendo fotos pela internet no momento. Para comprar, fale com o estúdio.";
    }
    return "";
  }

  // Everything here comes from the gallery, its account and the arguments: the page is a function of the key.
  ValoresPagina valoresDaGaleria(const GaleriaAberta& aberta, const std::string& numero, bool selecaoFeita,
                                 bool vende) {
    const auto& g = aberta.galeria;
    const bool busca = temNumeroDePeito(texto(g.dados, "categoria_web"));
    std::string base = endereco(g);
    const bool pacote = g.modoVenda() == "pacote";
    std::string botao;
    if (vende) {
      botao = pacote ? R"( data-por="Escolher" data-tirar="Escolhida ✓">Escolher</button>)"
                     : R"( data-por="Adicionar ao carrinho" data-tirar="No carrinho ✓">Adicionar ao carrinho</button>)";
    }
    const auto fotos = c_.galerias.fotos(g);
    std::size_t mostradas = 0;
    std::string markup = grade(aberta, fotos, numero, botao, vende, mostradas);
    if (mostradas == 0) {
      markup = "<div class=\"vazio\">Nenhuma foto com este número. Confira e tente de novo.</div>";
    } else {
      markup = "<div class=\"grade\" id=\"grade-fotos\">" + markup + "</div>";
    }
    std::string detalhes;
    if (auto data = texto(g.dados, "data_sessao"); !data.empty()) detalhes = dataBrasileira(data);
    if (auto local = texto(g.dados, "local"); !local.empty()) detalhes += (detalhes.empty() ? "" : " · ") + local;
    std::string contagem = plural(mostradas, "foto", "fotos");
    if (!numero.empty()) contagem += " com o número " + numero;
    const auto titulo = texto(g.dados, "titulo");
    std::string descricao = "Fotos de " + aberta.estudio();
    if (!detalhes.empty()) descricao += " · " + detalhes;
    descricao += " · " + plural(fotos.size(), "foto", "fotos");
    std::string cabecalho;
    if (!fotos.empty()) {
      auto [hash, dimensoes] = imagemDePrevia(fotos.front());
      cabecalho = tagsDePrevia(titulo, descricao, aberta.estudio(), c_.urlPublica + base,
                               c_.urlPublica + enderecoImagem(base, hash), dimensoes.first, dimensoes.second);
    }
    ValoresPagina valores{{"estudio", aberta.estudio()},
                          {"titulo", titulo},
                          {"detalhes", detalhes},
                          {"descricao", texto(g.dados, "descricao")},
                          {"descricao_pagina", descricao},
                          {"cabecalho", cabecalho},
                          {"endereco", base},
                          {"numero", numero},
                          {"contagem", contagem},
                          {"grade", markup}};
    if (busca) {
      valores["busca"] =
          "<form method=\"get\" action=\"" + escaparHtml(base) + "\" role=\"search\"><input id=\"busca-numero\" "
          "name=\"numero\" inputmode=\"numeric\" placeholder=\"Número de peito\" value=\"" + escaparHtml(numero) +
          "\" aria-label=\"Número de peito\"><button type=\"submit\" id=\"buscar-numero\">Buscar</button>" +
          (numero.empty() ? "" : "<a class=\"botao secundario\" href=\"" + escaparHtml(base) + "\">Ver todas</a>") +
          "</form>";
    }
    if (auto motivo = motivoSemVenda(aberta, selecaoFeita); !motivo.empty()) {
      const char* id = aberta.situacao == kPausada ? "aviso-pausada" : selecaoFeita ? "aviso-selecao" : "aviso-sem-venda";
      valores["aviso"] = "<div class=\"aviso\" id=\"" + std::string(id) + "\">" + escaparHtml(motivo) + "</div>";
    }
    if (vende) {
      valores["carrinho"] = barraDoCarrinho(g, base);
      valores["script"] = "<script src=\"/estatico/galeria.js\" defer></script>";
    }
    if (aberta.entrega()) {
      valores["baixar_tudo"] = "<a class=\"botao\" id=\"baixar-zip\" href=\"" + escaparHtml(base + "/fotos.zip") +
                               "\">Baixar todas (ZIP)</a>";
    }
    return valores;
  }

  ContextoVitrine& c_;
  bool cookieSeguro_;
  // What this program's gallery templates are: a page made by another build never passes for this one's.
  std::string modelos_ = PaginasProntas::chave({modeloDePagina("galeria"), modeloDePagina(kMoldura)});
  PaginasProntas prontas_;
};

}  // namespace

void registrarRotasPublicas(httplib::Server& servidor, ContextoVitrine& contexto) {
  auto paginas = std::make_shared<PaginasPublicas>(contexto);
  auto rota = [paginas](auto metodo) { return rotaDe(paginas, metodo); };
  // What a visitor asks for most, and only reads: its reads go in one go.
  auto leitura = [paginas, &contexto](auto metodo) {
    return [paginas, &contexto, metodo](const Request& requisicao, Response& resposta) {
      contexto.banco.lerJunto([&] { ((*paginas).*metodo)(requisicao, resposta); });
    };
  };
  const std::string slug = "/g/([0-9a-f]{20})";
  servidor.Get(slug, leitura(&PaginasPublicas::galeria));
  servidor.Get(slug + R"(/provas/(\d+))", leitura(&PaginasPublicas::prova));
  servidor.Get(slug + R"(/imagens/([0-9a-f]{64})\.jpg)", leitura(&PaginasPublicas::imagem));
  servidor.Get(slug + R"(/fotos/(\d+))", rota(&PaginasPublicas::original));
  servidor.Get(slug + "/fotos.zip", rota(&PaginasPublicas::zip));
  servidor.Post(slug + "/acesso", rota(&PaginasPublicas::acesso));
  servidor.Get(R"(/estudio/(\d+))", rota(&PaginasPublicas::estudio));
  // A mistyped or cut gallery address gets the gallery's own page, not the site's.
  servidor.Get(R"(/g/[^/]*)", [](const Request&, Response& resposta) { naoEncontrada(resposta); });
  servidor.Get("/estatico/galeria.js", [](const Request&, Response& resposta) {
    resposta.set_header("Cache-Control", "no-cache");
    resposta.set_header("X-Content-Type-Options", "nosniff");
    resposta.set_content(std::string(modeloDePagina("script-galeria")), "text/javascript; charset=utf-8");
  });
}

}  // namespace estudix::vitrine
