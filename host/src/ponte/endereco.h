#pragma once
// The backend address of a request: the fixed base followed by the page's path, read by the WHATWG URL rules
// (percent-encoding, "." and ".." resolved, fragment dropped).

#include <optional>
#include <string>
#include <string_view>

namespace estudix::ponte {

inline constexpr std::string_view kBackendUrl = "http://127.0.0.1:8001";

// `base` is scheme and authority only ("http://host:port"). Empty when the text is not a valid address, and
// also when the path would move the request to another host (text after the port starting with "@" makes
// the base a user name): the token must only ever reach the local backend.
std::optional<std::string> endereco_do_backend(std::string_view base, std::string_view caminho);

}  // namespace estudix::ponte
