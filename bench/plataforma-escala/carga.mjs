// Load simulation of many studios and buyers against one platform address.
//   node carga.mjs preparar BASE PASTA_BIN BANCO_OU_VAZIO DADOS ESTUDIOS FOTOS [JPEG_PROVA] > estudios.json
//     (JPEG_PROVA: a JPEG whose copies are the first studio's proofs, instead of a tiny one)
//   node carga.mjs carregar BASE estudios.json COMPRADORES SEGUNDOS   -> one JSON line of results
//   node carga.mjs custo BASE estudios.json VISITAS COMPRAS          -> runs a fixed amount of work, no timing
import { readFileSync } from 'node:fs';
import { comprar, criarConta, entrar, json, novaGaleria, pedir, publicar } from '../../vitrine/tests/cluster/plataforma.mjs';

const [acao, base, ...resto] = process.argv.slice(2);

async function emParalelo(itens, quantos, f) {
  let i = 0;
  await Promise.all([...Array(quantos)].map(async () => { while (i < itens.length) { const k = i++; await f(itens[k], k); } }));
}

if (acao === 'preparar') {
  const [bin, banco, dados, estudios, fotos, jpegProva] = resto;
  const lista = [...Array(Number(estudios)).keys()];
  const saida = [];
  for (const n of lista) criarConta(bin, { banco: banco || undefined, dados }, `estudio${n}@escala.test`, 'senha-da-carga-1');
  await emParalelo(lista, 8, async (n) => {
    const email = `estudio${n}@escala.test`;
    const token = await entrar(base, email, 'senha-da-carga-1');
    const g = await novaGaleria(base, token, {
      marca: `e${n}`, fotos: Number(fotos), jpegProva: n === 0 && jpegProva ? readFileSync(jpegProva) : undefined,
    });
    saida[n] = { email, slug: g.slug, fotos: g.fotos };
  });
  process.stdout.write(JSON.stringify(saida));
} else if (acao === 'carregar' || acao === 'custo') {
  const estudios = JSON.parse(readFileSync(resto[0], 'utf8'));
  const latencias = [];
  const aprovadas = [];
  let erros = 0;
  const cronometrar = async (f) => {
    const t = performance.now();
    try { return await f(); } finally { latencias.push(performance.now() - t); }
  };
  const visitar = async (e, k) => {
    const p = await cronometrar(() => pedir(base, 'GET', `/g/${e.slug}`));
    if (p.status !== 200) erros++;
    for (let j = 0; j < 3; j++) {
      const r = await cronometrar(() => pedir(base, 'GET', `/g/${e.slug}/provas/${e.fotos[(k * 7 + j) % e.fotos.length]}`));
      if (r.status !== 200) erros++;
    }
  };
  const comprarUma = async (e, k, email) => {
    const c = await cronometrar(() => comprar(base, e.slug, [e.fotos[k % e.fotos.length]], email));
    if (c.aprovado) aprovadas.push({ numero: c.numero, email }); else erros++;
  };
  if (acao === 'custo') {
    const [visitas, compras] = resto.slice(1).map(Number);
    const fase = process.env.FASE ?? 'ambas';
    if (fase !== 'compras') await emParalelo([...Array(visitas).keys()], 8, (k) => visitar(estudios[k % estudios.length], k));
    if (fase !== 'visitas') {
      await emParalelo([...Array(compras).keys()], 8,
        (k) => comprarUma(estudios[k % estudios.length], k, `custo${process.pid}-${k}@comprador.test`));
    }
    console.log(JSON.stringify({ erros, aprovadas: aprovadas.length }));
  } else {
    const [compradores, segundos] = resto.slice(1).map(Number);
    const fim = Date.now() + segundos * 1000;
    const inicio = Date.now();
    // Each buyer opens a studio's page and three proofs, pauses, and again; one in ten also buys a photo.
    await Promise.all([...Array(compradores).keys()].map(async (b) => {
      let k = 0;
      while (Date.now() < fim) {
        const e = estudios[(b + k) % estudios.length];
        try {
          await visitar(e, b + k);
          if (b % 10 === 0) await comprarUma(e, b + k, `b${b}-${k}@comprador.test`);
        } catch { erros++; }
        k++;
        await new Promise((r) => setTimeout(r, 200 + Math.random() * 300));
      }
    }));
    const duracao = (Date.now() - inicio) / 1000;
    // Every answered approval must be one paid order in its studio's feed, and no order or click twice there.
    const numeros = new Map();
    const emails = new Map();
    await emParalelo(estudios, 8, async (e) => {
      const token = await entrar(base, e.email, 'senha-da-carga-1');
      let desde = 0;
      for (;;) {
        const f = await json(base, 'GET', `/api/v1/pedidos?desde=${desde}&limite=1000`, undefined, token);
        for (const p of f.json.pedidos) {
          numeros.set(p.numero, (numeros.get(p.numero) ?? 0) + 1);
          emails.set(p.comprador_email, (emails.get(p.comprador_email) ?? 0) + 1);
        }
        desde = f.json.ate;
        if (!f.json.mais) break;
      }
    });
    const perdidos = aprovadas.filter((a) => !numeros.has(a.numero)).length;
    const duplicados = [...numeros.values()].filter((n) => n > 1).length + [...emails.values()].filter((n) => n > 1).length;
    latencias.sort((a, b) => a - b);
    const p99 = latencias.length ? latencias[Math.min(latencias.length - 1, Math.floor(latencias.length * 0.99))] : 0;
    console.log(JSON.stringify({
      pedidos_s: aprovadas.length / duracao, p99_ms: p99, requisicoes: latencias.length, erros, perdidos, duplicados,
      aprovadas: aprovadas.length,
    }));
  }
} else if (acao === 'checkout') {
  // Buyers that only buy, back to back: orders per second through the simulated provider.
  const estudios = JSON.parse(readFileSync(resto[0], 'utf8'));
  const [compradores, segundos] = resto.slice(1).map(Number);
  const fim = Date.now() + segundos * 1000;
  const inicio = Date.now();
  let aprovadas = 0;
  await Promise.all([...Array(compradores).keys()].map(async (b) => {
    for (let k = 0; Date.now() < fim; k++) {
      const e = estudios[(b + k) % estudios.length];
      const c = await comprar(base, e.slug, [e.fotos[(b + k) % e.fotos.length]], `k${b}-${k}@comprador.test`).catch(() => ({}));
      if (c.aprovado) aprovadas++;
    }
  }));
  console.log(JSON.stringify({ pedidos_s: aprovadas / ((Date.now() - inicio) / 1000) }));
} else if (acao === 'confirmar') {
  // One new version of the account's first gallery; only its confirm is timed.
  const estudios = JSON.parse(readFileSync(resto[0], 'utf8'));
  const token = await entrar(base, estudios[0].email, 'senha-da-carga-1');
  const lista = (await json(base, 'GET', '/api/v1/galerias', undefined, token)).json.galerias;
  const alvo = lista.find((g) => g.link_publico.endsWith(`/g/${estudios[0].slug}`));
  const r = await publicar(base, token, alvo.id, { marca: `nova${Date.now()}`, fotos: 10 });
  console.log(JSON.stringify({ confirmacao_s: r.confirmacaoMs / 1000, galerias: lista.length }));
} else {
  console.error('uso: carga.mjs preparar|carregar|custo …');
  process.exit(2);
}
