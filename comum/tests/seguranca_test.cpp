/*
 * Tests password hashing and tokens. Argon2id hashes verify only the exact password and differ on
 * each call. Malformed hashes never verify. Tokens are 64 lowercase hex characters with no repeats
 * over 100 draws, and the token hash is SHA-256 in hex.
 */
#include <gtest/gtest.h>

#include <set>

#include "comum/senha.hpp"
#include "comum/token.hpp"

using namespace estudix::seguranca;

TEST(Senha, HashArgon2idConfereSoComASenhaCerta) {
  auto hash = hashSenha("correta horse ção");
  EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
  EXPECT_TRUE(verificarSenha(hash, "correta horse ção"));
  EXPECT_FALSE(verificarSenha(hash, "correta horse cao"));
  // An empty password also fails against a real hash.
  EXPECT_FALSE(verificarSenha(hash, ""));
  EXPECT_NE(hash, hashSenha("correta horse ção"));  // salted
}

TEST(Senha, HashMalformadoNuncaConfere) {
  // The last case is a prefix that stops right after the parameters.
  for (const char* hash : {"", "texto qualquer", "$argon2id$v=19$m=65536,t=2,p=1$"}) {
    EXPECT_FALSE(verificarSenha(hash, "senha")) << hash;
  }
}

TEST(Token, TemDuzentosECinquentaESeisBitsAleatorios) {
  std::set<std::string> vistos;
  for (int i = 0; i < 100; ++i) {
    auto token = gerarToken();
    ASSERT_EQ(token.size(), 64u);
    ASSERT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
    vistos.insert(token);
  }
  // All 100 tokens differ, as 256 random bits make a repeat practically impossible.
  EXPECT_EQ(vistos.size(), 100u);
}

TEST(Token, HashEhSha256Hexadecimal) {
  // A fixed lowercase hex digest checks both the hash and its encoding.
  EXPECT_EQ(hashToken("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}
