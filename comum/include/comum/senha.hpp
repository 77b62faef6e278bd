#pragma once
// Password hashing for storage (Argon2id through libsodium).
//
// Promises: `hashSenha` returns a self-describing text (algorithm, parameters and salt included) safe to keep
// in a database; `verificarSenha` checks a password against such a text in constant time for a given hash,
// returning false (never throwing) for a wrong password or a malformed hash. Passwords are taken as bytes,
// exactly as typed. Both are slow on purpose (tens to hundreds of milliseconds).
#include <string>
#include <string_view>

namespace estudix::seguranca {

std::string hashSenha(std::string_view senha);
bool verificarSenha(std::string_view hash, std::string_view senha);

}  // namespace estudix::seguranca
