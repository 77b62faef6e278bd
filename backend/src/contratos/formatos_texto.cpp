/*
 * Turns stored values into the text a contract prints. Centavos become reais with thousand dots,
 * and ISO dates become day/month/year or words. Bare digit strings become masked documents and
 * phones, and instalment lists become grouped counts. The date and mask functions return their
 * input unchanged when it is not the expected length.
 */
#include "contratos/formatos_texto.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace estudix::contratos {

namespace {

// Each '#' in the mask takes the next digit and other characters are copied; a string of the wrong
// length comes back as given, e.g. a 10-digit CPF stays unmasked.
std::string comMascara(const std::string& digitos, std::size_t tamanho, const char* mascara) {
  if (digitos.size() != tamanho) return digitos;
  std::string saida;
  std::size_t i = 0;
  for (const char* m = mascara; *m; ++m) saida += *m == '#' ? digitos[i++] : *m;
  return saida;
}

}  // namespace

std::string formatarMoeda(std::int64_t centavos) {
  const bool negativo = centavos < 0;
  const std::int64_t absoluto = std::llabs(centavos);
  std::string inteiro = std::to_string(absoluto / 100);
  // Inserts a dot every three digits from the right: "1234567" gets a dot before index 4, then
  // before index 1, giving "1.234.567".
  for (int i = static_cast<int>(inteiro.size()) - 3; i > 0; i -= 3) inteiro.insert(static_cast<std::size_t>(i), ".");
  char cents[4];
  std::snprintf(cents, sizeof cents, "%02d", static_cast<int>(absoluto % 100));
  return std::string(negativo ? "-R$ " : "R$ ") + inteiro + "," + cents;
}

std::string formatarData(const std::string& iso) {
  if (iso.size() < 10) return iso;
  return iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4);
}

std::string formatarDataPorExtenso(const std::string& iso) {
  static constexpr std::array<const char*, 12> kMeses{"janeiro", "fevereiro", "março",    "abril",
                                                      "maio",    "junho",     "julho",    "agosto",
                                                      "setembro", "outubro",  "novembro", "dezembro"};
  if (iso.size() < 10) return iso;
  // A month outside 1..12, including a non-numeric one that atoi reads as 0, returns the input
  // unchanged; atoi also drops the day's leading zero, "07" → "7".
  const int mes = std::atoi(iso.substr(5, 2).c_str());
  if (mes < 1 || mes > 12) return iso;
  return std::to_string(std::atoi(iso.substr(8, 2).c_str())) + " de " + kMeses[static_cast<std::size_t>(mes - 1)] +
         " de " + iso.substr(0, 4);
}

std::string formatarCpf(const std::string& d) { return comMascara(d, 11, "###.###.###-##"); }
std::string formatarCnpj(const std::string& d) { return comMascara(d, 14, "##.###.###/####-##"); }

std::string formatarTelefone(const std::string& d) {
  // Eleven digits take the mobile mask; any other length goes to the ten-digit mask, which leaves
  // it unchanged unless it is exactly ten.
  if (d.size() == 11) return comMascara(d, 11, "(##) #####-####");
  return comMascara(d, 10, "(##) ####-####");
}

std::string descreverParcelas(const std::vector<std::int64_t>& parcelas) {
  std::string texto;
  // Groups only consecutive equal values: [23334, 23333, 23333] gives "1x ... e 2x ...", while
  // equal values separated by others form separate groups. An empty list gives an empty string.
  for (std::size_t i = 0; i < parcelas.size();) {
    std::size_t j = i;
    while (j < parcelas.size() && parcelas[j] == parcelas[i]) ++j;
    if (!texto.empty()) texto += " e ";
    texto += std::to_string(j - i) + "x de " + formatarMoeda(parcelas[i]);
    i = j;
  }
  return texto;
}

std::string formatarPercentual(double percentual) {
  char texto[32];
  std::snprintf(texto, sizeof texto, "%.2f", percentual);
  std::string s = texto;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  for (char& c : s)
    if (c == '.') c = ',';
  return s + "%";
}

}  // namespace estudix::contratos
