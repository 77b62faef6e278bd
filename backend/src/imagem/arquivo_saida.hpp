// Output files appear complete or not at all, and never in place of a different file: each is written under
// a temporary name in its target folder, then moved to its name, or to the next free one.
#pragma once

#include <filesystem>
#include <string>

namespace estudix::imagem {

namespace fs = std::filesystem;

struct Publicacao {
  fs::path caminho;         // where the output is now
  bool ja_existia = false;  // a file with the same bytes was already there; the temporary was dropped
};

class ArquivoTemporario {
 public:
  // A fresh hidden name in `pasta` (created when missing) for an output that will be called `nome`.
  ArquivoTemporario(const fs::path& pasta, const std::string& nome);
  // Removes the temporary unless it was published: an interrupted output leaves nothing behind.
  ~ArquivoTemporario();
  ArquivoTemporario(const ArquivoTemporario&) = delete;
  ArquivoTemporario& operator=(const ArquivoTemporario&) = delete;

  const fs::path& caminho() const { return caminho_; }

  // Moves the complete file to `pasta/nome`, or to "nome (2)", "nome (3)"... when that name holds a different
  // file. Throws ErroImagem escrita when it cannot.
  Publicacao publicar();
  // The same under another name (a thumbnail takes the name its photo got).
  Publicacao publicarComo(const std::string& nome);

 private:
  fs::path pasta_;
  std::string nome_;
  fs::path caminho_;
  bool publicado_ = false;
};

// "foto.jpg", 2 -> "foto (2).jpg".
std::string nomeAlternativo(const std::string& nome, int n);

// Whether two files hold the same bytes.
bool mesmoConteudo(const fs::path& a, const fs::path& b);

}  // namespace estudix::imagem
