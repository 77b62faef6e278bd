#pragma once
// HTML form posts: reading their fields and telling a genuine submission from a cross-site one.
//
// Cross-site protection is the double-submit pattern: the page sets a random value in a SameSite=Strict,
// HttpOnly cookie and repeats it in a hidden field; another site can make a browser post to us but can
// neither read nor set that cookie. An Origin header, when the browser names one, must also be ours.

#include <httplib.h>

#include <string>
#include <string_view>

namespace estudix::vitrine {

inline constexpr std::string_view kCookieCsrf = "vitrine_csrf";
inline constexpr std::string_view kCampoCsrf = "csrf";

// The form fields of a POST (application/x-www-form-urlencoded body); query parameters are not mixed in.
httplib::Params camposDoFormulario(const httplib::Request& requisicao);

std::string campo(const httplib::Params& campos, std::string_view nome);

// The value to put in the page's hidden field; sets the cookie when the browser has none yet.
std::string prepararCsrf(const httplib::Request& requisicao, httplib::Response& resposta, bool cookieSeguro);

bool envioDoProprioSite(const httplib::Request& requisicao, const httplib::Params& campos);

// 64 lowercase hex digits, the shape of every random token this server hands out.
bool pareceToken(std::string_view valor);

// Value of one cookie of the request, or empty.
std::string valorDoCookie(const httplib::Request& requisicao, std::string_view nome);

}  // namespace estudix::vitrine
