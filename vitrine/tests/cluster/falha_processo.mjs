// Fault test on the cluster: buyers buy and a studio publishes while one of the three processes is killed with
// SIGKILL and started again. Afterwards, read from the shared database: every approved charge has exactly one
// paid order, no buyer's click made two orders, the gallery shows one whole version, and the sign-in and code
// limits held with the guesses spread over the three processes.
//   node falha_processo.mjs PASTA_BIN
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  comprar, criarConta, csrfNovo, entrar, iniciarCluster, json, novaGaleria, pedir, publicar,
} from './plataforma.mjs';

const raiz = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const bin = path.resolve(process.argv[2] ?? `${raiz}/build/bin`);
const temp = mkdtempSync(path.join(tmpdir(), 'estudix-falha-'));
const falhas = [];
const verificar = (ok, texto) => { if (!ok) falhas.push(texto); console.log(`${ok ? 'ok  ' : 'FALHA'} ${texto}`); };
const esperar = (ms) => new Promise((r) => setTimeout(r, ms));

// Charges whose notice died with a killed process are settled by the processes' periodic check, every 2 s here.
const cluster = await iniciarCluster(raiz, bin, path.join(temp, 'estado'), ['--conferir-cobrancas', '2']);
try {
  const estado = cluster.lerEstado();
  const base = estado.endereco;
  // The statement goes on standard input: a list of thousands of charges is over the limit of one argument.
  const sql = (consulta) => execFileSync('psql', [estado.banco, '-XAtq', '-F', '|', '-v', 'ON_ERROR_STOP=1'],
    { encoding: 'utf8', input: consulta, maxBuffer: 64 * 1024 * 1024 })
    .trim().split('\n').filter(Boolean);

  criarConta(bin, estado, 'falha@estudio.test', 'senha-do-teste-1');
  const token = await entrar(base, 'falha@estudio.test', 'senha-do-teste-1');
  const venda = await novaGaleria(base, token, { marca: 'venda', fotos: 12 });
  const publicada = await novaGaleria(base, token, { marca: 'v001', fotos: 20 });

  // Buyers: each click has its own e-mail, so a doubled order shows up as two orders of one e-mail.
  let parar = false;
  let cliques = 0;
  const compras = [];
  const erros = new Map();
  const contarErro = (e) => erros.set(e, (erros.get(e) ?? 0) + 1);
  const comprador = async (n) => {
    while (!parar) {
      const email = `c${n}-${cliques++}@comprador.test`;
      try {
        const c = await comprar(base, venda.slug, [venda.fotos[cliques % venda.fotos.length]], email);
        if (c.numero) compras.push({ ...c, email }); else contarErro(`pedido ${c.status}`);
      } catch (e) { contarErro(e.message); }
    }
  };
  // The studio republishes the same gallery with a new photo set each time; an interrupted publication is
  // simply sent again, as the desktop does.
  let versoes = 1;
  const estudio = async () => {
    while (!parar) {
      const marca = `v${String(versoes + 1).padStart(3, '0')}`;
      try { await publicar(base, token, publicada.id, { marca, fotos: 20 + (versoes % 7) }); versoes++; }
      catch (e) { contarErro(`publicação: ${e.message}`); await esperar(200); }
    }
  };
  const tarefas = [...Array(6).keys()].map(comprador).concat([estudio()]);

  // Two kills, of different processes, each waited out until the cluster has started it again.
  for (const indice of [1, 2]) {
    await esperar(4000);
    const { pid, porta } = cluster.lerEstado().processos[indice];
    process.kill(pid, 'SIGKILL');
    console.log(`SIGKILL no processo ${indice} (pid ${pid})`);
    for (let i = 0; i < 300; i++) {
      const agora = cluster.lerEstado().processos[indice];
      if (agora.pid !== pid && (await pedir(`http://127.0.0.1:${porta}`, 'GET', '/health').catch(() => ({}))).status === 200) break;
      await esperar(100);
    }
  }
  await esperar(4000);
  parar = true;
  await Promise.all(tarefas);
  await esperar(5000);  // two passes of the periodic check
  console.log(`${compras.length} pedidos criados, ${versoes} versões publicadas; erros durante as quedas:`,
    Object.fromEntries(erros));

  // Every approved charge has exactly one paid order, and every paid order an approved charge.
  const cobrancas = sql("SELECT c.id, c.estado, p.status FROM cobrancas_simuladas c LEFT JOIN pedidos p ON p.cobranca = c.id");
  const semPedidoPago = cobrancas.filter((l) => l.split('|')[1] === 'aprovada' && l.split('|')[2] !== 'pago');
  verificar(semPedidoPago.length === 0, `toda cobrança aprovada tem seu pedido pago (${semPedidoPago.length} sem: ${semPedidoPago.slice(0, 3)})`);
  const pagoSemAprovada = cobrancas.filter((l) => l.split('|')[2] === 'pago' && l.split('|')[1] !== 'aprovada');
  verificar(pagoSemAprovada.length === 0, `nenhum pedido pago sem cobrança aprovada (${pagoSemAprovada.length})`);
  const porCobranca = sql("SELECT cobranca FROM pedidos WHERE cobranca IS NOT NULL GROUP BY cobranca HAVING COUNT(*) > 1");
  verificar(porCobranca.length === 0, `nenhuma cobrança com dois pedidos (${porCobranca.length})`);
  const dobrados = sql("SELECT comprador_email FROM pedidos GROUP BY comprador_email HAVING COUNT(*) > 1");
  verificar(dobrados.length === 0, `nenhum clique virou dois pedidos (${dobrados.slice(0, 3)})`);
  const aprovadasRespondidas = compras.filter((c) => c.aprovado).map((c) => `'${c.cobranca}'`);
  if (aprovadasRespondidas.length) {
    const naoPagos = sql(`SELECT id FROM pedidos WHERE cobranca IN (${aprovadasRespondidas.join(',')}) AND status <> 'pago'`);
    verificar(naoPagos.length === 0, `toda aprovação respondida deixou o pedido pago (${naoPagos.length} não)`);
  }
  const numeros = [];
  for (let desde = 0, mais = true; mais;) {
    const feed = (await json(base, 'GET', `/api/v1/pedidos?desde=${desde}&limite=1000`, undefined, token)).json;
    numeros.push(...feed.pedidos.map((p) => p.numero));
    ({ ate: desde, mais } = feed);
  }
  verificar(new Set(numeros).size === numeros.length && numeros.length === Number(sql("SELECT COUNT(*) FROM pedidos WHERE status = 'pago'")[0]),
    `o feed traz cada pedido pago uma vez (${numeros.length})`);

  // The gallery shows one whole version: every photo of the live version, all of the same publication.
  const detalhe = (await json(base, 'GET', `/api/v1/galerias/${publicada.id}`, undefined, token)).json;
  const marcas = new Set(detalhe.fotos.map((f) => f.nome_arquivo.split('-')[0]));
  verificar(marcas.size === 1 && marcas.has(detalhe.titulo) && detalhe.fotos.length === detalhe.total_fotos,
    `a galeria mostra uma versão inteira (${detalhe.titulo}, ${detalhe.fotos.length} fotos, marcas ${[...marcas]})`);
  const pagina = await pedir(base, 'GET', `/g/${publicada.slug}`);
  const provas = [...pagina.corpo.toString('utf8').matchAll(/data-foto="(\d+)"/g)].map((m) => Number(m[1]));
  const idsVivos = new Set(detalhe.fotos.map((f) => f.id));
  verificar(pagina.status === 200 && new Set(provas).size === detalhe.fotos.length && provas.every((id) => idsVivos.has(id)),
    `a página pública lista exatamente as provas da versão no ar (${new Set(provas).size})`);
  let provasOk = 0;
  for (const id of idsVivos) provasOk += (await pedir(base, 'GET', `/g/${publicada.slug}/provas/${id}`)).status === 200;
  verificar(provasOk === idsVivos.size, `todas as provas abrem (${provasOk}/${idsVivos.size})`);

  // Limits across processes: 100 wrong guesses sent to the three processes in turn.
  const portas = cluster.lerEstado().processos.map((p) => `http://127.0.0.1:${p.porta}`);
  let aceitasLogin = 0;
  for (let i = 0; i < 100; i++) {
    const r = await json(portas[i % 3], 'POST', '/api/v1/auth/login', { email: 'falha@estudio.test', senha: `errada-${i}` });
    if (r.status !== 429) aceitasLogin++;
  }
  verificar(aceitasLogin <= 5, `login: ${aceitasLogin} de 100 tentativas erradas examinadas (limite 5)`);

  const entrega = await novaGaleria(base, token, { marca: 'entrega', fotos: 2, modo: 'entrega' });
  const csrf = csrfNovo();
  let aceitasCodigo = 0;
  for (let i = 0; i < 100; i++) {
    const r = await pedir(portas[i % 3], 'POST', `/g/${entrega.slug}/acesso`, {
      corpo: `codigo=ERRADO${String(i).padStart(2, '0')}&csrf=${csrf}`,
      cabecalhos: { 'Content-Type': 'application/x-www-form-urlencoded', Cookie: `vitrine_csrf=${csrf}` },
    });
    if (r.status === 403) aceitasCodigo++;
    else if (r.status !== 429) falhas.push(`código: resposta inesperada ${r.status}`);
  }
  // Wrong codes are limited per client address (10 in 15 minutes), apart from sign-ins.
  verificar(aceitasCodigo <= 10, `código: ${aceitasCodigo} de 100 códigos errados examinados (limite 10)`);
  const certo = await pedir(portas[0], 'POST', `/g/${entrega.slug}/acesso`, {
    corpo: `codigo=${entrega.codigo}&csrf=${csrf}`,
    cabecalhos: { 'Content-Type': 'application/x-www-form-urlencoded', Cookie: `vitrine_csrf=${csrf}` },
  });
  verificar(certo.status === 429, `com o limite atingido, nem o código certo passa (${certo.status})`);
} catch (e) {
  falhas.push(e.stack ?? String(e));
  console.error(e);
} finally {
  // What the processes logged as errors (the log is shared), to tell a platform fault from a client's.
  try {
    const erros = readFileSync(path.join(cluster.lerEstado().dados, 'vitrine.log'), 'utf8').split('\n')
      .filter((l) => l.includes(' ERRO '));
    console.log(`${erros.length} erro(s) registrados pelos processos${erros.length ? ':' : ''}`);
    for (const l of erros.slice(0, 20)) console.log(`  ${l}`);
  } catch (e) { console.log(`registro dos processos ilegível: ${e.message}`); }
  await cluster.parar();
  rmSync(temp, { recursive: true, force: true });
}
if (falhas.length) {
  console.error(`\n${falhas.length} falha(s):\n${falhas.join('\n')}`);
  process.exit(1);
}
console.log('cluster: sem perda, sem pedido dobrado, versão inteira, limites mantidos');
