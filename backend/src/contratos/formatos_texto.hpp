#pragma once
// The Brazilian written forms a contract's text uses: money, dates, documents and phones.
#include <cstdint>
#include <string>
#include <vector>

namespace estudix::contratos {

std::string formatarMoeda(std::int64_t centavos);        // 123456 → "R$ 1.234,56"
std::string formatarData(const std::string& iso);        // "2026-03-07" → "07/03/2026"
std::string formatarDataPorExtenso(const std::string& iso);  // "2026-03-07" → "7 de março de 2026"
std::string formatarCpf(const std::string& digitos);     // 11 digits → "123.456.789-09"
std::string formatarCnpj(const std::string& digitos);    // 14 digits → "12.345.678/0001-95"
std::string formatarTelefone(const std::string& digitos);  // "11999990000" → "(11) 99999-0000"
// The instalments as finance books them: "3x de R$ 233,33", or "1x de R$ 233,34 e 2x de R$ 233,33".
std::string descreverParcelas(const std::vector<std::int64_t>& parcelas);
// 30 → "30%", 12.5 → "12,5%".
std::string formatarPercentual(double percentual);

}  // namespace estudix::contratos
