#!/usr/bin/env bash
# The score service against the reference PHP deployment (nginx + php-fpm + SQLite), side by
# side in one run on this machine, both seeded with the same number of players:
#   - 80 % world top-30 reads / 20 % posts at 64 connections, closed loop: the most requests/s;
#   - the same mix in open loop at half that rate: p99 counted from when each request was due;
#   - top-30 reads only, ours against nginx serving our top-30 answer as a static file.
# Prints every run's figures and then a table against the goals. Takes about two minutes.
#   bench/score_bench.sh [BUILD_DIR]          (from the repository root, BUILD_DIR=build)
# Settings from the environment: RUN_SECONDS (10), CONNECTIONS (64), PLAYERS (10000),
# THREADS (load threads, 4), SERVER (our program), SERVER_FLAGS ("--rate-limit off"),
# SQLITE_OPTION (our store's option, "synchronous=normal" as the peer's),
# PEER_DIR (the PHP peer's folder), KEEP=1 keeps the work folder with the logs.
# Without our program it measures the PHP side alone.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
# shellcheck source=bench/score_common.sh
. "$root/bench/score_common.sh"
seconds=${RUN_SECONDS:-10}
connections=${CONNECTIONS:-64}
players=${PLAYERS:-10000}
threads=${THREADS:-4}
# The PHP peer commits with synchronous=NORMAL; ours is measured at the same durability unless
# told (SQLITE_OPTION=synchronous=full, our default for a deployment, or empty).
db_option=${SQLITE_OPTION-synchronous=normal}
peer_dir=${PEER_DIR:-$root/../shared/peers/score-php}
[ -d "$peer_dir" ] || peer_dir=/work/shared/peers/score-php

need_program "$load" "cmake --build $build --target score_load"
for tool in curl nginx php-fpm8.2; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing (scripts/install-deps.sh --bench)" >&2; exit 2; }
done
[ -x "$peer_dir/run-peer.sh" ] || { echo "$0: no PHP peer in $peer_dir (set PEER_DIR)" >&2; exit 2; }
with_ours=1
if [ ! -x "$server" ]; then
  echo "note: $server is missing: measuring the PHP side only" >&2
  with_ours=0
fi

work=$(mktemp -d)
server_pid=
peer_pids=
cleanup() {
  stop_pid "$server_pid"
  for pid in $peer_pids; do stop_pid "$pid"; done
  if [ "${KEEP:-0}" = 1 ]; then echo "work folder kept: $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# field NAME LINE: the value of NAME=... in one of score_load's lines.
field() { printf '%s\n' "$2" | tr ' ' '\n' | sed -n "s/^$1=//p"; }

# measure LABEL ARGS...: one score_load run, its line shown and kept in $work/LABEL.
measure() {
  local label=$1
  shift
  "$load" --connections "$connections" --threads "$threads" "$@" >"$work/$label" 2>"$work/$label.err" || true
  printf '%-16s %s\n' "$label" "$(cat "$work/$label")"
  [ ! -s "$work/$label.err" ] || sed 's/^/                 /' "$work/$label.err"
}

get() { field "$2" "$(cat "$work/$1" 2>/dev/null)"; }

# wait_ready URL: the list answers 200 (10 s at most).
wait_ready() {
  local tries=0
  while [ $tries -lt 100 ]; do
    curl -fs -o /dev/null -d 'table=useTrambolt&limit=30' "${1}GetScoreQZ.php" && return 0
    sleep 0.1
    tries=$((tries + 1))
  done
  echo "$0: $1 does not answer" >&2
  return 1
}

seed() {
  echo "seeding $players players at $1"
  "$load" --url "$1" --seed-players --players "$players" --connections 16 --threads 2 \
    --seconds 600 >"$work/seed.out" || { cat "$work/seed.out" >&2; echo "$0: seeding failed" >&2; exit 1; }
}

# The mix, closed loop then open loop at half the closed-loop rate.
mix() {
  local side=$1 url=$2
  measure "$side-mix" --url "$url" --top30 80 --post 20 --players "$players" --warmup 1 --seconds "$seconds"
  local half
  half=$(awk -v r="$(get "$side-mix" rps)" 'BEGIN { printf "%d", r / 2 }')
  if [ "${half:-0}" -gt 0 ]; then
    measure "$side-open" --url "$url" --top30 80 --post 20 --players "$players" --warmup 1 \
      --seconds "$seconds" --rate "$half"
  fi
}

# The PHP peer: nginx and php-fpm on a port of their own, static files from its static/.
peer_port=$("$load" --free-port)
mkdir -p "$work/peer/static"
"$peer_dir/run-peer.sh" "$peer_port" "$work/peer" >"$work/peer.pids"
peer_pids=$(awk '{ print $2 }' "$work/peer.pids")
peer_url=http://127.0.0.1:$peer_port/
wait_ready "$peer_url"

if [ $with_ours = 1 ]; then
  start_server "$work/ours.sqlite" "$work/ours.out" "$work/ours.log" || exit 1
  ours_url=$server_url
  health=$(curl -fs "$(printf '%s' "$ours_url" | sed 's|^\(http://[^/]*\).*|\1|')/health" || true)
  [ "$health" = ok ] || echo "warning: /health answers \"$health\", not \"ok\"" >&2
  wait_ready "$ours_url"
fi

echo "== PHP peer at $peer_url"
seed "$peer_url"
mix php "$peer_url"
if [ $with_ours = 1 ]; then
  echo "== ours at $ours_url"
  seed "$ours_url"
  mix ours "$ours_url"
fi

# The same answer bytes as a static file, then top-30 reads only.
echo "== top-30 reads only, and the same answer from nginx as a static file"
source_url=${ours_url:-$peer_url}
curl -fs -d 'table=useTrambolt&limit=30' "${source_url}GetScoreQZ.php" >"$work/peer/static/top30.txt"
echo "static file: $(wc -c <"$work/peer/static/top30.txt") bytes, $(wc -l <"$work/peer/static/top30.txt") rows, from $source_url"
[ $with_ours = 0 ] || measure ours-top30 --url "$ours_url" --top30 100 --post 0 --warmup 1 --seconds "$seconds"
measure php-top30 --url "$peer_url" --top30 100 --post 0 --warmup 1 --seconds "$seconds"
measure nginx-static --url "$peer_url" --top30 0 --post 0 --static 100 --static-path /static/top30.txt \
  --warmup 1 --seconds "$seconds"

# A second opinion on the closed-loop rates from wrk, when it is there (WRK=0 skips it).
wrk_rps() {
  local label=$1
  shift
  wrk -t"$threads" -c"$connections" -d"${seconds}s" "$@" >"$work/$label" 2>&1 || true
  local rps
  rps=$(sed -n 's/^Requests\/sec: *//p' "$work/$label")
  grep -q 'Non-2xx' "$work/$label" && echo "warning: $label: $(grep 'Non-2xx' "$work/$label")" >&2
  printf '%-16s %s req/s\n' "$label" "${rps:--}"
  echo "$rps" >"$work/$label.rps"
}
if [ "${WRK:-1}" != 0 ] && command -v wrk >/dev/null; then
  echo "== wrk, $threads threads, $connections connections (closed loop)"
  wrk_rps wrk-php-mix -s "$root/bench/score_mix.lua" "$peer_url" -- 80 "$players"
  if [ $with_ours = 1 ]; then
    wrk_rps wrk-ours-mix -s "$root/bench/score_mix.lua" "$ours_url" -- 80 "$players"
    wrk_rps wrk-ours-top30 -s "$root/bench/score_mix.lua" "$ours_url" -- 100 "$players"
  fi
  wrk_rps wrk-nginx-static "${peer_url}static/top30.txt"
fi
wrk_get() { cat "$work/$1.rps" 2>/dev/null || true; }

# The table; a figure that could not be measured shows as "-".
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b == "" || b == 0) print "-"; else printf "%.2f", a / b }'; }
verdict() { awk -v v="$1" -v g="$2" -v dir="$3" 'BEGIN {
  if (v == "-" || v == "") print "not measured"; else if ((dir == ">=" && v + 0 >= g) || (dir == "<=" && v + 0 <= g)) print "met"; else print "missed" }'; }
php_rps=$(get php-mix rps); ours_rps=$(get ours-mix rps)
ours_p99=$(get ours-open p99_ms); php_p99=$(get php-open p99_ms)
ours_top=$(get ours-top30 rps); nginx_rps=$(get nginx-static rps)
speedup=$(ratio "$ours_rps" "$php_rps"); static_share=$(ratio "$ours_top" "$nginx_rps")
echo
echo "== score service, $connections connections, $players players, ${seconds} s a run, $(nproc) CPUs, our store ${db_option:-synchronous=full}"
printf '%-44s %12s %12s %10s   %s\n' "" "PHP peer" "ours" "ratio" "goal"
printf '%-44s %12s %12s %10s   %s\n' "mix 80/20, closed loop, req/s" "${php_rps:--}" "${ours_rps:--}" "$speedup" \
  ">= 10x: $(verdict "$speedup" 10 '>=')"
printf '%-44s %12s %12s %10s   %s\n' "mix, open loop at half the max, p99 ms" "${php_p99:--}" "${ours_p99:--}" "" \
  "ours <= 2 ms: $(verdict "${ours_p99:--}" 2 '<=')"
printf '%-44s %12s %12s %10s\n' "top-30 reads only, req/s" "$(get php-top30 rps)" "${ours_top:--}" ""
printf '%-44s %12s %12s %10s   %s\n' "nginx static top-30 file, req/s; ours/nginx" "${nginx_rps:--}" "" "$static_share" \
  ">= 0.5x: $(verdict "$static_share" 0.5 '>=')"
if [ -f "$work/wrk-php-mix.rps" ]; then
  printf '%-44s %12s %12s %10s\n' "wrk: mix, req/s" "$(wrk_get wrk-php-mix)" "$(wrk_get wrk-ours-mix)" \
    "$(ratio "$(wrk_get wrk-ours-mix)" "$(wrk_get wrk-php-mix)")"
  printf '%-44s %12s %12s %10s\n' "wrk: ours top-30 vs nginx static, req/s" "$(wrk_get wrk-nginx-static)" \
    "$(wrk_get wrk-ours-top30)" "$(ratio "$(wrk_get wrk-ours-top30)" "$(wrk_get wrk-nginx-static)")"
fi
errors=0
for f in "$work"/*-mix "$work"/*-open "$work"/*-top30 "$work"/nginx-static; do
  [ -f "$f" ] || continue
  e=$(field errors "$(cat "$f")")
  [ "${e:-0}" = 0 ] || { echo "warning: $(basename "$f") had $e errors" >&2; errors=1; }
done
exit $errors
