#include "contas/fuso_horario.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "comum/http_json.hpp"
#include "servidor/relogio.hpp"

namespace estudix::vitrine {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxCaracteresFuso = 64;

fs::path pastaDosFusos() {
  const char* tzdir = std::getenv("TZDIR");
  return tzdir && *tzdir ? fs::path(tzdir) : fs::path("/usr/share/zoneinfo");
}

// The names tzdata lists in its compact source `tzdata.zi`: zones ("Z name …") and links ("L target name").
// Read once; empty when the file is missing.
const std::set<std::string, std::less<>>& nomesDaBase() {
  static const std::set<std::string, std::less<>> nomes = [] {
    std::set<std::string, std::less<>> lidos;
    std::ifstream arquivo(pastaDosFusos() / "tzdata.zi");
    std::string linha;
    while (std::getline(arquivo, linha)) {
      std::istringstream campos(linha);
      std::string tipo, primeiro, segundo;
      campos >> tipo >> primeiro;
      if (tipo == "Z") {
        lidos.insert(primeiro);
      } else if (tipo == "L" && (campos >> segundo)) {
        lidos.insert(segundo);
      }
    }
    return lidos;
  }();
  return nomes;
}

// "Area/Location[/Sub]" or a single word: letters, digits, '_', '-', '+'; no empty or dotted part. Keeps any
// name away from paths outside the zone folder.
bool formaDeNomeIana(std::string_view nome) {
  if (nome.empty() || nome.size() > kMaxCaracteresFuso) return false;
  std::size_t inicioParte = 0;
  for (std::size_t i = 0; i <= nome.size(); ++i) {
    if (i == nome.size() || nome[i] == '/') {
      if (i == inicioParte) return false;
      inicioParte = i + 1;
      continue;
    }
    const char c = nome[i];
    const bool letra = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (i == inicioParte && !letra) return false;
    if (!letra && !(c >= '0' && c <= '9') && c != '_' && c != '-' && c != '+') return false;
  }
  return true;
}

// Without tzdata.zi (a trimmed system), a compiled zone file of that name, outside the posix/ and right/ copies.
bool arquivoDeFuso(std::string_view nome) {
  if (nome.starts_with("posix/") || nome.starts_with("right/")) return false;
  std::ifstream arquivo(pastaDosFusos() / std::string(nome), std::ios::binary);
  char magica[4] = {};
  return arquivo.read(magica, 4) && std::string_view(magica, 4) == "TZif";
}

}  // namespace

bool fusoHorarioConhecido(std::string_view nome) {
  if (!formaDeNomeIana(nome)) return false;
  const auto& nomes = nomesDaBase();
  return nomes.empty() ? arquivoDeFuso(nome) : nomes.contains(nome);
}

std::string fusoHorarioDaConta(banco::Banco& banco, std::int64_t contaId) {
  return banco.ler([&](banco::Conexao& conexao) {
    auto consulta = conexao.preparar("SELECT fuso_horario FROM contas WHERE id = ?");
    consulta.com(contaId);
    if (!consulta.proximaLinha()) return std::string(kFusoPadrao);
    return consulta.textoOuNulo(0).value_or(kFusoPadrao);
  });
}

void definirFusoHorario(banco::Banco& banco, std::int64_t contaId, std::string_view nome) {
  if (!fusoHorarioConhecido(nome)) throw http::ErroHttp(422, kMensagemFusoInvalido, "fuso_horario_invalido");
  banco.transacao([&](banco::Conexao& conexao) {
    conexao.preparar("UPDATE contas SET fuso_horario = ? WHERE id = ?").com(std::string(nome), contaId).executar();
  });
}

}  // namespace estudix::vitrine
