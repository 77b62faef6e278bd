// bench-imagem-piso: the codec floor. Each file is decoded to RGB and encoded again at quality 92 (4:2:0)
// with TurboJPEG, nothing else: no watermark, no thumbnail, no metadata. Files are shared by N threads.
//   bench-imagem-piso --trabalhadores N --saida PASTA ARQUIVO...
#include <turbojpeg.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Reads the whole input, decodes it to packed RGB, then re-encodes that RGB and writes it to
// `saida`. Returns false if the header cannot be read, the decode fails or the encode fails;
// nothing is written unless the encode succeeds.
bool converter(const fs::path& entrada, const fs::path& saida) {
  std::vector<unsigned char> jpeg(fs::file_size(entrada));
  std::ifstream(entrada, std::ios::binary).read(reinterpret_cast<char*>(jpeg.data()), jpeg.size());
  tjhandle d = tjInitDecompress();
  int largura = 0, altura = 0, sub = 0, cor = 0;
  // The header's width and height size the RGB buffer at three bytes per pixel, so a 4000×3000
  // image needs 36,000,000 bytes.
  if (tjDecompressHeader3(d, jpeg.data(), jpeg.size(), &largura, &altura, &sub, &cor) != 0) return false;
  // Left uninitialised, as a decoder's output buffer is.
  std::unique_ptr<unsigned char[]> rgb(new unsigned char[static_cast<std::size_t>(largura) * altura * 3]);
  // Pitch 0 tells TurboJPEG the rows are packed at width × 3 bytes, matching the buffer allocated
  // above.
  const bool lido = tjDecompress2(d, jpeg.data(), jpeg.size(), rgb.get(), largura, 0, altura, TJPF_RGB, 0) == 0;
  tjDestroy(d);
  if (!lido) return false;
  // Releasing the compressed input before encoding keeps the peak at the RGB buffer plus the
  // output, instead of also holding the input.
  jpeg.clear();
  jpeg.shrink_to_fit();
  tjhandle c = tjInitCompress();
  unsigned char* saidaJpeg = nullptr;
  unsigned long tamanho = 0;
  // TurboJPEG allocates `saidaJpeg` itself and sets `tamanho`, which is why it is released with
  // tjFree rather than delete.
  const bool escrito = tjCompress2(c, rgb.get(), largura, 0, altura, TJPF_RGB, &saidaJpeg, &tamanho, TJSAMP_420, 92, 0) == 0;
  if (escrito) std::ofstream(saida, std::ios::binary).write(reinterpret_cast<char*>(saidaJpeg), tamanho);
  tjFree(saidaJpeg);
  tjDestroy(c);
  return escrito;
}

}  // namespace

int main(int argc, char** argv) {
  int trabalhadores = 1;
  fs::path pasta;
  std::vector<fs::path> arquivos;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--trabalhadores" && i + 1 < argc) trabalhadores = std::stoi(argv[++i]);
    else if (a == "--saida" && i + 1 < argc) pasta = argv[++i];
    else arquivos.emplace_back(a);
  }
  if (pasta.empty() || arquivos.empty()) {
    std::fprintf(stderr, "uso: bench-imagem-piso --trabalhadores N --saida PASTA ARQUIVO...\n");
    return 2;
  }
  fs::create_directories(pasta);
  // Each thread claims the next index with an atomic increment, so every file is converted exactly
  // once. With 3 files and 2 threads, indices 0 to 2 get work and each thread stops on the first
  // index it draws that is 3 or more.
  std::atomic<std::size_t> proximo{0};
  std::atomic<int> falhas{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < trabalhadores; ++t)
    threads.emplace_back([&] {
      for (std::size_t i; (i = proximo++) < arquivos.size();)
        if (!converter(arquivos[i], pasta / (arquivos[i].stem().string() + ".jpg"))) ++falhas;
    });
  for (auto& t : threads) t.join();
  // Exits 1 if any conversion failed. With zero workers no thread starts, nothing is converted and
  // the exit code is 0.
  return falhas ? 1 : 0;
}
