#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, run and test Estudix.
# Idempotent: packages already present are skipped, and npm runs only when the lock file changed.
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

pacotes=(
  build-essential cmake pkg-config git ca-certificates curl file procps
  libgtk-3-dev libwebkit2gtk-4.1-dev libbrotli-dev brotli libcurl4-openssl-dev
  webkit2gtk-driver xvfb xauth chromium chromium-driver
  libsqlite3-dev sqlite3 libsodium-dev libical-dev libssl-dev nlohmann-json3-dev rapidjson-dev libcpp-httplib-dev libsecret-1-dev libcap-dev libzip-dev
  libvips-dev libraw-dev libexiv2-dev libjpeg62-turbo-dev libturbojpeg0-dev liblcms2-dev
  libgtest-dev libgmock-dev
  libqrencode-dev zbar-tools
  imagemagick graphicsmagick libvips-tools libheif-examples icc-profiles-free
  poppler-utils unzip
  postgresql-15 libpqxx-dev
  haproxy nginx wrk
)
# Node.js may come from elsewhere (with its own npm); ask Debian for it only when absent.
command -v node >/dev/null 2>&1 || pacotes+=(nodejs)
command -v npm >/dev/null 2>&1 || pacotes+=(npm)

faltando=()
for p in "${pacotes[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    faltando+=("$p")
  fi
done

if ((${#faltando[@]})); then
  echo "Instalando pacotes: ${faltando[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${faltando[@]}"
fi

# Interface packages: reinstall only when package-lock.json changed since the last install.
if [ -f "$raiz/interface/package-lock.json" ]; then
  marca="$raiz/interface/node_modules/.lock-instalado"
  if [ ! -f "$marca" ] || ! cmp -s "$raiz/interface/package-lock.json" "$marca"; then
    (cd "$raiz/interface" && npm ci --no-audit --no-fund)
    cp "$raiz/interface/package-lock.json" "$marca"
  fi
fi
if [ -f "$raiz/e2e/package-lock.json" ]; then
  marca="$raiz/e2e/node_modules/.lock-instalado"
  if [ ! -f "$marca" ] || ! cmp -s "$raiz/e2e/package-lock.json" "$marca"; then
    (cd "$raiz/e2e" && npm ci --no-audit --no-fund)
    cp "$raiz/e2e/package-lock.json" "$marca"
  fi
fi
