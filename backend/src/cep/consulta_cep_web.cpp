/*
 * Fetches the address for a postal code over HTTP with libcurl and turns the reply into either an
 * address or one of two failures. consultar builds the address from the template and runs one
 * bounded transfer, whose body acumular collects into a Transferencia. It then hands the status
 * and body to interpretarRespostaCep, which alone chooses between found, inexistente and
 * indisponivel.
 */
#include "cep/consulta_cep_web.hpp"

#include <curl/curl.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

#include "clientes/uf.hpp"

namespace estudix::cep {

namespace {

constexpr const char* kUrlPadrao = "https://viacep.com.br/ws/{cep}/json/";
constexpr std::string_view kMarcador = "{cep}";
// An address answer is a few hundred bytes; anything far larger is not one.
constexpr std::size_t kMaximoResposta = 64 * 1024;

// Shared between the write callback and consultar: the body so far, whether the size cap cut it
// off, and the HTTP status read after the transfer.
struct Transferencia {
  long status = 0;
  std::string corpo;
  bool excedeu = false;
};

std::size_t acumular(char* dados, std::size_t tamanho, std::size_t n, void* destino) {
  auto& t = *static_cast<Transferencia*>(destino);
  const std::size_t total = tamanho * n;
  // Checked before appending, so the body never passes 64 KiB; returning a count other than total
  // makes curl stop with a write error.
  if (t.corpo.size() + total > kMaximoResposta) {
    t.excedeu = true;
    return 0;  // aborts the transfer
  }
  t.corpo.append(dados, total);
  return total;
}

void iniciarCurlUmaVez() {
  static std::once_flag feito;
  // curl_global_init is not thread-safe, so concurrent requests share a single call through
  // call_once.
  std::call_once(feito, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The service may send "" for a missing street or district; the interface expects null there.
std::optional<std::string> textoOuNulo(const nlohmann::json& objeto, const char* campo) {
  const auto it = objeto.find(campo);
  if (it == objeto.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return std::nullopt;
  return it->get<std::string>();
}

bool indicaErro(const nlohmann::json& objeto) {
  const auto it = objeto.find("erro");
  if (it == objeto.end()) return false;
  // Both a JSON true and the text "true" count as an error flag; false or any other value does
  // not.
  return (it->is_boolean() && it->get<bool>()) || (it->is_string() && it->get_ref<const std::string&>() == "true");
}

}  // namespace

ResultadoConsultaCep interpretarRespostaCep(long status, const std::string& corpo, const std::string& digitos) {
  const auto objeto = nlohmann::json::parse(corpo, nullptr, /*allow_exceptions=*/false);
  if (!objeto.is_object()) return FalhaConsultaCep::indisponivel;
  // Example: status 200 with {"erro": true} gives inexistente, while status 502 with the same body
  // gives indisponivel.
  if (indicaErro(objeto)) {
    // A 5xx carrying "erro" is the service failing, not an answer about the code.
    return status < 500 ? FalhaConsultaCep::inexistente : FalhaConsultaCep::indisponivel;
  }
  // Without an error flag, only a 2xx body goes on to be read as an address; a 404 or a 301 body
  // reads as unavailability.
  if (status < 200 || status >= 300) return FalhaConsultaCep::indisponivel;

  EnderecoDoCep endereco;
  endereco.cep = digitos;
  endereco.logradouro = textoOuNulo(objeto, "logradouro");
  endereco.bairro = textoOuNulo(objeto, "bairro");
  endereco.cidade = textoOuNulo(objeto, "localidade").value_or("");
  endereco.uf = textoOuNulo(objeto, "uf").value_or("");
  // An answer without a town or a real state would fill the form with nonsense and be cached.
  if (endereco.cidade.empty() || !clientes::ufValida(endereco.uf)) return FalhaConsultaCep::indisponivel;
  return endereco;
}

ConsultaCepWeb::ConsultaCepWeb(std::string modeloUrl, std::chrono::milliseconds limite)
    : modeloUrl_(std::move(modeloUrl)), limite_(limite) {}

ConsultaCepWeb ConsultaCepWeb::doAmbiente() {
  const char* configurada = std::getenv("ESTUDIX_CEP_URL");
  // An unset or empty ESTUDIX_CEP_URL falls back to the public address; the four-second limit
  // bounds both connecting and the whole transfer.
  return ConsultaCepWeb(configurada && *configurada ? configurada : kUrlPadrao, std::chrono::seconds(4));
}

ResultadoConsultaCep ConsultaCepWeb::consultar(const std::string& digitos) const {
  // A malformed code never reaches the network and reads as a code that does not exist.
  if (!cepValido(digitos)) return FalhaConsultaCep::inexistente;
  const auto posicao = modeloUrl_.find(kMarcador);
  if (posicao == std::string::npos) {
    std::cerr << "consulta de CEP: endereco do servico sem {cep}: " << modeloUrl_ << '\n';
    return FalhaConsultaCep::indisponivel;
  }
  std::string url = modeloUrl_;
  url.replace(posicao, kMarcador.size(), digitos);

  iniciarCurlUmaVez();
  // The handle is released by curl_easy_cleanup on every return below.
  const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return FalhaConsultaCep::indisponivel;

  Transferencia transferencia;
  const long limiteMs = static_cast<long>(limite_.count());
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  // Only http and https are allowed, for the first request and for each of the at most three
  // redirects.
  curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, 3L);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, limiteMs);
  curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT_MS, limiteMs);
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);  // timeouts must not raise signals in a threaded server
  curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, "Estudix");
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, acumular);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &transferencia);

  const CURLcode codigo = curl_easy_perform(curl.get());
  // When acumular stops the body, curl also reports a write error, so both paths log and read as
  // indisponivel.
  if (codigo != CURLE_OK || transferencia.excedeu) {
    std::cerr << "consulta de CEP: " << curl_easy_strerror(codigo) << '\n';
    return FalhaConsultaCep::indisponivel;
  }
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &transferencia.status);
  return interpretarRespostaCep(transferencia.status, transferencia.corpo, digitos);
}

}  // namespace estudix::cep
