#pragma once
// A static Pix code ("copia e cola"): EMV fields (id, two-digit length, value), the Pix template with the
// key, the amount with two decimals, the receiver's name and city, the transaction id and a CRC16 at the end.
// Made here only; the page shows what this returns.
#include <cstdint>
#include <string>
#include <string_view>

namespace estudix::pix {

struct Cobranca {
  std::string chave;           // already in its stored form (normalizarChave)
  std::string nome;            // cut and stripped of accents here
  std::string cidade;          // idem
  std::int64_t valorCentavos;  // 0: the payer types the amount
  std::string txid;            // letters and digits, up to 25; empty becomes "***"
};

std::string brCode(const Cobranca& cobranca);

// CRC-16/CCITT-FALSE (polynomial 0x1021, start 0xFFFF), as the code's last field carries it.
std::uint16_t crc16(std::string_view dados);

// A transaction id the code accepts: letters and digits only, at most 25.
std::string txidValido(std::string_view texto);

}  // namespace estudix::pix
