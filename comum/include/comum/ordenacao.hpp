#pragma once
// Names compared the Portuguese way: accents and case folded, so "Ângela" sorts before "Bruno" and
// "angela" finds "Ângela". SQLite gets the same rule as the collation `PORTUGUES`, registered on every
// connection (`ORDER BY nome COLLATE PORTUGUES`).
#include <string>
#include <string_view>

namespace estudix {

// Lower-case, accents removed (Latin letters; "ç" → "c", "ß" → "ss"); other characters pass unchanged.
// Invalid UTF-8 bytes pass unchanged too.
std::string dobrarTexto(std::string_view texto);

// <0, 0, >0 as `a` sorts before, with or after `b`: by the folded texts, then by their bytes, so two
// different names never compare equal.
int compararPortugues(std::string_view a, std::string_view b);

}  // namespace estudix
