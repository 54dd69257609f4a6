#!/usr/bin/env bash
# Installs every Debian package Trambolt needs to build, run and test.
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libsqlite3-dev
  nlohmann-json3-dev libglm-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev libharfbuzz-dev libgl-dev libgl1-mesa-dri libstb-dev
  libopenal-dev libopenal1
  fonts-noto-core fonts-noto-cjk
  xvfb xauth
  libboost1.81-dev libcurl4-openssl-dev libpq-dev
  # The race's live picture travels as JPEG frames.
  libturbojpeg0-dev
  # The score service reads its missions schedule with nlohmann-json3-dev (listed above).
  # The geocoding answer: the country boundaries, read with the netCDF library; the game
  # reads the answer with pugixml and asks GeoClue for the position over D-Bus with GIO.
  gmt-dcw libnetcdf-dev libpugixml-dev libglib2.0-dev
  # The GeoClue test runs a D-Bus of its own.
  dbus-daemon
  # The social login is kept across runs in the desktop's keyring through libsecret; its test
  # runs GNOME Keyring's daemon on a private bus.
  libsecret-1-dev gnome-keyring
  # The service tests start a throwaway PostgreSQL cluster of their own.
  postgresql
  # scripts/services.sh asks each service for its health with curl.
  curl
  # The room service (server/rooms) runs on Node with its npm packages; several of its
  # processes can share rooms on Redis, which its tests start too.
  nodejs redis-server
  # The game's room client speaks MessagePack with msgpuck: libmsgpack-cxx-dev needs
  # libboost-dev (1.74), which cannot be installed beside libboost1.81-dev.
  libmsgpuck-dev
  # The score program's social sandbox hashes its secrets with libcrypto and draws PNG
  # pictures with zlib; its pages are tested in Debian's headless Chromium, with fonts.
  libssl-dev zlib1g-dev chromium fonts-liberation
)
# A Node build that bundles npm (NodeSource's nodejs) conflicts with Debian's npm package.
command -v npm >/dev/null 2>&1 || packages+=(npm)
for option in "$@"; do
  case "$option" in
    # The libFuzzer targets (-DTRAMBOLT_FUZZ=ON) build with clang and its fuzzer runtime.
    --fuzz) packages+=(clang libclang-rt-14-dev) ;;
    # The score benchmark: a load generator, and the PHP deployment it is measured against.
    --bench) packages+=(wrk nginx php-fpm php-sqlite3) ;;
    *)
      echo "usage: $0 [--fuzz] [--bench]" >&2
      exit 2
      ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

# The npm packages of a folder (the room service, the browser tests), exactly as its lock file
# pins them; again only after the lock file changed.
install_npm_packages() { # FOLDER
  local folder=$root/$1 stamp=$root/$1/node_modules/.package-lock.json
  if [[ -d $folder/node_modules && $stamp -nt $folder/package-lock.json ]]; then
    echo "install-deps: $1 npm packages present"
    return 0
  fi
  echo "install-deps: npm ci in $1"
  (cd "$folder" && npm ci --no-audit --no-fund)
}

install_npm_all() {
  install_npm_packages server/rooms
  install_npm_packages tests/browser
}

root=$(cd "$(dirname "$0")/.." && pwd)

if [[ ${#missing[@]} -eq 0 ]]; then
  echo "install-deps: all ${#packages[@]} packages present"
  install_npm_all
  exit 0
fi

if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "install-deps: need root or sudo to install: ${missing[*]}" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
install_npm_all
