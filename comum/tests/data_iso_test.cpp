/*
 * Tests the ISO date helpers. Validation accepts only real calendar days in strict YYYY-MM-DD
 * form. Adding months clamps to the last day of the target month, always counting from the
 * original day. primeiroDiaDoMes folds months outside 1 to 12 into the neighbouring years.
 */
#include <gtest/gtest.h>

#include "comum/data_iso.hpp"

namespace estudix {
namespace {

TEST(DataIso, ValidaSoDiasReais) {
  for (const char* boa : {"2024-02-29", "2026-12-31", "2000-02-29"}) EXPECT_TRUE(dataIsoValida(boa)) << boa;
  // 1900 is not a leap year because it is a century not divisible by 400, while 2000 is a leap
  // year.
  for (const char* ruim : {"2023-02-29", "1900-02-29", "2026-13-01", "2026-04-31", "2026-1-01", "2026-01-01T00:00",
                           "26-01-01", "2026/01/01", "", "abcd-ef-gh"})
    EXPECT_FALSE(dataIsoValida(ruim)) << ruim;
}

TEST(DataIso, SomarMesesPrendeNoFimDoMesContandoDoDiaOriginal) {
  struct Caso {
    const char* data;
    int meses;
    const char* esperado;
  };
  // 2024-01-31 plus 2 gives 03-31, not 03-29, because the clamp applies only to the result month
  // and is never carried over from February.
  for (auto [data, meses, esperado] :
       {Caso{"2024-01-31", 1, "2024-02-29"}, Caso{"2024-01-31", 2, "2024-03-31"}, Caso{"2025-01-31", 1, "2025-02-28"},
        Caso{"2026-12-15", 1, "2027-01-15"}, Caso{"2026-10-31", 14, "2027-12-31"}, Caso{"2026-03-31", -1, "2026-02-28"}})
    EXPECT_EQ(somarMeses(data, meses), esperado) << data << " + " << meses;
  EXPECT_EQ(primeiroDiaDoMes(2026, 13), "2027-01-01");
  EXPECT_EQ(primeiroDiaDoMes(2026, 0), "2025-12-01");
  // Month 0 is the December before, so -10 lands ten months earlier, in February 2025.
  EXPECT_EQ(primeiroDiaDoMes(2026, -10), "2025-02-01");
}

}  // namespace
}  // namespace estudix
