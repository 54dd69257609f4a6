#!/usr/bin/env bash
# Kills the score service with SIGKILL at random moments (every 0.5 to 2 s) while a driver
# posts 10,000 scores to it, and restarts it on the same SQLite file each time. The driver
# records every post answered "Done" and, after each restart and once more after a last kill
# at the end, reads every acknowledged player's best back from the service: none may be lost.
# Prints the kills, the posts acknowledged and any loss; exits non-zero on a loss.
#   bench/score_durability.sh [BUILD_DIR]     (from the repository root, BUILD_DIR=build)
# Settings from the environment: POSTS (10000), CONNECTIONS (4), PLAYERS (600, at most 676),
# RATE (posts a second, 250: the posts take about 40 s, so some twenty kills fall among them;
# 0 posts flat out), MIN_GAP_MS (500), MAX_GAP_MS (2000), SERVER (our program),
# SERVER_FLAGS ("--rate-limit off"),
# KEEP=1 keeps the work folder with the database and the logs.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
# shellcheck source=bench/score_common.sh
. "$root/bench/score_common.sh"
driver=$build/bench/score_durability
posts=${POSTS:-10000}
connections=${CONNECTIONS:-4}
players=${PLAYERS:-600}
min_gap=${MIN_GAP_MS:-500}
max_gap=${MAX_GAP_MS:-2000}
rate=${RATE:-250}
need_program "$driver" "cmake --build $build --target score_durability"
need_program "$server" "cmake --build $build --target trambolt-server"

work=$(mktemp -d)
db=$work/scores.sqlite
address=$work/address
server_pid=
driver_pid=
cleanup() {
  stop_pid "$driver_pid"
  stop_pid "$server_pid"
  if [ "${KEEP:-0}" = 1 ]; then echo "work folder kept: $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

generation=0
# (Re)starts the service and tells the driver where it is now.
restart() {
  start_server "$db" "$work/server.out" "$work/server.log" || exit 1
  generation=$((generation + 1))
  echo "$generation $server_url" >"$address.tmp"
  mv "$address.tmp" "$address"
}

kill_server() {
  kill -9 "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  server_pid=
  kills=$((kills + 1))
}

restart
echo "service at $server_url, database $db"
"$driver" --address-file "$address" --posts "$posts" --connections "$connections" \
  --players "$players" --rate "$rate" --seconds 900 >"$work/driver.out" 2>"$work/driver.err" &
driver_pid=$!

# The watcher: a kill at a random moment, then a restart; after the driver's last post, one
# final kill and restart for its closing check. Bounded by the driver's own time limit.
kills=0
while alive "$driver_pid"; do
  gap=$((min_gap + RANDOM % (max_gap - min_gap + 1)))
  slept=0
  while [ $slept -lt "$gap" ] && alive "$driver_pid" && [ ! -e "$address.done" ]; do
    sleep 0.05
    slept=$((slept + 50))
  done
  alive "$driver_pid" || break
  kill_server
  restart
  if [ -e "$address.done" ]; then
    echo "final kill and restart done ($kills kills)"
    break
  fi
done
status=0
wait "$driver_pid" || status=$?
driver_pid=

result=$(cat "$work/driver.out")
echo "driver: $result"
if [ -s "$work/driver.err" ] || [ $status != 0 ]; then
  echo "driver's findings:"
  head -n 50 "$work/driver.err"
fi
acknowledged=$(printf '%s\n' "$result" | tr ' ' '\n' | sed -n 's/^acknowledged=//p')
lost=$(printf '%s\n' "$result" | tr ' ' '\n' | sed -n 's/^lost=//p')
wrong=$(printf '%s\n' "$result" | tr ' ' '\n' | sed -n 's/^wrong=//p')
echo "kills: $kills; posts acknowledged: ${acknowledged:-?} of $posts; lost: ${lost:-?}; wrong: ${wrong:-?}"
if [ $status != 0 ]; then
  echo "FAILED: an acknowledged best score is missing or the run did not finish" >&2
  exit 1
fi
echo "no acknowledged score lost"
