#pragma once
// An order as the platform's feed gives it, for tests that serve a feed from the stand-in platform.
#include <string>

#include "processo_teste.hpp"

namespace teste {

// R$ 100,00 of one photo, R$ 10,00 of commission, `repasse` to the studio and the rest as the payment fee;
// `repasse` 0 is a choice within the package.
inline Json pedidoDaPlataforma(int id, int seq, const std::string& status, int repasse,
                               const std::string& pagoEm = "2026-03-05T17:30:00Z", int fotoId = 0) {
  return Json{{"id", id},          {"numero", std::to_string(id)},  {"seq", seq},
              {"galeria_id", 3},   {"status", status},              {"comprador_nome", "Bia Souza"},
              {"comprador_email", "bia@exemplo.test"},              {"comprador_whatsapp", "11987654321"},
              {"pago_em", pagoEm}, {"subtotal", 10000},             {"desconto", 0},
              {"comissao", 1000},  {"taxa", 9000 - repasse},        {"repasse", repasse},
              {"total", 10000},    {"taxa_cliente", false},
              {"itens", {{{"foto_id", fotoId ? fotoId : 900 + id}, {"numero_identificacao", "42"},
                          {"incluida", repasse == 0}, {"preco", 10000}}}}};
}

}  // namespace teste
