/*
 * Keeps each account's platform token either in the desktop keyring through libsecret or in a
 * private file in the account's folder. chaveiroDisponivel_ starts true only when a session bus
 * address is set. It turns false after the first failed store, and from then on guardar writes the
 * file and ler reads only the file.
 */
#include "auth/cofre_credenciais.hpp"

#include <libsecret/secret.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "comum/sistema/arquivo_privado.hpp"

namespace estudix::backend {

namespace {

const SecretSchema* esquema() {
  // Built once, on the first call. Stores and lookups must use this same schema name and both
  // attributes, or they will not find each other's items.
  static const SecretSchema valor = [] {
    SecretSchema s{};
    s.name = "br.com.estudix.Plataforma";
    s.flags = SECRET_SCHEMA_NONE;
    s.attributes[0] = {"pasta", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[1] = {"conta", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
  }();
  return &valor;
}

std::filesystem::path arquivoDaCredencial(const std::filesystem::path& pastaConta) {
  return pastaConta / "credencial-plataforma";
}

// Never readable by others, not even for an instant, and a crash never leaves half a token.
void gravarArquivoPrivado(const std::filesystem::path& destino, const std::string& conteudo) {
  if (!sistema::gravarArquivoPrivado(destino, conteudo))
    throw std::runtime_error("não foi possível gravar a credencial da plataforma");
}

}  // namespace

CofreCredenciais::CofreCredenciais(std::filesystem::path pastaDados, Registro& registro)
    : pastaDados_(pastaDados.string()), registro_(registro) {
  // Without a session bus libsecret would try to start one; a service started by a desktop session has it.
  const char* barramento = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // An empty variable counts as no bus.
  chaveiroDisponivel_ = barramento && *barramento;
}

bool CofreCredenciais::guardarNoChaveiro(std::int64_t contaId, const std::string& segredo) {
  GError* erro = nullptr;
  auto conta = std::to_string(contaId);
  gboolean ok = secret_password_store_sync(esquema(), SECRET_COLLECTION_DEFAULT, "Estudix — plataforma",
                                           segredo.c_str(), nullptr, &erro, "pasta", pastaDados_.c_str(), "conta",
                                           conta.c_str(), nullptr);
  if (erro) {
    registro_.aviso(std::string("chaveiro do sistema indisponível, usando arquivo privado: ") + erro->message);
    g_error_free(erro);
    // One failed store disables the keyring for this object's lifetime, so later saves go straight
    // to the file; a failed lookup does not disable it.
    chaveiroDisponivel_ = false;
  }
  return ok;
}

std::optional<std::string> CofreCredenciais::lerDoChaveiro(std::int64_t contaId) {
  GError* erro = nullptr;
  auto conta = std::to_string(contaId);
  gchar* segredo = secret_password_lookup_sync(esquema(), nullptr, &erro, "pasta", pastaDados_.c_str(), "conta",
                                               conta.c_str(), nullptr);
  // A lookup error is treated as no secret, so ler falls back to the file.
  if (erro) {
    g_error_free(erro);
    return std::nullopt;
  }
  if (!segredo) return std::nullopt;
  std::string valor(segredo);
  // The secret is copied into a std::string before the libsecret buffer is released with
  // libsecret's own function.
  secret_password_free(segredo);
  return valor;
}

void CofreCredenciais::guardar(std::int64_t contaId, const std::filesystem::path& pastaConta,
                               const std::string& segredo) {
  if (chaveiroDisponivel_ && guardarNoChaveiro(contaId, segredo)) {
    // std::filesystem::remove only returns false when the file does not exist, so a first save to
    // the keyring also succeeds.
    std::filesystem::remove(arquivoDaCredencial(pastaConta));  // no stale copy outside the keyring
    return;
  }
  gravarArquivoPrivado(arquivoDaCredencial(pastaConta), segredo);
}

std::optional<std::string> CofreCredenciais::ler(std::int64_t contaId, const std::filesystem::path& pastaConta) {
  if (chaveiroDisponivel_) {
    // When the keyring has nothing for this account, the file is tried. This covers tokens saved
    // while the keyring was unavailable.
    if (auto segredo = lerDoChaveiro(contaId)) return segredo;
  }
  std::ifstream arquivo(arquivoDaCredencial(pastaConta), std::ios::binary);
  if (!arquivo) return std::nullopt;
  std::ostringstream conteudo;
  conteudo << arquivo.rdbuf();
  // The whole file is returned byte for byte, with nothing trimmed.
  return conteudo.str();
}

}  // namespace estudix::backend
