/*
 * Writes each outgoing message to a file of its own in an owner-only folder. guardar builds the
 * file's name and its text and throws when the write fails. deixar wraps guardar for request
 * handlers, turning that failure into an error log line so the request goes on.
 */
#include "servidor/caixa_de_saida.hpp"

#include <stdexcept>
#include <utility>

#include "comum/pasta_dados.hpp"
#include "comum/relogio.hpp"
#include "comum/sistema/arquivo_privado.hpp"
#include "comum/token.hpp"

namespace estudix::vitrine {

CaixaDeSaida::CaixaDeSaida(std::filesystem::path pasta) : pasta_(std::move(pasta)) { criarPastaPrivada(pasta_); }

std::string CaixaDeSaida::guardar(std::string_view para, std::string_view assunto, std::string_view texto) const {
  // The first 19 characters of the timestamp, the date and time to the second for an ISO text,
  // begin the name; 12 characters of a fresh token follow.
  const auto data = agoraIsoLocal();
  // Sorted by time when listed; the random part keeps two processes (or two messages in one second) apart.
  std::string nome = data.substr(0, 19) + "-" + seguranca::gerarToken().substr(0, 12) + ".txt";
  // Colons from the time become hyphens, so the file name holds no ':'.
  for (char& c : nome) {
    if (c == ':') c = '-';
  }
  // Three header lines and a blank line, then the text; the Data line keeps the whole timestamp,
  // not only its first 19 characters.
  const std::string conteudo = "Para: " + std::string(para) + "\nAssunto: " + std::string(assunto) + "\nData: " + data +
                               "\n\n" + std::string(texto) + "\n";
  if (!sistema::gravarArquivoPrivado(pasta_ / nome, conteudo)) {
    throw std::runtime_error("não foi possível guardar a mensagem para " + std::string(para) + " em " +
                             pasta_.string());
  }
  return nome;
}

void CaixaDeSaida::deixar(Registro& registro, std::string_view descricao, std::string_view para,
                          std::string_view assunto, std::string_view texto) const {
  // Only the name and the recipient reach the info log; on failure the log gets the exception's
  // what(), never the message text.
  try {
    const auto nome = guardar(para, assunto, texto);
    registro.info(std::string(descricao) + " para " + std::string(para) + " na caixa de saída: " + nome);
  } catch (const std::exception& erro) {
    registro.erro(std::string(descricao) + " para " + std::string(para) + " não foi guardado: " + erro.what());
  }
}

}  // namespace estudix::vitrine
