/*
 * Holds five built-in message templates and turns one into WhatsApp-ready text and a link. A
 * caller looks the kind up with modeloDo, reads the studio's override or the default with
 * textoDoModelo, fills it with preencher, checks the phone with numeroDoCelular and joins number
 * and text with enderecoWhatsapp.
 */
#include "whatsapp/mensagens_whatsapp.hpp"

#include <cctype>
#include <cstdio>

#include "clientes/documento.hpp"

namespace estudix::whatsapp {

const std::vector<Modelo>& modelos() {
  // Built once on the first call; the pointers modeloDo hands out and the literal-backed views
  // stay valid for the whole run.
  static const std::vector<Modelo> lista{
      {"lancamento", "Cobrança",
       "Olá, {cliente}! Segue o Pix de {descricao}: {valor}, com vencimento em {vencimento}.\n\n"
       "Pix copia e cola:\n{pix}\n\nObrigado!\n{estudio}",
       {"cliente", "descricao", "valor", "vencimento", "pix", "estudio"}},
      {"agendamento", "Compromisso",
       "Olá, {cliente}! Confirmando o nosso compromisso: {titulo}, em {data} às {hora}.\nLocal: {local}\n\n"
       "Até lá!\n{estudio}",
       {"cliente", "titulo", "data", "hora", "local", "estudio"}},
      {"galeria", "Galeria publicada",
       "Olá, {cliente}! As fotos de {titulo} já estão na galeria: {link}\n{acesso}\n\nEspero que goste!\n{estudio}",
       {"cliente", "titulo", "link", "codigo", "acesso", "estudio"}},
      {"orcamento", "Orçamento",
       "Olá, {cliente}! Segue a proposta {numero} — {titulo}, no valor de {valor}. O PDF vai anexo; qualquer "
       "dúvida, estou à disposição.\n\n{estudio}",
       {"cliente", "numero", "titulo", "valor", "estudio"}},
      {"contrato", "Contrato",
       "Olá, {cliente}! Segue o contrato {numero} — {titulo}, no valor de {valor}. O PDF vai anexo para a sua "
       "leitura e assinatura.\n\n{estudio}",
       {"cliente", "numero", "titulo", "valor", "estudio"}},
  };
  return lista;
}

const Modelo* modeloDo(std::string_view tipo) {
  for (const auto& modelo : modelos())
    if (modelo.tipo == tipo) return &modelo;
  return nullptr;
}

std::string textoDoModelo(banco::Conexao& conexao, const Modelo& modelo) {
  auto consulta = conexao.preparar("SELECT texto FROM mensagens_whatsapp WHERE tipo = ?");
  consulta.com(std::string(modelo.tipo));
  // Without a stored row for the kind, the built-in text is copied out.
  return consulta.proximaLinha() ? consulta.texto(0) : std::string(modelo.padrao);
}

std::string preencher(std::string_view modelo, const std::map<std::string, std::string>& valores) {
  std::string texto;
  for (std::size_t i = 0; i < modelo.size(); ++i) {
    if (modelo[i] == '{') {
      // An unknown name or a '{' with no later '}' falls through, copying the '{' and scanning on
      // from the next character.
      const auto fim = modelo.find('}', i);
      if (fim != std::string_view::npos) {
        const auto valor = valores.find(std::string(modelo.substr(i + 1, fim - i - 1)));
        if (valor != valores.end()) {
          texto += valor->second;
          i = fim;
          continue;
        }
      }
    }
    texto += modelo[i];
  }
  // Example: galeria with an empty acesso gives "link\n\n\nEspero"; the third newline is dropped
  // here.
  std::string saida;
  for (char c : texto) {
    // A line left empty by a missing value never makes more than one blank line.
    if (c == '\n' && saida.size() >= 2 && saida.ends_with("\n\n")) continue;
    saida += c;
  }
  const auto inicio = saida.find_first_not_of(" \n");
  if (inicio == std::string::npos) return {};
  return saida.substr(inicio, saida.find_last_not_of(" \n") - inicio + 1);
}

std::optional<std::string> numeroDoCelular(const std::optional<std::string>& telefone) {
  if (!telefone) return std::nullopt;
  auto digitos = clientes::apenasDigitos(*telefone);
  // "+55 (21) 98765-4321" gives 13 digits; dropping the 55 leaves "21987654321", returned as
  // "5521987654321".
  if (digitos.size() == 13 && digitos.starts_with("55")) digitos = digitos.substr(2);
  // Index 2 is the digit right after the two-digit area code; a 10-digit landline already fails on
  // size.
  if (digitos.size() != 11 || digitos[2] != '9') return std::nullopt;
  return "55" + digitos;
}

std::string enderecoWhatsapp(const std::string& numero, std::string_view texto) {
  std::string endereco = "https://wa.me/" + numero + "?text=";
  for (unsigned char c : texto) {
    // The c < 0x80 check keeps bytes above ASCII away from the locale's isalnum, so "ç" leaves as
    // "%C3%A7".
    if (std::isalnum(c) && c < 0x80) {
      endereco += static_cast<char>(c);
    } else if (c == '-' || c == '_' || c == '.' || c == '~') {
      endereco += static_cast<char>(c);
    } else {
      char escape[4];
      // Every other byte becomes capital "%XX": a space "%20", a newline "%0A"; four chars fit the
      // three plus the terminator.
      std::snprintf(escape, sizeof escape, "%%%02X", c);
      endereco += escape;
    }
  }
  return endereco;
}

}  // namespace estudix::whatsapp
