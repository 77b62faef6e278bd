#include "comum/escritor_json.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

// RapidJSON is kept inside this file: its options below must be the same wherever its templates are used.
// A broken structure (a member outside an object, two roots) is a bug here, never something to send.
#define RAPIDJSON_ASSERT(condicao) \
  ((condicao) ? static_cast<void>(0) : throw std::logic_error("uso inválido do escritor JSON: " #condicao))
#include <rapidjson/stream.h>

namespace estudix::http {

// Where the writer puts the text: straight into the std::string the reply will own, so a list's text is
// never copied (each copy of a large block also cost page faults on a fresh allocation). Grows by doubling;
// RapidJSON reserves room before each value, so writing a character never reallocates.
class SaidaTexto {
 public:
  using Ch = char;
  SaidaTexto() { texto_.reserve(64 * 1024); }
  void Put(char c) { texto_.push_back(c); }
  void Flush() {}
  void reservar(std::size_t bytes) {
    if (texto_.capacity() - texto_.size() < bytes) texto_.reserve(std::max(texto_.capacity() * 2, texto_.size() + bytes));
  }
  void porSemChecar(char c) { texto_.push_back(c); }  // after reservar: push_back never reallocates here
  std::string tirar() { return std::move(texto_); }

 private:
  std::string texto_;
};

}  // namespace estudix::http

namespace rapidjson {
template <>
inline void PutReserve<estudix::http::SaidaTexto>(estudix::http::SaidaTexto& saida, size_t bytes) {
  saida.reservar(bytes);
}
template <>
inline void PutUnsafe<estudix::http::SaidaTexto>(estudix::http::SaidaTexto& saida, char c) {
  saida.porSemChecar(c);
}
}  // namespace rapidjson

#include <rapidjson/writer.h>

namespace estudix::http {

namespace {

// One step of reading UTF-8: how many bytes the next character takes, or, when the bytes there are not
// UTF-8, how many of them make the broken part (its longest valid-looking start, at least one byte).
struct Passo {
  std::size_t bytes;
  bool valido;
};

Passo proximoCaractere(std::string_view texto, std::size_t i) {
  const auto primeiro = static_cast<unsigned char>(texto[i]);
  if (primeiro < 0x80) return {1, true};
  std::size_t tamanho;
  unsigned minimo = 0x80, maximo = 0xBF;  // the second byte's range, narrower after some first bytes
  if (primeiro >= 0xC2 && primeiro <= 0xDF) {
    tamanho = 2;
  } else if (primeiro >= 0xE0 && primeiro <= 0xEF) {
    tamanho = 3;
    if (primeiro == 0xE0) minimo = 0xA0;  // shorter forms written long
    if (primeiro == 0xED) maximo = 0x9F;  // UTF-16 surrogates
  } else if (primeiro >= 0xF0 && primeiro <= 0xF4) {
    tamanho = 4;
    if (primeiro == 0xF0) minimo = 0x90;
    if (primeiro == 0xF4) maximo = 0x8F;  // past U+10FFFF
  } else {
    return {1, false};
  }
  for (std::size_t k = 1; k < tamanho; ++k) {
    if (i + k >= texto.size()) return {k, false};
    const auto byte = static_cast<unsigned char>(texto[i + k]);
    if (byte < minimo || byte > maximo) return {k, false};
    minimo = 0x80;
    maximo = 0xBF;
  }
  return {tamanho, true};
}

bool soAscii(std::string_view texto) {
  unsigned char bits = 0;
  for (const char c : texto) bits |= static_cast<unsigned char>(c);  // vectorised by the compiler
  return bits < 0x80;
}

// nullopt when the text is valid UTF-8 (nearly always: it is written as it is); otherwise a copy with each
// broken part replaced by U+FFFD.
std::optional<std::string> utf8Consertado(std::string_view texto) {
  if (soAscii(texto)) return std::nullopt;
  std::optional<std::string> consertado;
  std::size_t copiadoAte = 0;
  for (std::size_t i = 0; i < texto.size();) {
    const Passo passo = proximoCaractere(texto, i);
    if (!passo.valido) {
      if (!consertado) consertado.emplace().reserve(texto.size() + 8);
      consertado->append(texto, copiadoAte, i - copiadoAte);
      consertado->append("\xEF\xBF\xBD");
      copiadoAte = i + passo.bytes;
    }
    i += passo.bytes;
  }
  if (consertado) consertado->append(texto, copiadoAte, std::string_view::npos);
  return consertado;
}

}  // namespace

struct EscritorJson::Estado {
  SaidaTexto saida;
  rapidjson::Writer<SaidaTexto> escritor{saida};
  // What each open level expects next: a member's name, its value, or a list item. RapidJSON takes a value
  // where a name belongs (and the other way round) without complaint, so the order is checked here.
  enum class Espera : char { Nome, ValorDoMembro, Item };
  std::vector<Espera> niveis;

  void antesDeValor() {
    if (niveis.empty()) return;
    if (niveis.back() == Espera::Nome) throw std::logic_error("valor sem nome dentro de um objeto JSON");
    if (niveis.back() == Espera::ValorDoMembro) niveis.back() = Espera::Nome;
  }

  void abrir(bool objeto) {
    antesDeValor();
    niveis.push_back(objeto ? Espera::Nome : Espera::Item);
    if (objeto) escritor.StartObject();
    else escritor.StartArray();
  }

  void fechar(bool objeto) {
    if (niveis.empty() || niveis.back() != (objeto ? Espera::Nome : Espera::Item))
      throw std::logic_error(objeto ? "fechamento de objeto JSON fora de lugar" : "fechamento de lista JSON fora de lugar");
    niveis.pop_back();
    if (objeto) escritor.EndObject();
    else escritor.EndArray();
  }

  void nome(std::string_view valor) {
    if (niveis.empty() || niveis.back() != Espera::Nome) throw std::logic_error("nome de membro fora de um objeto JSON");
    niveis.back() = Espera::ValorDoMembro;
    escreverTexto(valor, true);
  }

  void texto(std::string_view valor) {
    antesDeValor();
    escreverTexto(valor, false);
  }

  void escreverTexto(std::string_view valor, bool ehNome) {
    const auto consertado = utf8Consertado(valor);
    const std::string_view escrito = consertado ? std::string_view(*consertado) : valor;
    const auto tamanho = static_cast<rapidjson::SizeType>(escrito.size());
    if (ehNome) escritor.Key(escrito.data(), tamanho);
    else escritor.String(escrito.data(), tamanho);
  }

  void arvore(const Json& valor) {
    switch (valor.type()) {
      case Json::value_t::null: nulo(); break;
      case Json::value_t::boolean: antesDeValor(); escritor.Bool(valor.get<bool>()); break;
      case Json::value_t::number_integer: inteiro(valor.get<std::int64_t>()); break;
      case Json::value_t::number_unsigned: antesDeValor(); escritor.Uint64(valor.get<std::uint64_t>()); break;
      case Json::value_t::number_float: numero(valor.get<double>()); break;
      case Json::value_t::string: texto(valor.get_ref<const std::string&>()); break;
      case Json::value_t::array:
        abrir(false);
        for (const auto& item : valor) arvore(item);
        fechar(false);
        break;
      case Json::value_t::object:
        abrir(true);
        for (const auto& [chave, item] : valor.items()) {
          nome(chave);
          arvore(item);
        }
        fechar(true);
        break;
      default: throw std::logic_error("valor sem forma JSON no escritor");
    }
  }

  void inteiro(std::int64_t valor) {
    antesDeValor();
    escritor.Int64(valor);
  }

  void numero(double valor) {
    antesDeValor();
    if (std::isfinite(valor)) escritor.Double(valor);
    else escritor.Null();
  }

  void nulo() {
    antesDeValor();
    escritor.Null();
  }
};

EscritorJson::EscritorJson() : estado_(std::make_unique<Estado>()) {}
EscritorJson::~EscritorJson() = default;
EscritorJson::EscritorJson(EscritorJson&&) noexcept = default;
EscritorJson& EscritorJson::operator=(EscritorJson&&) noexcept = default;

void EscritorJson::abrirObjeto() { estado_->abrir(true); }
void EscritorJson::fecharObjeto() { estado_->fechar(true); }
void EscritorJson::abrirLista() { estado_->abrir(false); }
void EscritorJson::fecharLista() { estado_->fechar(false); }

EscritorJson& EscritorJson::chave(std::string_view nome) {
  estado_->nome(nome);
  return *this;
}

void EscritorJson::texto(std::string_view valor) { estado_->texto(valor); }

void EscritorJson::textoOuNulo(const std::optional<std::string>& valor) {
  if (valor) texto(*valor);
  else nulo();
}

void EscritorJson::inteiro(std::int64_t valor) { estado_->inteiro(valor); }

void EscritorJson::inteiroOuNulo(const std::optional<std::int64_t>& valor) {
  if (valor) inteiro(*valor);
  else nulo();
}

void EscritorJson::numero(double valor) { estado_->numero(valor); }

void EscritorJson::booleano(bool valor) {
  estado_->antesDeValor();
  estado_->escritor.Bool(valor);
}

void EscritorJson::nulo() { estado_->nulo(); }
void EscritorJson::valor(const Json& arvore) { estado_->arvore(arvore); }

std::string EscritorJson::resultado() && {
  if (!estado_->escritor.IsComplete()) throw std::logic_error("JSON incompleto: uma lista ou objeto ficou aberto");
  return estado_->saida.tirar();
}

void responderJson(httplib::Response& resposta, EscritorJson&& corpo, int status) {
  responderTextoJson(resposta, std::move(corpo).resultado(), status);
}

}  // namespace estudix::http
