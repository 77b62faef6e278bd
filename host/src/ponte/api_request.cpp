/*
 * Carries one page request to the local backend over libcurl. preparar checks the method and
 * builds the address and bearer header once. api_request then calls enviar, which uses a fresh
 * handle for each attempt, and repeats only while the connection is refused, waiting intervalo (or
 * calling esperar) between sends. Any HTTP status counts as an answer and comes back with the body
 * decoded as JSON or null; every other failure throws FalhaDaPonte. ler_api_request_input and
 * metodo_suportado check the page's record.
 */
#include "ponte/api_request.h"

#include <curl/curl.h>
#include <glib.h>

#include <array>
#include <memory>
#include <thread>

namespace estudix::ponte {

namespace {

using json = nlohmann::json;

// The same text rejects both an address that cannot be built and a token unfit for a header.
const char* const kNaoRepetivel = "Requisição não pode ser repetida";

[[noreturn]] void argumento_invalido(const std::string& detalhe) {
  throw FalhaDaPonte("argumento inválido para o comando api_request: " + detalhe);
}

// Header values may not carry control characters (CR/LF would smuggle in other headers).
bool valor_de_cabecalho_valido(std::string_view valor) {
  for (unsigned char c : valor) {
    // Tab and bytes from 0x80 up pass; other C0 controls and DEL fail.
    if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
  }
  return true;
}

struct Pedido {
  std::string metodo;
  std::string endereco;
  std::optional<std::string> autorizacao;
  std::optional<std::string> corpo;
};

Pedido preparar(const ApiRequestInput& input, const OpcoesApiRequest& opcoes) {
  Pedido pedido;
  pedido.metodo = metodo_suportado(input.method);
  auto endereco = endereco_do_backend(opcoes.base, input.path);
  if (!endereco) throw FalhaDaPonte(kNaoRepetivel);
  pedido.endereco = std::move(*endereco);
  if (input.token) {
    if (!valor_de_cabecalho_valido(*input.token)) throw FalhaDaPonte(kNaoRepetivel);
    pedido.autorizacao = "Authorization: Bearer " + *input.token;
  }
  // A JSON null body counts as no body; any other value is serialised once here and reused by
  // every attempt.
  if (input.body && !input.body->is_null()) pedido.corpo = input.body->dump();
  return pedido;
}

size_t acumular(char* dados, size_t tamanho, size_t quantidade, void* destino) {
  static_cast<std::string*>(destino)->append(dados, tamanho * quantidade);
  // Returning the full count tells curl every byte was taken; a smaller count would make it abort
  // the transfer.
  return tamanho * quantidade;
}

struct Cabecalhos {
  curl_slist* lista = nullptr;
  void adicionar(const std::string& linha) { lista = curl_slist_append(lista, linha.c_str()); }
  ~Cabecalhos() { curl_slist_free_all(lista); }
};

bool metodo_com_corpo(const std::string& metodo) { return metodo == "POST" || metodo == "PUT" || metodo == "PATCH"; }

struct Envio {
  CURLcode codigo = CURLE_OK;
  long status = 0;
  std::string corpo;
  std::string erro;
};

// One send with a fresh handle: nothing is shared between calls or attempts.
Envio enviar(const Pedido& pedido) {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return {CURLE_FAILED_INIT, 0, {}, "não foi possível criar o cliente HTTP"};
  Envio envio;
  std::array<char, CURL_ERROR_SIZE> erro{};
  Cabecalhos cabecalhos;
  // curl would otherwise add "Expect: 100-continue" to larger bodies and a form content type to bodiless POSTs.
  cabecalhos.adicionar("Expect:");
  if (pedido.autorizacao) cabecalhos.adicionar(*pedido.autorizacao);
  if (pedido.corpo) {
    cabecalhos.adicionar("Content-Type: application/json");
  } else {
    cabecalhos.adicionar("Content-Type:");
  }
  auto* h = curl.get();
  curl_easy_setopt(h, CURLOPT_URL, pedido.endereco.c_str());
  curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, pedido.metodo.c_str());
  // Keeps curl from using signals, which is required when handles run on several threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_NOPROXY, "*");  // loopback only; a proxy must never see the token
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, erro.data());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, acumular);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &envio.corpo);
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, cabecalhos.lista);
  // Methods that carry a body announce an empty one ("Content-Length: 0"), as servers expect.
  static const std::string kVazio;
  // Example: a PUT with no body sends an empty one, a GET with no body sends none, and a DELETE
  // with a body sends it under its own verb because CURLOPT_CUSTOMREQUEST keeps the method.
  const std::string* corpo = pedido.corpo ? &*pedido.corpo : metodo_com_corpo(pedido.metodo) ? &kVazio : nullptr;
  if (corpo) {
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(corpo->size()));
    // curl reads this buffer during perform without copying it; it stays valid because it lives in
    // pedido or in the static empty string.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, corpo->data());
  }
  envio.codigo = curl_easy_perform(h);
  // The status stays 0 when no response head arrived, which api_request reads as no answer.
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &envio.status);
  // When curl left the buffer empty, the generic text for the result code is used instead.
  envio.erro = erro[0] ? std::string(erro.data()) : std::string(curl_easy_strerror(envio.codigo));
  return envio;
}

json decodificar_corpo(const std::string& corpo) {
  if (corpo.empty()) return nullptr;
  // Without exceptions, invalid JSON parses to a discarded value, which is turned into null here.
  auto valor = json::parse(corpo, nullptr, /*allow_exceptions=*/false);
  return valor.is_discarded() ? json(nullptr) : valor;
}

}  // namespace

std::string ApiRequestOutput::para_json() const {
  return "{\"status\":" + std::to_string(status) + ",\"corpo\":" + corpo.dump() + "}";
}

ApiRequestInput ler_api_request_input(const json& argumentos) {
  if (!argumentos.is_object() || !argumentos.contains("input")) argumento_invalido("falta `input`");
  const auto& input = argumentos["input"];
  if (!input.is_object()) argumento_invalido("`input` deve ser um objeto");
  ApiRequestInput lido;
  for (const auto* campo : {"method", "path"}) {
    if (!input.contains(campo) || !input[campo].is_string()) {
      argumento_invalido(std::string("`") + campo + "` deve ser um texto");
    }
  }
  lido.method = input["method"].get<std::string>();
  lido.path = input["path"].get<std::string>();
  if (input.contains("token") && !input["token"].is_null()) {
    if (!input["token"].is_string()) argumento_invalido("`token` deve ser um texto ou null");
    lido.token = input["token"].get<std::string>();
  }
  if (input.contains("body") && !input["body"].is_null()) lido.body = input["body"];
  return lido;
}

std::string metodo_suportado(std::string_view metodo) {
  // g_utf8_strup returns a new upper-cased copy that g_free releases; for example, "patch" becomes
  // "PATCH".
  std::unique_ptr<gchar, decltype(&g_free)> maiusculo(g_utf8_strup(metodo.data(), static_cast<gssize>(metodo.size())),
                                                      g_free);
  const std::string texto(maiusculo.get());
  for (const auto* suportado : {"GET", "POST", "PUT", "PATCH", "DELETE"}) {
    if (texto == suportado) return texto;
  }
  throw FalhaDaPonte("Método HTTP não suportado: " + texto);
}

ApiRequestOutput api_request(const ApiRequestInput& input, const OpcoesApiRequest& opcoes) {
  const auto pedido = preparar(input, opcoes);
  // With the defaults, the throw comes when tentativas reaches 40, so there are at most 41 sends
  // with 40 waits of 500 ms, about 20 seconds in all.
  for (int tentativas = 0;; ++tentativas) {
    auto envio = enviar(pedido);
    // A status means the response head arrived: a body that then failed to arrive reads as null.
    if (envio.status > 0) return {envio.status, envio.codigo == CURLE_OK ? decodificar_corpo(envio.corpo) : nullptr};
    // Only a refused connection is retried; a timeout or any other curl error throws at once.
    if (envio.codigo != CURLE_COULDNT_CONNECT || tentativas >= opcoes.novas_tentativas) {
      throw FalhaDaPonte("Falha ao chamar o backend local: " + envio.erro);
    }
    if (opcoes.esperar) {
      opcoes.esperar(opcoes.intervalo);
    } else {
      std::this_thread::sleep_for(opcoes.intervalo);
    }
  }
}

}  // namespace estudix::ponte
