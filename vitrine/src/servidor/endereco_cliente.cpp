/*
 * Picks the address the attempt limits count. Without a configured proxy, or from any other peer,
 * the connection's address is used. From the proxy, the last X-Forwarded-For header's last entry
 * is used.
 */
#include "servidor/endereco_cliente.hpp"

#include "comum/campos_json.hpp"

namespace estudix::vitrine {

std::string enderecoDoCliente(const httplib::Request& requisicao, const std::optional<std::string>& proxyConfiavel) {
  if (!proxyConfiavel || requisicao.remote_addr != *proxyConfiavel) return requisicao.remote_addr;
  auto quantos = requisicao.get_header_value_count("X-Forwarded-For");
  if (quantos == 0) return requisicao.remote_addr;
  // Only the last header's value is read, then its last comma-separated entry: "a, b" gives "b"
  // once trimmed.
  std::string lista = requisicao.get_header_value("X-Forwarded-For", quantos - 1);
  auto virgula = lista.rfind(',');
  std::string ultimo = http::aparar(virgula == std::string::npos ? lista : lista.substr(virgula + 1));
  // An empty last entry, as in "a, ", falls back to the connection's address.
  return ultimo.empty() ? requisicao.remote_addr : ultimo;
}

}  // namespace estudix::vitrine
