/*
 * Builds the values a contract template's variables take and fills a template with them.
 * valoresDoContrato first sets every listed key to the blank placeholder. It then overwrites from
 * the client row and its main address, the studio row and the contract itself, so only values
 * actually present replace a blank. preencherModelo then scans the template once, substituting the
 * keys it knows.
 */
#include "contratos/variaveis_contrato.hpp"

#include <optional>

#include "comum/campos_json.hpp"
#include "comum/dinheiro.hpp"
#include "contratos/formatos_texto.hpp"

namespace estudix::contratos {

namespace {

using Valores = std::map<std::string, std::string, std::less<>>;

// Known category codes get their printed label; any other code prints as stored.
std::string rotuloCategoria(const std::string& categoria) {
  if (categoria == "studio") return "Ensaio Studio";
  if (categoria == "externo") return "Ensaio Externo";
  if (categoria == "evento") return "Evento";
  return categoria;
}

// Writes only a present, non-blank value, so an absent or whitespace-only one leaves the key's
// earlier value, normally the blank placeholder.
void definir(Valores& valores, std::string_view chave, const std::optional<std::string>& valor) {
  if (valor && !http::aparar(*valor).empty()) valores[std::string(chave)] = *valor;
}

// Skips absent and empty parts so no separator doubles up: {"Rua A", none, "apto 2"} with ", "
// gives "Rua A, apto 2".
std::string juntar(const std::vector<std::optional<std::string>>& partes, std::string_view separador) {
  std::string texto;
  for (const auto& parte : partes) {
    if (!parte || parte->empty()) continue;
    if (!texto.empty()) texto += separador;
    texto += *parte;
  }
  return texto;
}

void valoresDoCliente(banco::Conexao& conexao, std::int64_t clienteId, Valores& valores) {
  auto cliente = conexao.preparar("SELECT nome, cpf, cnpj, telefone, email FROM clientes WHERE id = ?");
  cliente.com(clienteId);
  // An unknown client leaves every cliente.* key blank.
  if (!cliente.proximaLinha()) return;
  definir(valores, "cliente.nome", cliente.texto(0));
  const auto cpf = cliente.textoOuNulo(1);
  const auto cnpj = cliente.textoOuNulo(2);
  if (cpf) definir(valores, "cliente.cpf", formatarCpf(*cpf));
  if (cnpj) definir(valores, "cliente.cnpj", formatarCnpj(*cnpj));
  // Prefers the CPF and falls back to the CNPJ; with neither, cliente.documento stays blank.
  definir(valores, "cliente.documento", cpf ? formatarCpf(*cpf) : cnpj ? std::optional(formatarCnpj(*cnpj)) : std::nullopt);
  const auto telefone = cliente.textoOuNulo(3);
  if (telefone) definir(valores, "cliente.telefone", formatarTelefone(*telefone));
  definir(valores, "cliente.email", cliente.textoOuNulo(4));

  // Takes the main address first, with the lowest id as tiebreak; a client without addresses keeps
  // cliente.endereco blank.
  auto endereco = conexao.preparar(
      "SELECT logradouro, numero, complemento, bairro, cidade, uf, cep FROM enderecos WHERE cliente_id = ?"
      " ORDER BY principal DESC, id LIMIT 1");
  endereco.com(clienteId);
  if (!endereco.proximaLinha()) return;
  const auto cep = endereco.textoOuNulo(6);
  // Street, number and complement join with commas; then that, the neighbourhood, "cidade/UF" and
  // the CEP join with " - ". The CEP is shown only with exactly eight characters, e.g. "01310100"
  // → "CEP 01310-100".
  const std::string rua = juntar({endereco.texto(0), endereco.textoOuNulo(1), endereco.textoOuNulo(2)}, ", ");
  const std::string cidade = endereco.texto(4) + "/" + endereco.texto(5);
  definir(valores, "cliente.endereco",
      juntar({rua, endereco.textoOuNulo(3), cidade,
              cep && cep->size() == 8 ? std::optional("CEP " + cep->substr(0, 5) + "-" + cep->substr(5)) : std::nullopt},
             " - "));
}

void valoresDoEstudio(banco::Conexao& conexao, Valores& valores) {
  // Reads the single studio profile row with id 1; if it is missing, the estudio.* keys stay
  // blank.
  auto estudio = conexao.preparar("SELECT nome_fantasia, cnpj, telefone, email, cidade, uf FROM estudio WHERE id = 1");
  if (!estudio.proximaLinha()) return;
  definir(valores, "estudio.nome", estudio.texto(0));
  const auto cnpj = estudio.textoOuNulo(1);
  if (cnpj) definir(valores, "estudio.cnpj", formatarCnpj(*cnpj));
  const auto telefone = estudio.textoOuNulo(2);
  if (telefone) definir(valores, "estudio.telefone", formatarTelefone(*telefone));
  definir(valores, "estudio.email", estudio.textoOuNulo(3));
  const auto cidade = estudio.textoOuNulo(4);
  const auto uf = estudio.textoOuNulo(5);
  definir(valores, "estudio.cidade", cidade);
  // With both present this is "Cidade/UF"; with only one it is that one alone, without the slash.
  definir(valores, "estudio.endereco", juntar({cidade, uf}, "/"));
}

void valoresDoTrabalho(const Contrato& k, Valores& valores) {
  definir(valores, "trabalho.titulo", k.titulo);
  definir(valores, "trabalho.categoria", rotuloCategoria(k.categoria));
  if (k.dataEvento) definir(valores, "trabalho.data", formatarData(*k.dataEvento));
  definir(valores, "trabalho.local", k.local);
  if (k.fotosIncluidas) definir(valores, "trabalho.fotos_incluidas", std::to_string(*k.fotosIncluidas));
  definir(valores, "contrato.numero", std::to_string(k.numero));

  // The same pagamentoDe split used when the signature books finance, so the deposit and
  // instalment count printed here match what is booked.
  const Pagamento pagamento = pagamentoDe(k.valorTotalCentavos, k.sinalPercentual, k.parcelasRestante);
  definir(valores, "valor.total", formatarMoeda(k.valorTotalCentavos));
  definir(valores, "valor.sinal", formatarMoeda(pagamento.sinal));
  // A contract without a deposit percentage prints "0%".
  definir(valores, "valor.sinal_percentual", formatarPercentual(k.sinalPercentual.value_or(0)));
  // The remainder is total minus deposit, e.g. 100000 total with a 30000 deposit prints "R$
  // 700,00".
  definir(valores, "valor.restante", formatarMoeda(k.valorTotalCentavos - pagamento.sinal));
  definir(valores, "valor.parcelas", descreverParcelas(pagamento.parcelas));
  definir(valores, "valor.parcelas_quantidade", std::to_string(pagamento.parcelas.size()));
}

}  // namespace

// Built once on first call and kept for the program's life; every key listed here starts as
// kEmBranco in valoresDoContrato.
const std::vector<Variavel>& variaveisDeContrato() {
  static const std::vector<Variavel> kVariaveis{
      {"cliente.nome", "Nome do cliente"},
      {"cliente.documento", "CPF ou CNPJ do cliente, conforme o cadastro"},
      {"cliente.cpf", "CPF do cliente (pessoa física)"},
      {"cliente.cnpj", "CNPJ do cliente (empresa)"},
      {"cliente.endereco", "Endereço principal do cliente"},
      {"cliente.telefone", "Telefone do cliente"},
      {"cliente.email", "E-mail do cliente"},
      {"estudio.nome", "Nome do estúdio"},
      {"estudio.cnpj", "CNPJ do estúdio"},
      {"estudio.endereco", "Cidade/UF do estúdio"},
      {"estudio.cidade", "Cidade do estúdio"},
      {"estudio.telefone", "Telefone do estúdio"},
      {"estudio.email", "E-mail do estúdio"},
      {"trabalho.titulo", "Título do trabalho"},
      {"trabalho.categoria", "Categoria do trabalho"},
      {"trabalho.data", "Data do trabalho"},
      {"trabalho.local", "Local do trabalho"},
      {"trabalho.fotos_incluidas", "Fotos incluídas"},
      {"valor.total", "Valor total"},
      {"valor.sinal", "Valor do sinal"},
      {"valor.sinal_percentual", "Percentual do sinal"},
      {"valor.restante", "Restante após o sinal"},
      {"valor.parcelas", "Parcelas do restante com seus valores (ex.: 1x de R$ 233,34 e 2x de R$ 233,33)"},
      {"valor.parcelas_quantidade", "Número de parcelas do restante"},
      {"contrato.numero", "Número do contrato"},
      {"data.hoje", "Data de hoje, por extenso"},
  };
  return kVariaveis;
}

Valores valoresDoContrato(banco::Conexao& conexao, const Contrato& contrato, const std::string& hoje) {
  Valores valores;
  // Pre-filling every key makes a variable with no registered value print as the blank line
  // instead of staying as "{{...}}".
  for (const Variavel& variavel : variaveisDeContrato()) valores[std::string(variavel.chave)] = std::string(kEmBranco);
  valoresDoCliente(conexao, contrato.clienteId, valores);
  valoresDoEstudio(conexao, valores);
  valoresDoTrabalho(contrato, valores);
  // `hoje` comes from the caller; the clock is not read here.
  definir(valores, "data.hoje", formatarDataPorExtenso(hoje));
  return valores;
}

// Output is appended piece by piece and never rescanned, so a value that itself contains "{{...}}"
// is copied as plain text.
std::string preencherModelo(std::string_view modelo, const Valores& valores) {
  std::string texto;
  texto.reserve(modelo.size());
  std::size_t posicao = 0;
  while (posicao < modelo.size()) {
    const auto abre = modelo.find("{{", posicao);
    if (abre == std::string_view::npos) break;
    const auto fecha = modelo.find("}}", abre + 2);
    if (fecha == std::string_view::npos) break;  // unclosed: the rest stays as written
    texto.append(modelo.substr(posicao, abre - posicao));
    // The name between the braces is trimmed, so "{{ cliente.nome }}" and "{{cliente.nome}}" match
    // the same key.
    const auto valor = valores.find(http::aparar(modelo.substr(abre + 2, fecha - abre - 2)));
    if (valor != valores.end()) {
      texto += valor->second;
      posicao = fecha + 2;
    } else {
      // Unknown: keep the braces and look for a variable again right after them.
      texto += "{{";
      // Restarting right after the opening braces lets "{{x {{cliente.nome}}" still substitute the
      // inner name: the outer "{{x " is kept and the inner variable is found on the next turn.
      posicao = abre + 2;
    }
  }
  // Copies whatever follows the last substitution, including an unclosed "{{".
  texto.append(modelo.substr(posicao));
  return texto;
}

}  // namespace estudix::contratos
