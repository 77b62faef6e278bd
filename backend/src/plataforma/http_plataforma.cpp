/*
 * Wraps libcurl for calls to the platform. chamar sends a JSON request under a 20-second total
 * limit. enviarArquivo streams a file up from disk, and baixarArquivo streams one down, resuming a
 * partial file. The two file transfers use configurarTransferencia's stall rule instead of a total
 * limit. Each call builds its own easy handle and header list, owned by unique_ptrs so they are
 * freed on every return. chamar and enviarArquivo read their reply through
 * executarComRespostaJson. A failure before any HTTP status becomes falhaDeTransporte through
 * semResposta.
 */
#include "plataforma/http_plataforma.hpp"

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace estudix::backend {

namespace {

constexpr long kTempoConexaoMs = 5000;
constexpr long kTempoTotalMs = 20000;
// The platform's replies here are small records; anything larger is not a reply we understand.
constexpr std::size_t kMaximoResposta = 4 * 1024 * 1024;

// Returning 0 instead of the chunk's size makes libcurl stop with a write error, which
// motivoDaFalha reports through its default case. Example: with 4,190,000 bytes held, a
// 16,384-byte chunk would pass 4,194,304, so the transfer stops.
std::size_t receberCorpo(char* dados, std::size_t tamanho, std::size_t quantos, void* destino) {
  auto& recebido = *static_cast<std::string*>(destino);
  std::size_t total = tamanho * quantos;
  if (recebido.size() + total > kMaximoResposta) return 0;  // aborts the transfer
  recebido.append(dados, total);
  return total;
}

// status stays 0, so inacessivel() is true for every result built here.
RespostaPlataforma semResposta(std::string motivo) {
  RespostaPlataforma resposta;
  resposta.falhaDeTransporte = std::move(motivo);
  return resposta;
}

// What the studio reads when a transfer fails: the usual network failures in Portuguese, libcurl's own
// (English) text only for the rare others.
std::string motivoDaFalha(CURLcode codigo) {
  switch (codigo) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT: return "sem conexão com a vitrine";
    case CURLE_OPERATION_TIMEDOUT: return "o tempo de espera acabou";
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE: return "a conexão caiu no meio da transferência";
    default: return std::string("falha de rede: ") + curl_easy_strerror(codigo);
  }
}

using CurlPtr = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using ListaPtr = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// Files move at the speed of the studio's connection: no total limit, but a stalled transfer gives up.
constexpr long kVelocidadeMinima = 1024;  // bytes per second...
constexpr long kTempoVelocidadeMinima = 60;  // ...over this many seconds

using ArquivoPtr = std::unique_ptr<std::FILE, decltype(&std::fclose)>;

// fwrite counts whole items, so the count is multiplied by the item size to give bytes; a short
// write makes libcurl abort the download.
std::size_t gravarNoArquivo(char* dados, std::size_t tamanho, std::size_t quantos, void* destino) {
  return std::fwrite(dados, tamanho, quantos, static_cast<std::FILE*>(destino)) * tamanho;
}

// A return of 0 at end of file tells libcurl the upload body is complete.
std::size_t lerDoArquivo(char* dados, std::size_t tamanho, std::size_t quantos, void* origem) {
  return std::fread(dados, tamanho, quantos, static_cast<std::FILE*>(origem)) * tamanho;
}

// No total timeout is set here. Only the 5-second connect limit and the stall rule end a transfer:
// under 1024 bytes per second for 60 seconds ends it with CURLE_OPERATION_TIMEDOUT, reported as "o
// tempo de espera acabou".
void configurarTransferencia(CURL* c, const std::string& url, curl_slist* cabecalhos) {
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhos);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, kTempoConexaoMs);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, kVelocidadeMinima);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kTempoVelocidadeMinima);
}

// curl_slist_append copies the string, so the local header text can go out of scope.
ListaPtr cabecalhoDoToken(const std::string& token) {
  auto autorizacao = "Authorization: Bearer " + token;
  return ListaPtr(curl_slist_append(nullptr, autorizacao.c_str()), curl_slist_free_all);
}

// Runs a prepared transfer whose reply is a JSON document: its status and body, or why there was none.
RespostaPlataforma executarComRespostaJson(CURL* c) {
  std::string recebido;
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, receberCorpo);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &recebido);
  CURLcode resultado = curl_easy_perform(c);
  if (resultado != CURLE_OK) return semResposta(motivoDaFalha(resultado));
  RespostaPlataforma resposta;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &resposta.status);
  // Without CURLOPT_FAILONERROR, 4xx and 5xx bodies are read too. Parsing without exceptions marks
  // an empty or non-JSON body as discarded, which is then stored as null.
  resposta.corpo = nlohmann::json::parse(recebido, nullptr, /*allow_exceptions=*/false);
  if (resposta.corpo.is_discarded()) resposta.corpo = nullptr;
  return resposta;
}

}  // namespace

void iniciarHttpPlataforma() {
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::runtime_error("libcurl não pôde ser iniciada");
}

RespostaPlataforma HttpPlataforma::chamar(const std::string& metodo, const std::string& caminho,
                                          const std::optional<nlohmann::json>& corpo,
                                          const std::optional<std::string>& tokenPlataforma) const {
  CurlPtr curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return semResposta("libcurl sem memória");

  // Each append gets the list released to it, and reset takes back the head it returns, so the
  // unique_ptr always owns the current list.
  ListaPtr cabecalhos(curl_slist_append(nullptr, "Accept: application/json"), curl_slist_free_all);
  std::string corpoTexto;
  // corpoTexto is declared outside this block because CURLOPT_POSTFIELDS keeps only the pointer,
  // and the text must live until curl_easy_perform returns.
  if (corpo) {
    corpoTexto = corpo->dump();
    cabecalhos.reset(curl_slist_append(cabecalhos.release(), "Content-Type: application/json"));
  }
  if (tokenPlataforma) {
    auto autorizacao = "Authorization: Bearer " + *tokenPlataforma;
    cabecalhos.reset(curl_slist_append(cabecalhos.release(), autorizacao.c_str()));
  }

  auto url = urlBase_ + caminho;
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  // CURLOPT_CUSTOMREQUEST sends metodo as the request's method word, whether or not a body is
  // attached.
  curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, metodo.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhos.get());
  if (corpo) {
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, corpoTexto.c_str());
    // The explicit size spares libcurl from measuring the body with strlen.
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(corpoTexto.size()));
  }
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // we run on the server's worker threads
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, kTempoConexaoMs);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, kTempoTotalMs);
  return executarComRespostaJson(c);
}

RespostaPlataforma HttpPlataforma::enviarArquivo(const std::string& caminho, const std::filesystem::path& arquivo,
                                                 const std::string& tokenPlataforma) const {
  // The file is opened before any handle is made, so an unreadable file is reported without
  // touching the network.
  ArquivoPtr entrada(std::fopen(arquivo.c_str(), "rb"), std::fclose);
  if (!entrada) return semResposta("não foi possível ler " + arquivo.string());
  CurlPtr curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return semResposta("libcurl sem memória");
  auto cabecalhos = cabecalhoDoToken(tokenPlataforma);
  cabecalhos.reset(curl_slist_append(cabecalhos.release(), "Content-Type: application/octet-stream"));
  cabecalhos.reset(curl_slist_append(cabecalhos.release(), "Expect:"));  // no 100-continue round trip
  CURL* c = curl.get();
  configurarTransferencia(c, urlBase_ + caminho, cabecalhos.get());
  // CURLOPT_UPLOAD turns an HTTP transfer into a PUT whose body comes from lerDoArquivo.
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_READFUNCTION, lerDoArquivo);
  curl_easy_setopt(c, CURLOPT_READDATA, entrada.get());
  // Giving the size lets libcurl send a Content-Length instead of a chunked body.
  curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(std::filesystem::file_size(arquivo)));
  return executarComRespostaJson(c);
}

RespostaPlataforma HttpPlataforma::baixarArquivo(const std::string& caminho, const std::filesystem::path& destino,
                                                 const std::string& tokenPlataforma) const {
  std::error_code erro;
  auto jaTem = std::filesystem::exists(destino, erro) ? std::filesystem::file_size(destino, erro) : 0;
  // Append mode keeps the bytes already there and writes the new ones after them. With 3,000,000
  // bytes present, the request asks for the range starting at byte 3,000,000.
  ArquivoPtr saida(std::fopen(destino.c_str(), "ab"), std::fclose);
  if (!saida) return semResposta("não foi possível gravar " + destino.string());
  CurlPtr curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return semResposta("libcurl sem memória");
  auto cabecalhos = cabecalhoDoToken(tokenPlataforma);
  CURL* c = curl.get();
  configurarTransferencia(c, urlBase_ + caminho, cabecalhos.get());
  curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);  // an error page must not be appended to the photo
  if (jaTem > 0) curl_easy_setopt(c, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(jaTem));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, gravarNoArquivo);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, saida.get());
  CURLcode resultado = curl_easy_perform(c);
  RespostaPlataforma resposta;
  // The status is read even when the transfer failed, so an HTTP error stopped by
  // CURLOPT_FAILONERROR keeps its code.
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &resposta.status);
  // Flushing before the result is judged lets a disk write failure surface even after a complete
  // transfer.
  if (std::fflush(saida.get()) != 0) return semResposta("falha ao gravar " + destino.string());
  // A failure with a status of 400 or more returns that status, such as 404, with no transport
  // failure set; other failures, such as a timeout, become a transport failure.
  if (resultado != CURLE_OK && resposta.status < 400) return semResposta(motivoDaFalha(resultado));
  return resposta;
}

}  // namespace estudix::backend
