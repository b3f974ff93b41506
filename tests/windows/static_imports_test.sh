#!/usr/bin/env bash
# Every Windows program of the build imports only DLLs that Windows itself carries (the
# system32 of the Wine session's prefix), so none needs a DLL shipped beside it: the C and
# C++ runtimes and the thread library are linked in.
#   static_imports_test.sh OBJDUMP BUILD_DIR SESSION
set -euo pipefail
objdump=$1
build=$2
session=$3
system32="$session/prefix/drive_c/windows/system32"
fail() { echo "FAIL: $*" >&2; exit 1; }

[ -d "$system32" ] || fail "no $system32: the Wine session has not booted its prefix"
system_dlls=$(find "$system32" -maxdepth 1 -iname '*.dll' -printf '%f\n' | tr '[:upper:]' '[:lower:]')
# Wine's own programs, in any Wine prefix of the build (the tests' session, the screenshot's
# in scripts/screenshot-windows), are not ours.
mapfile -t programs < <(find "$build" -name '*.exe' -not -path '*/drive_c/*' \
  -not -path '*/CMakeFiles/*' | sort)
[ ${#programs[@]} -gt 0 ] || fail "no Windows program in $build"

failed=0
for program in "${programs[@]}"; do
  while read -r dll; do
    if ! grep -F -x -q "${dll,,}" <<<"$system_dlls"; then
      echo "FAIL: ${program#"$build"/} imports $dll, which Windows does not carry" >&2
      failed=1
    fi
  done < <("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort -u)
done
[ "$failed" = 0 ] || exit 1
echo "${#programs[@]} programs import system DLLs only"
