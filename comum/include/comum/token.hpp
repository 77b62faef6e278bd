#pragma once
// Random bearer tokens and the form in which they are stored.
//
// Promises: `gerarToken` returns 256 random bits from the system's CSPRNG as 64 lowercase hex digits;
// `hashToken` returns the SHA-256 of the token text as 64 hex digits. Servers keep only the hash, so a copy
// of the database does not hand out sessions; a plain fast hash suffices because the token itself has full
// entropy.
#include <string>
#include <string_view>

namespace estudix::seguranca {

std::string gerarToken();
std::string hashToken(std::string_view token);

// Makes sure libsodium is initialised; every function here calls it, callers rarely need to.
void iniciarSodium();

}  // namespace estudix::seguranca
