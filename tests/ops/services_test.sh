#!/usr/bin/env bash
# scripts/services.sh as make run and a person use it.
#   services_test.sh SERVICES_SH up SERVER   start, reuse, restart after a crash, stop (the
#                                            room service too: it needs node and its packages),
#                                            and the social sandbox's users
#   services_test.sh SERVICES_SH failures    starts that fail leave nothing behind
set -uo pipefail

services=$1
mode=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
failed=0
# The room service's own folder, shared by the data folders: here, this test's.
export TRAMBOLT_ROOMS_DIR=$work/rooms

# shellcheck disable=SC2317 # called by the trap
cleanup() {
  "$services" stop "$work/other" >/dev/null 2>&1
  "$services" stop "$work/data" >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

check() { # WHAT, then a command that must succeed
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else
    echo "FAILED: $what"
    failed=1
  fi
}

health() { # BASE_URL: prints the body of its origin's /health on a 200
  curl -fsS --noproxy '*' --max-time 2 "${1%/}/health" 2>/dev/null
}

# shellcheck disable=SC2317 # called through check
mission() { # BASE_URL: the day's mission as the game fetches it
  curl -fsS --noproxy '*' --max-time 2 -d table=MissionsiRun "${1%/}/GetMissions.php" 2>/dev/null
}

# shellcheck disable=SC2317 # called through check
serves_mission() { # BASE_URL RECORD
  [[ -n $2 && $(mission "$1") == "$2" ]]
}

expected_mission() { # FILE: today's mission by the server's own reading of the schedule
  "$TRAMBOLT_SERVER" missions show --missions "$1" | sed -n 's/^mission=//p'
}

# Processes (not zombies) whose command line names the folder; the pattern comes from a file
# so that grep's own command line does not match it.
left_running() {
  grep -slF -f <(printf '%s\n' "$1") /proc/[0-9]*/cmdline | tr -cd '0-9\n'
  return 0
}

up() {
  local dir=$work/data first score rooms second again pid rooms_pid
  export TRAMBOLT_SERVER=$1
  first=$("$services" start "$dir")
  score=$(sed -n 1p <<<"$first")
  rooms=$(sed -n 2p <<<"$first")
  check "start prints score=http://127.0.0.1:PORT/ ($first)" \
    grep -qxE 'score=http://127\.0\.0\.1:[0-9]+/' <<<"$score"
  check "then rooms=ws://127.0.0.1:PORT/" grep -qxE 'rooms=ws://127\.0\.0\.1:[0-9]+/' <<<"$rooms"
  check "then geocode= and social= at the score program, and nothing else" \
    test "$first" = "$score"$'\n'"$rooms"$'\n'"geocode=${score#score=}"$'\n'"social=${score#score=}social/"
  check "the social sandbox serves a test user's picture" \
    curl -fsS --noproxy '*' --max-time 5 -o "$work/picture.png" "${score#score=}social/1001/picture"
  check "as a PNG" grep -q PNG <(head -c 8 "$work/picture.png")
  check "the shipped social users are copied into the folder" \
    cmp -s "$root/server/data/social_users.json" "$dir/social_users.json"
  check "the sandbox keeps its state in the folder" test -e "$dir/social.sqlite"
  check "the score service answers /health with ok" test "$(health "${score#score=}")" = ok
  check "the room service answers /health with ok" test "$(health "http://${rooms#rooms=ws://}")" = ok
  check "the room service logs into its own folder" \
    grep -qF "listening on ${rooms#rooms=}" "$TRAMBOLT_ROOMS_DIR/rooms.log"
  check "it answers the geocoding path" \
    curl -fsS --noproxy '*' --max-time 5 -o /dev/null "${score#score=}maps/api/geocode/xml?latlng=0,0"
  check "its data is in the folder" test -e "$dir/scores.sqlite"
  check "the shipped missions schedule is copied into the folder" \
    cmp -s "$root/server/data/missions.json" "$dir/missions.json"
  check "the score service serves the day's mission from it" \
    serves_mission "$(sed -n 's/^score=//p' <<<"$first")" "$(expected_mission "$dir/missions.json")"
  pid=$(cat "$dir/score.pid")
  rooms_pid=$(cat "$TRAMBOLT_ROOMS_DIR/rooms.pid")

  second=$("$services" start "$dir")
  check "a second start reuses it: same line" test "$second" = "$first"
  check "a second start reuses it: same process" test "$(cat "$dir/score.pid")" = "$pid"
  check "status prints the same line" test "$("$services" status "$dir")" = "$first"

  # A crashed service leaves its files; the next start replaces it.
  kill -KILL "$pid"
  again=$("$services" start "$dir")
  check "after a crash start brings up a fresh one ($again)" \
    test "$(health "$(sed -n 's/^score=//p' <<<"$again")")" = ok
  check "the fresh one has a new process" test "$(cat "$dir/score.pid")" != "$pid"
  check "the room service that did not crash is kept" \
    test "$(sed -n 2p <<<"$again")" = "$rooms" -a "$(cat "$TRAMBOLT_ROOMS_DIR/rooms.pid")" = "$rooms_pid"
  kill -KILL "$rooms_pid"
  again=$("$services" start "$dir")
  check "after a crash of the room service a fresh one answers ($again)" \
    test "$(health "http://$(sed -n 's|^rooms=ws://||p' <<<"$again")")" = ok
  check "with a new process" test "$(cat "$TRAMBOLT_ROOMS_DIR/rooms.pid")" != "$rooms_pid"

  # A second data folder, as a second window's: its own score service, the same room service.
  local other=$work/other both
  both=$("$services" start "$other")
  check "a second folder gets its own score service" \
    test "$(sed -n 1p <<<"$both")" != "$(sed -n 1p <<<"$again")"
  check "and the same room service" test "$(sed -n 2p <<<"$both")" = "$(sed -n 2p <<<"$again")"
  "$services" stop "$other"
  check "stopping the second folder leaves the room service to the first" \
    test "$(health "http://$(sed -n 's|^rooms=ws://||p' <<<"$again")")" = ok
  check "and stops the second's score service" test -z "$(left_running "$other/")"

  # The operator's schedule is theirs: a restart keeps it.
  "$1" missions set mission '1;Own;0;2;0;100' --missions "$dir/missions.json" >/dev/null
  kill -KILL "$(cat "$dir/score.pid")"
  again=$("$services" start "$dir")
  check "a restart keeps the operator's schedule" \
    serves_mission "$(sed -n 's/^score=//p' <<<"$again")" '1;Own;0;2;0;100'

  # So are the social sandbox's test users: a restart keeps an edited seed and lists from it.
  sed 's/"Gus Park"/"Gus Operator"/' "$root/server/data/social_users.json" >"$dir/social_users.json"
  kill -KILL "$(cat "$dir/score.pid")"
  "$services" start "$dir" >/dev/null
  check "a restart keeps the operator's social users" \
    grep -qF "Gus Operator" "$dir/social_users.json"
  check "users lists the folder's test users" \
    grep -qxF "$(printf 'gus\t1007\tGus Operator')" <("$services" users "$dir")

  "$services" stop "$dir"
  check "stop succeeds" test $? -eq 0
  check "stop leaves nothing running" test -z "$(left_running "$dir/")$(left_running "$TRAMBOLT_ROOMS_DIR/")"
  check "stop removes its files" test ! -e "$dir/score.pid" -a ! -e "$dir/score.url" \
    -a ! -e "$TRAMBOLT_ROOMS_DIR/rooms.pid" -a ! -e "$TRAMBOLT_ROOMS_DIR/rooms.url"
  check "the address no longer answers" test -z "$(health "$(sed -n 's/^score=//p' <<<"$again")")"
  check "status of a stopped folder fails" test -z "$("$services" status "$dir")"
  check "a stop of nothing succeeds" "$services" stop "$dir"
  check "a stop of a folder never used succeeds" "$services" stop "$work/never"

  # The room service dying at start fails the whole start: the score service goes too.
  printf '#!/bin/sh\necho "no packages" >&2\nexit 4\n' >"$work/node-dies.sh"
  chmod +x "$work/node-dies.sh"
  again=$(TRAMBOLT_SERVICES_WAIT=2 TRAMBOLT_NODE=$work/node-dies.sh "$services" start "$dir" 2>"$work/err")
  check "a room service that dies fails the start" test $? -ne 0 -a -z "$again"
  check "and says why" grep -qF "rooms exited with code 4" "$work/err"
  check "and leaves nothing running" test -z "$(left_running "$dir/")$(left_running "$TRAMBOLT_ROOMS_DIR/")"
  check "nor a pid file" test ! -e "$dir/score.pid" -a ! -e "$TRAMBOLT_ROOMS_DIR/rooms.pid"
}

# A start that fails: exit code non-zero, a reason, no address, nothing left behind.
failed_start() { # WHAT SERVER EXPECTED_REASON
  local dir=$work/$1 out err code
  out=$(TRAMBOLT_SERVICES_WAIT=1 TRAMBOLT_SERVER=$2 "$services" start "$dir" 2>"$work/err")
  code=$?
  err=$(cat "$work/err")
  check "$1: start fails" test "$code" -ne 0
  check "$1: no address printed" test -z "$out"
  check "$1: says why ($err)" grep -qF -- "$3" <<<"$err"
  check "$1: nothing left running" test -z "$(left_running "$dir/")"
  check "$1: no pid file" test ! -e "$dir/score.pid"
}

# `users DIR` before any start: the shipped test users, one LOGIN<TAB>ID<TAB>NAME a line.
users() {
  export TRAMBOLT_SERVER=$1
  local listed expected
  listed=$("$services" users "$work/never-started")
  expected=$(printf '%s\n' 'ann	1001	Ann Lee' 'bo	1002	Bo Nguyen Van' 'chloe	1003	Chloé Martin' \
    'dmitri	1004	Dmitri Ivanov' 'emma	1005	Emma Stone Walker' 'farah	1006	Farah Haddad' \
    'gus	1007	Gus Park')
  check "users lists the shipped test users in order" test "$listed" = "$expected"
  check "and starts nothing" test ! -e "$work/never-started"
}

failures() {
  # One that never answers and ignores SIGTERM, one that dies at once.
  printf '#!/bin/sh\ntrap "" TERM\nwhile :; do sleep 1; done\n' >"$work/hangs.sh"
  printf '#!/bin/sh\necho "cannot open the store" >&2\nexit 4\n' >"$work/dies.sh"
  chmod +x "$work/hangs.sh" "$work/dies.sh"
  failed_start hangs "$work/hangs.sh" "printed no address within 1 s"
  failed_start dies "$work/dies.sh" "exited with code 4"
  check "dies: its log keeps its words" grep -qF "cannot open the store" "$work/dies/score.log"
  failed_start missing "$work/nothing-here" "no program at $work/nothing-here"
}

case $mode in
  up)
    up "$3"
    users "$3"
    ;;
  failures) failures ;;
  *) echo "usage: $0 SERVICES_SH up SERVER | failures" >&2 && exit 2 ;;
esac
exit "$failed"
