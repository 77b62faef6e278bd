/*
 * Runs one task per file on a pool of threads and gathers the results in input order. Workers take
 * indices from a shared atomic counter, so each file is taken by exactly one worker and its result
 * goes into the matching slot; the calling thread is one of the workers. processarLote is emLote
 * with processar as the task.
 */
#include <algorithm>
#include <mutex>
#include <optional>
#include <thread>

#include "imagem.hpp"
#include "motivos.hpp"

namespace estudix::imagem {

std::vector<Resultado> emLote(const std::vector<fs::path>& arquivos,
                              const std::function<Resultado(const fs::path&)>& tarefa, const ControleLote& controle) {
  // One photo per worker at a time: memory stays a few photos' worth however long the batch is.
  const unsigned nucleos = std::max(1u, std::thread::hardware_concurrency());
  // A positive controle.trabalhadores overrides the core count, and the count is capped by the
  // number of files: 8 cores and 3 files give 3 workers, no files give 0 and an empty result.
  const std::size_t trabalhadores =
      std::min<std::size_t>(controle.trabalhadores > 0 ? controle.trabalhadores : nucleos, arquivos.size());

  std::vector<std::optional<Resultado>> resultados(arquivos.size());
  std::atomic<std::size_t> proximo{0};
  std::mutex avisar;
  const auto trabalhar = [&] {
    for (;;) {
      // The stop flag is checked only before taking a new file, so files already started finish;
      // untaken files leave empty slots that are dropped below, making the result shorter than the
      // input.
      if (controle.parar && controle.parar->load()) return;
      const std::size_t i = proximo++;
      if (i >= arquivos.size()) return;
      // Each slot is written by a single thread, so the vector needs no lock.
      resultados[i] = comCaptura(arquivos[i], [&](Resultado& r) { r = tarefa(arquivos[i]); });
      if (controle.aoConcluir) {
        // The mutex makes aoConcluir run one call at a time, although the calls come from
        // different threads.
        std::lock_guard<std::mutex> vez(avisar);
        controle.aoConcluir(*resultados[i]);
      }
    }
  };
  std::vector<std::thread> threads;
  for (std::size_t t = 1; t < trabalhadores; ++t) threads.emplace_back(trabalhar);
  // The caller works too, which is why only trabalhadores - 1 extra threads are started.
  if (trabalhadores > 0) trabalhar();
  for (auto& t : threads) t.join();

  std::vector<Resultado> feitos;
  for (auto& r : resultados)
    if (r) feitos.push_back(std::move(*r));
  return feitos;
}

std::vector<Resultado> processarLote(const std::vector<fs::path>& arquivos, const Marca& marca,
                                     const fs::path& pasta_saida, const ControleLote& controle, const Opcoes& opcoes) {
  return emLote(arquivos, [&](const fs::path& arquivo) { return processar(arquivo, marca, pasta_saida, opcoes); },
                controle);
}

}  // namespace estudix::imagem
