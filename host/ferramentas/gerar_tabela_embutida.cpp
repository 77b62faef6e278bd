// Build-time tool: turns the interface's build output into a C++ source holding every file Brotli-compressed,
// keyed by its absolute path inside the interface ("/index.html", "/assets/…").
//
//   gerar_tabela_embutida <pasta dist> <arquivo .cpp de saída>

#include <brotli/encode.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Reads the whole file in binary mode so its bytes reach the table unchanged; a file that cannot
// be opened stops the tool with an error.
std::string ler_arquivo(const fs::path& caminho) {
  std::ifstream entrada(caminho, std::ios::binary);
  if (!entrada) throw std::runtime_error("não foi possível ler " + caminho.string());
  std::ostringstream conteudo;
  conteudo << entrada.rdbuf();
  return conteudo.str();
}

std::string comprimir(const std::string& dados) {
  // The buffer is sized from Brotli's worst-case bound plus some slack, so a one-shot compression
  // of any input fits. `tamanho` goes in as the capacity and comes back as the compressed length.
  std::vector<uint8_t> saida(BrotliEncoderMaxCompressedSize(dados.size()) + 64);
  size_t tamanho = saida.size();
  // Maximum quality is slow, but this runs only at build time and shrinks what is compiled into
  // the executable.
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, dados.size(),
                             reinterpret_cast<const uint8_t*>(dados.data()), &tamanho, saida.data())) {
    throw std::runtime_error("falha ao comprimir com Brotli");
  }
  return std::string(reinterpret_cast<const char*>(saida.data()), tamanho);
}

// Octal escapes keep the literal valid whatever byte follows (hex escapes would swallow following hex digits).
void escrever_literal(std::ostream& saida, const std::string& bytes) {
  saida << "    \"";
  size_t coluna = 0;
  // Every byte becomes a four-character octal escape; byte 10, for example, is written as \012.
  for (unsigned char c : bytes) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\%03o", c);
    saida << escape;
    // After 40 escapes (160 characters) the literal is closed and a new one opened. The compiler
    // joins adjacent string literals, so the array still has one continuous body.
    if (++coluna == 40) {
      saida << "\"\n    \"";
      coluna = 0;
    }
  }
  saida << "\"";
}

std::vector<fs::path> arquivos_em(const fs::path& pasta) {
  std::vector<fs::path> arquivos;
  for (const auto& item : fs::recursive_directory_iterator(pasta)) {
    if (item.is_regular_file()) arquivos.push_back(item.path());
  }
  // Sorting makes the generated source identical for the same dist folder, whatever order the
  // directory iterator yields.
  std::sort(arquivos.begin(), arquivos.end());
  return arquivos;
}

void gerar(const fs::path& pasta, const fs::path& destino) {
  // Checked first because lookups fall back to "/index.html"; without it, unknown routes would
  // find no entry at all.
  if (!fs::is_regular_file(pasta / "index.html")) {
    throw std::runtime_error(pasta.string() + " não tem index.html: rode `npm run build` em interface/");
  }
  std::ostringstream saida;
  saida << "// Gerado na construção a partir de interface/dist. Não editar.\n"
        << "#include \"arquivos/tabela_embutida.h\"\n\nnamespace estudix::arquivos {\nnamespace {\n";
  const auto arquivos = arquivos_em(pasta);
  for (size_t i = 0; i < arquivos.size(); ++i) {
    // `dados_<i>` and entry i of the table refer to the same file, because both loops walk the
    // same sorted list.
    saida << "const char dados_" << i << "[] =\n";
    escrever_literal(saida, comprimir(ler_arquivo(arquivos[i])));
    saida << ";\n";
  }
  saida << "const EntradaEmbutida entradas[] = {\n";
  for (size_t i = 0; i < arquivos.size(); ++i) {
    // `generic_string` always uses '/' as the separator, so dist/assets/app.js becomes the key
    // "/assets/app.js".
    const auto relativo = "/" + fs::relative(arquivos[i], pasta).generic_string();
    // `sizeof` counts the literal's terminating NUL, hence the -1 to get the exact compressed
    // length. Compressed data can itself contain zero bytes, so the length cannot come from
    // strlen.
    saida << "    {\"" << relativo << "\", {dados_" << i << ", sizeof dados_" << i << " - 1}},\n";
  }
  saida << "};\n}  // namespace\n\nstd::span<const EntradaEmbutida> tabela_embutida() { return entradas; }\n"
        << "}  // namespace estudix::arquivos\n";
  // Written through a temporary name so an interrupted build never leaves half a table behind.
  const auto temporario = destino.string() + ".tmp";
  std::ofstream(temporario, std::ios::binary) << saida.str();
  // Renaming replaces the destination in one step, so readers see either the old table or the
  // complete new one.
  fs::rename(temporario, destino);
}

}  // namespace

int main(int argc, char** argv) {
  // Exit status 2 means wrong usage, 1 means any failure while generating, 0 means success.
  if (argc != 3) {
    std::cerr << "uso: gerar_tabela_embutida <pasta dist> <saida.cpp>\n";
    return 2;
  }
  try {
    gerar(argv[1], argv[2]);
  } catch (const std::exception& erro) {
    std::cerr << "gerar_tabela_embutida: " << erro.what() << "\n";
    return 1;
  }
  return 0;
}
