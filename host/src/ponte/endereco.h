#pragma once
// The backend address of a request: the base (the local backend's address, which the host chooses at start)
// followed by the page's path, read by the WHATWG URL rules
// (percent-encoding, "." and ".." resolved, fragment dropped).

#include <optional>
#include <string>
#include <string_view>

namespace estudix::ponte {

// `base` is scheme and authority only ("http://host:port"). Empty when the text is not a valid address, and
// also when the path would move the request to another host (text after the port starting with "@" makes
// the base a user name): the token must only ever reach the local backend.
std::optional<std::string> endereco_do_backend(std::string_view base, std::string_view caminho);

}  // namespace estudix::ponte
