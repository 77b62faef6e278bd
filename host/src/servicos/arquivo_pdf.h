#pragma once
// Where a saved PDF ends up. WebKit writes the pages from its sandboxed web process, which may write only to
// folders allowed before it starts; so it prints into the host's own spool folder and the host then moves
// the file to the place the person chose.

#include <filesystem>
#include <string>

namespace estudix::servicos {

// The chosen name with ".pdf" at the end (added when the person typed none; any case kept when present).
std::filesystem::path com_extensao_pdf(const std::filesystem::path& escolhido);

// A name the save dialog can offer: the page's suggestion without folder parts or characters file systems
// refuse ("/", "\", ":", "*", "?", "\"", "<", ">", "|"), ".pdf" at the end; "documento.pdf" when nothing is left.
std::string nome_sugerido_pdf(const std::string& sugestao);

// Moves the spooled file to `destino`: copied beside it under a temporary name and renamed when complete (a
// reader never sees half a file, a file already there is replaced only by a whole one), the spool removed.
// Throws std::runtime_error with a Portuguese message naming the destination.
void entregar_pdf(const std::filesystem::path& spool, const std::filesystem::path& destino);

}  // namespace estudix::servicos
