#pragma once
// Making what was written to a file reach the disk before the file is relied on (renamed into place).

#include <cstdio>

namespace estudix::sistema {

// Flushes the stream's buffer and the system's cache for it; false when either fails.
bool levarAoDisco(std::FILE* arquivo);

}  // namespace estudix::sistema
