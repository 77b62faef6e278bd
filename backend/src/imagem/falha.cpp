/*
 * Maps each Falha to a fixed text code and a default Portuguese reason, and turns exceptions
 * thrown while one file is handled into a failed Resultado. comCaptura hands the work a Resultado
 * that already names the file. If the work throws one of the caught types, the result is rebuilt
 * to hold only the file, the Falha and a reason. verificarTamanho refuses a zero or over-limit
 * pixel count before any decoding.
 */
#include "imagem.hpp"

namespace estudix::imagem {

const char* codigo(Falha falha) {
  switch (falha) {
    case Falha::nao_encontrado: return "nao_encontrado";
    case Falha::vazio: return "vazio";
    case Falha::nao_imagem: return "nao_imagem";
    case Falha::truncado: return "truncado";
    case Falha::corrompido: return "corrompido";
    case Falha::grande_demais: return "grande_demais";
    case Falha::raw_sem_imagem: return "raw_sem_imagem";
    case Falha::escrita: return "escrita";
    case Falha::preset_invalido: return "preset_invalido";
  }
  // Reached only for a value outside the enumerators, such as an integer cast to Falha.
  return "desconhecido";
}

}  // namespace estudix::imagem

#include <cmath>

#include "motivos.hpp"

namespace estudix::imagem {

std::string motivoPadrao(Falha falha) {
  switch (falha) {
    case Falha::nao_encontrado: return "Arquivo não encontrado";
    case Falha::vazio: return "Arquivo vazio (0 bytes)";
    case Falha::nao_imagem: return "O arquivo não é uma imagem suportada";
    case Falha::truncado: return "Arquivo incompleto (truncado)";
    case Falha::corrompido: return "Imagem corrompida ou ilegível";
    case Falha::grande_demais: return "Imagem grande demais";
    case Falha::raw_sem_imagem: return "RAW desta câmera não é suportado e o arquivo não tem prévia embutida";
    case Falha::escrita: return "Não foi possível gravar o arquivo de saída";
    case Falha::preset_invalido: return "Modelo de marca d'água inválido";
  }
  return "Falha ao processar";
}

ErroImagem erroPadrao(Falha falha) { return ErroImagem(falha, motivoPadrao(falha)); }

Resultado comCaptura(const fs::path& arquivo, const std::function<void(Resultado&)>& trabalho) {
  Resultado resultado;
  resultado.arquivo = arquivo;
  const auto falhar = [&](Falha falha, std::string motivo) {
    // Starting from an empty Resultado drops any saida, miniatura or aviso the work set before
    // throwing, so a failed result holds only arquivo, falha and erro.
    resultado = Resultado{};
    resultado.arquivo = arquivo;
    resultado.falha = falha;
    resultado.erro = std::move(motivo);
  };
  try {
    trabalho(resultado);
  } catch (const ErroImagem& e) {
    falhar(e.falha(), e.what());
  } catch (const std::bad_alloc&) {
    // Running out of memory is reported as an image too large, not as damaged data.
    falhar(Falha::grande_demais, "Memória insuficiente para esta imagem");
  } catch (const std::filesystem::filesystem_error&) {
    falhar(Falha::escrita, motivoPadrao(Falha::escrita));
  } catch (const std::exception& e) {
    falhar(Falha::corrompido, std::string("Falha inesperada ao ler a imagem: ") + e.what());
  }
  return resultado;
}

void verificarTamanho(std::uint64_t largura, std::uint64_t altura, const Opcoes& opcoes) {
  if (largura == 0 || altura == 0) throw erroPadrao(Falha::corrompido);
  const std::uint64_t pixels = largura * altura;
  if (pixels <= opcoes.limite_pixels) return;
  // Rounds to the nearest whole megapixel: 250,000,000 pixels gives "250", and the default limit
  // of 200,000,000 gives "200".
  const auto mp = [](std::uint64_t p) { return std::to_string(static_cast<long long>(std::llround(p / 1e6))); };
  throw ErroImagem(Falha::grande_demais, "Imagem grande demais (" + mp(pixels) + " megapixels; o limite é " +
                                             mp(opcoes.limite_pixels) + ")");
}

}  // namespace estudix::imagem
