// A small picture of an image the person just picked (a logo before its preset is saved), for the page to
// show: the page may read image files only below the data folder, and the logo is copied there on saving.
// Only a file picked in an open dialog of this run is read; the answer is a PNG data address at most
// `lado` pixels on its longer side, never enlarged.

#include <algorithm>
#include <memory>
#include <thread>

#include "shell/gtk/shell_gtk.h"

namespace estudix::shell::gtk {

namespace {

constexpr int kLadoPadrao = 640;
constexpr int kMaiorLado = 1600;

struct Miniatura {
  std::string url;
  std::string erro;
};

Miniatura fazer_miniatura(const std::string& caminho, int lado) {
  const std::string nome = std::filesystem::path(caminho).filename().string();
  int largura = 0;
  int altura = 0;
  if (!gdk_pixbuf_get_file_info(caminho.c_str(), &largura, &altura) || largura <= 0 || altura <= 0) {
    return {{}, "Não foi possível ler a imagem " + nome + " (use PNG ou JPEG)."};
  }
  GError* erro = nullptr;
  GdkPixbuf* lida = gdk_pixbuf_new_from_file_at_scale(caminho.c_str(), std::min(largura, lado), std::min(altura, lado),
                                                       TRUE, &erro);
  if (!lida) {
    const std::string motivo = erro ? erro->message : "formato desconhecido";
    if (erro) g_error_free(erro);
    return {{}, "Não foi possível ler a imagem " + nome + ": " + motivo};
  }
  GdkPixbuf* orientada = gdk_pixbuf_apply_embedded_orientation(lida);
  g_object_unref(lida);
  gchar* png = nullptr;
  gsize tamanho = 0;
  const bool gravou = gdk_pixbuf_save_to_buffer(orientada, &png, &tamanho, "png", &erro, nullptr);
  g_object_unref(orientada);
  if (!gravou) {
    if (erro) g_error_free(erro);
    return {{}, "Não foi possível preparar a pré-visualização de " + nome + "."};
  }
  gchar* base64 = g_base64_encode(reinterpret_cast<const guchar*>(png), tamanho);
  g_free(png);
  Miniatura miniatura{std::string("data:image/png;base64,") + base64, {}};
  g_free(base64);
  return miniatura;
}

}  // namespace

void registrar_previa_de_imagem(ponte::TabelaDeComandos& comandos,
                                std::shared_ptr<const servicos::ArquivosEscolhidos> escolhidos) {
  comandos.registrar("dialog.image_preview", [escolhidos](const nlohmann::json& argumentos,
                                                          const ponte::Resposta& resposta) {
    if (!argumentos.is_object() || !argumentos.contains("path") || !argumentos["path"].is_string()) {
      throw std::invalid_argument("argumento inválido para dialog.image_preview: `path` deve ser um texto");
    }
    const std::string caminho = argumentos["path"].get<std::string>();
    int lado = kLadoPadrao;
    if (argumentos.contains("size") && argumentos["size"].is_number_integer()) {
      lado = std::clamp(argumentos["size"].get<int>(), 16, kMaiorLado);
    }
    if (!escolhidos->contem(caminho)) {
      resposta.rejeitar("Só é possível pré-visualizar uma imagem escolhida agora no diálogo.");
      return;
    }
    // Decoding a large picture takes a moment: off the window's thread (GdkPixbuf loads are thread-safe).
    std::thread([caminho, lado, resposta] {
      const auto miniatura = fazer_miniatura(caminho, lado);
      if (miniatura.erro.empty()) {
        resposta.resolver(miniatura.url);
      } else {
        resposta.rejeitar(miniatura.erro);
      }
    }).detach();
  });
}

}  // namespace estudix::shell::gtk
