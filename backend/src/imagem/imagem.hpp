// The photo engine: lists photo files, reads every supported format upright, draws a watermark preset on
// the full-size photo and writes JPEG copies and thumbnails. No HTTP here; import, watermarking, batch
// processing and export call these functions and turn their results into answers.
//
// Contract:
// - Functions that work on photos never throw: they return a Resultado whose `falha` and `erro` (a
//   Portuguese reason) say what went wrong with that file, so a batch always completes. Only the calls
//   that concern a whole request throw ErroImagem: Marca::dePreset (a preset that cannot be used) and
//   listarPasta (a folder that cannot be read).
// - Every file written goes to a temporary name in its target folder and is renamed when complete, and a
//   name already taken by a different file is never overwritten: the output gets the next free name
//   ("foto (2).jpg"). A file already there with the same bytes counts as the output (`ja_existia`).
// - Outputs are sRGB JPEGs, upright (orientation 1), whose EXIF says sRGB. They carry only what a viewer
//   needs: proofs and thumbnails the date taken and the studio's rights and author (the same statement in
//   EXIF, XMP and IPTC); full-size outputs also the camera, lens and exposure. Never serial numbers, the
//   camera owner's name or maker notes; GPS only in a full-size output whose options keep it.
// - Every error concerns one file; `Resultado::erro` is its reason, and mensagemComNome() names the file.
// - Safe to call from several threads at once; processarLote does the threading itself.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace estudix::imagem {

namespace fs = std::filesystem;

// Why a file could not be handled; each has a fixed Portuguese reason (see motivo()).
enum class Falha {
  nao_encontrado,  // the path does not exist or is not a regular file
  vazio,           // zero bytes
  nao_imagem,      // content is not a supported image
  truncado,        // the file ends before the image does
  corrompido,      // the image data is damaged or undecodable
  grande_demais,   // more pixels than the limit (decompression bomb guard)
  raw_sem_imagem,  // a RAW the library cannot develop and that has no usable embedded preview
  escrita,         // the output could not be written
  preset_invalido, // the watermark preset cannot be applied
};

// The code as text, for logs and JSON ("nao_encontrado", "truncado", ...).
const char* codigo(Falha falha);

class ErroImagem : public std::runtime_error {
 public:
  ErroImagem(Falha falha, const std::string& motivo) : std::runtime_error(motivo), falha_(falha) {}
  Falha falha() const { return falha_; }

 private:
  Falha falha_;
};

struct Opcoes {
  // Images above this many pixels are refused before any decoding (a small file can declare a huge image).
  std::uint64_t limite_pixels = 200'000'000;
  int qualidade = 92;           // full-size JPEG outputs
  int lado_miniatura = 480;     // long side of thumbnails
  int qualidade_miniatura = 85;
  // Full-size outputs (processar, copiaJpegDeEntrega, a RAW's export) drop where the photo was taken. Proofs
  // and thumbnails never keep it.
  bool remover_localizacao = true;
};

// ---- Listing --------------------------------------------------------------------------------------------

struct ArquivoListado {
  fs::path caminho;
  std::string nome;      // file name with extension
  std::string extensao;  // lower case, without the dot ("jpg", "cr2"); empty when the name has none
  bool raw = false;
  std::uintmax_t tamanho = 0;
};

struct Listagem {
  std::vector<ArquivoListado> arquivos;  // sorted by path
  int ignorados = 0;                     // files skipped because their content is not a supported image
};

// Folders this program writes into: the batch screen proposes `<card folder>/Estudix` as the output, and every
// output folder keeps its thumbnails in `miniaturas/`. A listing with subfolders does not enter them, so adding
// a card twice never queues its own outputs.
inline constexpr const char* kPastaSaidaProposta = "Estudix";
inline constexpr const char* kPastaMiniaturas = "miniaturas";

// A folder (throws ErroImagem nao_encontrado when it is not a readable folder). Hidden files are not looked at.
Listagem listarPasta(const fs::path& pasta, bool subpastas);
// A list of paths; missing and non-image entries count as ignored. Folders in the list are ignored too.
Listagem listarArquivos(const std::vector<fs::path>& arquivos);

// ---- Watermark presets ------------------------------------------------------------------------------------

// A watermark preset record (the settings screen's preset) ready to be drawn on photos of any size. Its
// geometry follows the settings preview, which stands for a photo 1,600 px wide: margins, text size and
// logo width scale with the photo's width, so the mark lands where the preview shows it.
class Marca {
 public:
  // Reads the preset record (tipo, texto, tamanho, cor, opacidade, imagem_path, escala, posicao, margem),
  // applies the documented defaults and loads the logo. Throws ErroImagem preset_invalido with the reason.
  static std::shared_ptr<const Marca> dePreset(const nlohmann::json& preset);

  class Desenho;  // the drawing itself, private to the engine (marca_dagua.hpp)
  explicit Marca(std::unique_ptr<Desenho> desenho);
  ~Marca();
  const Desenho& desenho() const { return *desenho_; }

 private:
  std::unique_ptr<Desenho> desenho_;
};

// ---- Results ------------------------------------------------------------------------------------------------

struct Resultado {
  fs::path arquivo;               // the input
  std::optional<Falha> falha;     // set when the file failed
  std::string erro;               // Portuguese reason, when it failed
  fs::path saida;                 // the written (or identical, already present) output
  fs::path miniatura;             // the thumbnail, for processar
  bool ja_existia = false;        // the output was already there with the same bytes
  std::string aviso;              // e.g. a RAW shown through its embedded preview
  int largura = 0;                // size of the written image (processar, gerarPrevias), upright
  int altura = 0;
  bool ok() const { return !falha.has_value(); }
};

// "IMG_1.CR2: Arquivo incompleto (truncado)": the reason with the file's name, for messages shown apart
// from a list that already names each file.
std::string mensagemComNome(const Resultado& resultado);

// ---- Operations on one photo ------------------------------------------------------------------------------

// Watermarked full-size JPEG in `pasta_saida` named after the input ("IMG_1.CR2" -> "IMG_1.jpg") and its
// thumbnail in `pasta_saida/miniaturas/` with the output's name. The photo is decoded once; the thumbnail is
// made from the same pixels, after the mark.
Resultado processar(const fs::path& arquivo, const Marca& marca, const fs::path& pasta_saida,
                    const Opcoes& opcoes = {});

// Import thumbnail of the original (no mark) written to `destino` (a .jpg path), long side
// `opcoes.lado_miniatura`. A RAW uses its embedded preview when that is large enough.
Resultado gerarMiniatura(const fs::path& arquivo, const fs::path& destino, const Opcoes& opcoes = {});

// Delivery export into `pasta_destino`: a RAW is developed into a JPEG; any other supported image is copied
// byte for byte under its own name.
Resultado exportar(const fs::path& arquivo, const fs::path& pasta_destino, const Opcoes& opcoes = {});

// Whether a web browser shows this file as it is (JPEG, PNG, WebP). TIFF, HEIF and RAW files are not shown
// and need copiaJpegDeEntrega to be sent to a client.
bool navegadorMostra(const fs::path& arquivo);

// A full-size JPEG copy of any file this engine reads (TIFF, HEIF, RAW…) written to `destino` (a .jpg path,
// its folder created when missing): upright, sRGB, quality `opcoes.qualidade`, with the metadata of a
// full-size output (no serial numbers, owner or maker notes; no GPS unless `opcoes.remover_localizacao` is
// false). It is what a client receives instead of a file the browser cannot show; the original itself is
// never touched. A RAW is developed (or shown by its embedded preview, with `aviso`); a file that cannot be
// read fails with its reason and nothing is written. `saida` is where the copy ended ("x (2).jpg" when a
// different file already had the name), `largura`/`altura` its size.
Resultado copiaJpegDeEntrega(const fs::path& arquivo, const fs::path& destino, const Opcoes& opcoes = {});

// The full-resolution copy a buyer's browser can show: a JPEG, PNG or WebP is the file itself (`saida` is
// `arquivo`, nothing written); any other format (TIFF, RAW) becomes a full-size sRGB JPEG, upright, named
// after it in `pasta_destino`.
Resultado copiaDeEntrega(const fs::path& arquivo, const fs::path& pasta_destino, const Opcoes& opcoes = {});

// A session's previews of one photo, from one decode: the proof `largura_prova` px wide (the photo's own width
// when narrower) at `prova`, and a thumbnail of `opcoes.lado_miniatura` made from the proof at `miniatura`;
// `marca`, when given, is drawn on the proof before the thumbnail is taken. Both paths are written complete
// or not at all; `saida` and `miniatura` of the result are where they ended. A RAW uses its embedded preview
// when it is large enough. Marking a stored proof is the same call with the proof as `arquivo`.
Resultado gerarPrevias(const fs::path& arquivo, const fs::path& prova, const fs::path& miniatura, const Marca* marca,
                       int largura_prova = 1600, const Opcoes& opcoes = {});

// Pixel size of a JPEG the engine wrote (a proof, a screen size), from its header; nullopt when unreadable.
// Outputs are upright, so this is the size as shown.
struct Dimensoes {
  int largura = 0;
  int altura = 0;
};
std::optional<Dimensoes> dimensoes(const fs::path& arquivo);

// ---- Batches ------------------------------------------------------------------------------------------------

struct ControleLote {
  int trabalhadores = 0;                        // 0: one per core
  const std::atomic<bool>* parar = nullptr;     // read before each file starts
  std::function<void(const Resultado&)> aoConcluir;  // called once per finished file, from a worker thread
};

// Runs `tarefa` on every file, a file per worker at a time. Returns the results of the files that ran, in the
// input order; files not started because of `parar` are absent. RAW development, which uses every core and
// much memory by itself, runs one file at a time.
std::vector<Resultado> emLote(const std::vector<fs::path>& arquivos,
                              const std::function<Resultado(const fs::path&)>& tarefa,
                              const ControleLote& controle = {});

std::vector<Resultado> processarLote(const std::vector<fs::path>& arquivos, const Marca& marca,
                                     const fs::path& pasta_saida, const ControleLote& controle = {},
                                     const Opcoes& opcoes = {});

}  // namespace estudix::imagem
