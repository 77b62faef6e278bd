#!/usr/bin/env bash
# The platform's gallery page and a proof against nginx serving the very same bytes, in the same run: wrk at 50
# connections, rounds interleaved (nginx, platform, nginx, platform…), medians. The proof is what the desktop
# publishes, a JPEG 1,600 px wide (made here by bench-imagem-gerar); a 16-px file is measured too and reported
# on stderr (razao_arquivo_minimo), where the cost of a request is all there is. Then checkout orders per second
# with 50 buyers through the simulated provider, and one publication's confirm in an account of 2,000
# galleries (the extra galleries are copied in the database, each with its own files, before the timed confirm).
#   bench/vitrine-paginas/executar.sh build/bin
# Environment: PAGINAS_RODADAS (3), PAGINAS_SEGUNDOS (5), PAGINAS_GALERIAS (2000), PAGINAS_FOTOS (60).
# Last line: razao_pagina=… razao_prova=… pedidos_s_50=… confirmacao_2000_s=…
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
bin="$(cd "${1:-$raiz/build/bin}" && pwd)"
carga="$raiz/bench/plataforma-escala/carga.mjs"
rodadas="${PAGINAS_RODADAS:-3}"; segundos="${PAGINAS_SEGUNDOS:-5}"
galerias="${PAGINAS_GALERIAS:-2000}"; fotos="${PAGINAS_FOTOS:-60}"
for f in wrk nginx sqlite3; do command -v "$f" >/dev/null || { echo "$f não encontrado" >&2; exit 1; }; done
ulimit -n 65536 2>/dev/null || true

temp="$(mktemp -d /tmp/estudix-paginas.XXXXXX)"
chmod 755 "$temp"
pid_vitrine=""; pid_nginx=""
limpar() {
  for p in $pid_nginx $pid_vitrine; do kill "$p" 2>/dev/null && wait "$p" 2>/dev/null || true; done
  rm -rf "$temp"
}
trap limpar EXIT
porta_livre() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}
mediana() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
rps() { wrk -t2 -c50 -d"${segundos}s" "$1" | awk '/^Requests\/sec:/ { print $2 }'; }
campo() { node -e "console.log(JSON.parse(process.argv[1])[process.argv[2]])" "$1" "$2"; }

porta="$(porta_livre)"
mkdir -p "$temp/dados"
"$bin/estudix-vitrine" servir --porta "$porta" --dados "$temp/dados" --pagamento simulado >"$temp/vitrine.log" 2>&1 &
pid_vitrine=$!
base="http://127.0.0.1:$porta"
until curl -fs -o /dev/null "$base/health"; do sleep 0.2; done
mkdir -p "$temp/foto"
"$bin/bench-imagem-gerar" "$temp/foto" 1 1600 1067 >/dev/null
# Two studios: the first's proofs are copies of that photo, the second's a 16-px JPEG.
node "$carga" preparar "$base" "$bin" "" "$temp/dados" 2 "$fotos" "$temp/foto/foto_000.jpg" >"$temp/estudios.json"
slug="$(node -e "console.log(require('$temp/estudios.json')[0].slug)")"
foto="$(node -e "console.log(require('$temp/estudios.json')[0].fotos[0])")"
slug_minimo="$(node -e "console.log(require('$temp/estudios.json')[1].slug)")"
foto_minimo="$(node -e "console.log(require('$temp/estudios.json')[1].fotos[0])")"

# nginx serves the bytes the platform answered, from files, with the same content types.
mkdir -p "$temp/www"
curl -fs "$base/g/$slug" -o "$temp/www/pagina.html"
curl -fs "$base/g/$slug/provas/$foto" -o "$temp/www/prova.jpg"
curl -fs "$base/g/$slug_minimo/provas/$foto_minimo" -o "$temp/www/minimo.jpg"
echo "prova de $(stat -c %s "$temp/www/prova.jpg") bytes, arquivo mínimo de $(stat -c %s "$temp/www/minimo.jpg") bytes" >&2
porta_nginx="$(porta_livre)"
cat >"$temp/nginx.conf" <<EOF
worker_processes 2;
pid $temp/nginx.pid;
error_log $temp/nginx-erro.log;
events { worker_connections 4096; }
http {
  access_log off;
  client_body_temp_path $temp/nginx-corpo;
  proxy_temp_path $temp/nginx-proxy;
  fastcgi_temp_path $temp/nginx-fastcgi;
  uwsgi_temp_path $temp/nginx-uwsgi;
  scgi_temp_path $temp/nginx-scgi;
  types { text/html html; image/jpeg jpg; }
  server {
    listen 127.0.0.1:$porta_nginx;
    root $temp/www;
  }
}
EOF
nginx -c "$temp/nginx.conf" -g 'daemon off;' &
pid_nginx=$!
until curl -fs -o /dev/null "http://127.0.0.1:$porta_nginx/pagina.html"; do sleep 0.2; done

declare -a n_pag v_pag n_prova v_prova n_min v_min
for r in $(seq "$rodadas"); do
  n_pag+=("$(rps "http://127.0.0.1:$porta_nginx/pagina.html")")
  v_pag+=("$(rps "$base/g/$slug")")
  n_prova+=("$(rps "http://127.0.0.1:$porta_nginx/prova.jpg")")
  v_prova+=("$(rps "$base/g/$slug/provas/$foto")")
  n_min+=("$(rps "http://127.0.0.1:$porta_nginx/minimo.jpg")")
  v_min+=("$(rps "$base/g/$slug_minimo/provas/$foto_minimo")")
  echo "rodada $r: página nginx ${n_pag[-1]} vitrine ${v_pag[-1]} · prova nginx ${n_prova[-1]} vitrine ${v_prova[-1]}" \
       "· arquivo mínimo nginx ${n_min[-1]} vitrine ${v_min[-1]} (req/s)" >&2
done
kill "$pid_nginx"; wait "$pid_nginx" 2>/dev/null || true; pid_nginx=""
m() { printf '%s\n' "$@" | mediana; }
razao() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
razao_pagina="$(razao "$(m "${v_pag[@]}")" "$(m "${n_pag[@]}")")"
razao_prova="$(razao "$(m "${v_prova[@]}")" "$(m "${n_prova[@]}")")"
echo "razao_arquivo_minimo=$(razao "$(m "${v_min[@]}")" "$(m "${n_min[@]}")")" >&2

checkout="$(node "$carga" checkout "$base" "$temp/estudios.json" 50 "$segundos")"
echo "checkout com 50 compradores: $checkout" >&2

# The account gets its other galleries by copying the published one in the database, each with its own photo
# files registered (what the account holds must not show in the time of one confirm).
sqlite3 "$temp/dados/vitrine.db" >/dev/null <<EOF
PRAGMA busy_timeout = 10000;
BEGIN;
CREATE TEMP TABLE origem AS SELECT g.id AS galeria, g.slug, g.versao_no_ar AS versao FROM galerias g WHERE g.slug = '$slug';
WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < $galerias - 1)
INSERT INTO galerias (conta_id, slug, codigo_acesso, situacao, encerra_em, versao_no_ar, criada_em)
  SELECT g.conta_id, g.slug || '-copia-' || n.k, g.codigo_acesso, g.situacao, g.encerra_em, NULL, g.criada_em
  FROM galerias g, n WHERE g.id = (SELECT galeria FROM origem);
INSERT INTO versoes (galeria_id, numero, estado, dados, computador_id, computador, criada_em, confirmada_em,
                     total_fotos, tamanho_bytes, modo_venda)
  SELECT g.id, v.numero, v.estado, v.dados, v.computador_id, v.computador, v.criada_em, v.confirmada_em,
         v.total_fotos, v.tamanho_bytes, v.modo_venda
  FROM galerias g, versoes v
  WHERE g.slug LIKE (SELECT slug FROM origem) || '-copia-%' AND v.id = (SELECT versao FROM origem);
UPDATE galerias SET versao_no_ar = (SELECT id FROM versoes WHERE versoes.galeria_id = galerias.id),
                    publicada_em = (SELECT confirmada_em FROM versoes WHERE versoes.galeria_id = galerias.id)
  WHERE slug LIKE (SELECT slug FROM origem) || '-copia-%';
INSERT INTO fotos_versao (versao_id, ordem, foto_id, nome_arquivo, numero_identificacao, prova_sha256, prova_bytes,
                          original_sha256, original_bytes)
  SELECT v.id, f.ordem, f.foto_id, f.nome_arquivo, f.numero_identificacao, lower(hex(randomblob(32))), f.prova_bytes,
         lower(hex(randomblob(32))), f.original_bytes
  FROM versoes v JOIN galerias g ON g.id = v.galeria_id, fotos_versao f
  WHERE g.slug LIKE (SELECT slug FROM origem) || '-copia-%' AND f.versao_id = (SELECT versao FROM origem);
INSERT INTO arquivos (conta_id, sha256, bytes, crc32, tipo)
  SELECT g.conta_id, f.prova_sha256, f.prova_bytes, 0, 'image/jpeg'
  FROM fotos_versao f JOIN versoes v ON v.id = f.versao_id JOIN galerias g ON g.id = v.galeria_id
  WHERE g.slug LIKE (SELECT slug FROM origem) || '-copia-%'
  UNION ALL
  SELECT g.conta_id, f.original_sha256, f.original_bytes, 0, 'image/jpeg'
  FROM fotos_versao f JOIN versoes v ON v.id = f.versao_id JOIN galerias g ON g.id = v.galeria_id
  WHERE g.slug LIKE (SELECT slug FROM origem) || '-copia-%';
COMMIT;
EOF
confirmacao="$(node "$carga" confirmar "$base" "$temp/estudios.json")"
echo "confirmação: $confirmacao" >&2

printf 'razao_pagina=%s razao_prova=%s pedidos_s_50=%.1f confirmacao_%s_s=%.3f\n' "$razao_pagina" "$razao_prova" \
  "$(campo "$checkout" pedidos_s)" "$galerias" "$(campo "$confirmacao" confirmacao_s)"
