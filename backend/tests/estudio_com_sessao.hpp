#pragma once
// Fixture for endpoint tests of one studio's data: a real backend on a free port with a temporary
// data folder, signed in to one account of a stand-in platform.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "processo_teste.hpp"

namespace teste {

class EstudioComSessao : public ::testing::Test {
 protected:
  void SetUp() override {
    plataforma_.conta("ana@luz.test", "senha-da-ana", 1, "Ana");
    iniciarBackend();
  }

  // Tests that set environment variables for the backend call this again after setting them.
  void iniciarBackend() {
    backend_ = std::make_unique<BackendTeste>(pasta_.caminho, plataforma_.url());
    auto r = backend_->entrar("ana@luz.test", "senha-da-ana");
    ASSERT_EQ(r.status, 200) << r.texto;
    token_ = r.corpo.value("access_token", "");
  }

  Resposta pedir(const std::string& metodo, const std::string& caminho) { return backend_->pedir(metodo, caminho, token_); }
  Resposta pedir(const std::string& metodo, const std::string& caminho, const Json& corpo) {
    return backend_->pedirJson(metodo, caminho, token_, corpo);
  }

  // The signed-in studio's database file, for tests that look beneath the API.
  std::filesystem::path bancoDoEstudio() const {
    for (const auto& item : std::filesystem::recursive_directory_iterator(pasta_.caminho))
      if (item.path().filename() == "estudix.db") return item.path();
    throw std::runtime_error("banco do estúdio não encontrado");
  }

  PlataformaSimulada plataforma_;
  PastaTemporaria pasta_;
  std::unique_ptr<BackendTeste> backend_;
  std::string token_;
};

}  // namespace teste
