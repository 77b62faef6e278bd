#pragma once
// The asset protocol's rule: the page may load a local file only when it lies below the application's data
// folder (after resolving "..", symbolic links and percent escapes) and is an image by its content.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace estudix::ativos {

class ArquivoRecusado : public std::runtime_error {
 public:
  ArquivoRecusado(int status, const std::string& motivo) : std::runtime_error(motivo), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

struct ImagemLocal {
  std::string tipo;
  std::string conteudo;
};

// The folder whose files the page may show: <user data dir>/Estudix.
std::filesystem::path pasta_permitida(const std::filesystem::path& dados_do_usuario);

// `caminho_pedido` is the path part of an asset address: the percent-encoded absolute file path.
// Throws ArquivoRecusado (403 outside the folder, 404 missing, 415 not an image).
std::filesystem::path resolver_dentro_da_pasta(std::string_view caminho_pedido, const std::filesystem::path& pasta);
ImagemLocal ler_imagem_local(std::string_view caminho_pedido, const std::filesystem::path& pasta);

// Content type from the first bytes; empty when the bytes are none of JPEG, PNG, WebP, GIF or SVG.
std::string tipo_de_imagem(std::string_view inicio);

}  // namespace estudix::ativos
