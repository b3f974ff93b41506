#!/usr/bin/env bash
# The program's arguments without a display: --help and --version answer and exit 0 without
# opening a window, an unknown argument prints the usage and exits 2, and a start without a
# display says so in one line instead of Qt's abort.
#   kobalist_command_line_test.sh PROGRAM VERSION
set -euo pipefail
program=$1
version=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$scratch" "$program" "$@"; }

status=0; run --help >"$scratch/out" 2>"$scratch/err" || status=$?
[ "$status" = 0 ] || fail "--help exited $status"
grep -q '^Usage: kobalist' "$scratch/out" || fail "--help printed no usage: $(cat "$scratch/out")"
grep -q '^使い方: kobalist' "$scratch/out" || fail "--help printed no Japanese usage"
[ ! -s "$scratch/err" ] || fail "--help wrote to stderr: $(cat "$scratch/err")"

status=0; run --version >"$scratch/out" 2>&1 || status=$?
[ "$status" = 0 ] || fail "--version exited $status"
[ "$(cat "$scratch/out")" = "Kobalist $version" ] || fail "--version printed $(cat "$scratch/out")"

status=0; run --no-such-option >"$scratch/out" 2>"$scratch/err" || status=$?
[ "$status" = 2 ] || fail "an unknown option exited $status"
grep -q -- '--no-such-option' "$scratch/err" || fail "the unknown option is not named"
grep -q '^Usage: kobalist' "$scratch/err" || fail "an unknown option printed no usage"

status=0; run >"$scratch/out" 2>"$scratch/err" || status=$?
[ "$status" = 1 ] || fail "a start without a display exited $status (134 is Qt's abort)"
[ "$(wc -l <"$scratch/err")" = 1 ] || fail "a start without a display said: $(cat "$scratch/err")"
grep -q 'DISPLAY' "$scratch/err" || fail "a start without a display does not say why"
echo "kobalist: --help, --version, an unknown option and a start without a display as expected"
