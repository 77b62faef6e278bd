#pragma once
// A signed-in backend on the real platform, with sessions of generated photos and a wait for a publication's
// end: what the publication and the import tests start from.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "estudio_com_sessao.hpp"
#include "imagem/fixtures.hpp"
#include "processo_teste.hpp"

namespace teste {

namespace fs = std::filesystem;

class PublicacaoEmTeste : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!VitrineTeste::disponivel()) GTEST_SKIP() << "estudix-vitrine não faz parte desta construção";
    vitrine_ = std::make_unique<VitrineTeste>(dadosVitrine_.caminho);
    vitrine_->criarConta("ana@estudio.test", "senha-forte-123", "Ana Fotógrafa");
    backend_ = std::make_unique<BackendTeste>(dadosBackend_.caminho, vitrine_->url());
    auto r = backend_->entrar("ana@estudio.test", "senha-forte-123");
    ASSERT_EQ(r.status, 200) << r.texto;
    token_ = r.corpo.value("access_token", "");
  }

  Resposta pedir(const std::string& metodo, const std::string& caminho, const Json& corpo = nullptr) {
    return corpo.is_null() ? backend_->pedir(metodo, caminho, token_) : backend_->pedirJson(metodo, caminho, token_, corpo);
  }

  // A session of `n` photos (`largura`×`altura`), marked when `marcar`; `campos` go into its creation.
  std::int64_t ensaioComFotos(const std::string& modo, int n, bool marcar, const Json& campos = Json::object(),
                              int largura = 320, int altura = 240) {
    Json corpo{{"categoria", "evento"}, {"titulo", "Corrida 10 km"}, {"modo_venda", modo}};
    corpo.update(campos);
    if (modo == "avulso") corpo["preco_foto_extra"] = 15;
    auto criado = pedir("POST", "/ensaios/", corpo);
    EXPECT_EQ(criado.status, 201) << criado.texto;
    std::int64_t id = criado.corpo["id"];
    auto pasta = cartao_ / ("e" + std::to_string(id));
    fs::create_directories(pasta);
    for (int i = 0; i < n; ++i) {
      fixtures::gravarJpeg(pasta / ("IMG_" + std::to_string(i) + ".jpg"),
                           fixtures::lisa(largura, altura, fixtures::Rgb{static_cast<std::uint8_t>(40 * i), 90, 200}));
    }
    if (n > 0) EXPECT_EQ(pedir("POST", "/fotos/importar", Json{{"ensaio_id", id}, {"pasta", pasta.string()}}).status, 200);
    if (marcar) {
      auto preset = pedir("POST", "/presets/", Json{{"nome", "P" + std::to_string(id)}, {"tipo", "texto"}, {"texto", "ESTUDIX"},
                                                  {"tamanho", 40}, {"cor", "#ffffff"}, {"opacidade", 1.0},
                                                  {"posicao", "centro"}, {"margem", 0}});
      auto r = pedir("POST", "/fotos/ensaio/" + std::to_string(id) + "/marca-dagua", Json{{"preset_id", preset.corpo["id"]}});
      EXPECT_EQ(r.status, 200) << r.texto;
    }
    return id;
  }

  Json esperarFim(std::int64_t id) {
    for (int i = 0; i < 300; ++i) {
      auto estado = pedir("GET", "/publicacao/" + std::to_string(id));
      auto fase = estado.corpo.value("fase", Json(nullptr));
      if (fase != "preparando" && fase != "enviando" && fase != "confirmando") return estado.corpo;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ADD_FAILURE() << "a publicação não terminou";
    return nullptr;
  }

  PastaTemporaria dadosVitrine_, dadosBackend_;
  fixtures::Pasta cartao_;
  std::unique_ptr<VitrineTeste> vitrine_;
  std::unique_ptr<BackendTeste> backend_;
  std::string token_;
};

}  // namespace teste
