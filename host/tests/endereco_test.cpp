#include "ponte/endereco.h"

#include <gtest/gtest.h>

#include <optional>

using estudix::ponte::endereco_do_backend;
constexpr std::string_view kBackendUrl = "http://127.0.0.1:8001";

namespace {

TEST(EnderecoDoBackend, ReadsBasePlusPathAsTheUrlStandardDoes) {
  const std::vector<std::pair<std::string, std::string>> casos{
      {"/clientes/", "/clientes/"},
      {"/pacotes/?incluir_inativos=true", "/pacotes/?incluir_inativos=true"},
      {"", "/"},
      {"?q=1", "/?q=1"},
      {"/a b/c", "/a%20b/c"},
      {"/busca?nome=Jo ão&x=\"'<>", "/busca?nome=Jo%20%C3%A3o&x=%22%27%3C%3E"},
      {"/a/../b/./c", "/b/c"},
      {"/a/%2e%2E/b", "/b"},
      {"/a/..", "/"},
      {"/a/.", "/a/"},
      {"/../../etc", "/etc"},
      {"\\clientes\\1", "/clientes/1"},
      {"/x#fragmento", "/x"},
      {"/x\t\n", "/x"},
      {"/x  ", "/x"},
      {"/{a}`^", "/%7Ba%7D%60%5E"},
      {"/100%", "/100%"},
  };
  for (const auto& [caminho, esperado] : casos) {
    EXPECT_EQ(endereco_do_backend(kBackendUrl, caminho), std::string(kBackendUrl) + esperado) << caminho;
  }
}

TEST(EnderecoDoBackend, RefusesWhatIsNotAnAddressOfTheBackend) {
  // Without a leading "/" the text runs into the port: not a number, or too large, or (with "@") a
  // different host, which would hand the token to it.
  for (const auto* caminho : {"clientes", "1/x", "0", ":9000/x", " /x", "@evil.example/", ".evil.example/"}) {
    EXPECT_EQ(endereco_do_backend(kBackendUrl, caminho), std::nullopt) << caminho;
  }
}

}  // namespace
