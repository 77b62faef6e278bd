#pragma once
// Text put into HTML that people open: the platform's pages and the client-data page of an export.
#include <string>
#include <string_view>

namespace estudix {

// `texto` safe inside an element or a quoted attribute: & < > " ' become entities.
std::string escaparHtml(std::string_view texto);

}  // namespace estudix
