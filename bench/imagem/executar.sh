#!/usr/bin/env bash
# The photo engine against the codec floor, GraphicsMagick and ImageMagick doing the same job on the same
# generated 24 MP JPEGs: text watermark, full-size JPEG q92 (4:2:0), 480 px thumbnail from the same pixels.
# Usage: bench/imagem/executar.sh [BIN_DIR]   (default: build/bin; see README.md)
set -euo pipefail

raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
bin="${1:-${ESTUDIX_BIN_DIR:-$raiz/build/bin}}"
lote="${BENCH_IMAGEM_LOTE:-20}"
rodadas="${BENCH_IMAGEM_RODADAS:-3}"
grande="${BENCH_IMAGEM_GRANDE:-100}"   # second batch size, for the memory-flatness check (1000 for the full one)
largura=6000 altura=4000
fonte=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
# The real ImageMagick 6 binary, not whatever wrapper may come first on PATH.
im=/usr/bin/convert
[ -x "$im" ] || im="$(command -v convert-im6.q16 || command -v convert)"

for programa in estudix-imagem bench-imagem-gerar bench-imagem-piso bench-imagem-medir; do
  [ -x "$bin/$programa" ] || { echo "falta $bin/$programa (construa os alvos: veja bench/imagem/README.md)" >&2; exit 2; }
done
command -v gm >/dev/null || { echo "falta o GraphicsMagick (gm)" >&2; exit 2; }

tmp="$(mktemp -d "${TMPDIR:-/tmp}/estudix-bench-imagem.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
entrada="$tmp/entrada" saida="$tmp/saida"

echo "Gerando $lote JPEGs de ${largura}×${altura} e um DNG do mesmo tamanho em $tmp…"
"$bin/bench-imagem-gerar" "$entrada" "$lote" "$largura" "$altura" --dng
fotos=("$entrada"/foto_*.jpg)

# The preset the engine applies; the reference tools get the same geometry at this photo width
# (text 36 x 1.6 x 6000/1600 = 216 px, margin 24 x 6000/1600 = 90 px).
cat >"$tmp/preset.json" <<'JSON'
{"tipo": "texto", "texto": "© Estúdio Luz", "tamanho": 36, "cor": "#ffffff", "opacidade": 0.5,
 "posicao": "inferior-direita", "margem": 24}
JSON
cat >"$tmp/gm.sh" <<SH
n="\$(basename "\$1")"
exec gm convert "\$1" -font $fonte -pointsize 216 -fill '#ffffff80' -gravity southeast -draw "text 90,90 '© Estúdio Luz'" \
  -sampling-factor 2x2 -quality 92 -write "$saida/\$n" -resize 480x480 -quality 85 "$saida/miniaturas/\$n"
SH
cat >"$tmp/im.sh" <<SH
n="\$(basename "\$1")"
exec $im "\$1" -font $fonte -pointsize 216 -fill 'rgba(255,255,255,0.5)' -gravity southeast -annotate +90+90 '© Estúdio Luz' \
  -sampling-factor 2x2 -quality 92 -write "$saida/\$n" -resize 480x480 -quality 85 "$saida/miniaturas/\$n"
SH

# One job on a list of files with 2 workers: the engine and the floor thread inside one process; the
# reference tools run as 2 single-threaded processes (what using both cores means for them).
executar() {
  local ferramenta="$1"; shift
  case "$ferramenta" in
    motor) "$bin/estudix-imagem" processar --preset "$tmp/preset.json" --saida "$saida" --trabalhadores 2 "$@" >/dev/null ;;
    piso) "$bin/bench-imagem-piso" --trabalhadores 2 --saida "$saida" "$@" ;;
    gm | im) printf '%s\n' "$@" | OMP_NUM_THREADS=1 xargs -P 2 -I{} sh "$tmp/$ferramenta.sh" {} ;;
  esac
}
export -f executar
export bin tmp saida

# "segundos=S pico_mb=M cpu_s=C" (the meter's last line) -> "S M C".
campos() { grep '^segundos=' | tail -1 | sed 's/segundos=\([0-9.]*\) pico_mb=\([0-9.]*\) cpu_s=\([0-9.]*\)/\1 \2 \3/'; }

# Prints "seconds peak_mb cpu_seconds" for one run, on a clean output folder.
medir() {
  rm -rf "$saida" && mkdir -p "$saida/miniaturas"
  "$bin/bench-imagem-medir" bash -c 'executar "$@"' _ "$@" 2>&1 >/dev/null | campos
}

mediana() { sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

declare -A tempos picos cpus
ferramentas=(motor piso gm im)
# Rounds interleave the tools, so a neighbour's load on the machine touches them all alike.
for rodada in $(seq "$rodadas"); do
  for f in "${ferramentas[@]}"; do
    read -r s m c < <(medir "$f" "${fotos[0]}")
    tempos[$f,1]+="$s "; picos[$f,1]+="$m "
    read -r s m c < <(medir "$f" "${fotos[@]}")
    tempos[$f,lote]+="$s "; picos[$f,lote]+="$m "; cpus[$f]+="$c "
  done
  echo "rodada $rodada/$rodadas feita"
done

valor() { tr ' ' '\n' <<<"$1" | grep . | mediana; }
maximo() { tr ' ' '\n' <<<"$1" | grep . | sort -g | tail -1; }

echo
echo "Trabalho: marca de texto (branca, 50 %, inferior direita) + JPEG q92 em tamanho real + miniatura de 480 px"
echo "Mediana de $rodadas rodadas; pico = memória residente somada de todos os processos da ferramenta;"
echo "CPU = tempo de processador do lote por foto (pouco sensível a outra carga na máquina)"
printf '%-16s %12s %12s %14s %12s %14s\n' "ferramenta" "1 foto (s)" "1 foto (MB)" "lote (fotos/s)" "lote (MB)" "CPU (s/foto)"
declare -A lote_s
for f in "${ferramentas[@]}"; do
  s1="$(valor "${tempos[$f,1]}")"; m1="$(maximo "${picos[$f,1]}")"
  sl="$(valor "${tempos[$f,lote]}")"; ml="$(maximo "${picos[$f,lote]}")"
  lote_s[$f]="$sl"
  nome="$f"
  case "$f" in piso) nome="piso turbojpeg" ;; gm) nome="graphicsmagick" ;; im) nome="imagemagick" ;; esac
  cpu_foto="$(awk -v n="$lote" -v c="$(valor "${cpus[$f]}")" 'BEGIN{print c/n}')"
  printf '%-16s %12.2f %12.0f %14.2f %12.0f %14.3f\n' "$nome" "$s1" "$m1" "$(awk -v n="$lote" -v s="$sl" 'BEGIN{print n/s}')" "$ml" "$cpu_foto"
done
pico_motor="$(maximo "${picos[motor,lote]}")"

# Memory must not grow with the batch: the same photos again under other names (hard links).
mkdir -p "$tmp/grande"
for i in $(seq 0 $((grande - 1))); do ln "${fotos[$((i % lote))]}" "$tmp/grande/g_$(printf '%04d' "$i").jpg"; done
read -r s_grande m_grande _ < <(medir motor "$tmp/grande"/g_*.jpg)
rm -rf "$saida" "$tmp/grande"
echo "memória do motor: lote de $lote → ${pico_motor} MB; lote de $grande → ${m_grande} MB (${s_grande} s)"

for rodada in $(seq "$rodadas"); do
  rm -rf "$saida"
  read -r s m c < <("$bin/bench-imagem-medir" "$bin/estudix-imagem" processar --preset "$tmp/preset.json" \
    --saida "$saida" "$entrada/raw_24mp.dng" 2>&1 >/dev/null | campos)
  tempos[raw]+="$s "; picos[raw]+="$m "; cpus[raw]+="$c "
done
echo "RAW de 24 MP (DNG) revelado, com marca, gravado + miniatura: $(valor "${tempos[raw]}") s" \
  "(CPU $(valor "${cpus[raw]}") s), pico $(maximo "${picos[raw]}") MB"

awk -v m="${lote_s[motor]}" -v p="${lote_s[piso]}" -v g="${lote_s[gm]}" -v i="${lote_s[im]}" -v pico="$pico_motor" \
  'BEGIN { printf "razao_piso=%.2f razao_gm=%.2f razao_im=%.2f pico_mb=%.0f\n", m / p, g / m, i / m, pico }'
