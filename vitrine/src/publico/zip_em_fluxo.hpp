#pragma once
// A ZIP archive of stored files, produced while it is sent: the entries are stored (photos do not compress),
// their sizes and CRC-32 are known beforehand, so the archive's whole length is known before the first byte and
// any byte range of it can be produced on demand — a download can resume, and no file is held in memory.
// Entry names are UTF-8 (flag bit 11); ZIP64 records are added when the archive passes 4 GiB.

#include <httplib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "armazenamento/armazenamento.hpp"

namespace estudix::vitrine {

struct EntradaZip {
  std::string nome;
  std::string sha256;  // the stored file
  std::uint64_t bytes = 0;
  std::uint32_t crc32 = 0;
};

class ZipEmFluxo {
 public:
  // `relogioLocal`: the entries' time as wall-clock seconds (a Unix moment already shifted into the zone the
  // reader lives in), since ZIP entries carry no zone.
  // `armazenamento` must outlive the archive.
  ZipEmFluxo(const Armazenamento& armazenamento, std::vector<EntradaZip> entradas, std::int64_t relogioLocal);

  std::uint64_t tamanho() const { return tamanho_; }
  // Writes the bytes of the archive from `inicio` (at most `maximo` of them) into `saida`; false on failure.
  bool escrever(std::uint64_t inicio, std::uint64_t maximo, httplib::DataSink& saida) const;

  // "foto.jpg", "foto.jpg" → "foto.jpg", "foto (2).jpg": names inside one archive must differ.
  static std::vector<std::string> nomesUnicos(const std::vector<std::string>& nomes);

 private:
  struct Trecho {
    std::uint64_t inicio = 0;
    std::uint64_t tamanho = 0;
    std::string bytes;                // header bytes, or empty for a file
    std::string sha256;               // the stored file this part copies
  };
  void acrescentar(std::string bytes);
  void acrescentarArquivo(const EntradaZip& entrada);

  const Armazenamento& armazenamento_;
  std::vector<Trecho> trechos_;
  std::uint64_t tamanho_ = 0;
};

}  // namespace estudix::vitrine
