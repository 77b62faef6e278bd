/*
 * Keeps the session preview files under `<account>/fotos/<session id>`, names them with random hex
 * stems, and deletes files only when they lie lexically inside that root. `varrerOrfaos` runs once
 * per account folder per process. It reads the set of paths the photo rows reference and deletes
 * every regular file under the root that is not in it.
 */
#include "fotos/armazem_previas.hpp"

#include <mutex>
#include <random>
#include <set>

#include "fotos/fotos_repositorio.hpp"

namespace estudix::fotos {

namespace fs = std::filesystem;

namespace {

fs::path raizPrevias(const fs::path& pastaConta) { return pastaConta / "fotos"; }

// The check is purely lexical; no symlink is resolved. Take root `/c/fotos`: `/c/fotos/3/x.jpg`
// gives `3/x.jpg` and is inside, while `/c/outra` gives `../outra` and is outside. An empty
// result, the root itself, counts as outside.
bool dentroDe(const fs::path& raiz, const fs::path& caminho) {
  const auto relativo = caminho.lexically_normal().lexically_relative(raiz.lexically_normal());
  return !relativo.empty() && *relativo.begin() != ".." && relativo.is_relative();
}

}  // namespace

fs::path pastaPrevias(const fs::path& pastaConta, std::int64_t ensaioId) {
  return raizPrevias(pastaConta) / std::to_string(ensaioId);
}

std::string novoNomePrevia() {
  // Each thread seeds its own generator once from `random_device`. Twenty hex digits give 80
  // random bits.
  thread_local std::mt19937_64 gerador{std::random_device{}()};
  constexpr char kHex[] = "0123456789abcdef";
  std::string nome(20, '0');
  for (char& c : nome) c = kHex[gerador() % 16];
  return nome;
}

void apagarPrevias(const fs::path& pastaConta, const std::vector<std::string>& caminhos) {
  const fs::path raiz = raizPrevias(pastaConta);
  for (const auto& caminho : caminhos) {
    std::error_code erro;
    // The `error_code` overload keeps a failed delete from throwing.
    if (dentroDe(raiz, caminho)) fs::remove(caminho, erro);
  }
}

void varrerOrfaos(const fs::path& pastaConta, banco::Banco& banco) {
  // The lock and the set are shared by every caller. The lock is held across the whole sweep, so a
  // second request for any account waits until it ends.
  static std::mutex trava;
  static std::set<fs::path> varridas;
  std::lock_guard guarda(trava);
  if (varridas.contains(pastaConta)) return;
  const fs::path raiz = raizPrevias(pastaConta);
  std::error_code erro;
  if (fs::is_directory(raiz, erro)) {
    // The match is on the exact path string, so a file is kept only if a row stores it spelt as
    // the directory iterator yields it.
    const auto referenciadas = banco.ler([](banco::Conexao& c) { return previasReferenciadas(c); });
    std::vector<fs::path> orfaos;
    // Iteration stops at the first error. The deletions wait until the walk ends so the directory
    // does not change while it is iterated.
    for (auto it = fs::recursive_directory_iterator(raiz, erro); !erro && it != fs::recursive_directory_iterator();
         it.increment(erro)) {
      if (it->is_regular_file(erro) && !referenciadas.contains(it->path().string())) orfaos.push_back(it->path());
    }
    for (const auto& orfao : orfaos) fs::remove(orfao, erro);
  }
  // The account is marked as swept even when the folder is missing or the walk failed, so it is
  // not retried in this process.
  varridas.insert(pastaConta);
}

}  // namespace estudix::fotos
