#pragma once
// What the gallery tests share: generated photos, a signed-in account on a real server, and the three steps
// of a publication (manifest, uploads, confirmation).

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "processo_vitrine.hpp"

namespace estudix::vitrine::teste {

using Json = nlohmann::json;

// A small JPEG of one flat colour; each `tom` gives different bytes.
std::string jpegDeTeste(int tom, int largura = 48, int altura = 32);
std::string sha256(const std::string& bytes);

struct FotoDeTeste {
  std::int64_t fotoId;
  std::string nome;
  std::optional<std::string> numero;
  std::string prova;     // bytes
  std::string original;  // bytes
};

std::vector<FotoDeTeste> fotosDeTeste(int quantas, int primeiroTom = 1);

Json manifestoDe(const std::vector<FotoDeTeste>& fotos, const std::string& modo = "avulso",
                 const std::string& computador = "Estúdio Centro");

void esperarErro(const httplib::Result& resposta, int status, const std::string& codigo);

class ContaEmTeste {
 public:
  ContaEmTeste(VitrineEmTeste& vitrine, const std::string& email);

  httplib::Headers autorizacao() const { return {{"Authorization", "Bearer " + token_}}; }
  httplib::Client& cliente() { return cliente_; }

  std::int64_t criarGaleria();
  httplib::Result enviarManifesto(std::int64_t galeria, const Json& manifesto);
  httplib::Result enviarArquivo(std::int64_t galeria, int versao, const std::string& hash, const std::string& bytes);
  httplib::Result confirmar(std::int64_t galeria, int versao);
  // The whole publication; returns the confirmed gallery record.
  Json publicar(std::int64_t galeria, const std::vector<FotoDeTeste>& fotos, const std::string& modo = "avulso");
  httplib::Result acao(std::int64_t galeria, const std::string& acao);

 private:
  httplib::Client cliente_;
  std::string token_;
};

}  // namespace estudix::vitrine::teste
