#pragma once
// How the public pages show a photo: the addresses of its proof and screen sizes (named by content, so a
// browser may keep them for good), the `<img>` attributes that let a phone take the small size, and the
// bib-number match of the search.

#include <string>
#include <string_view>

#include "galerias/galerias.hpp"

namespace estudix::vitrine {

// `{base}/imagens/{sha256}.jpg`: the address changes whenever the bytes do.
std::string enderecoImagem(std::string_view baseGaleria, std::string_view sha256);

// The proof's proportions (width / height); 4:3 for a version published without sizes.
double proporcao(const FotoDaGaleria& foto);

// `src`, `srcset`, `sizes`, `width` and `height` of the photo (already escaped), for an image shown
// `sizes` wide (a CSS length list as the attribute takes it).
std::string atributosImagem(const FotoDaGaleria& foto, std::string_view baseGaleria, std::string_view sizes);

// Whether `procurado` (what the client typed) is one of the whole numbers in `numeros` ("12" is not "1234";
// "012" is "12"). A search without digits matches nothing.
bool numeroConfere(std::string_view procurado, std::string_view numeros);

}  // namespace estudix::vitrine
