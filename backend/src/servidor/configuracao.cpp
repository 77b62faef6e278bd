#include "servidor/configuracao.hpp"

#include <charconv>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "comum/pasta_dados.hpp"

namespace estudix::backend {

namespace {

constexpr int kPortaPadrao = 8001;
constexpr std::string_view kUrlPlataformaProducao = "https://vitrine.estudix.com.br";

std::string_view variavel(const char* nome) {
  const char* valor = std::getenv(nome);
  return valor ? std::string_view(valor) : std::string_view{};
}

int lerPorta() {
  auto texto = variavel("ESTUDIX_PORTA");
  if (texto.empty()) return kPortaPadrao;
  int porta = 0;
  auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), porta);
  if (erro != std::errc{} || fim != texto.data() + texto.size() || porta < 1 || porta > 65535)
    throw std::runtime_error("ESTUDIX_PORTA inválida: " + std::string(texto));
  return porta;
}

std::string lerUrlPlataforma() {
  std::string url(variavel("ESTUDIX_PLATAFORMA_URL"));
  if (url.empty()) url = kUrlPlataformaProducao;
  // Not checked further: a wrong address only makes the platform unreachable (the link allows http and
  // https alone), and the studio must still open offline.
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

}  // namespace

Configuracao lerConfiguracaoDoAmbiente() {
  return Configuracao{lerPorta(), pastaDadosUsuario("Estudix"), lerUrlPlataforma()};
}

}  // namespace estudix::backend
