// The WhatsApp messages of the studio's records: GET /whatsapp/<kind>/<id> answers the ready text and the
// wa.me address (the page hands it to the host's opener); the templates are read and rewritten under
// /whatsapp/modelos.
#include <map>

#include "agenda/agendamentos_repositorio.hpp"
#include "comum/campos_json.hpp"
#include "comum/http_json.hpp"
#include "contratos/contratos_repositorio.hpp"
#include "contratos/formatos_texto.hpp"
#include "ensaios/ensaios_repositorio.hpp"
#include "financeiro/lancamentos_repositorio.hpp"
#include "orcamentos/orcamentos_repositorio.hpp"
#include "pix/cobrancas.hpp"
#include "publicacao/estado_publicacao.hpp"
#include "servidor/modulos.hpp"
#include "whatsapp/mensagens_whatsapp.hpp"

namespace estudix::backend {

namespace {

using http::Json;
using Valores = std::map<std::string, std::string>;

// Who receives the message; both fields are empty when the record has no client or the client row
// is gone.
struct Destino {
  std::optional<std::string> nome;
  std::optional<std::string> telefone;
};

// A missing id or client gives an empty Destino, which the route then answers with 422 for lacking
// a mobile.
Destino clienteDe(banco::Conexao& c, std::optional<std::int64_t> id) {
  if (!id) return {};
  auto consulta = c.preparar("SELECT nome, telefone FROM clientes WHERE id = ?");
  consulta.com(*id);
  if (!consulta.proximaLinha()) return {};
  return {consulta.texto(0), consulta.textoOuNulo(1)};
}

// Reads the single studio row with id 1; without it {estudio} is filled with an empty string.
std::string nomeDoEstudio(banco::Conexao& c) {
  auto consulta = c.preparar("SELECT nome_fantasia FROM estudio WHERE id = 1");
  return consulta.proximaLinha() ? consulta.texto(0) : std::string();
}

// Zero-padded to four digits after '#': 7 gives "#0007", 12345 gives "#12345".
std::string numeroDocumento(std::int64_t numero) {
  char texto[24];
  std::snprintf(texto, sizeof texto, "#%04lld", static_cast<long long>(numero));
  return texto;
}

// Throws 404 naming the record; it never returns, so callers can dereference the optional right
// after.
[[noreturn]] void naoEncontrado(const char* oque) { throw http::ErroHttp(404, std::string(oque) + " não encontrado.", "nao_encontrado"); }

// Each builder puts its kind's own variables into v and returns the recipient; cliente and estudio
// are added afterwards by the route.
Destino lancamento(banco::Conexao& c, std::int64_t id, Valores& v) {
  const auto l = financeiro::obterLancamento(c, id);
  if (!l) naoEncontrado("Lançamento");
  const auto recebedor = pix::exigirRecebedor(c);
  v["descricao"] = l->descricao;
  v["valor"] = contratos::formatarMoeda(l->valorCentavos);
  v["vencimento"] = contratos::formatarData(l->vencimento);
  v["pix"] = pix::codigoDoLancamento(c, recebedor, *l);
  return clienteDe(c, l->clienteId);
}

Destino agendamento(banco::Conexao& c, std::int64_t id, Valores& v) {
  const auto a = agenda::obterAgendamento(c, id);
  if (!a) naoEncontrado("Compromisso");
  v["titulo"] = a->titulo;
  // inicio is "YYYY-MM-DDTHH:MM:SS": chars 0–9 are the date and 11–15 the "HH:MM", so
  // "2026-03-31T14:00:00" gives 14:00.
  v["data"] = contratos::formatarData(a->inicio.substr(0, 10));
  v["hora"] = a->inicio.substr(11, 5);
  v["local"] = a->local.value_or("a combinar");
  return clienteDe(c, a->clienteId);
}

Destino galeria(banco::Conexao& c, std::int64_t id, Valores& v) {
  const auto e = ensaios::obterEnsaio(c, id);
  if (!e) naoEncontrado("Ensaio");
  const auto estado = publicacao::lerEstado(c, id);
  // A gallery not yet published has no link to send, so this answers 409 instead of a message with
  // a blank link.
  if (!estado.linkPublico)
    throw http::ErroHttp(409, "A galeria deste ensaio ainda não foi publicada.", "galeria_nao_publicada");
  v["titulo"] = e->titulo;
  v["link"] = *estado.linkPublico;
  // Only a delivery gallery is closed by a code; the others open with the link.
  const bool entrega = e->venda.modo == "entrega" && estado.codigoAcesso;
  v["codigo"] = entrega ? *estado.codigoAcesso : "";
  v["acesso"] = entrega ? "Código de acesso: " + *estado.codigoAcesso : "";
  return clienteDe(c, e->clienteId);
}

Destino orcamento(banco::Conexao& c, std::int64_t id, Valores& v) {
  const auto o = orcamentos::obterOrcamento(c, id);
  if (!o) naoEncontrado("Orçamento");
  v["numero"] = numeroDocumento(o->numero);
  v["titulo"] = o->titulo;
  // The value is the chosen option's total; with none chosen, or a chosen id matching no option,
  // the first option's; with no options, zero.
  std::int64_t total = o->opcoes.empty() ? 0 : o->opcoes.front().totalCentavos;
  for (const auto& opcao : o->opcoes)
    if (o->opcaoEscolhidaId && opcao.id == *o->opcaoEscolhidaId) total = opcao.totalCentavos;
  v["valor"] = contratos::formatarMoeda(total);
  // A quote may be for a lead with no client record; the lead's own name and phone are used then.
  if (o->clienteId) return clienteDe(c, o->clienteId);
  return {o->leadNome, o->leadTelefone};
}

Destino contrato(banco::Conexao& c, std::int64_t id, Valores& v) {
  const auto k = contratos::obterContrato(c, id);
  if (!k) naoEncontrado("Contrato");
  v["numero"] = numeroDocumento(k->numero);
  v["titulo"] = k->titulo;
  v["valor"] = contratos::formatarMoeda(k->valorTotalCentavos);
  return clienteDe(c, k->clienteId);
}

using Montagem = Destino (*)(banco::Conexao&, std::int64_t, Valores&);

// Registers GET /whatsapp/<caminho>/<id>; each call from registrarRotasWhatsapp passes a tipo
// present in modelos(), which the dereference of modeloDo's result relies on.
void registrarMensagem(Rotas& rotas, const char* caminho, const char* tipo, Montagem montar) {
  rotas.protegida(Metodo::Get, std::string("/whatsapp/") + caminho + "/" + kPadraoId,
                  [tipo, montar](const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
    const auto id = idDoCaminho(req);
    // All reads happen inside one ctx.estudio.ler call, so record, client, studio name and
    // template come from the same read.
    http::responderJson(res, ctx.estudio.ler([&](banco::Conexao& c) {
      Valores valores;
      const auto destino = montar(c, id, valores);
      const auto numero = whatsapp::numeroDoCelular(destino.telefone);
      // The phone is checked before any text is built; a landline or no phone stops here with 422.
      if (!numero) throw http::ErroHttp(422, "O cliente não tem celular cadastrado.", "cliente_sem_celular");
      valores["cliente"] = destino.nome.value_or("");
      valores["estudio"] = nomeDoEstudio(c);
      const auto texto = whatsapp::preencher(whatsapp::textoDoModelo(c, *whatsapp::modeloDo(tipo)), valores);
      return Json{{"texto", texto}, {"url", whatsapp::enderecoWhatsapp(*numero, texto)}};
    }));
  });
}

// Lists every kind with its effective text beside the default, so the page can show both and the
// names it may use.
Json modelosJson(banco::Conexao& c) {
  auto lista = Json::array();
  for (const auto& m : whatsapp::modelos()) {
    const auto texto = whatsapp::textoDoModelo(c, m);
    lista.push_back({{"tipo", m.tipo},
                     {"rotulo", m.rotulo},
                     {"texto", texto},
                     {"padrao", m.padrao},
                     {"variaveis", m.variaveis}});
  }
  return lista;
}

}  // namespace

void registrarRotasWhatsapp(Rotas& rotas) {
  registrarMensagem(rotas, "lancamentos", "lancamento", lancamento);
  registrarMensagem(rotas, "agendamentos", "agendamento", agendamento);
  registrarMensagem(rotas, "ensaios", "galeria", galeria);
  registrarMensagem(rotas, "orcamentos", "orcamento", orcamento);
  registrarMensagem(rotas, "contratos", "contrato", contrato);

  rotas.protegida(Metodo::Get, "/whatsapp/modelos", [](const Contexto& ctx, const httplib::Request&, httplib::Response& res) {
    http::responderJson(res, ctx.estudio.ler(modelosJson));
  });
  // A blank or absent text returns the kind to its default.
  rotas.protegida(Metodo::Put, R"(/whatsapp/modelos/([a-z]{1,20}))",
                  [](const Contexto& ctx, const httplib::Request& req, httplib::Response& res) {
    // The path pattern already limits the kind to 1–20 lowercase letters; one not in modelos()
    // answers 404.
    const auto* modelo = whatsapp::modeloDo(req.matches[1].str());
    if (!modelo) throw http::ErroHttp(404, "Modelo de mensagem não encontrado.", "nao_encontrado");
    // Read and checked before the transaction opens, so a bad body never reaches the database.
    const auto texto = http::textoOpcional(http::lerObjetoJson(req), "texto", 2000);
    // The new list is read inside the same transaction as the write, so the answer already shows
    // the change.
    http::responderJson(res, ctx.estudio.transacao([&](banco::Conexao& c) {
      if (texto) {
        // One row per kind: saving the same kind again replaces its text instead of adding a row.
        c.preparar("INSERT INTO mensagens_whatsapp (tipo, texto) VALUES (?, ?) "
                   "ON CONFLICT (tipo) DO UPDATE SET texto = excluded.texto")
            .com(std::string(modelo->tipo), *texto)
            .executar();
      } else {
        // With the row gone, textoDoModelo falls back to the built-in text.
        c.preparar("DELETE FROM mensagens_whatsapp WHERE tipo = ?").com(std::string(modelo->tipo)).executar();
      }
      return modelosJson(c);
    }));
  });
}

}  // namespace estudix::backend
