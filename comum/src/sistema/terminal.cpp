/*
 * Reads one line from standard input and hides the typed text by turning terminal echo off while
 * reading, then restores the earlier settings.
 */
#include "comum/sistema/terminal.hpp"

#include <termios.h>
#include <unistd.h>

#include <iostream>

namespace estudix::sistema {

std::string lerLinhaSemEco(const char* pergunta) {
  const bool terminal = isatty(STDIN_FILENO);
  termios antes{};
  // Echo is changed only when stdin is a terminal whose settings could be read; piped input gets
  // no prompt and nothing to restore.
  const bool semEco = terminal && tcgetattr(STDIN_FILENO, &antes) == 0;
  if (semEco) {
    std::cerr << pergunta << std::flush;
    termios alterado = antes;
    alterado.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &alterado);
  }
  std::string linha;
  std::getline(std::cin, linha);
  if (semEco) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &antes);
    std::cerr << "\n";
  }
  // Drops a carriage return left by a CRLF line ending.
  if (!linha.empty() && linha.back() == '\r') linha.pop_back();
  return linha;
}

}  // namespace estudix::sistema
