// The three jobs on one photo. Each reads the photo once and streams its rows through whatever the job
// needs: the mark, the full-size encoder, the thumbnail.
#include <algorithm>
#include <functional>
#include <system_error>

#include "arquivo_saida.hpp"
#include "decodificacao.hpp"
#include "formato.hpp"
#include "gravacao_jpeg.hpp"
#include "marca_dagua.hpp"
#include "metadados.hpp"
#include "miniatura_acumulada.hpp"
#include "motivos.hpp"

namespace estudix::imagem {

namespace {

// One buffer of 16 rows is reused for every band, and the last band is shorter. Example: 4001 rows
// give 250 full bands and a final one of 1 row.
constexpr int kLinhasPorFaixa = 16;

// Hands the photo to `etapa` in bands of rows, top to bottom.
void percorrer(FonteLinhas& fonte, const std::function<void(std::uint8_t*, int y, int n)>& etapa) {
  std::vector<std::uint8_t> faixa(static_cast<std::size_t>(fonte.largura()) * 3 * kLinhasPorFaixa);
  for (int y = 0; y < fonte.altura(); y += kLinhasPorFaixa) {
    const int n = std::min(kLinhasPorFaixa, fonte.altura() - y);
    fonte.ler(faixa.data(), n);
    // `etapa` may change the band in place (the mark) before passing it on, since the buffer is
    // overwritten on the next read.
    etapa(faixa.data(), y, n);
  }
}

// Only the extension changes, so "a.png" and "a.tif" in one folder give the same output name.
std::string nomeJpeg(const fs::path& arquivo) { return arquivo.stem().string() + ".jpg"; }

// The thumbnails' folder inside the output folder. A link in its place could send them anywhere the user can
// write, so only a real folder (or none yet) is accepted.
fs::path pastaDeMiniaturas(const fs::path& pasta_saida) {
  const fs::path pasta = pasta_saida / kPastaMiniaturas;
  std::error_code erro;
  // symlink_status does not follow a link, so a link is seen as one and refused. A missing path
  // reports no existence and is accepted.
  const auto estado = fs::symlink_status(pasta, erro);
  if (fs::exists(estado) && !fs::is_directory(estado))
    throw ErroImagem(Falha::escrita, "A pasta de miniaturas " + pasta.string() + " não é uma pasta comum");
  return pasta;
}

void gravarMiniatura(const AcumuladorMiniatura& miniatura, const fs::path& destino, const Opcoes& opcoes,
                     const MetadadosSaida& metadados = {}) {
  gravarJpeg(destino, miniatura.pixels().data(), miniatura.largura(), miniatura.altura(), opcoes.qualidade_miniatura,
             metadados);
}

// Checks that need no decoding, for jobs that may not decode at all (copies).
Formato verificarArquivo(const fs::path& arquivo) {
  std::error_code erro;
  if (!fs::is_regular_file(arquivo, erro)) throw erroPadrao(Falha::nao_encontrado);
  if (fs::file_size(arquivo, erro) == 0) throw erroPadrao(Falha::vazio);
  const Formato formato = detectarFormato(arquivo);
  if (formato == Formato::nenhum) throw erroPadrao(Falha::nao_imagem);
  return formato;
}

// The whole photo, as it is read, into a full-size JPEG.
void copiarEmJpeg(const fs::path& arquivo, FonteLinhas& fonte, const fs::path& destino, const Opcoes& opcoes) {
  // The metadata is built before any row is read. `manterLocal` is the opposite of
  // `remover_localizacao`.
  GravadorJpeg gravador(destino, fonte.largura(), fonte.altura(), opcoes.qualidade,
                        metadadosParaSaida(arquivo, fonte.exif(), Destino::copia, !opcoes.remover_localizacao));
  percorrer(fonte, [&](std::uint8_t* linhas, int, int n) { gravador.escrever(linhas, n); });
  gravador.concluir();
}

}  // namespace

std::string mensagemComNome(const Resultado& resultado) {
  return resultado.arquivo.filename().string() + ": " + resultado.erro;
}

bool navegadorMostra(const fs::path& arquivo) {
  const Formato formato = detectarFormato(arquivo);
  return formato == Formato::jpeg || formato == Formato::png || formato == Formato::webp;
}

// The JPEG is written under a temporary file in the destination folder and published only after
// concluir. The decoder is released before publishing.
Resultado copiaJpegDeEntrega(const fs::path& arquivo, const fs::path& destino, const Opcoes& opcoes) {
  return comCaptura(arquivo, [&](Resultado& resultado) {
    auto fonte = abrirFoto(arquivo, opcoes);
    ArquivoTemporario saida(destino.parent_path(), destino.filename().string());
    copiarEmJpeg(arquivo, *fonte, saida.caminho(), opcoes);
    resultado.aviso = fonte->aviso();
    resultado.largura = fonte->largura();
    resultado.altura = fonte->altura();
    fonte.reset();
    const Publicacao publicada = saida.publicar();
    resultado.saida = publicada.caminho;
    resultado.ja_existia = publicada.ja_existia;
  });
}

Resultado processar(const fs::path& arquivo, const Marca& marca, const fs::path& pasta_saida, const Opcoes& opcoes) {
  return comCaptura(arquivo, [&](Resultado& resultado) {
    auto fonte = abrirFoto(arquivo, opcoes);
    const int largura = fonte->largura(), altura = fonte->altura();
    // Drawn for this exact photo size, or taken from the mark's cache.
    const auto sobreposicao = marca.desenho().para(largura, altura);
    const std::string nome = nomeJpeg(arquivo);

    ArquivoTemporario foto(pasta_saida, nome);
    AcumuladorMiniatura miniatura(largura, altura, opcoes.lado_miniatura);
    GravadorJpeg gravador(foto.caminho(), largura, altura, opcoes.qualidade,
                          metadadosParaSaida(arquivo, fonte->exif(), Destino::copia, !opcoes.remover_localizacao));
    // The mark goes into each band before the encoder and the thumbnail see it, so both outputs
    // carry it.
    percorrer(*fonte, [&](std::uint8_t* linhas, int y, int n) {
      sobreposicao->aplicar(linhas, largura, y, n);
      gravador.escrever(linhas, n);
      miniatura.acumular(linhas, n);
    });
    gravador.concluir();
    resultado.aviso = fonte->aviso();
    fonte.reset();

    // The thumbnail is encoded after the photo is complete and carries no metadata.
    // pastaDeMiniaturas may throw here, before either file is published.
    ArquivoTemporario mini(pastaDeMiniaturas(pasta_saida), nome);
    gravarMiniatura(miniatura, mini.caminho(), opcoes);
    const Publicacao publicada = foto.publicar();
    resultado.saida = publicada.caminho;
    resultado.ja_existia = publicada.ja_existia;
    // The photo is published first, and the thumbnail takes the published photo's file name, so
    // the two stay paired.
    resultado.miniatura = mini.publicarComo(publicada.caminho.filename().string()).caminho;
    resultado.largura = largura;
    resultado.altura = altura;
  });
}

Resultado gerarMiniatura(const fs::path& arquivo, const fs::path& destino, const Opcoes& opcoes) {
  return comCaptura(arquivo, [&](Resultado& resultado) {
    // The decoder is told the thumbnail's long side; the accumulator still reduces whatever size
    // comes back to `lado_miniatura`.
    auto fonte = abrirFoto(arquivo, opcoes, PedidoLeitura{opcoes.lado_miniatura});
    AcumuladorMiniatura miniatura(fonte->largura(), fonte->altura(), opcoes.lado_miniatura);
    percorrer(*fonte, [&](std::uint8_t* linhas, int, int n) { miniatura.acumular(linhas, n); });
    ArquivoTemporario mini(destino.parent_path(), destino.filename().string());
    gravarMiniatura(miniatura, mini.caminho(), opcoes);
    const Publicacao publicada = mini.publicar();
    resultado.saida = publicada.caminho;
    resultado.ja_existia = publicada.ja_existia;
    resultado.aviso = fonte->aviso();
  });
}

Resultado copiaDeEntrega(const fs::path& arquivo, const fs::path& pasta_destino, const Opcoes& opcoes) {
  return comCaptura(arquivo, [&](Resultado& resultado) {
    const Formato formato = verificarArquivo(arquivo);
    // These formats are answered with the original's own path and ja_existia set; nothing is
    // written.
    if (formato == Formato::jpeg || formato == Formato::png || formato == Formato::webp) {
      resultado.saida = arquivo;  // a browser shows it as it is: the original itself, byte for byte
      resultado.ja_existia = true;
      return;
    }
    auto copia = copiaJpegDeEntrega(arquivo, pasta_destino / nomeJpeg(arquivo), opcoes);
    // A failed conversion is thrown again so this call's comCaptura reports the same fault and
    // reason.
    if (!copia.ok()) throw ErroImagem(*copia.falha, copia.erro);
    resultado = std::move(copia);
  });
}

Resultado exportar(const fs::path& arquivo, const fs::path& pasta_destino, const Opcoes& opcoes) {
  return comCaptura(arquivo, [&](Resultado& resultado) {
    const Formato formato = verificarArquivo(arquivo);
    std::unique_ptr<ArquivoTemporario> saida;
    // Only RAW is re-encoded, as a JPEG; every other detected format is copied under its own name.
    if (formato == Formato::raw) {
      auto fonte = abrirFoto(arquivo, opcoes);
      saida = std::make_unique<ArquivoTemporario>(pasta_destino, nomeJpeg(arquivo));
      copiarEmJpeg(arquivo, *fonte, saida->caminho(), opcoes);
      resultado.aviso = fonte->aviso();
    } else {
      // The delivered original, byte for byte: no re-encoding, no quality lost.
      saida = std::make_unique<ArquivoTemporario>(pasta_destino, arquivo.filename().string());
      std::error_code erro;
      fs::copy_file(arquivo, saida->caminho(), erro);
      if (erro) throw ErroImagem(Falha::escrita, "Não foi possível copiar " + arquivo.filename().string());
    }
    const Publicacao publicada = saida->publicar();
    resultado.saida = publicada.caminho;
    resultado.ja_existia = publicada.ja_existia;
  });
}

Resultado gerarPrevias(const fs::path& arquivo, const fs::path& prova, const fs::path& miniatura, const Marca* marca,
                       int largura_prova, const Opcoes& opcoes) {
  return comCaptura(arquivo, [&](Resultado& resultado) {
    // A portrait proof is taller than wide: ask the decoder for enough pixels on the long side for a 3:2 one.
    auto fonte = abrirFoto(arquivo, opcoes, PedidoLeitura{largura_prova * 3 / 2});
    const int largura = fonte->largura(), altura = fonte->altura();
    // Example: `largura_prova` 1200 and a 4000x6000 portrait give (1200*6000 + 2000)/4000 = 1800,
    // so the proof is 1200 wide and 1800 tall. A landscape photo uses 1200 as its long side.
    const int ladoProva = largura >= altura ? largura_prova
                                            : static_cast<int>((static_cast<long long>(largura_prova) * altura +
                                                                largura / 2) / largura);
    AcumuladorMiniatura reducao(largura, altura, ladoProva);
    percorrer(*fonte, [&](std::uint8_t* linhas, int, int n) { reducao.acumular(linhas, n); });
    resultado.aviso = fonte->aviso();
    // Read while the decoder still holds the EXIF, before fonte.reset, and shared by the proof and
    // its thumbnail.
    const MetadadosSaida metadados = metadadosParaSaida(arquivo, fonte->exif(), Destino::prova);
    fonte.reset();

    // A writable copy, since the mark is drawn into it at the proof's own size.
    std::vector<std::uint8_t> pixels = reducao.pixels();
    const int w = reducao.largura(), h = reducao.altura();
    if (marca) marca->desenho().para(w, h)->aplicar(pixels.data(), w, 0, h);
    // The thumbnail is reduced from the marked proof, so it carries the mark too; all h rows go in
    // at once.
    AcumuladorMiniatura mini(w, h, opcoes.lado_miniatura);
    mini.acumular(pixels.data(), h);

    ArquivoTemporario arquivoProva(prova.parent_path(), prova.filename().string());
    gravarJpeg(arquivoProva.caminho(), pixels.data(), w, h, opcoes.qualidade, metadados);
    ArquivoTemporario arquivoMini(miniatura.parent_path(), miniatura.filename().string());
    gravarMiniatura(mini, arquivoMini.caminho(), opcoes, metadados);
    // The proof is published before its thumbnail.
    resultado.saida = arquivoProva.publicar().caminho;
    resultado.miniatura = arquivoMini.publicar().caminho;
    resultado.largura = w;
    resultado.altura = h;
  });
}

}  // namespace estudix::imagem
