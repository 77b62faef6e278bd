#pragma once
// The gallery record of the JSON API (vitrine/API.md, "Records").

#include <cstdint>
#include <string>
#include <vector>

#include "comum/http_json.hpp"
#include "galerias/galerias.hpp"

namespace estudix::vitrine {

std::string linkPublico(const std::string& urlPublica, const Galeria& galeria);

http::Json galeriaJson(const Galeria& galeria, const std::string& urlPublica, std::int64_t agora);

http::Json fotosJson(const std::vector<FotoDaGaleria>& fotos);

}  // namespace estudix::vitrine
