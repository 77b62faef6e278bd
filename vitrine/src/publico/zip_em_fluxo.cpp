/*
 * Lays out a stored-entry ZIP once, in the constructor, as an ordered list of parts, each with its
 * start offset and length. Parts are either header bytes kept in memory or a file in the store,
 * named only by its hash. First come each entry's local header and file part, then one last part
 * holding the central directory and the end records. escrever binary-searches the part that holds
 * a requested offset and sends one stretch of it, taking it from memory or reading it from the
 * store.
 */
#include "publico/zip_em_fluxo.hpp"

#include <algorithm>
#include <ctime>
#include <map>

namespace estudix::vitrine {

namespace {

constexpr std::uint32_t kMax32 = 0xFFFFFFFFu;
constexpr std::uint16_t kNomesUtf8 = 0x0800;

// Values are written little-endian, low byte first, as every ZIP field requires.
void u16(std::string& s, std::uint16_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}
void u32(std::string& s, std::uint32_t v) {
  u16(s, static_cast<std::uint16_t>(v & 0xFFFF));
  u16(s, static_cast<std::uint16_t>(v >> 16));
}
void u64(std::string& s, std::uint64_t v) {
  u32(s, static_cast<std::uint32_t>(v & kMax32));
  u32(s, static_cast<std::uint32_t>(v >> 32));
}

struct DataDos {
  std::uint16_t hora = 0;
  // This is the earliest DOS date. Day 1 goes in bits 0–4, month 1 in bits 5–8, and the year
  // offset from 1980 is 0.
  std::uint16_t data = (1 << 5) | 1;  // 1980-01-01
};

DataDos dataDos(std::int64_t momento) {
  std::time_t instante = static_cast<std::time_t>(momento);
  std::tm p{};
  gmtime_r(&instante, &p);
  // A moment before 1980 has no DOS encoding, so it falls back to the default 1980-01-01 at
  // midnight.
  if (p.tm_year < 80) return {};
  // DOS time keeps seconds halved. For example, 14:30:45 packs as (14<<11)|(30<<5)|22.
  return {static_cast<std::uint16_t>((p.tm_hour << 11) | (p.tm_min << 5) | (p.tm_sec / 2)),
          static_cast<std::uint16_t>(((p.tm_year - 80) << 9) | ((p.tm_mon + 1) << 5) | p.tm_mday)};
}

}  // namespace

std::vector<std::string> ZipEmFluxo::nomesUnicos(const std::vector<std::string>& nomes) {
  std::vector<std::string> unicos;
  std::map<std::string, int> usados;
  for (const auto& nome : nomes) {
    std::string candidato = nome;
    auto ponto = nome.rfind('.');
    // A name whose only dot is its first character, such as ".perfil", counts as having no
    // extension.
    std::string base = ponto == std::string::npos || ponto == 0 ? nome : nome.substr(0, ponto);
    std::string extensao = base.size() == nome.size() ? "" : nome.substr(ponto);
    // Generated names are tracked too, so "a.jpg", "a (2).jpg", "a.jpg" gives "a.jpg", "a
    // (2).jpg", "a (3).jpg".
    for (int n = 2; usados.count(candidato); ++n) candidato = base + " (" + std::to_string(n) + ")" + extensao;
    usados[candidato] = 1;
    unicos.push_back(candidato);
  }
  return unicos;
}

void ZipEmFluxo::acrescentar(std::string bytes) {
  Trecho trecho;
  // Parts are appended in offset order, with no gaps. escrever's binary search depends on this
  // order.
  trecho.inicio = tamanho_;
  trecho.tamanho = bytes.size();
  trecho.bytes = std::move(bytes);
  tamanho_ += trecho.tamanho;
  trechos_.push_back(std::move(trecho));
}

void ZipEmFluxo::acrescentarArquivo(const EntradaZip& entrada) {
  Trecho trecho;
  trecho.inicio = tamanho_;
  // A file part holds no bytes; its length comes from the entry's known size.
  trecho.tamanho = entrada.bytes;
  trecho.sha256 = entrada.sha256;
  tamanho_ += trecho.tamanho;
  trechos_.push_back(std::move(trecho));
}

ZipEmFluxo::ZipEmFluxo(const Armazenamento& armazenamento, std::vector<EntradaZip> entradas, std::int64_t momento)
    : armazenamento_(armazenamento) {
  const DataDos quando = dataDos(momento);
  std::vector<std::uint64_t> posicoes;
  for (const auto& e : entradas) {
    // Each local header's offset is saved because the central directory must point back to it.
    posicoes.push_back(tamanho_);
    std::string cabecalho;
    u32(cabecalho, 0x04034b50);
    u16(cabecalho, 20);
    u16(cabecalho, kNomesUtf8);
    u16(cabecalho, 0);  // stored
    u16(cabecalho, quando.hora);
    u16(cabecalho, quando.data);
    u32(cabecalho, e.crc32);
    u32(cabecalho, static_cast<std::uint32_t>(e.bytes));
    u32(cabecalho, static_cast<std::uint32_t>(e.bytes));
    u16(cabecalho, static_cast<std::uint16_t>(e.nome.size()));
    u16(cabecalho, 0);
    cabecalho += e.nome;
    acrescentar(std::move(cabecalho));
    acrescentarArquivo(e);
  }
  const std::uint64_t inicioDiretorio = tamanho_;
  std::string diretorio;
  for (size_t i = 0; i < entradas.size(); ++i) {
    const auto& e = entradas[i];
    // Only an entry whose local header starts at or past 4 GiB gets a ZIP64 extra field.
    bool longe = posicoes[i] >= kMax32;
    u32(diretorio, 0x02014b50);
    u16(diretorio, (3 << 8) | 45);  // made by: Unix, 4.5
    u16(diretorio, longe ? 45 : 20);
    u16(diretorio, kNomesUtf8);
    u16(diretorio, 0);
    u16(diretorio, quando.hora);
    u16(diretorio, quando.data);
    u32(diretorio, e.crc32);
    u32(diretorio, static_cast<std::uint32_t>(e.bytes));
    u32(diretorio, static_cast<std::uint32_t>(e.bytes));
    u16(diretorio, static_cast<std::uint16_t>(e.nome.size()));
    // 12 is the 4-byte extra-field header plus the 8-byte offset.
    u16(diretorio, longe ? 12 : 0);
    u16(diretorio, 0);
    u16(diretorio, 0);
    u16(diretorio, 0);
    u32(diretorio, 0100644u << 16);  // a regular file, rw-r--r--
    // 0xFFFFFFFF tells readers to take the offset from the ZIP64 extra field.
    u32(diretorio, longe ? kMax32 : static_cast<std::uint32_t>(posicoes[i]));
    diretorio += e.nome;
    if (longe) {
      u16(diretorio, 0x0001);
      u16(diretorio, 8);
      u64(diretorio, posicoes[i]);
    }
  }
  const std::uint64_t tamanhoDiretorio = diretorio.size();
  const std::uint64_t inicioFim = inicioDiretorio + tamanhoDiretorio;
  // ZIP64 end records are needed when the end record's offset or the entry count no longer fits
  // the classic fields.
  const bool zip64 = inicioFim >= kMax32 || entradas.size() >= 0xFFFF;
  std::string fim;
  if (zip64) {
    u32(fim, 0x06064b50);
    // 44 is the record's length without its leading signature and this size field.
    u64(fim, 44);
    u16(fim, 45);
    u16(fim, 45);
    u32(fim, 0);
    u32(fim, 0);
    u64(fim, entradas.size());
    u64(fim, entradas.size());
    u64(fim, tamanhoDiretorio);
    u64(fim, inicioDiretorio);
    // The locator points readers to the ZIP64 end record at inicioFim and declares a single disk.
    u32(fim, 0x07064b50);
    u32(fim, 0);
    u64(fim, inicioFim);
    u32(fim, 1);
  }
  u32(fim, 0x06054b50);
  u16(fim, 0);
  u16(fim, 0);
  // The 0xFFFF and 0xFFFFFFFF markers send readers to the ZIP64 record for the real values.
  u16(fim, zip64 ? 0xFFFF : static_cast<std::uint16_t>(entradas.size()));
  u16(fim, zip64 ? 0xFFFF : static_cast<std::uint16_t>(entradas.size()));
  u32(fim, zip64 ? kMax32 : static_cast<std::uint32_t>(tamanhoDiretorio));
  u32(fim, zip64 ? kMax32 : static_cast<std::uint32_t>(inicioDiretorio));
  u16(fim, 0);
  acrescentar(std::move(diretorio) + fim);
}

bool ZipEmFluxo::escrever(std::uint64_t inicio, std::uint64_t maximo, httplib::DataSink& saida) const {
  auto trecho = std::upper_bound(trechos_.begin(), trechos_.end(), inicio,
                                 [](std::uint64_t p, const Trecho& t) { return p < t.inicio; });
  if (trecho == trechos_.begin()) return false;
  --trecho;
  std::uint64_t deslocamento = inicio - trecho->inicio;
  // One call never crosses a part boundary, so it may send fewer than maximo bytes.
  std::uint64_t quantos = std::min(maximo, trecho->tamanho - deslocamento);
  if (trecho->sha256.empty()) return saida.write(trecho->bytes.data() + deslocamento, quantos);
  constexpr std::uint64_t kBloco = 256 * 1024;
  // Reads from the store are capped at 256 KiB per call, which bounds memory per request.
  quantos = std::min(quantos, kBloco);
  std::string bloco(quantos, '\0');
  try {
    if (armazenamento_.abrir(trecho->sha256)->ler(deslocamento, bloco.data(), quantos) != quantos) return false;
  } catch (const std::exception&) {
    return false;  // a file gone from the store ends the download
  }
  return saida.write(bloco.data(), quantos);
}

}  // namespace estudix::vitrine
