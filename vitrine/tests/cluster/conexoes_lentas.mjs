// A thousand connections that trickle a request head one byte at a time and never finish it, against the
// cluster's proxy and then straight against one of its processes (no proxy): /health must keep answering at
// once, and every trickling connection must be closed at its deadline (5 s for the proxy's whole-request
// timeout and for the platform's own head deadline), with a 408 where the closing side sends one.
//   node conexoes_lentas.mjs PASTA_BIN
import { mkdtempSync, rmSync } from 'node:fs';
import net from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { iniciarCluster } from './plataforma.mjs';

const raiz = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const bin = path.resolve(process.argv[2] ?? `${raiz}/build/bin`);
const CONEXOES = 1000;
const PRAZO_S = 5;
const temp = mkdtempSync(path.join(tmpdir(), 'estudix-lentas-'));
const falhas = [];
const verificar = (ok, texto) => { if (!ok) falhas.push(texto); console.log(`${ok ? 'ok  ' : 'FALHA'} ${texto}`); };
const esperar = (ms) => new Promise((r) => setTimeout(r, ms));

// /health on a new connection each time, timed; a failure counts as the deadline.
function saude(porta) {
  return new Promise((resolver) => {
    const inicio = performance.now();
    const s = net.connect(porta, '127.0.0.1');
    let dados = '';
    const fim = (ok) => { s.destroy(); resolver({ ms: performance.now() - inicio, ok }); };
    s.setTimeout(5000, () => fim(false));
    s.on('connect', () => s.write('GET /health HTTP/1.1\r\nHost: v\r\nConnection: close\r\n\r\n'));
    s.on('data', (d) => { dados += d; });
    s.on('end', () => fim(dados.startsWith('HTTP/1.1 200')));
    s.on('error', () => fim(false));
  });
}

async function gotejar(porta, rotulo) {
  const cabecalho = 'GET /health HTTP/1.1\r\nHost: v\r\nX-Lento: ';
  const lentas = [];
  const conectadas = [];
  for (let i = 0; i < CONEXOES; i++) {
    // The server's deadline starts somewhere between the connect call and this client's 'connect' event.
    const lenta = { iniciada: performance.now(), aberta: null, fechada: null, recebido: '', enviados: 0 };
    lenta.s = net.connect(porta, '127.0.0.1');
    conectadas.push(new Promise((r) => lenta.s.once('connect', () => { lenta.aberta = performance.now(); r(); })));
    lenta.s.on('data', (d) => { lenta.recebido += d; });
    lenta.s.on('close', () => { lenta.fechada = performance.now(); });
    lenta.s.on('error', () => {});
    lentas.push(lenta);
  }
  // Timing starts once this client has all its connections, so it measures the server rather than the client.
  await Promise.all(conectadas);
  const gota = setInterval(() => {
    for (const l of lentas) {
      if (l.fechada === null && !l.s.destroyed && l.s.readyState === 'open') {
        l.s.write(l.enviados < cabecalho.length ? cabecalho[l.enviados] : 'a');
        l.enviados++;
      }
    }
  }, 100);
  const tempos = [];
  let falhasSaude = 0;
  const limite = performance.now() + (PRAZO_S + 6) * 1000;
  while (lentas.some((l) => l.fechada === null) && performance.now() < limite) {
    const r = await saude(porta);
    tempos.push(r.ms);
    if (!r.ok) falhasSaude++;
    await esperar(200);
  }
  clearInterval(gota);
  for (const l of lentas) l.s.destroy();

  const fechadas = lentas.filter((l) => l.fechada !== null);
  const vida = fechadas.map((l) => (l.fechada - l.aberta) / 1000).sort((a, b) => a - b);
  const antesDoPrazo = fechadas.filter((l) => (l.fechada - l.iniciada) / 1000 < PRAZO_S - 0.2).length;
  const no408 = lentas.filter((l) => l.recebido.startsWith('HTTP/1.1 408')).length;
  const pior = Math.max(...tempos);
  tempos.sort((a, b) => a - b);
  console.log(`${rotulo}: ${tempos.length} consultas a /health com ${CONEXOES} conexões gotejando, mediana ` +
    `${tempos[Math.floor(tempos.length / 2)].toFixed(1)} ms, pior ${pior.toFixed(1)} ms; ${vida.length} fechadas, ` +
    `entre ${vida[0]?.toFixed(2)} s e ${vida.at(-1)?.toFixed(2)} s; ${no408} com 408`);
  verificar(falhasSaude === 0 && pior < 1000, `${rotulo}: /health respondeu sempre, em menos de 1 s (pior ${pior.toFixed(0)} ms)`);
  verificar(vida.length === CONEXOES && antesDoPrazo === 0 && vida.at(-1) <= PRAZO_S + 3,
    `${rotulo}: todas as ${CONEXOES} fechadas no prazo de ${PRAZO_S} s (${vida.length}, ${antesDoPrazo} antes dele)`);
  verificar(no408 > CONEXOES / 2, `${rotulo}: a maioria recebeu 408 (${no408})`);
}

const cluster = await iniciarCluster(raiz, bin, path.join(temp, 'estado'));
try {
  const estado = cluster.lerEstado();
  await gotejar(Number(new URL(estado.endereco).port), 'proxy');
  await gotejar(estado.processos[0].porta, 'processo sem proxy');
} catch (e) {
  falhas.push(e.stack ?? String(e));
  console.error(e);
} finally {
  await cluster.parar();
  rmSync(temp, { recursive: true, force: true });
}
if (falhas.length) {
  console.error(`\n${falhas.length} falha(s):\n${falhas.join('\n')}`);
  process.exit(1);
}
console.log('conexões lentas: a plataforma segue respondendo e fecha cada uma no prazo');
