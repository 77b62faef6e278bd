/*
 * Builds the list of image files to process, either from a folder (optionally walking its
 * subfolders) or from an explicit list of paths. Each candidate goes through considerar, which
 * keeps it only when it is a regular file whose format detectarFormato recognises and counts
 * everything else in ignorados. Entries whose name starts with a dot are skipped, and in recursive
 * mode hidden folders and the output and thumbnail folders are not entered. Both entry points end
 * with ordenar, so the result is sorted by path with repeated paths removed.
 */
#include <algorithm>
#include <system_error>

#include "formato.hpp"
#include "imagem.hpp"

namespace estudix::imagem {

namespace {

bool oculto(const fs::path& p) {
  const auto nome = p.filename().string();
  // An empty filename is not treated as hidden, while a name such as ".jpg" is.
  return !nome.empty() && nome.front() == '.';
}

bool pastaDeSaida(const fs::path& p) {
  const auto nome = p.filename().string();
  return nome == kPastaSaidaProposta || nome == kPastaMiniaturas;
}

// Adds the file when its content is an image, else counts it as ignored.
void considerar(const fs::path& caminho, Listagem& listagem) {
  std::error_code erro;
  if (!fs::is_regular_file(caminho, erro)) {
    ++listagem.ignorados;
    return;
  }
  const Formato formato = detectarFormato(caminho);
  if (formato == Formato::nenhum) {
    ++listagem.ignorados;
    return;
  }
  ArquivoListado item;
  item.caminho = caminho;
  item.nome = caminho.filename().string();
  item.extensao = extensaoDe(caminho);
  item.raw = formato == Formato::raw;
  // On failure file_size sets erro and returns uintmax_t(-1); that value is stored as the size and
  // the item is still listed.
  item.tamanho = fs::file_size(caminho, erro);
  listagem.arquivos.push_back(std::move(item));
}

// std::unique only removes adjacent equal items, so the sort must come first; paths compare
// lexically, so "a/./b.jpg" and "a/b.jpg" both stay.
void ordenar(Listagem& listagem) {
  std::sort(listagem.arquivos.begin(), listagem.arquivos.end(),
            [](const ArquivoListado& a, const ArquivoListado& b) { return a.caminho < b.caminho; });
  // A path chosen twice is listed once.
  auto repetidos = std::unique(listagem.arquivos.begin(), listagem.arquivos.end(),
                               [](const ArquivoListado& a, const ArquivoListado& b) { return a.caminho == b.caminho; });
  listagem.arquivos.erase(repetidos, listagem.arquivos.end());
}

}  // namespace

Listagem listarPasta(const fs::path& pasta, bool subpastas) {
  std::error_code erro;
  // An error while checking is treated the same as a missing folder.
  if (!fs::is_directory(pasta, erro)) throw ErroImagem(Falha::nao_encontrado, "Pasta não encontrada: " + pasta.string());

  Listagem listagem;
  // Subfolders that cannot be opened for lack of permission are skipped instead of ending the walk
  // with an error.
  const auto opcoes = fs::directory_options::skip_permission_denied;
  if (subpastas) {
    fs::recursive_directory_iterator it(pasta, opcoes, erro), fim;
    if (erro) throw ErroImagem(Falha::nao_encontrado, "Não foi possível ler a pasta: " + pasta.string());
    for (; it != fim; it.increment(erro)) {
      // An error while advancing stops the walk; files found so far are still returned.
      if (erro) break;
      if (it->is_directory(erro)) {
        // disable_recursion_pending must be called before the next increment; it keeps the
        // iterator out of this folder, so nothing inside it is listed.
        if (oculto(it->path()) || pastaDeSaida(it->path())) it.disable_recursion_pending();
        continue;
      }
      if (oculto(it->path())) continue;
      if (it->is_regular_file(erro)) considerar(it->path(), listagem);
    }
  } else {
    fs::directory_iterator it(pasta, opcoes, erro), fim;
    if (erro) throw ErroImagem(Falha::nao_encontrado, "Não foi possível ler a pasta: " + pasta.string());
    for (; it != fim; it.increment(erro)) {
      if (erro) break;
      // Without subpastas, folders are simply passed over.
      if (!oculto(it->path()) && it->is_regular_file(erro)) considerar(it->path(), listagem);
    }
  }
  ordenar(listagem);
  return listagem;
}

// Explicit paths are not filtered for hidden names; each one that is not a listable image is
// counted in ignorados, and a path given twice is listed once.
Listagem listarArquivos(const std::vector<fs::path>& arquivos) {
  Listagem listagem;
  for (const auto& caminho : arquivos) considerar(caminho, listagem);
  ordenar(listagem);
  return listagem;
}

}  // namespace estudix::imagem
