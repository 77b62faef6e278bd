/*
 * Carries out the photo operations behind the routes: import, watermark, removal and export.
 * Import, marking and removal first sweep orphans and take the session lock from `travarEnsaio`.
 * They write files outside any transaction, then store rows in a transaction, and delete replaced
 * or removed files only after the commit, so a failure leaves only unreferenced files for the next
 * sweep. Image work runs through `imagem::emLote`, whose results are matched back to their photos
 * by input path. Per-file outcomes are collected in JSON lists instead of failing the request.
 */
#include "fotos/operacoes_fotos.hpp"

#include <map>
#include <set>

#include "ensaios/ensaios_repositorio.hpp"
#include "fotos/armazem_previas.hpp"
#include "fotos/fotos_repositorio.hpp"
#include "fotos/registro_fotos.hpp"
#include "fotos/travas_ensaio.hpp"

namespace estudix::fotos {

namespace fs = std::filesystem;
using http::Json;

namespace {

// Rows are committed every few photos, so an interrupted import keeps what it finished.
constexpr std::size_t kFotosPorCommit = 16;

// A missing session becomes a 404.
void exigirEnsaio(banco::Conexao& conexao, std::int64_t ensaioId) {
  if (!ensaios::obterEnsaio(conexao, ensaioId))
    throw http::ErroHttp(404, "Ensaio não encontrado", "ensaio_nao_encontrado");
}

Json erroDeArquivo(const std::string& arquivo, const std::string& erro) { return Json{{"arquivo", arquivo}, {"erro", erro}}; }

// This is what `arquivosDaPasta` found in the chosen folder.
struct ConteudoPasta {
  std::vector<fs::path> arquivos;
  std::vector<std::string> pastas;  // where photos were found, relative to the chosen folder ("." for itself)
  int naoFotos = 0;                 // files skipped because they are not photos (videos, camera catalogues)
};

// A folder and its subfolders: cameras write to DCIM/100CANON, DCIM/101CANON… When the chosen folder is a
// card's root (it holds DCIM), only DCIM is looked into: the card's other folders keep the camera's own files
// (video thumbnails, settings), not photos.
ConteudoPasta arquivosDaPasta(const std::string& pasta) {
  // Any engine failure while listing becomes the 422 below.
  try {
    fs::path raiz(pasta);
    std::error_code erro;
    // Only these two spellings are tried, and the first that exists wins. A failed check counts as
    // no DCIM.
    for (const char* nome : {"DCIM", "dcim"})
      if (fs::is_directory(raiz / nome, erro)) {
        raiz /= nome;
        break;
      }
    const auto listagem = imagem::listarPasta(raiz, true);
    ConteudoPasta conteudo;
    conteudo.naoFotos = listagem.ignorados;
    std::set<std::string> pastas;
    for (const auto& arquivo : listagem.arquivos) {
      conteudo.arquivos.push_back(arquivo.caminho);
      // Paths are relative to the chosen folder, not to `raiz`. On a card they read like
      // `DCIM/100CANON`, and files directly in the chosen folder give `.`. The set sorts them and
      // drops repeats.
      pastas.insert(arquivo.caminho.parent_path().lexically_relative(fs::path(pasta)).generic_string());
    }
    conteudo.pastas.assign(pastas.begin(), pastas.end());
    return conteudo;
  } catch (const imagem::ErroImagem&) {
    throw http::ErroHttp(422, "Não foi possível ler a pasta " + pasta, "pasta_invalida");
  }
}

}  // namespace

Json importar(const Local& local, std::int64_t ensaioId, const std::optional<std::string>& pasta,
              const std::vector<std::string>& arquivos) {
  // The sweep runs before any preview is written, so fresh files cannot be mistaken for orphans by
  // this process's sweep.
  varrerOrfaos(local.pastaConta, local.banco);
  // The session is checked before the possibly long folder scan.
  local.banco.ler([&](banco::Conexao& c) { exigirEnsaio(c, ensaioId); });
  std::vector<fs::path> candidatos;
  Json resposta{{"importadas", Json::array()}, {"ignoradas", Json::array()}, {"erros", Json::array()}};
  if (pasta) {
    auto conteudo = arquivosDaPasta(*pasta);
    candidatos = std::move(conteudo.arquivos);
    // `encontradas` counts photos before duplicates are dropped.
    resposta["encontradas"] = candidatos.size();
    resposta["pastas"] = conteudo.pastas;
    resposta["nao_fotos"] = conteudo.naoFotos;
  } else {
    for (const auto& arquivo : arquivos) candidatos.emplace_back(arquivo);
  }

  // The lock lives until the function returns. It covers the duplicate check and every slice's
  // registration.
  const auto trava = travarEnsaio(local.contaId, ensaioId);
  // The session's originals are read once, under the lock.
  const auto jaNoEnsaio = local.banco.ler([&](banco::Conexao& c) { return originaisDoEnsaio(c, ensaioId); });
  std::set<std::string> vistos;
  std::vector<fs::path> novos;
  for (const auto& candidato : candidatos) {
    // Canonical paths make one file named two ways count once. A path already in the session, or
    // repeated in this request, goes to `ignoradas`.
    const std::string canonico = caminhoCanonico(candidato.string());
    if (jaNoEnsaio.contains(canonico) || vistos.contains(canonico)) {
      resposta["ignoradas"].push_back(canonico);
      continue;
    }
    vistos.insert(canonico);
    novos.emplace_back(canonico);
  }

  const fs::path pastaDestino = pastaPrevias(local.pastaConta, ensaioId);
  // Photos go in slices of 16, each committed on its own. For example, 40 new photos give slices
  // 0–16, 16–32 and 32–40.
  for (std::size_t inicio = 0; inicio < novos.size(); inicio += kFotosPorCommit) {
    const std::vector<fs::path> fatia(novos.begin() + static_cast<std::ptrdiff_t>(inicio),
                                      novos.begin() + static_cast<std::ptrdiff_t>(std::min(novos.size(), inicio + kFotosPorCommit)));
    const auto resultados = imagem::emLote(fatia, [&](const fs::path& arquivo) {
      // Each photo gets a fresh stem, with `-p` and `-m` for its two previews. They are written
      // before any row points at them.
      const std::string nome = novoNomePrevia();
      return imagem::gerarPrevias(arquivo, pastaDestino / (nome + "-p.jpg"), pastaDestino / (nome + "-m.jpg"), nullptr);
    });
    std::vector<FotoProcessada> prontas;
    for (const auto& resultado : resultados) {
      if (!resultado.ok()) {
        resposta["erros"].push_back(erroDeArquivo(resultado.arquivo.string(), resultado.erro));
        continue;
      }
      prontas.push_back(FotoProcessada{.arquivoOriginal = resultado.arquivo.string(),
                                       .prova = resultado.saida.string(),
                                       .miniatura = resultado.miniatura.string(),
                                       .largura = resultado.largura,
                                       .altura = resultado.altura});
    }
    // A slice in which every photo failed opens no transaction.
    if (prontas.empty()) continue;
    // The loop below relies on `registrarFotos` naming, in `ignoradas`, the canonical originals it
    // did not store, and on `registradas` holding ids in the order of the remaining photos.
    const auto registro = local.banco.transacao([&](banco::Conexao& c) { return registrarFotos(c, ensaioId, prontas); });
    for (std::size_t i = 0, r = 0; i < prontas.size(); ++i) {
      if (std::find(registro.ignoradas.begin(), registro.ignoradas.end(), caminhoCanonico(prontas[i].arquivoOriginal)) !=
          registro.ignoradas.end()) {
        // These previews were already written, but no row points at them, so they are deleted now.
        apagarPrevias(local.pastaConta, {prontas[i].prova, prontas[i].miniatura});
        continue;
      }
      resposta["importadas"].push_back(Json{{"id", registro.registradas[r++]}, {"arquivo", prontas[i].arquivoOriginal}});
    }
  }
  return resposta;
}

Json marcar(const Local& local, std::int64_t ensaioId, const imagem::Marca& marca, std::int64_t presetId,
            const std::optional<std::vector<std::int64_t>>& ids) {
  varrerOrfaos(local.pastaConta, local.banco);
  // The lock is taken before the photos are read, so the set cannot change under the operation.
  const auto trava = travarEnsaio(local.contaId, ensaioId);
  const auto fotos = local.banco.ler([&](banco::Conexao& c) {
    exigirEnsaio(c, ensaioId);
    return fotosDoEnsaio(c, ensaioId, ids);
  });
  Json resposta{{"processadas", Json::array()}, {"erros", Json::array()}};
  const fs::path pastaDestino = pastaPrevias(local.pastaConta, ensaioId);
  // The mark is drawn from each photo's `prova`, not its original. Results come back keyed by that
  // path.
  std::map<fs::path, const Foto*> porProva;
  std::vector<fs::path> provas;
  for (const Foto& foto : fotos) {
    // A photo without a `prova` cannot be marked and is reported instead.
    if (!foto.prova) {
      resposta["erros"].push_back(Json{{"foto_id", foto.id}, {"arquivo", foto.arquivoOriginal}, {"erro", "Foto sem prévia"}});
      continue;
    }
    porProva[*foto.prova] = &foto;
    provas.emplace_back(*foto.prova);
  }
  const auto resultados = imagem::emLote(provas, [&](const fs::path& prova) {
    const std::string nome = novoNomePrevia();
    // Marked previews get `-pm` and `-mm` and a fresh stem, so the marked files currently stored
    // are not overwritten.
    return imagem::gerarPrevias(prova, pastaDestino / (nome + "-pm.jpg"), pastaDestino / (nome + "-mm.jpg"), &marca);
  });
  std::vector<std::string> antigas;
  // Every successful result is stored in one transaction.
  local.banco.transacao([&](banco::Conexao& c) {
    for (const auto& resultado : resultados) {
      const Foto& foto = *porProva.at(resultado.arquivo);
      if (!resultado.ok()) {
        resposta["erros"].push_back(Json{{"foto_id", foto.id}, {"arquivo", foto.arquivoOriginal}, {"erro", resultado.erro}});
        continue;
      }
      gravarMarca(c, foto.id, resultado.saida.string(), resultado.miniatura.string(), presetId);
      // Only the previously marked files are replaced. The unmarked `prova` and `miniatura` stay.
      if (foto.provaMarcada) antigas.push_back(*foto.provaMarcada);
      if (foto.miniaturaMarcada) antigas.push_back(*foto.miniaturaMarcada);
      resposta["processadas"].push_back(foto.id);
    }
    // The session advances only when at least one photo was marked.
    if (!resposta["processadas"].empty()) ensaios::avancarPorFotos(c, ensaioId, "em_edicao");
  });
  // The old marked files go only after the commit. If it fails they stay referenced, and the new
  // ones become orphans.
  apagarPrevias(local.pastaConta, antigas);
  return resposta;
}

std::int64_t remover(const Local& local, std::int64_t ensaioId, const std::optional<std::vector<std::int64_t>>& ids) {
  varrerOrfaos(local.pastaConta, local.banco);
  // Rows are deleted and their file paths collected in the same transaction.
  const auto trava = travarEnsaio(local.contaId, ensaioId);
  std::vector<std::string> arquivos;
  const auto removidas = local.banco.transacao([&](banco::Conexao& c) {
    exigirEnsaio(c, ensaioId);
    const auto fotos = fotosDoEnsaio(c, ensaioId, ids);
    for (const Foto& foto : fotos) {
      excluirFoto(c, foto.id);
      const auto previas = previasDe(foto);
      arquivos.insert(arquivos.end(), previas.begin(), previas.end());
    }
    // The session is touched, and possibly stepped back, only when something was removed.
    if (!fotos.empty()) {
      ensaios::marcarAlteracao(c, ensaioId);
      ensaios::recuarSemFotos(c, ensaioId);
    }
    return static_cast<std::int64_t>(fotos.size());
  });
  // Deletion comes after the commit, and `apagarPrevias` touches only files under the account
  // folder.
  apagarPrevias(local.pastaConta, arquivos);
  return removidas;
}

// Export only reads rows and copies originals, so it takes neither the sweep nor the session lock.
Json exportar(const Local& local, std::int64_t ensaioId, const fs::path& destino, const std::vector<std::int64_t>& ids) {
  std::error_code erro;
  // The destination must already be a folder; it is not created.
  if (!fs::is_directory(destino, erro))
    throw http::ErroHttp(422, "A pasta de destino não existe: " + destino.string(), "destino_invalido");
  const auto fotos = local.banco.ler([&](banco::Conexao& c) {
    exigirEnsaio(c, ensaioId);
    return fotosDoEnsaio(c, ensaioId, ids);
  });
  Json resposta{{"exportadas", Json::array()}, {"ja_existiam", Json::array()}, {"erros", Json::array()}};
  std::map<fs::path, const Foto*> porOriginal;
  std::vector<fs::path> originais;
  for (const Foto& foto : fotos) {
    // Missing originals are reported one by one.
    if (!fs::is_regular_file(foto.arquivoOriginal, erro)) {
      // A formatted memory card: say which original is gone instead of skipping it silently.
      resposta["erros"].push_back(Json{{"foto_id", foto.id},
                                       {"arquivo", foto.arquivoOriginal},
                                       {"erro", "Original não encontrado: " + foto.arquivoOriginal}});
      continue;
    }
    // Two photos with the same original export it once, reported under the first photo.
    if (porOriginal.emplace(foto.arquivoOriginal, &foto).second) originais.emplace_back(foto.arquivoOriginal);
  }
  for (const auto& resultado : imagem::emLote(originais, [&](const fs::path& original) {
         return imagem::exportar(original, destino);
       })) {
    const Foto& foto = *porOriginal.at(resultado.arquivo);
    if (!resultado.ok()) {
      resposta["erros"].push_back(Json{{"foto_id", foto.id}, {"arquivo", foto.arquivoOriginal}, {"erro", resultado.erro}});
    } else {
      // A file the engine reports as already present goes to `ja_existiam`, not to `exportadas`.
      resposta[resultado.ja_existia ? "ja_existiam" : "exportadas"].push_back(
          Json{{"foto_id", foto.id}, {"arquivo", resultado.saida.string()}});
    }
  }
  return resposta;
}

}  // namespace estudix::fotos
