# shellcheck shell=bash disable=SC2034,SC2154
# Shared by bench/score_bench.sh and bench/score_durability.sh (sourced, not run): finding the
# programs and starting the score service on a free loopback port.
#   needs: build (the build folder); sets: load, server, server_flags

load=$build/bench/score_load
server=${SERVER:-$build/trambolt-server}
# Word-split on purpose: extra flags for the service, e.g. SERVER_FLAGS="--rate-limit off --threads 2".
server_flags=${SERVER_FLAGS:---rate-limit off}

need_program() {
  if [ ! -x "$1" ]; then
    echo "$0: $1 is missing: build it first ($2)" >&2
    exit 2
  fi
}

# start_server DB OUT LOG: starts the service on SQLite file DB (with the store option in
# db_option, when set), its stdout in OUT and stderr appended to LOG; waits (15 s at most) for
# its listening line. Sets server_pid, server_url.
start_server() {
  : >"$2"
  # shellcheck disable=SC2086
  # The geocoding boundaries are not what is measured: they stay unloaded.
  "$server" --listen 127.0.0.1:0 --db "sqlite:$1${db_option:+?$db_option}" --geocode-data off $server_flags >"$2" 2>>"$3" &
  server_pid=$!
  server_url=
  local tries=0
  while [ $tries -lt 150 ]; do
    server_url=$(sed -n 's|^listening \(http://127\.0\.0\.1:[0-9]*/.*\)$|\1|p' "$2" | head -n 1)
    [ -n "$server_url" ] && return 0
    if ! kill -0 "$server_pid" 2>/dev/null; then
      echo "$0: the service exited before listening; its log:" >&2
      tail -n 20 "$3" >&2
      server_pid=
      return 1
    fi
    sleep 0.1
    tries=$((tries + 1))
  done
  echo "$0: no listening line from the service in 15 s; its log:" >&2
  tail -n 20 "$3" >&2
  return 1
}

# alive PID: running, not merely a child that exited and waits to be reaped.
alive() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
  [ "${state#Z}" = "$state" ]
}

# stop_pid PID: SIGTERM, five seconds' grace, then SIGKILL; reaps it when it is our child.
stop_pid() {
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null || return 0
  local tries=0
  while alive "$1" && [ $tries -lt 50 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
  kill -9 "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
