#pragma once
// Reading a secret typed at the terminal.

#include <string>

namespace estudix::sistema {

// One line of standard input, without its line end. On a terminal `pergunta` is shown first (on stderr) and
// what is typed is not echoed; from a pipe the line is just read.
std::string lerLinhaSemEco(const char* pergunta);

}  // namespace estudix::sistema
