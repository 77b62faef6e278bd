/*
 * Builds a Pix code as a chain of id–length–value fields. campo frames each field. brCode appends
 * them in a fixed order, nesting the key and the transaction id inside their templates. It formats
 * the amount through valorComPonto, cleans the name and city with textoSemAcentos and the id with
 * txidValido. It ends with "6304" and a CRC16 computed over everything before it, including that
 * "6304".
 */
#include "pix/br_code.hpp"

#include <cctype>
#include <cstdio>
#include <stdexcept>

#include "pix/chave_pix.hpp"

namespace estudix::pix {

namespace {

// The length is always two digits, so longer values cannot be framed. Example: campo("58", "BR")
// gives "5802BR".
std::string campo(std::string_view id, std::string_view valor) {
  if (valor.size() > 99) throw std::invalid_argument("campo do código Pix maior que 99 caracteres");
  char tamanho[3];
  std::snprintf(tamanho, sizeof tamanho, "%02zu", valor.size());
  return std::string(id) + tamanho + std::string(valor);
}

// 1505 cents gives "15.05". brCode rejects negative amounts before this runs.
std::string valorComPonto(std::int64_t centavos) {
  char texto[32];
  std::snprintf(texto, sizeof texto, "%lld.%02lld", static_cast<long long>(centavos / 100),
                static_cast<long long>(centavos % 100));
  return texto;
}

}  // namespace

// Each byte is XORed into the high byte, then shifted out most significant bit first, eight times;
// the result has no final XOR.
std::uint16_t crc16(std::string_view dados) {
  std::uint16_t crc = 0xFFFF;
  for (unsigned char byte : dados) {
    crc ^= static_cast<std::uint16_t>(byte << 8);
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021) : static_cast<std::uint16_t>(crc << 1);
    }
  }
  return crc;
}

std::string txidValido(std::string_view texto) {
  std::string saida;
  for (unsigned char c : texto) {
    // Only ASCII letters and digits are kept; characters after the 25th kept one are dropped.
    if (std::isalnum(c) && c < 0x80 && saida.size() < 25) saida += static_cast<char>(c);
  }
  return saida;
}

std::string brCode(const Cobranca& c) {
  if (c.valorCentavos < 0) throw std::invalid_argument("valor negativo num código Pix");
  std::string codigo = campo("00", "01");
  codigo += campo("01", "11");  // static: the same code may be paid more than once
  codigo += campo("26", campo("00", "br.gov.bcb.pix") + campo("01", c.chave));
  codigo += campo("52", "0000");
  codigo += campo("53", "986");  // BRL
  // An amount of zero leaves the amount field out entirely.
  if (c.valorCentavos > 0) codigo += campo("54", valorComPonto(c.valorCentavos));
  codigo += campo("58", "BR");
  const auto nome = textoSemAcentos(c.nome, kMaximoNome);
  const auto cidade = textoSemAcentos(c.cidade, kMaximoCidade);
  // Fallbacks keep these fields from being empty when cleaning removes every character.
  codigo += campo("59", nome.empty() ? "N" : nome);
  codigo += campo("60", cidade.empty() ? "BRASIL" : cidade);
  const auto txid = txidValido(c.txid);
  codigo += campo("62", campo("05", txid.empty() ? "***" : txid));
  // "6304" is added before the CRC so that the checksum covers the CRC field's own id and length.
  codigo += "6304";
  char crc[5];
  std::snprintf(crc, sizeof crc, "%04X", crc16(codigo));
  return codigo + crc;
}

}  // namespace estudix::pix
