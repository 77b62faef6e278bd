// estudix-imagem: the photo engine from the command line, for benchmarks and manual checks.
//
//   estudix-imagem processar --preset PRESET.json --saida PASTA [--trabalhadores N] [--manter-localizacao] ARQUIVO...
//   estudix-imagem entrega --saida PASTA ARQUIVO...       (full-size JPEG copies of TIFF, HEIF, RAW…)
//   estudix-imagem miniatura --saida PASTA ARQUIVO...
//   estudix-imagem exportar --saida PASTA ARQUIVO...
//   estudix-imagem listar [--subpastas] PASTA | ARQUIVO...
//
// Outputs never carry GPS unless --manter-localizacao is given ("Remover localização" unchecked).
// Prints one JSON line per file as it finishes (its outputs, or its error). Exit status: 0 when every file
// worked, 1 when some failed, 2 for a usage error or an unusable preset.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "imagem/imagem.hpp"

namespace {

namespace img = estudix::imagem;
using nlohmann::json;

// More threads than this only wait on each other and on memory.
constexpr int kMaximoTrabalhadores = 256;

// opcoes holds every "--name value" pair, keyed by the name without the dashes; a repeated name
// keeps its last value.
struct Argumentos {
  std::string comando;
  std::map<std::string, std::string> opcoes;
  bool subpastas = false;
  bool manterLocalizacao = false;
  std::vector<img::fs::path> arquivos;
};

// Returns 2, the usage-error exit status, so callers can write `return uso(...)`.
int uso(const std::string& mensagem) {
  std::cerr << "estudix-imagem: " << mensagem << "\n"
            << "uso: estudix-imagem processar --preset PRESET.json --saida PASTA [--trabalhadores N]"
               " [--manter-localizacao] ARQUIVO...\n"
            << "     estudix-imagem entrega --saida PASTA ARQUIVO...\n"
            << "     estudix-imagem miniatura --saida PASTA ARQUIVO...\n"
            << "     estudix-imagem exportar --saida PASTA ARQUIVO...\n"
            << "     estudix-imagem listar [--subpastas] PASTA | ARQUIVO...\n";
  return 2;
}

// Only --subpastas and --manter-localizacao stand alone. Any other "--x" takes the next argument
// as its value, while a "--x" given last has no value and is kept as a file path. Every other
// argument is a file.
Argumentos lerArgumentos(int argc, char** argv) {
  Argumentos a;
  if (argc > 1) a.comando = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--subpastas") {
      a.subpastas = true;
    } else if (arg == "--manter-localizacao") {
      a.manterLocalizacao = true;
    } else if (arg.rfind("--", 0) == 0 && i + 1 < argc) {
      a.opcoes[arg.substr(2)] = argv[++i];
    } else {
      a.arquivos.emplace_back(arg);
    }
  }
  return a;
}

// A failed file's line carries only erro and codigo; ok() being false means falha holds a value. A
// successful line adds the optional keys only when they are set.
json paraJson(const img::Resultado& r) {
  json linha{{"arquivo", r.arquivo.string()}};
  if (!r.ok()) {
    linha["erro"] = r.erro;
    linha["codigo"] = img::codigo(*r.falha);
    return linha;
  }
  linha["saida"] = r.saida.string();
  if (!r.miniatura.empty()) linha["miniatura"] = r.miniatura.string();
  if (r.ja_existia) linha["ja_existia"] = true;
  if (!r.aviso.empty()) linha["aviso"] = r.aviso;
  return linha;
}

int executarLote(const Argumentos& a, const std::function<img::Resultado(const img::fs::path&)>& tarefa) {
  img::ControleLote controle;
  // from_chars must consume the whole text, so "8x" is refused because fim stops at 'x'. Without
  // the option, trabalhadores stays 0, meaning one worker per core.
  if (a.opcoes.count("trabalhadores")) {
    const std::string& texto = a.opcoes.at("trabalhadores");
    int n = 0;
    auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), n);
    if (erro != std::errc{} || fim != texto.data() + texto.size() || n < 1 || n > kMaximoTrabalhadores)
      return uso("--trabalhadores deve ser um número de 1 a " + std::to_string(kMaximoTrabalhadores));
    controle.trabalhadores = n;
  }
  bool falhou = false;
  // Runs once per finished file. std::endl flushes, so each JSON line appears as soon as its file
  // finishes.
  controle.aoConcluir = [&](const img::Resultado& r) {
    falhou = falhou || !r.ok();
    std::cout << paraJson(r).dump() << std::endl;
  };
  img::emLote(a.arquivos, tarefa, controle);
  return falhou ? 1 : 0;
}

// A single path that is a folder is listed as a folder, and listarPasta's ErroImagem reaches main,
// which exits with 2. Any other input is treated as a list of paths.
int listar(const Argumentos& a) {
  img::Listagem listagem;
  if (a.arquivos.size() == 1 && img::fs::is_directory(a.arquivos.front()))
    listagem = img::listarPasta(a.arquivos.front(), a.subpastas);
  else
    listagem = img::listarArquivos(a.arquivos);
  json arquivos = json::array();
  for (const auto& item : listagem.arquivos)
    arquivos.push_back({{"caminho", item.caminho.string()}, {"nome", item.nome}, {"extensao", item.extensao},
                        {"raw", item.raw}, {"tamanho", item.tamanho}});
  std::cout << json{{"arquivos", arquivos}, {"ignorados", listagem.ignorados}}.dump() << std::endl;
  return 0;
}

int executar(const Argumentos& a) {
  // listar is checked first because it needs neither --saida nor a preset.
  if (a.comando == "listar") return a.arquivos.empty() ? uso("falta a pasta ou os arquivos") : listar(a);
  if (a.comando != "processar" && a.comando != "miniatura" && a.comando != "exportar" && a.comando != "entrega")
    return uso("comando desconhecido");
  if (!a.opcoes.count("saida")) return uso("falta --saida");
  if (a.arquivos.empty()) return uso("nenhum arquivo");
  const img::fs::path saida = a.opcoes.at("saida");
  img::Opcoes opcoes;
  opcoes.remover_localizacao = !a.manterLocalizacao;
  // The commands other than processar return before the preset is read, so --preset is required
  // only for processar. miniatura and entrega name each output after the input's stem: "IMG_1.CR2"
  // becomes "IMG_1.jpg".
  if (a.comando == "miniatura")
    return executarLote(a, [&](const img::fs::path& f) {
      return img::gerarMiniatura(f, saida / (f.stem().string() + ".jpg"));
    });
  if (a.comando == "exportar") return executarLote(a, [&](const img::fs::path& f) { return img::exportar(f, saida); });
  if (a.comando == "entrega")
    return executarLote(a, [&](const img::fs::path& f) {
      return img::copiaJpegDeEntrega(f, saida / (f.stem().string() + ".jpg"), opcoes);
    });

  if (!a.opcoes.count("preset")) return uso("falta --preset");
  std::ifstream arquivoPreset(a.opcoes.at("preset"));
  if (!arquivoPreset) return uso("preset não encontrado: " + a.opcoes.at("preset"));
  // With exceptions disabled, invalid JSON yields a discarded value instead of throwing.
  const json preset = json::parse(arquivoPreset, nullptr, false);
  if (preset.is_discarded()) return uso("o preset não é um JSON válido");
  // An unusable preset throws ErroImagem preset_invalido, which main reports with exit status 2.
  const auto marca = img::Marca::dePreset(preset);
  return executarLote(a, [&](const img::fs::path& f) { return img::processar(f, *marca, saida, opcoes); });
}

}  // namespace

// Only ErroImagem (from dePreset or listarPasta) and std::invalid_argument are turned into exit
// status 2 here; a file's own failures have already become JSON lines.
int main(int argc, char** argv) {
  try {
    return executar(lerArgumentos(argc, argv));
  } catch (const img::ErroImagem& e) {
    std::cerr << "estudix-imagem: " << e.what() << "\n";
    return 2;
  } catch (const std::invalid_argument&) {
    return uso("número inválido");
  }
}
