#!/usr/bin/env bash
# Starts and stops the game's local services, each with its data in one folder.
#   scripts/services.sh start DIR   start what is not up yet, print NAME=URL one a line
#   scripts/services.sh status DIR  print NAME=URL of those up; exit 1 unless all are
#   scripts/services.sh stop DIR    stop what start started there and remove its files
#   scripts/services.sh users DIR   print the social sandbox's test users, one a line:
#                                   LOGIN<TAB>ID<TAB>FULL NAME
# For each service NAME, DIR holds NAME.pid, NAME.url, NAME.out (its stdout) and NAME.log;
# the score service's missions schedule is DIR/missions.json.
# The score server also answers the reverse-geocoding requests at its root: start and status
# print geocode=ORIGIN/ after the others, then social=ORIGIN/social/: the social sandbox, whose
# test users are DIR/social_users.json and whose state is DIR/social.sqlite.
# The room service (server/rooms, on Node) prints rooms=ws://HOST:PORT/. It is one for all the
# data folders of a user, so that two games on one machine meet in it: its files are in
# TRAMBOLT_ROOMS_DIR (default $XDG_RUNTIME_DIR/trambolt-rooms, else /tmp/trambolt-rooms-UID),
# which lists the data folders started with it in users/; a stop of the last one stops it.
# TRAMBOLT_SERVER names the score server (default build/trambolt-server), TRAMBOLT_NODE the
# node program (default: node on the PATH);
# TRAMBOLT_SERVICES_WAIT bounds, in seconds, each wait for a service to answer or to stop.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
wait_seconds=${TRAMBOLT_SERVICES_WAIT:-15}
if [[ -n ${XDG_RUNTIME_DIR:-} ]]; then
  rooms_dir=${TRAMBOLT_ROOMS_DIR:-$XDG_RUNTIME_DIR/trambolt-rooms}
else
  rooms_dir=${TRAMBOLT_ROOMS_DIR:-${TMPDIR:-/tmp}/trambolt-rooms-$(id -u)}
fi
argv=()

# The services, in start order. A service NAME needs NAME_command, which sets `argv` to
# its command line with its data in $dir; it must print `listening URL` on stdout once it
# listens, answer GET /health with 200, and exit on SIGTERM.
services=(score rooms)

score_command() {
  # The missions schedule starts as the shipped one; after that it is the operator's.
  # So do the social sandbox's test users.
  [[ -e $dir/missions.json ]] || cp "$root/server/data/missions.json" "$dir/missions.json"
  [[ -e $dir/social_users.json ]] || cp "$root/server/data/social_users.json" "$dir/social_users.json"
  argv=("$(server_program)"
    --listen 127.0.0.1:0 --db "sqlite:$dir/scores.sqlite" --missions "$dir/missions.json"
    --social-users "$dir/social_users.json" --social-db "$dir/social.sqlite")
}

server_program() {
  echo "${TRAMBOLT_SERVER:-$root/build/trambolt-server}"
}

rooms_command() {
  # Its log file names its folder on its command line, as every service's must (our_pid).
  argv=("${TRAMBOLT_NODE:-$(command -v node || echo node)}" "$root/server/rooms/index.js"
    --listen 127.0.0.1:0 --log "$dir/rooms.log")
}

# geocode=ORIGIN/ for a score=URL line, from the program that serves both.
geocode_line() {
  sed -n 's|^score=\(https\{0,1\}://[^/]*\).*|geocode=\1/|p' <<<"$1"
}

# social=ORIGIN/social/ for a score=URL line: the sandbox lives in the same program.
social_line() {
  sed -n 's|^score=\(https\{0,1\}://[^/]*\).*|social=\1/social/|p' <<<"$1"
}

# The test users of the folder's seed copy, or of the shipped seed before the first start.
list_users() {
  local seed=$root/server/data/social_users.json program
  [[ -e $dir/social_users.json ]] && seed=$dir/social_users.json
  program=$(server_program)
  [[ -x $program ]] || fail "no program at $program (build it first)"
  "$program" social users --social-users "$seed"
}

# Milliseconds on the wall clock: waits end at a deadline however long each try takes.
now_ms() {
  local t=${EPOCHREALTIME/[.,]/}
  echo $((t / 1000))
}

fail() {
  echo "services: $*" >&2
  exit 1
}

# Alive and not a zombie waiting for its parent.
running() {
  kill -0 "$1" 2>/dev/null || return 1
  [[ -r /proc/self/stat ]] || return 0
  local state
  state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1)
  [[ -n $state && $state != Z ]]
}

# The pid recorded for NAME, if that process is still one we started: after a reboot the
# number may belong to anything, but ours has DIR on its command line.
our_pid() {
  local pid
  [[ -s $dir/$1.pid ]] || return 1
  read -r pid <"$dir/$1.pid" || true
  [[ $pid =~ ^[0-9]+$ ]] && running "$pid" || return 1
  if [[ -r /proc/$pid/cmdline ]]; then
    tr '\0' ' ' <"/proc/$pid/cmdline" | grep -qF -- "$dir/" || return 1
  fi
  echo "$pid"
}

# A ws:// service answers its health over http:// at the same origin.
healthy() {
  local origin
  origin=$(sed -n 's|^ws\(s\{0,1\}\)://|http\1://|; s|^\(https\{0,1\}://[^/]*\).*|\1|p' <<<"$1")
  [[ -n $origin ]] && curl -fsS --noproxy '*' --max-time 1 -o /dev/null "$origin/health" 2>/dev/null
}

# NAME=URL when NAME is up and answers.
up_line() {
  local url
  our_pid "$1" >/dev/null || return 1
  url=$(cat "$dir/$1.url" 2>/dev/null) || return 1
  healthy "$url" || return 1
  echo "$1=$url"
}

# Runs COMMAND ARGS... with `dir` set to NAME's folder: the data folder, or the room service's.
in_folder() { # NAME COMMAND ARGS...
  local name=$1 dir=$dir
  shift
  [[ $name != rooms ]] || dir=$rooms_dir
  "$@"
}

# The data folders started with the room service, one file each holding the folder's path.
user_file() {
  echo "$rooms_dir/users/$(printf '%s' "$1" | cksum | cut -d' ' -f1)"
}

add_user() {
  mkdir -p "$rooms_dir/users"
  printf '%s\n' "$dir" >"$(user_file "$dir")"
}

# Drops DIR, and any folder whose own services no longer run; true when none remains.
remove_user() { # DIR
  local file folder
  rm -f "$(user_file "$1")"
  for file in "$rooms_dir"/users/*; do
    [[ -f $file ]] || continue
    read -r folder <"$file" || true
    if [[ -n $folder ]] && dir=$folder our_pid score >/dev/null; then return 1; fi
    rm -f "$file"
  done
  return 0
}

forget() {
  rm -f "$dir/$1.pid" "$dir/$1.url" "$dir/$1.out"
}

# SIGTERM to the service's process group (it leads one), SIGKILL if it outlives the wait.
stop_one() {
  local pid tries
  if pid=$(our_pid "$1"); then
    kill -TERM -- "-$pid" 2>/dev/null || kill -TERM "$pid" 2>/dev/null || true
    tries=$((wait_seconds * 10))
    while running "$pid" && ((tries-- > 0)); do sleep 0.1; done
    if running "$pid"; then
      echo "services: $1 (pid $pid) did not stop within $wait_seconds s; killing it" >&2
      kill -KILL -- "-$pid" 2>/dev/null || kill -KILL "$pid" 2>/dev/null || true
      tries=50
      while running "$pid" && ((tries-- > 0)); do sleep 0.1; done
    fi
  fi
  forget "$1"
}

# Starts NAME in a session of its own (a Ctrl-C meant for the game does not reach it) and
# waits until it answers; on failure stops it again and says why.
start_one() {
  local name=$1 pid url='' line deadline
  "${name}_command"
  [[ -x ${argv[0]} ]] || fail "$name: no program at ${argv[0]} (build it first)"
  forget "$name"
  # fds 8 and 9 hold the folders' locks: the service must not keep them.
  setsid "${argv[@]}" </dev/null >"$dir/$name.out" 2>>"$dir/$name.log" 8<&- 9<&- &
  pid=$!
  echo "$pid" >"$dir/$name.pid"
  deadline=$(($(now_ms) + wait_seconds * 1000))
  while (($(now_ms) < deadline)); do
    if ! running "$pid"; then
      wait "$pid" && line=0 || line=$?
      forget "$name"
      tail -n 5 "$dir/$name.log" >&2 || true
      fail "$name exited with code $line while starting; its log: $dir/$name.log"
    fi
    if [[ -z $url ]] && line=$(grep -m1 '^listening ' "$dir/$name.out"); then
      url=${line#listening }
      echo "$url" >"$dir/$name.url"
    fi
    if [[ -n $url ]] && healthy "$url"; then
      echo "$name=$url"
      return 0
    fi
    sleep 0.1
  done
  stop_one "$name"
  if [[ -z $url ]]; then
    fail "$name printed no address within $wait_seconds s; its log: $dir/$name.log"
  fi
  fail "$name at $url did not answer /health within $wait_seconds s; its log: $dir/$name.log"
}

# The services' NAME=URL lines in start order, then the geocode and social lines, as start and
# status print.
print_lines() {
  local line
  (($# > 0)) || return 0
  printf '%s\n' "$@"
  for line; do geocode_line "$line"; done
  for line; do social_line "$line"; done
}

start_all() {
  local name earlier pid line started=() lines=()
  for name in "${services[@]}"; do
    if line=$(in_folder "$name" up_line "$name"); then
      lines+=("$line")
      continue
    fi
    if pid=$(in_folder "$name" our_pid "$name"); then
      echo "services: $name (pid $pid) runs but does not answer; stop it with: kill $pid" >&2
    elif line=$(in_folder "$name" start_one "$name"); then
      started+=("$name")
      lines+=("$line")
      continue
    fi
    # Leave nothing this call started running.
    for earlier in "${started[@]}"; do in_folder "$earlier" stop_one "$earlier"; done
    exit 1
  done
  add_user
  print_lines "${lines[@]}"
}

status_all() {
  local name all=0 line lines=()
  for name in "${services[@]}"; do
    if line=$(in_folder "$name" up_line "$name"); then
      lines+=("$line")
    else
      all=1
    fi
  done
  print_lines "${lines[@]}"
  return "$all"
}

stop_all() {
  local i
  for ((i = ${#services[@]} - 1; i >= 0; i--)); do
    [[ ${services[i]} == rooms ]] || stop_one "${services[i]}"
  done
  if remove_user "$dir"; then in_folder rooms stop_one rooms; fi
}

# The room service's folder, made when missing: private, and ours (it may be in /tmp).
open_rooms_dir() {
  # shellcheck disable=SC2174 # only the folder itself needs to be private
  mkdir -p -m 700 "$rooms_dir"
  [[ -O $rooms_dir && ! -L $rooms_dir ]] || fail "$rooms_dir belongs to someone else; set TRAMBOLT_ROOMS_DIR"
  rooms_dir=$(cd "$rooms_dir" && pwd -P)
}

# One start or stop at a time per data folder, and per room service folder (always second).
lock_folder() {
  open_rooms_dir
  exec 9<"$dir" 8<"$rooms_dir"
  if command -v flock >/dev/null 2>&1; then
    flock -w "$((wait_seconds * (${#services[@]} + 1)))" 9 || fail "$dir is locked by another start or stop"
    flock -w "$((wait_seconds * (${#services[@]} + 1)))" 8 || fail "$rooms_dir is locked by another start or stop"
  fi
}

[[ $# -eq 2 ]] || fail "usage: $0 start|status|stop|users DIR"
[[ $wait_seconds =~ ^[1-9][0-9]{0,3}$ ]] || fail "TRAMBOLT_SERVICES_WAIT needs whole seconds, got $wait_seconds"
case $1 in
  start)
    command -v curl >/dev/null 2>&1 || fail "needs curl (scripts/install-deps.sh installs it)"
    mkdir -p "$2"
    dir=$(cd "$2" && pwd -P)
    lock_folder
    start_all
    ;;
  status)
    [[ -d $2 ]] || exit 1
    dir=$(cd "$2" && pwd -P)
    [[ ! -d $rooms_dir ]] || rooms_dir=$(cd "$rooms_dir" && pwd -P)
    status_all
    ;;
  stop)
    [[ -d $2 ]] || exit 0
    dir=$(cd "$2" && pwd -P)
    lock_folder
    stop_all
    ;;
  users)
    dir=$2
    list_users
    ;;
  *) fail "usage: $0 start|status|stop|users DIR" ;;
esac
