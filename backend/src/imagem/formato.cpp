#include "formato.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <set>

namespace estudix::imagem {

namespace {

// Camera RAW extensions: the file filter of the batch screen plus the other makers' common ones.
const std::set<std::string> kExtensoesRaw = {
    "3fr", "arw", "cr2", "cr3", "crw", "dcr", "dng", "erf", "fff", "iiq", "kdc", "mef", "mos",
    "mrw", "nef", "nrw", "orf", "pef", "raf", "rw2", "rwl", "sr2", "srf", "srw", "x3f"};

bool comeca(const std::array<unsigned char, 16>& b, std::size_t n, std::size_t em, const char* assinatura) {
  const std::size_t tam = std::strlen(assinatura);
  return n >= em + tam && std::memcmp(b.data() + em, assinatura, tam) == 0;
}

}  // namespace

std::string extensaoDe(const std::filesystem::path& arquivo) {
  std::string ext = arquivo.extension().string();
  if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

bool extensaoRaw(const std::string& extensao) { return kExtensoesRaw.count(extensao) > 0; }

bool terminaIncompleto(const std::filesystem::path& arquivo) {
  std::ifstream in(arquivo, std::ios::binary | std::ios::ate);
  const std::streamoff tamanho = in.tellg();
  if (!in || tamanho < 16) return true;
  std::array<unsigned char, 16> inicio{}, fim{};
  in.seekg(0);
  in.read(reinterpret_cast<char*>(inicio.data()), 16);
  in.seekg(tamanho - 16);
  in.read(reinterpret_cast<char*>(fim.data()), 16);
  if (!in) return true;
  switch (detectarFormato(arquivo)) {
    case Formato::png: return std::memcmp(fim.data() + 8, "IEND®B`", 8) != 0;
    case Formato::jpeg: {
      // Some cameras pad after the end marker; look for it near the end.
      for (int i = 14; i >= 0; --i)
        if (fim[i] == 0xFF && fim[i + 1] == 0xD9) return false;
      return true;
    }
    case Formato::webp: {
      const std::uint32_t declarado = inicio[4] | (inicio[5] << 8) | (inicio[6] << 16) | (std::uint32_t(inicio[7]) << 24);
      return static_cast<std::streamoff>(declarado) + 8 > tamanho;
    }
    default: return false;
  }
}

Formato detectarFormato(const std::filesystem::path& arquivo) {
  std::ifstream in(arquivo, std::ios::binary);
  std::array<unsigned char, 16> b{};
  in.read(reinterpret_cast<char*>(b.data()), b.size());
  const auto n = static_cast<std::size_t>(in.gcount());

  if (n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return Formato::jpeg;
  if (comeca(b, n, 0, "\x89PNG\r\n\x1a\n")) return Formato::png;
  if (comeca(b, n, 0, "RIFF") && comeca(b, n, 8, "WEBP")) return Formato::webp;
  // RAW families with signatures of their own.
  if (comeca(b, n, 4, "ftypcrx") || comeca(b, n, 0, "FUJIFILMCCD-RAW") || comeca(b, n, 0, "FOVb") ||
      comeca(b, n, 0, "IIRO") || comeca(b, n, 0, "IIRS") || comeca(b, n, 0, "MMOR") ||
      comeca(b, n, 0, "IIU") || comeca(b, n, 6, "HEAPCCDR") || (n >= 4 && std::memcmp(b.data(), "\0MRM", 4) == 0))
    return Formato::raw;
  // HEIF stills from phones (HEIC and its image-collection brands); CR3's own "crx " brand is a RAW, above.
  if (comeca(b, n, 4, "ftyp") &&
      (comeca(b, n, 8, "heic") || comeca(b, n, 8, "heix") || comeca(b, n, 8, "heim") || comeca(b, n, 8, "heis") ||
       comeca(b, n, 8, "hevc") || comeca(b, n, 8, "hevx") || comeca(b, n, 8, "mif1") || comeca(b, n, 8, "msf1")))
    return Formato::heif;
  // Most RAW formats (CR2, NEF, ARW, DNG, PEF...) are TIFF containers: only the name tells them apart.
  const bool tiff = (n >= 4 && std::memcmp(b.data(), "II*\0", 4) == 0) ||
                    (n >= 4 && std::memcmp(b.data(), "MM\0*", 4) == 0);
  if (tiff) return extensaoRaw(extensaoDe(arquivo)) ? Formato::raw : Formato::tiff;
  return Formato::nenhum;
}

}  // namespace estudix::imagem
