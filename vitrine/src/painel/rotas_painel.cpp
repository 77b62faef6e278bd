/*
 * Serves the browser pages for creating an account and for recovering a password. Each page is a
 * GET that renders a form with a fresh CSRF value, paired with a POST that first checks the form
 * came from the site. The POST then validates the fields and either redirects or renders the form
 * again with per-field errors. Recovery takes three requests: the request form asks
 * pedirRecuperacao for a token, and the token goes to the outbox as a link. Opening that link
 * shows the reset form only while the token is valid, and the reset post checks the token again
 * when saving.
 */
#include "painel/rotas_painel.hpp"

#include <string>

#include "comum/campos_json.hpp"
#include "contas/contas.hpp"
#include "servidor/endereco_cliente.hpp"
#include "web/formulario.hpp"
#include "web/html.hpp"
#include "contas/recuperacao_senha.hpp"
#include "contas/regras_conta.hpp"
#include "comum/relogio.hpp"

namespace estudix::vitrine {

namespace {

using httplib::Request;
using httplib::Response;

// Each field's message and its aria-invalid flag, as the templates expect them.
void anotarErros(ValoresPagina& valores, const ErrosDeCampo& erros) {
  // For erros {"email": "…"} this sets erro_email to the message and invalido_email to "true";
  // fields without an error get neither key.
  for (const auto& [nome, mensagem] : erros) {
    valores["erro_" + nome] = mensagem;
    valores["invalido_" + nome] = "true";
  }
}

// Answers 403 with a link back to voltarPara, so the user loads a fresh form and with it a fresh
// CSRF value.
void responderEnvioRecusado(Response& resposta, std::string_view voltarPara) {
  responderPagina(resposta, 403, "aviso", "Formulário expirado",
                  {{"titulo", "Formulário expirado"},
                   {"mensagem", "Não foi possível confirmar que este envio veio desta página. Abra o formulário de "
                                "novo e tente outra vez."},
                   {"link", std::string(voltarPara)},
                   {"texto_link", "Abrir o formulário"}});
}

class PaginasDaConta {
 public:
  explicit PaginasDaConta(ContextoVitrine& contexto)
      : contexto_(contexto), cookieSeguro_(contexto.urlPublica.starts_with("https://")) {}

  void formularioCriarConta(const Request& requisicao, Response& resposta) {
    ValoresPagina valores{{"csrf", prepararCsrf(requisicao, resposta, cookieSeguro_)}};
    responderPagina(resposta, 200, "criar-conta", "Criar conta", valores);
  }

  // Name and email are trimmed, but the password is not, so its spaces count. Validation and
  // confirmation errors give 422. A CadastroInvalido thrown by cadastrarConta replaces them with
  // its own errors and gives 409. Success answers 303 to /conta-criada, so reloading that page
  // does not resend the form.
  void criarConta(const Request& requisicao, Response& resposta) {
    auto campos = camposDoFormulario(requisicao);
    if (!envioDoProprioSite(requisicao, campos)) return responderEnvioRecusado(resposta, "/criar-conta");
    DadosCadastro dados{http::aparar(campo(campos, "nome")), http::aparar(campo(campos, "email")),
                        campo(campos, "senha")};
    ErrosDeCampo erros = validarCadastro(dados);
    erros.merge(validarConfirmacao(dados.senha, campo(campos, "confirmacao")));
    int status = 422;
    if (erros.empty()) {
      try {
        auto conta = cadastrarConta(contexto_.banco, dados, segundosDesdeEpoca());
        contexto_.registro.info("conta " + std::to_string(conta.id) + " criada pelo painel");
        resposta.set_redirect("/conta-criada", 303);
        return;
      } catch (const CadastroInvalido& recusa) {
        erros = recusa.erros();
        status = 409;
      }
    }
    // The re-rendered form reuses the submitted CSRF value and keeps name and email, while both
    // password fields come back empty.
    ValoresPagina valores{{"csrf", campo(campos, kCampoCsrf)}, {"nome", dados.nome}, {"email", dados.email}};
    anotarErros(valores, erros);
    responderPagina(resposta, status, "criar-conta", "Criar conta", valores);
  }

  void contaCriada(const Request&, Response& resposta) {
    responderPagina(resposta, 200, "conta-criada", "Conta criada");
  }

  void formularioRecuperarSenha(const Request& requisicao, Response& resposta) {
    ValoresPagina valores{{"csrf", prepararCsrf(requisicao, resposta, cookieSeguro_)}};
    responderPagina(resposta, 200, "recuperar-senha", "Recuperar senha", valores);
  }

  // The trimmed email is validated before the limiter is consulted, so malformed input gets a 422
  // and reaches neither pedirRecuperacao nor the log.
  void recuperarSenha(const Request& requisicao, Response& resposta) {
    auto campos = camposDoFormulario(requisicao);
    if (!envioDoProprioSite(requisicao, campos)) return responderEnvioRecusado(resposta, "/recuperar-senha");
    std::string email = http::aparar(campo(campos, "email"));
    if (auto erros = validarEmail(email); !erros.empty()) {
      ValoresPagina valores{{"csrf", campo(campos, kCampoCsrf)}, {"email", email}};
      anotarErros(valores, erros);
      return responderPagina(resposta, 422, "recuperar-senha", "Recuperar senha", valores);
    }
    auto resultado = pedirRecuperacao(contexto_.banco, contexto_.limiteRecuperacao, email,
                                      enderecoDoCliente(requisicao, contexto_.proxyConfiavel), segundosDesdeEpoca());
    // Retry-After carries the wait that pedirRecuperacao returned, unchanged.
    if (resultado.espera) {
      resposta.set_header("Retry-After", std::to_string(*resultado.espera));
      return responderPagina(resposta, 429, "aviso", "Muitos pedidos",
                             {{"titulo", "Muitos pedidos de recuperação"},
                              {"mensagem", "Foram feitos muitos pedidos de recuperação de senha em pouco tempo. "
                                           "Aguarde um pouco e tente de novo."},
                              {"link", "/recuperar-senha"},
                              {"texto_link", "Recuperar senha"}});
    }
    // Both branches end on the same 200 page, so the reply does not show whether the email has an
    // account; only the log records the difference.
    if (resultado.pedido) {
      enviarLinkDeRecuperacao(*resultado.pedido);
    } else {
      contexto_.registro.aviso("pedido de redefinição de senha para um e-mail sem conta");
    }
    responderPagina(resposta, 200, "recuperacao-pedida", "Verifique seu e-mail");
  }

  // The token comes from the query string and is checked before anything is rendered, so a used or
  // expired link goes straight to the invalid-link page.
  void formularioRedefinirSenha(const Request& requisicao, Response& resposta) {
    std::string token = requisicao.get_param_value("token");
    if (!tokenDeRecuperacaoValido(contexto_.banco, token, segundosDesdeEpoca())) return responderLinkInvalido(resposta);
    ValoresPagina valores{{"csrf", prepararCsrf(requisicao, resposta, cookieSeguro_)}, {"token", token}};
    responderPagina(resposta, 200, "redefinir-senha", "Nova senha", valores);
  }

  // Here the token comes from the form body, where the reset form put it.
  void redefinirSenha(const Request& requisicao, Response& resposta) {
    auto campos = camposDoFormulario(requisicao);
    std::string token = campo(campos, "token");
    if (!envioDoProprioSite(requisicao, campos)) {
      // The back link includes the token only when pareceToken accepts it; other text sends the
      // user to the recovery request instead.
      return responderEnvioRecusado(resposta,
                                    pareceToken(token) ? "/redefinir-senha?token=" + token : "/recuperar-senha");
    }
    std::string senha = campo(campos, "senha");
    ErrosDeCampo erros = validarNovaSenha(senha);
    erros.merge(validarConfirmacao(senha, campo(campos, "confirmacao")));
    if (!erros.empty()) {
      ValoresPagina valores{{"csrf", campo(campos, kCampoCsrf)}, {"token", token}};
      anotarErros(valores, erros);
      return responderPagina(resposta, 422, "redefinir-senha", "Nova senha", valores);
    }
    // The password is checked before this call, so a weak password does not touch the token. The
    // qualified name is needed because, inside the class, an unqualified redefinirSenha would find
    // this member function.
    if (!vitrine::redefinirSenha(contexto_.banco, token, senha, segundosDesdeEpoca())) {
      return responderLinkInvalido(resposta);
    }
    contexto_.registro.info("senha redefinida por link de recuperação");
    responderPagina(resposta, 200, "senha-redefinida", "Senha alterada");
  }

 private:
  // There is no mail server yet: the message waits in the outbox for whoever runs the platform to pass on.
  void enviarLinkDeRecuperacao(const PedidoDeRecuperacao& pedido) {
    // With no outbox configured, nothing is left to send, yet the user still sees the same
    // confirmation page.
    if (!contexto_.caixaDeSaida) return;
    contexto_.caixaDeSaida->deixar(
        contexto_.registro, "link de redefinição de senha", pedido.conta.email, "Redefinição de senha",
        "Para criar uma nova senha, abra este link em até 1 hora:\n" + contexto_.urlPublica +
            "/redefinir-senha?token=" + pedido.token + "\n\nSe você não pediu, ignore esta mensagem.");
  }

  // Both a token that fails when the form opens and one that fails when the form is saved end here
  // with 400.
  void responderLinkInvalido(Response& resposta) {
    responderPagina(resposta, 400, "aviso", "Link inválido",
                    {{"titulo", "Link inválido ou expirado"},
                     {"mensagem", "Este link de redefinição de senha já foi usado ou passou de 1 hora. Peça um "
                                  "novo link."},
                     {"link", "/recuperar-senha"},
                     {"texto_link", "Recuperar senha"}});
  }

  // A reference, so the ContextoVitrine must outlive every handler that holds this object.
  ContextoVitrine& contexto_;
  bool cookieSeguro_;
};

// Turns a member-function pointer into a server handler. Each lambda keeps a copy of the
// shared_ptr, so the one PaginasDaConta lives as long as any registered route.
template <class Metodo>
httplib::Server::Handler rota(std::shared_ptr<PaginasDaConta> paginas, Metodo metodo) {
  return [paginas, metodo](const Request& requisicao, Response& resposta) {
    ((*paginas).*metodo)(requisicao, resposta);
  };
}

}  // namespace

// One PaginasDaConta serves all routes below; each form path has a GET that renders it and a POST
// that processes it.
void registrarRotasPainel(httplib::Server& servidor, ContextoVitrine& contexto) {
  auto paginas = std::make_shared<PaginasDaConta>(contexto);
  // The platform's address alone leads to the panel, which asks to sign in first.
  servidor.Get("/", [](const Request&, Response& resposta) { resposta.set_redirect("/painel", 303); });
  servidor.Get("/criar-conta", rota(paginas, &PaginasDaConta::formularioCriarConta));
  servidor.Post("/criar-conta", rota(paginas, &PaginasDaConta::criarConta));
  servidor.Get("/conta-criada", rota(paginas, &PaginasDaConta::contaCriada));
  servidor.Get("/recuperar-senha", rota(paginas, &PaginasDaConta::formularioRecuperarSenha));
  servidor.Post("/recuperar-senha", rota(paginas, &PaginasDaConta::recuperarSenha));
  servidor.Get("/redefinir-senha", rota(paginas, &PaginasDaConta::formularioRedefinirSenha));
  servidor.Post("/redefinir-senha", rota(paginas, &PaginasDaConta::redefinirSenha));
}

}  // namespace estudix::vitrine
