#include "plataforma/http_plataforma.hpp"

#include <curl/curl.h>

#include <memory>
#include <stdexcept>

namespace estudix::backend {

namespace {

constexpr long kTempoConexaoMs = 5000;
constexpr long kTempoTotalMs = 20000;
// The platform's replies here are small records; anything larger is not a reply we understand.
constexpr std::size_t kMaximoResposta = 4 * 1024 * 1024;

std::size_t receberCorpo(char* dados, std::size_t tamanho, std::size_t quantos, void* destino) {
  auto& recebido = *static_cast<std::string*>(destino);
  std::size_t total = tamanho * quantos;
  if (recebido.size() + total > kMaximoResposta) return 0;  // aborts the transfer
  recebido.append(dados, total);
  return total;
}

RespostaPlataforma semResposta(std::string motivo) {
  RespostaPlataforma resposta;
  resposta.falhaDeTransporte = std::move(motivo);
  return resposta;
}

using CurlPtr = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using ListaPtr = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

}  // namespace

void iniciarHttpPlataforma() {
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::runtime_error("libcurl não pôde ser iniciada");
}

RespostaPlataforma HttpPlataforma::chamar(const std::string& metodo, const std::string& caminho,
                                          const std::optional<nlohmann::json>& corpo,
                                          const std::optional<std::string>& tokenPlataforma) const {
  CurlPtr curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return semResposta("libcurl sem memória");

  ListaPtr cabecalhos(curl_slist_append(nullptr, "Accept: application/json"), curl_slist_free_all);
  std::string corpoTexto;
  if (corpo) {
    corpoTexto = corpo->dump();
    cabecalhos.reset(curl_slist_append(cabecalhos.release(), "Content-Type: application/json"));
  }
  if (tokenPlataforma) {
    auto autorizacao = "Authorization: Bearer " + *tokenPlataforma;
    cabecalhos.reset(curl_slist_append(cabecalhos.release(), autorizacao.c_str()));
  }

  auto url = urlBase_ + caminho;
  std::string recebido;
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, metodo.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhos.get());
  if (corpo) {
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, corpoTexto.c_str());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(corpoTexto.size()));
  }
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // we run on the server's worker threads
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, kTempoConexaoMs);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, kTempoTotalMs);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, receberCorpo);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &recebido);

  CURLcode resultado = curl_easy_perform(c);
  if (resultado != CURLE_OK) return semResposta(curl_easy_strerror(resultado));

  RespostaPlataforma resposta;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &resposta.status);
  resposta.corpo = nlohmann::json::parse(recebido, nullptr, /*allow_exceptions=*/false);
  if (resposta.corpo.is_discarded()) resposta.corpo = nullptr;
  return resposta;
}

}  // namespace estudix::backend
