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
#include "publico/zip_em_fluxo.hpp"

namespace estudix::vitrine {

namespace {

using httplib::Request;
using httplib::Response;

constexpr const char* kMoldura = "base-galeria";
constexpr const char* kEntrega = "entrega";

void responderAviso(Response& resposta, int status, std::string_view titulo, std::string_view mensagem) {
  responderPagina(resposta, status, "galeria-aviso", titulo,
                  {{"titulo", std::string(titulo)}, {"mensagem", std::string(mensagem)}}, kMoldura);
}

void naoEncontrada(Response& resposta) {
  responderAviso(resposta, 404, "Galeria não encontrada",
                 "Confira o link que você recebeu. A galeria pode ter saído do ar.");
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

struct GaleriaAberta {
  Galeria galeria;
  SituacaoDaConta conta;
  std::string situacao;
  bool entrega() const { return galeria.modoVenda() == kEntrega; }
};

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

  void galeria(const Request& requisicao, Response& resposta) {
    auto aberta = abrir(requisicao, resposta);
    if (!aberta) return;
    if (aberta->entrega() && !temAcesso(requisicao, *aberta)) return portao(requisicao, resposta, *aberta, 200, "");
    responderPagina(resposta, 200, "galeria", texto(aberta->galeria.dados, "titulo"),
                    valoresDaGaleria(requisicao, *aberta), kMoldura);
  }

  void prova(const Request& requisicao, Response& resposta) {
    auto aberta = abrir(requisicao, resposta);
    if (!aberta) return;
    if (aberta->entrega() && !temAcesso(requisicao, *aberta)) return semAcesso(resposta);
    auto foto = fotoPedida(requisicao, *aberta);
    if (!foto) return naoEncontrada(resposta);
    enviar(resposta, *aberta, foto->prova, std::nullopt);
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
      entradas.push_back({nomes[i], c_.arquivos.caminho(fotos[i].original.sha256),
                          static_cast<std::uint64_t>(guardado->bytes), guardado->crc32});
    }
    // Entry times are wall-clock times (ZIP has no zone): the studio's, as its client reads them.
    const auto publicada = aberta->galeria.publicadaEm.value_or(0);
    const auto fuso = c_.galerias.situacaoDaConta(aberta->galeria.contaId).fuso;
    auto arquivo =
        std::make_shared<ZipEmFluxo>(std::move(entradas), publicada + deslocamentoDoFuso(fuso, publicada));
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
    std::map<std::string, std::string, std::less<>> porTipo;
    for (const auto& g : c_.galerias.listar(contaId)) {
      auto situacao = situacaoEfetiva(g.situacao.value_or(""), g.encerraEm, agora);
      if ((situacao != kNoAr && situacao != kPausada) || g.modoVenda() == kEntrega) continue;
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
    responderPagina(resposta, 200, "vitrine-estudio", conta.nome, {{"estudio", conta.nome}, {"secoes", secoes}},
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
    if (conta.status == "BLOQUEADA") {
      responderAviso(resposta, 403, "Galeria indisponível", "Esta galeria não está disponível no momento.");
    } else if (situacao == kEncerrada) {
      responderAviso(resposta, 410, "Esta galeria foi encerrada",
                     "O prazo desta galeria terminou. Fale com o fotógrafo se precisar das fotos.");
    } else if (situacao != kNoAr && situacao != kPausada) {
      naoEncontrada(resposta);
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
    responderPagina(resposta, status, "codigo-acesso", "Código de acesso",
                    {{"titulo", texto(aberta.galeria.dados, "titulo")},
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
    for (auto& foto : c_.galerias.fotos(aberta.galeria)) {
      if (foto.id == id) return foto;
    }
    return std::nullopt;
  }

  void enviar(Response& resposta, const GaleriaAberta& aberta, const ArquivoDeclarado& arquivo,
              const std::optional<std::string>& nomeAnexo) {
    auto guardado = c_.galerias.arquivoDaConta(aberta.galeria.contaId, arquivo.sha256);
    if (!guardado) throw std::runtime_error("arquivo da versão no ar sem registro: " + arquivo.sha256);
    // Originals go out as attachments and are never kept by the browser: access to them can be taken back.
    enviarArquivo(resposta, c_.arquivos.caminho(arquivo.sha256), guardado->bytes, guardado->tipo, arquivo.sha256,
                  nomeAnexo ? CacheArquivo::revogavel : CacheArquivo::reutilizavel, nomeAnexo);
  }

  ValoresPagina valoresDaGaleria(const Request& requisicao, const GaleriaAberta& aberta) {
    const auto& g = aberta.galeria;
    std::string numero = http::aparar(requisicao.get_param_value("numero"));
    std::string base = endereco(g);
    std::string grade;
    const bool selecaoFeita = selecaoJaFeita(aberta);
    const bool vende = vendeAgora(aberta, selecaoFeita);
    const bool pacote = g.modoVenda() == "pacote";
    std::string botao;
    if (vende) {
      botao = pacote ? R"( data-por="Escolher" data-tirar="Escolhida ✓">Escolher</button>)"
                     : R"( data-por="Adicionar ao carrinho" data-tirar="No carrinho ✓">Adicionar ao carrinho</button>)";
    }
    std::size_t mostradas = 0;
    std::size_t ordem = 0;
    for (const auto& foto : c_.galerias.fotos(g)) {
      ++ordem;
      if (!numero.empty() && foto.numeroIdentificacao.value_or("").find(numero) == std::string::npos) continue;
      ++mostradas;
      std::string id = std::to_string(foto.id);
      std::string prova = escaparHtml(base + "/provas/" + id);
      std::string rotulo = "Foto " + std::to_string(ordem);
      if (foto.numeroIdentificacao) rotulo += " · nº " + *foto.numeroIdentificacao;
      std::string baixar = aberta.entrega() ? "<a class=\"baixar\" href=\"" + escaparHtml(base + "/fotos/" + id) +
                                                  "\" download>Baixar</a>"
                                            : "";
      std::string escolher =
          vende ? "<button type=\"button\" class=\"escolher secundario\" data-escolher=\"" + id + "\"" + botao : "";
      grade += "<div class=\"foto\" data-foto=\"" + id + "\"><a href=\"#foto-" + id + "\"><img loading=\"lazy\" src=\"" +
               prova + "\" alt=\"" + escaparHtml(rotulo) + "\"></a><div class=\"legenda\"><span>" +
               escaparHtml(rotulo) + "</span>" + baixar + escolher + "</div></div>";
      grade += "<div class=\"visor\" id=\"foto-" + id + "\"><a class=\"fechar\" href=\"#\" aria-label=\"Fechar\">×</a>"
               "<img loading=\"lazy\" src=\"" + prova + "\" alt=\"" + escaparHtml(rotulo) + "\"><p>" +
               escaparHtml(rotulo) + "</p>" + escolher + "</div>";
    }
    if (mostradas == 0) {
      grade = "<div class=\"vazio\">Nenhuma foto com este número. Confira e tente de novo.</div>";
    } else {
      grade = "<div class=\"grade\" id=\"grade-fotos\">" + grade + "</div>";
    }
    std::string detalhes;
    if (auto data = texto(g.dados, "data_sessao"); !data.empty()) detalhes = dataBrasileira(data);
    if (auto local = texto(g.dados, "local"); !local.empty()) detalhes += (detalhes.empty() ? "" : " · ") + local;
    std::string contagem = plural(mostradas, "foto", "fotos");
    if (!numero.empty()) contagem += " com o número " + numero;
    ValoresPagina valores{{"estudio", aberta.conta.nome},
                          {"titulo", texto(g.dados, "titulo")},
                          {"detalhes", detalhes},
                          {"descricao", texto(g.dados, "descricao")},
                          {"endereco", base},
                          {"numero", numero},
                          {"contagem", contagem},
                          {"grade", grade}};
    if (aberta.situacao == kPausada) {
      valores["aviso"] = "<div class=\"aviso\" id=\"aviso-pausada\">As vendas desta galeria estão pausadas no "
                         "momento.</div>";
    }
    if (!numero.empty()) {
      valores["limpar_busca"] = "<a class=\"botao secundario\" href=\"" + escaparHtml(base) + "\">Ver todas</a>";
    }
    if (vende) {
      valores["carrinho"] = barraDoCarrinho(g, base);
      valores["script"] = "<script src=\"/estatico/galeria.js\" defer></script>";
    } else if (selecaoFeita) {
      valores["aviso"] = "<div class=\"aviso\" id=\"aviso-selecao\">A seleção desta galeria já foi feita. Se precisar "
                         "mudar alguma foto, fale com o fotógrafo.</div>";
    }
    if (aberta.entrega()) {
      valores["baixar_tudo"] = "<a class=\"botao\" id=\"baixar-zip\" href=\"" + escaparHtml(base + "/fotos.zip") +
                               "\">Baixar todas (ZIP)</a>";
    }
    return valores;
  }

  ContextoVitrine& c_;
  bool cookieSeguro_;
};

}  // namespace

void registrarRotasPublicas(httplib::Server& servidor, ContextoVitrine& contexto) {
  auto paginas = std::make_shared<PaginasPublicas>(contexto);
  auto rota = [paginas](auto metodo) { return rotaDe(paginas, metodo); };
  const std::string slug = "/g/([0-9a-f]{20})";
  servidor.Get(slug, rota(&PaginasPublicas::galeria));
  servidor.Get(slug + R"(/provas/(\d+))", rota(&PaginasPublicas::prova));
  servidor.Get(slug + R"(/fotos/(\d+))", rota(&PaginasPublicas::original));
  servidor.Get(slug + "/fotos.zip", rota(&PaginasPublicas::zip));
  servidor.Post(slug + "/acesso", rota(&PaginasPublicas::acesso));
  servidor.Get(R"(/estudio/(\d+))", rota(&PaginasPublicas::estudio));
  servidor.Get("/estatico/galeria.js", [](const Request&, Response& resposta) {
    resposta.set_header("Cache-Control", "no-cache");
    resposta.set_header("X-Content-Type-Options", "nosniff");
    resposta.set_content(std::string(modeloDePagina("script-galeria")), "text/javascript; charset=utf-8");
  });
}

}  // namespace estudix::vitrine
