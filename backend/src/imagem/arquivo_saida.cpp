/*
 * Writes outputs under a hidden temporary name in the target folder and publishes them by a move
 * that never replaces an existing file. ArquivoTemporario creates the folder and picks the
 * temporary path when constructed; the caller writes to caminho() and then calls publicar or
 * publicarComo. Those try the name, then "name (2)", "name (3)" and so on, until a move succeeds
 * or a file with the same bytes turns up. The destructor deletes the temporary unless a move
 * published it.
 */
#include "arquivo_saida.hpp"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <random>
#include <system_error>

#include "comum/sistema/mover_sem_substituir.hpp"
#include "imagem.hpp"

namespace estudix::imagem {

namespace {

ErroImagem erroPasta(const fs::path& pasta) {
  return ErroImagem(Falha::escrita, "Não foi possível gravar na pasta " + pasta.string());
}

std::string sufixoUnico() {
  // The atomic counter keeps suffixes made in one process distinct; the per-thread random part
  // makes a clash with names left by another run unlikely.
  static std::atomic<unsigned> contador{0};
  thread_local std::mt19937 gerador{std::random_device{}()};
  return std::to_string(gerador()) + "-" + std::to_string(contador++);
}

// The start of the name, enough to recognise the temporary file: the whole name plus the suffix could pass
// the system's 255-byte limit. Cut on a character boundary so the name stays valid UTF-8.
std::string prefixoCurto(const std::string& nome) {
  constexpr std::size_t kMaximo = 64;
  if (nome.size() <= kMaximo) return nome;
  std::size_t corte = kMaximo;
  while (corte > 0 && (static_cast<unsigned char>(nome[corte]) & 0xC0) == 0x80) --corte;
  return nome.substr(0, corte);
}

// Moves without ever replacing an existing file (see comum/sistema/mover_sem_substituir.hpp).
bool moverSemSubstituir(const fs::path& de, const fs::path& para) {
  const auto movimento = sistema::moverSemSubstituir(de, para);
  // A failed move throws, naming the target's folder; an occupied name returns false so publicar
  // can try the next one.
  if (movimento == sistema::Movimento::falhou) throw erroPasta(para.parent_path());
  return movimento == sistema::Movimento::feito;
}

}  // namespace

std::string nomeAlternativo(const std::string& nome, int n) {
  const fs::path p(nome);
  // "foto.tar.gz", 3 -> "foto.tar (3).gz"; a name without an extension, "foto", becomes "foto
  // (3)".
  return p.stem().string() + " (" + std::to_string(n) + ")" + p.extension().string();
}

bool mesmoConteudo(const fs::path& a, const fs::path& b) {
  std::error_code erro;
  // Different sizes answer false without reading any byte.
  if (fs::file_size(a, erro) != fs::file_size(b, erro) || erro) return false;
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  std::vector<char> ba(1 << 16), bb(1 << 16);
  // Compares 64 KiB blocks; files match only if each pair of reads returns the same count and
  // bytes and both streams reach the end together.
  while (fa && fb) {
    fa.read(ba.data(), ba.size());
    fb.read(bb.data(), bb.size());
    if (fa.gcount() != fb.gcount() || !std::equal(ba.begin(), ba.begin() + fa.gcount(), bb.begin())) return false;
  }
  return fa.eof() && fb.eof();
}

ArquivoTemporario::ArquivoTemporario(const fs::path& pasta, const std::string& nome) : pasta_(pasta), nome_(nome) {
  std::error_code erro;
  fs::create_directories(pasta_, erro);
  // The creation error is not checked on its own: what matters is whether a directory is there
  // afterwards, even one made by someone else.
  if (!fs::is_directory(pasta_, erro)) throw erroPasta(pasta_);
  // The leading dot hides the partial file on Unix-like systems. It lives in the target folder, so
  // publishing only renames it within that folder.
  caminho_ = pasta_ / ("." + prefixoCurto(nome_) + ".parcial-" + sufixoUnico());
}

ArquivoTemporario::~ArquivoTemporario() {
  if (publicado_) return;
  std::error_code erro;
  fs::remove(caminho_, erro);
}

Publicacao ArquivoTemporario::publicarComo(const std::string& nome) {
  nome_ = nome;
  return publicar();
}

Publicacao ArquivoTemporario::publicar() {
  // There is no upper bound on n. For example, if "foto.jpg" holds different bytes and "foto
  // (2).jpg" is free, the output lands at "foto (2).jpg".
  for (int n = 1;; ++n) {
    const fs::path alvo = pasta_ / (n == 1 ? nome_ : nomeAlternativo(nome_, n));
    if (moverSemSubstituir(caminho_, alvo)) {
      publicado_ = true;
      return {alvo, false};
    }
    // publicado_ stays false here, so the destructor removes the now redundant temporary.
    if (mesmoConteudo(caminho_, alvo)) return {alvo, true};  // the destructor drops the temporary
  }
}

}  // namespace estudix::imagem
