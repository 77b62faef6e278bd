#include "galerias/galerias.hpp"

#include <sodium.h>

#include <set>

#include "comum/token.hpp"
#include "servidor/relogio.hpp"
#include "galerias/situacao_galeria.hpp"
#include "galerias/tamanhos_foto.hpp"

namespace estudix::vitrine {

namespace {

using http::ErroHttp;
using http::Json;

constexpr std::string_view kSelecaoGaleria = R"SQL(
SELECT g.id, g.conta_id, g.slug, g.codigo_acesso, g.situacao, g.encerra_em, g.versao_no_ar, v.numero, v.dados,
       v.confirmada_em, v.computador_id, v.computador,
       (SELECT COUNT(*) FROM fotos_versao f WHERE f.versao_id = v.id),
       (SELECT COALESCE(SUM(f.original_bytes), 0) FROM fotos_versao f WHERE f.versao_id = v.id)
FROM galerias g LEFT JOIN versoes v ON v.id = g.versao_no_ar
)SQL";

std::optional<std::int64_t> inteiroOuNada(const banco::Comando& linha, int coluna) {
  return linha.nulo(coluna) ? std::nullopt : std::optional(linha.inteiro(coluna));
}

Galeria lerGaleria(const banco::Comando& linha) {
  Galeria g;
  g.id = linha.inteiro(0);
  g.contaId = linha.inteiro(1);
  g.slug = linha.texto(2);
  g.codigoAcesso = linha.textoOuNulo(3);
  g.situacao = linha.textoOuNulo(4);
  g.encerraEm = inteiroOuNada(linha, 5);
  g.versaoId = inteiroOuNada(linha, 6);
  if (g.versaoId) {
    g.versaoNumero = static_cast<int>(linha.inteiro(7));
    g.dados = Json::parse(linha.texto(8));
    g.publicadaEm = inteiroOuNada(linha, 9);
    g.computadorId = linha.textoOuNulo(10);
    g.computador = linha.textoOuNulo(11);
    g.totalFotos = linha.inteiro(12);
    g.tamanhoBytes = linha.inteiro(13);
  }
  return g;
}

std::optional<Galeria> buscar(banco::Conexao& conexao, std::string_view filtro, auto... valores) {
  auto consulta = conexao.preparar(std::string(kSelecaoGaleria) + " WHERE " + std::string(filtro));
  consulta.com(valores...);
  if (!consulta.proximaLinha()) return std::nullopt;
  return lerGaleria(consulta);
}

Galeria recarregar(banco::Conexao& conexao, std::int64_t id) { return *buscar(conexao, "g.id = ?", id); }

[[noreturn]] void versaoEncerrada() {
  throw ErroHttp(409, "Esta versão da galeria já foi confirmada ou substituída. Publique de novo.", "versao_encerrada");
}

struct LinhaVersao {
  std::int64_t id;
  std::string estado;
};

LinhaVersao versaoPendente(banco::Conexao& conexao, std::int64_t galeriaId, int numero) {
  auto consulta = conexao.preparar("SELECT id, estado FROM versoes WHERE galeria_id = ? AND numero = ?");
  consulta.com(galeriaId, numero);
  if (!consulta.proximaLinha()) throw ErroHttp(404, "Versão não encontrada.", "nao_encontrado");
  return {consulta.inteiro(0), consulta.texto(1)};
}

// Hashes of the version (proofs, their screen sizes and full files) the account has not stored yet, each once.
std::vector<std::string> faltandoDaVersao(banco::Conexao& conexao, std::int64_t contaId, std::int64_t versaoId) {
  auto consulta = conexao.preparar(R"SQL(
SELECT h FROM (
  SELECT prova_sha256 AS h, ordem, 0 AS lado FROM fotos_versao WHERE versao_id = ?1
  UNION ALL SELECT original_sha256, ordem, 1 FROM fotos_versao WHERE versao_id = ?1
  UNION ALL SELECT t.sha256, f.ordem, 2 FROM tamanhos_foto t JOIN fotos_versao f ON f.id = t.foto_versao_id
  WHERE f.versao_id = ?1) AS lados
WHERE h NOT IN (SELECT sha256 FROM arquivos WHERE conta_id = ?2)
ORDER BY ordem, lado)SQL");
  consulta.com(versaoId, contaId);
  std::vector<std::string> faltando;
  std::set<std::string> vistos;
  while (consulta.proximaLinha()) {
    auto hash = consulta.texto(0);
    if (vistos.insert(hash).second) faltando.push_back(std::move(hash));
  }
  return faltando;
}

// 8 characters a client can read aloud and type: no 0/O, 1/I/L.
std::string novoCodigoAcesso() {
  constexpr std::string_view kAlfabeto = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
  seguranca::iniciarSodium();
  std::string codigo;
  for (int i = 0; i < 8; ++i) codigo += kAlfabeto[randombytes_uniform(static_cast<std::uint32_t>(kAlfabeto.size()))];
  return codigo;
}

void exigirPublicada(const Galeria& galeria) {
  if (!galeria.publicada()) nadaPublicado();
}

}  // namespace

void nadaPublicado() {
  throw ErroHttp(409, "Esta galeria ainda não foi publicada.", "nada_publicado");
}

Galeria Galerias::criar(std::int64_t contaId, std::int64_t agora) {
  return banco_.transacao([&](banco::Conexao& conexao) {
    // 80 random bits: a gallery's address is not guessable from another's.
    std::string slug = seguranca::gerarToken().substr(0, 20);
    auto insercao = conexao.preparar("INSERT INTO galerias (conta_id, slug, criada_em) VALUES (?, ?, ?) RETURNING id");
    insercao.com(contaId, slug, agora).proximaLinha();
    return recarregar(conexao, insercao.inteiro(0));
  });
}

Galeria Galerias::obter(std::int64_t contaId, std::int64_t id) {
  auto galeria = banco_.ler([&](banco::Conexao& conexao) { return buscar(conexao, "g.id = ? AND g.conta_id = ?", id, contaId); });
  if (!galeria) throw ErroHttp(404, "Galeria não encontrada.", "galeria_nao_encontrada");
  return *galeria;
}

std::optional<Galeria> Galerias::porSlug(std::string_view slug) {
  return banco_.ler([&](banco::Conexao& conexao) { return buscar(conexao, "g.slug = ?", slug); });
}

std::vector<Galeria> Galerias::listar(std::int64_t contaId) {
  return banco_.ler([&](banco::Conexao& conexao) {
    auto consulta = conexao.preparar(std::string(kSelecaoGaleria) +
                                     " WHERE g.conta_id = ? AND g.versao_no_ar IS NOT NULL"
                                     " ORDER BY v.confirmada_em DESC, g.id DESC");
    consulta.com(contaId);
    std::vector<Galeria> galerias;
    while (consulta.proximaLinha()) galerias.push_back(lerGaleria(consulta));
    return galerias;
  });
}

SituacaoDaConta Galerias::situacaoDaConta(std::int64_t contaId) {
  return banco_.ler([&](banco::Conexao& conexao) {
    auto consulta = conexao.preparar("SELECT nome, status, vendas_ativas, fuso_horario FROM contas WHERE id = ?");
    consulta.com(contaId);
    if (!consulta.proximaLinha()) return SituacaoDaConta{"", "BLOQUEADA", false};
    return SituacaoDaConta{consulta.texto(0), consulta.texto(1), consulta.inteiro(2) != 0,
                           consulta.textoOuNulo(3).value_or(kFusoPadrao)};
  });
}

VersaoPendente Galerias::registrarVersao(const Galeria& galeria, const Manifesto& manifesto, std::int64_t agora) {
  return banco_.transacao([&](banco::Conexao& conexao) {
    apagarTamanhosPendentes(conexao, galeria.id);
    conexao.preparar("DELETE FROM fotos_versao WHERE versao_id IN "
                     "(SELECT id FROM versoes WHERE galeria_id = ? AND estado = 'pendente')")
        .com(galeria.id)
        .executar();
    conexao.preparar("UPDATE versoes SET estado = 'substituida' WHERE galeria_id = ? AND estado = 'pendente'")
        .com(galeria.id)
        .executar();
    auto proximo = conexao.preparar("SELECT COALESCE(MAX(numero), 0) + 1 FROM versoes WHERE galeria_id = ?");
    proximo.com(galeria.id);
    proximo.proximaLinha();
    int numero = static_cast<int>(proximo.inteiro(0));
    auto novaVersao =
        conexao.preparar("INSERT INTO versoes (galeria_id, numero, estado, dados, computador_id, computador, "
                         "criada_em) VALUES (?, ?, 'pendente', ?, ?, ?, ?) RETURNING id");
    novaVersao.com(galeria.id, numero, manifesto.dados.dump(), manifesto.computadorId, manifesto.computador, agora)
        .proximaLinha();
    std::int64_t versaoId = novaVersao.inteiro(0);
    int ordem = 0;
    for (const auto& foto : manifesto.fotos) {
      auto insercao = conexao.preparar(
          "INSERT INTO fotos_versao (versao_id, ordem, foto_id, nome_arquivo, numero_identificacao, prova_sha256, "
          "prova_bytes, original_sha256, original_bytes) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id");
      insercao
          .com(versaoId, ++ordem, foto.fotoId, foto.nomeArquivo, foto.numeroIdentificacao, foto.prova.sha256,
               foto.prova.bytes, foto.original.sha256, foto.original.bytes)
          .proximaLinha();
      gravarTamanhos(conexao, insercao.inteiro(0), foto);
    }
    return VersaoPendente{versaoId, numero, faltandoDaVersao(conexao, galeria.contaId, versaoId)};
  });
}

std::int64_t Galerias::bytesEsperados(const Galeria& galeria, int numero, std::string_view sha256) {
  return banco_.ler([&](banco::Conexao& conexao) {
    auto versao = versaoPendente(conexao, galeria.id, numero);
    if (versao.estado != "pendente") versaoEncerrada();
    auto consulta = conexao.preparar(
        "SELECT prova_bytes FROM fotos_versao WHERE versao_id = ?1 AND prova_sha256 = ?2 "
        "UNION ALL SELECT original_bytes FROM fotos_versao WHERE versao_id = ?1 AND original_sha256 = ?2 "
        "UNION ALL SELECT t.bytes FROM tamanhos_foto t JOIN fotos_versao f ON f.id = t.foto_versao_id "
        "WHERE f.versao_id = ?1 AND t.sha256 = ?2 LIMIT 1");
    consulta.com(versao.id, sha256);
    if (!consulta.proximaLinha()) {
      throw ErroHttp(404, "Este arquivo não está no manifesto da versão.", "arquivo_fora_do_manifesto");
    }
    return consulta.inteiro(0);
  });
}

std::optional<ArquivoDaConta> Galerias::arquivoDaConta(std::int64_t contaId, std::string_view sha256) {
  return banco_.ler([&](banco::Conexao& conexao) -> std::optional<ArquivoDaConta> {
    auto consulta = conexao.preparar("SELECT bytes, crc32, tipo FROM arquivos WHERE conta_id = ? AND sha256 = ?");
    consulta.com(contaId, sha256);
    if (!consulta.proximaLinha()) return std::nullopt;
    return ArquivoDaConta{consulta.inteiro(0), static_cast<std::uint32_t>(consulta.inteiro(1)), consulta.texto(2)};
  });
}

void Galerias::registrarArquivo(std::int64_t contaId, const ArquivoVerificado& arquivo) {
  banco_.transacao([&](banco::Conexao& conexao) {
    conexao.preparar("INSERT INTO arquivos (conta_id, sha256, bytes, crc32, tipo) VALUES (?, ?, ?, ?, ?) "
                     "ON CONFLICT (conta_id, sha256) DO NOTHING")
        .com(contaId, arquivo.sha256, arquivo.bytes, static_cast<std::int64_t>(arquivo.crc32), arquivo.tipo)
        .executar();
  });
}

Galeria Galerias::confirmar(const Galeria& galeria, int numero, std::int64_t agora) {
  return banco_.transacao([&](banco::Conexao& conexao) {
    auto versao = versaoPendente(conexao, galeria.id, numero);
    if (versao.estado == "confirmada" && galeria.versaoId == versao.id) return recarregar(conexao, galeria.id);
    if (versao.estado != "pendente") versaoEncerrada();
    auto faltando = faltandoDaVersao(conexao, galeria.contaId, versao.id);
    if (!faltando.empty()) {
      throw ErroHttp(409, "Ainda faltam " + std::to_string(faltando.size()) + " arquivos desta versão.",
                     "arquivos_faltando");
    }
    auto dadosVersao = conexao.preparar("SELECT dados FROM versoes WHERE id = ?");
    dadosVersao.com(versao.id);
    dadosVersao.proximaLinha();
    Json dados = Json::parse(dadosVersao.texto(0));
    std::optional<std::string> codigo = galeria.codigoAcesso;
    if (dados.at("modo_venda") == "entrega" && !codigo) codigo = novoCodigoAcesso();
    std::optional<std::int64_t> encerraEm;
    if (dados.at("encerra_em").is_string()) encerraEm = segundosDeIsoUtc(dados.at("encerra_em").get<std::string>());
    conexao.preparar("UPDATE versoes SET estado = 'confirmada', confirmada_em = ? WHERE id = ?")
        .com(agora, versao.id)
        .executar();
    conexao
        .preparar("UPDATE galerias SET versao_no_ar = ?, situacao = 'no_ar', encerra_em = ?, codigo_acesso = ? "
                  "WHERE id = ?")
        .com(versao.id, encerraEm, codigo, galeria.id)
        .executar();
    return recarregar(conexao, galeria.id);
  });
}

std::vector<std::string> Galerias::esquecerArquivosSemUso(std::int64_t contaId) {
  return banco_.transacao([&](banco::Conexao& conexao) {
    // Old versions' photos stay referenced while an order holds them: a buyer's delivery page outlives them.
    auto esquecidos = conexao.preparar(R"SQL(
WITH em_uso(id) AS (
  SELECT fv.id FROM fotos_versao fv JOIN versoes v ON v.id = fv.versao_id JOIN galerias g ON g.id = v.galeria_id
  WHERE g.conta_id = ?1 AND (v.estado = 'pendente' OR v.id = g.versao_no_ar)
  UNION SELECT i.foto_versao_id FROM itens_pedido i JOIN pedidos p ON p.id = i.pedido_id WHERE p.conta_id = ?1),
usados(sha256) AS (
  SELECT prova_sha256 FROM fotos_versao WHERE id IN (SELECT id FROM em_uso)
  UNION SELECT original_sha256 FROM fotos_versao WHERE id IN (SELECT id FROM em_uso)
  UNION SELECT sha256 FROM tamanhos_foto WHERE foto_versao_id IN (SELECT id FROM em_uso))
DELETE FROM arquivos WHERE conta_id = ?1 AND sha256 NOT IN (SELECT sha256 FROM usados) RETURNING sha256)SQL");
    esquecidos.com(contaId);
    std::vector<std::string> hashes;
    while (esquecidos.proximaLinha()) hashes.push_back(esquecidos.texto(0));
    std::vector<std::string> semDono;
    auto outro = conexao.preparar("SELECT 1 FROM arquivos WHERE sha256 = ? LIMIT 1");
    for (auto& hash : hashes) {
      outro.reiniciar().com(hash);
      if (!outro.proximaLinha()) semDono.push_back(std::move(hash));
    }
    return semDono;
  });
}

Galeria Galerias::atualizarValores(const Galeria& galeria, const Json& valores) {
  exigirPublicada(galeria);
  if (valores.at("modo_venda") != galeria.modoVenda()) {
    throw ErroHttp(409, "O modo de venda mudou: publique a galeria de novo.", "modo_diferente");
  }
  return banco_.transacao([&](banco::Conexao& conexao) {
    Json dados = galeria.dados;
    dados.update(valores);
    conexao.preparar("UPDATE versoes SET dados = ? WHERE id = ?").com(dados.dump(), *galeria.versaoId).executar();
    return recarregar(conexao, galeria.id);
  });
}

Galeria Galerias::alterarSituacao(const Galeria& galeria, std::string_view acao, std::int64_t agora) {
  exigirPublicada(galeria);
  auto transicao = aplicarAcao(situacaoEfetiva(*galeria.situacao, galeria.encerraEm, agora), acao);
  return banco_.transacao([&](banco::Conexao& conexao) {
    auto encerraEm = galeria.encerraEm;
    if (transicao.limparEncerramento && encerraEm && *encerraEm <= agora) encerraEm.reset();
    conexao.preparar("UPDATE galerias SET situacao = ?, encerra_em = ? WHERE id = ?")
        .com(transicao.situacao, encerraEm, galeria.id)
        .executar();
    return recarregar(conexao, galeria.id);
  });
}

Galeria Galerias::definirEncerramento(const Galeria& galeria, std::optional<std::int64_t> encerraEm) {
  exigirPublicada(galeria);
  return banco_.transacao([&](banco::Conexao& conexao) {
    conexao.preparar("UPDATE galerias SET encerra_em = ? WHERE id = ?").com(encerraEm, galeria.id).executar();
    return recarregar(conexao, galeria.id);
  });
}

Galeria Galerias::remover(const Galeria& galeria) {
  exigirPublicada(galeria);
  return banco_.transacao([&](banco::Conexao& conexao) {
    conexao.preparar("UPDATE galerias SET situacao = 'removida' WHERE id = ?").com(galeria.id).executar();
    return recarregar(conexao, galeria.id);
  });
}

std::vector<FotoDaGaleria> Galerias::fotos(const Galeria& galeria) {
  std::vector<FotoDaGaleria> fotos;
  if (!galeria.versaoId) return fotos;
  banco_.ler([&](banco::Conexao& conexao) {
    auto consulta = conexao.preparar(
        "SELECT id, foto_id, nome_arquivo, numero_identificacao, prova_sha256, prova_bytes, original_sha256, "
        "original_bytes, largura, altura FROM fotos_versao WHERE versao_id = ? ORDER BY ordem");
    consulta.com(*galeria.versaoId);
    while (consulta.proximaLinha()) {
      FotoDaGaleria foto{consulta.inteiro(0),
                         consulta.inteiro(1),
                         consulta.texto(2),
                         consulta.textoOuNulo(3),
                         {consulta.texto(4), consulta.inteiro(5)},
                         {consulta.texto(6), consulta.inteiro(7)}};
      if (!consulta.nulo(8)) {
        foto.largura = static_cast<int>(consulta.inteiro(8));
        foto.altura = static_cast<int>(consulta.inteiro(9));
      }
      fotos.push_back(std::move(foto));
    }
    auto tamanhos = tamanhosDaVersao(conexao, *galeria.versaoId);
    for (auto& foto : fotos) {
      if (auto item = tamanhos.find(foto.id); item != tamanhos.end()) foto.tamanhos = std::move(item->second);
    }
  });
  return fotos;
}

bool Galerias::imagemNoAr(const Galeria& galeria, std::string_view sha256) {
  if (!galeria.versaoId) return false;
  return banco_.ler([&](banco::Conexao& conexao) {
    auto consulta = conexao.preparar(
        "SELECT 1 FROM fotos_versao WHERE versao_id = ?1 AND prova_sha256 = ?2 UNION ALL "
        "SELECT 1 FROM tamanhos_foto t JOIN fotos_versao f ON f.id = t.foto_versao_id "
        "WHERE f.versao_id = ?1 AND t.sha256 = ?2 LIMIT 1");
    consulta.com(*galeria.versaoId, sha256);
    return consulta.proximaLinha();
  });
}

bool Galerias::arquivoNoAr(const Galeria& galeria, std::string_view sha256) {
  if (!galeria.versaoId) return false;
  return banco_.ler([&](banco::Conexao& conexao) {
    auto consulta = conexao.preparar(
        "SELECT 1 FROM fotos_versao WHERE versao_id = ?1 AND (prova_sha256 = ?2 OR original_sha256 = ?2) LIMIT 1");
    consulta.com(*galeria.versaoId, sha256);
    return consulta.proximaLinha();
  });
}

}  // namespace estudix::vitrine
