// The opener services: an address handed to the system's default handler, and files shown in the file
// manager (the freedesktop FileManager1 interface, else the folder opened in the default handler).

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "servicos/escopo_abridor.h"
#include "shell/gtk/shell_gtk.h"

namespace estudix::shell::gtk {

namespace {

using json = nlohmann::json;

// Heap state carried through one asynchronous GIO call as its user data. The completion callback
// adopts it and frees it. folder_uri is empty for open_url and holds the folder to open if
// ShowItems fails.
struct Pendente {
  ponte::Resposta resposta;
  std::string folder_uri;  // fallback of reveal
};

// Turns an optional GError into text and frees it, so callers can pass the error straight from a
// failed *_finish call without freeing it themselves.
std::string texto_do_erro(GError* erro) {
  std::string texto = erro ? erro->message : "erro desconhecido";
  if (erro) g_error_free(erro);
  return texto;
}

// Completion of the launch started by abrir_no_sistema. It adopts the Pendente so it is freed on
// every path, then settles the page's promise with null or with a rejection carrying GLib's
// message.
void ao_abrir(GObject*, GAsyncResult* resultado, gpointer dados) {
  std::unique_ptr<Pendente> pendente(static_cast<Pendente*>(dados));
  GError* erro = nullptr;
  if (g_app_info_launch_default_for_uri_finish(resultado, &erro)) {
    pendente->resposta.resolver(nullptr);
  } else {
    pendente->resposta.rejeitar("Não foi possível abrir o endereço: " + texto_do_erro(erro));
  }
}

void abrir_no_sistema(const std::string& uri, const ponte::Resposta& resposta) {
  // Ownership of the new Pendente passes to GIO's callback ao_abrir, which runs once the launch
  // has finished or failed.
  g_app_info_launch_default_for_uri_async(uri.c_str(), nullptr, nullptr, ao_abrir, new Pendente{resposta, {}});
}

void open_url(const json& argumentos, const ponte::Resposta& resposta,
              const std::optional<std::filesystem::path>& aberturas_de_teste) {
  // The checks run in a fixed order (argument shape, then `with`, then scheme). Each failure
  // throws invalid_argument before anything is launched or written.
  if (!argumentos.is_object() || !argumentos.contains("url") || !argumentos["url"].is_string()) {
    throw std::invalid_argument("argumento inválido para opener.open_url: `url` deve ser um texto");
  }
  // Letting the page choose which program runs would let it start any program on the machine.
  if (argumentos.contains("with") && !argumentos["with"].is_null()) {
    throw std::invalid_argument("opener.open_url: escolher o programa não é permitido");
  }
  const auto url = argumentos["url"].get<std::string>();
  if (!servicos::endereco_permitido(url)) {
    throw std::invalid_argument("opener.open_url: endereço não permitido: " + url);
  }
  // Under test automation an allowed address is written down for the test instead of opening a browser.
  if (aberturas_de_teste) {
    // Appends one line per address, so a test reads every opening in call order. The stream is
    // opened and closed on each call.
    std::ofstream(*aberturas_de_teste, std::ios::app) << url << '\n';
    resposta.resolver(nullptr);
    return;
  }
  abrir_no_sistema(url, resposta);
}

std::string uri_do_arquivo(const std::filesystem::path& caminho) {
  gchar* uri = g_filename_to_uri(caminho.c_str(), nullptr, nullptr);
  std::string texto = uri ? uri : "";
  g_free(uri);
  return texto;
}

// Reply from ShowItems. On success the promise resolves with null. On any D-Bus error the error is
// dropped and the first path's folder is opened in the default handler instead. abrir_no_sistema
// copies the response into a new Pendente, so this one is still freed here.
void ao_mostrar_itens(GObject* origem, GAsyncResult* resultado, gpointer dados) {
  std::unique_ptr<Pendente> pendente(static_cast<Pendente*>(dados));
  GError* erro = nullptr;
  GVariant* retorno = g_dbus_connection_call_finish(G_DBUS_CONNECTION(origem), resultado, &erro);
  if (retorno) {
    g_variant_unref(retorno);
    pendente->resposta.resolver(nullptr);
    return;
  }
  g_error_free(erro);
  abrir_no_sistema(pendente->folder_uri, pendente->resposta);
}

std::vector<std::filesystem::path> caminhos_existentes(const json& argumentos) {
  if (!argumentos.is_object() || !argumentos.contains("paths")) {
    throw std::invalid_argument("argumento inválido para opener.reveal_item_in_dir: falta `paths`");
  }
  // A single string is wrapped, so "a.txt" and ["a.txt"] are treated alike.
  const json lista = argumentos["paths"].is_string() ? json::array({argumentos["paths"]}) : argumentos["paths"];
  if (!lista.is_array() || lista.empty()) {
    throw std::invalid_argument("argumento inválido para opener.reveal_item_in_dir: `paths` deve ser uma lista");
  }
  std::vector<std::filesystem::path> caminhos;
  for (const auto& item : lista) {
    if (!item.is_string()) throw std::invalid_argument("opener.reveal_item_in_dir: caminho deve ser um texto");
    std::error_code erro;
    // Relative entries are made absolute against the current directory, e.g. "a.txt" run from
    // /home/u becomes /home/u/a.txt.
    auto caminho = std::filesystem::absolute(item.get<std::string>(), erro);
    // exists reuses erro, so an entry that cannot be checked is reported as not found, and the
    // whole call throws naming that entry.
    if (erro || !std::filesystem::exists(caminho, erro)) {
      throw std::invalid_argument("Arquivo não encontrado: " + item.get<std::string>());
    }
    caminhos.push_back(std::move(caminho));
  }
  return caminhos;
}

void reveal_item_in_dir(const json& argumentos, const ponte::Resposta& resposta) {
  const auto caminhos = caminhos_existentes(argumentos);
  // The fallback folder is taken from the first path only, even when the items lie in several
  // folders.
  auto* pendente = new Pendente{resposta, uri_do_arquivo(caminhos.front().parent_path())};
  GError* erro = nullptr;
  GDBusConnection* sessao = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &erro);
  // Without a session bus there is no file manager to ask, so the code goes straight to the
  // fallback. The unique_ptr frees the Pendente after its fields have been handed to
  // abrir_no_sistema.
  if (!sessao) {
    g_error_free(erro);
    std::unique_ptr<Pendente> sem_barramento(pendente);
    abrir_no_sistema(sem_barramento->folder_uri, sem_barramento->resposta);
    return;
  }
  GVariantBuilder uris;
  g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
  for (const auto& caminho : caminhos) g_variant_builder_add(&uris, "s", uri_do_arquivo(caminho).c_str());
  // ShowItems takes the list of file URIs and a startup id, which is empty here. The 5000 ms
  // timeout bounds how long the page waits before the fallback runs. From here on,
  // ao_mostrar_itens owns the Pendente.
  g_dbus_connection_call(sessao, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(ass)", &uris, ""), nullptr,
                         G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, ao_mostrar_itens, pendente);
  g_object_unref(sessao);
}

}  // namespace

// aberturas_de_teste is copied into the open_url lambda, so a log path set here applies to every
// later call. reveal_item_in_dir takes no test path and always goes to D-Bus or the default
// handler.
void registrar_abridor(ponte::TabelaDeComandos& comandos, std::optional<std::filesystem::path> aberturas_de_teste) {
  comandos.registrar("opener.open_url", [aberturas_de_teste](const json& argumentos, const ponte::Resposta& resposta) {
    open_url(argumentos, resposta, aberturas_de_teste);
  });
  comandos.registrar("opener.reveal_item_in_dir", reveal_item_in_dir);
}

}  // namespace estudix::shell::gtk
