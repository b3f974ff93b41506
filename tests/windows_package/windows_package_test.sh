#!/usr/bin/env bash
# The Windows installer and zip as a seller meets them, in the Wine session's prefix: the
# installer run silently puts the programs, the Start-menu shortcut and the Add/Remove
# Programs entry in place; the uninstaller run silently takes them away and leaves the
# settings files; the zip holds the programs in a folder of their own, with the guide and a
# README.txt.
#   windows_package_test.sh WINE_SESSION SETUP ZIP STAGE VERSION
# STAGE: the folder of the programs as both carry them.
set -euo pipefail
session=$1
setup=$2
zip=$3
stage=$4
version=$5
here=$(cd "$(dirname "$0")" && pwd)
wine_run="$here/../../cmake/wine/wine-run"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
run() { "$wine_run" "$session" "$@" </dev/null; }
unix_path() { run winepath -u "$1" | tr -d '\r'; }

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kobalist'
folder=$(unix_path 'C:\Program Files\Kobalist')
shortcut=$(unix_path 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Kobalist.lnk')
user_settings="$(unix_path "$(run cmd /c echo %APPDATA% | tr -d '\r')")/Kobalist/kobalist.ini"
programs=(kobalist.exe kobalist-browser-relay.exe)

# A fresh start in a prefix that an earlier run of this test may have left installed.
rm -rf "$folder" "$shortcut" "$user_settings"
run reg delete "$uninstall_key" /f >/dev/null 2>&1 || true

run "$(run winepath -w "$setup" | tr -d '\r')" /S || fail "the installer ended with status $?"
for program in "${programs[@]}"; do
  cmp -s "$folder/$program" "$stage/$program" || fail "$program not installed as built"
done
[ -f "$folder/uninstall.exe" ] || fail "no uninstaller in $folder"
[ -f "$shortcut" ] || fail "no Start-menu shortcut $shortcut"
grep -aqF 'C:\Program Files\Kobalist\kobalist.exe' "$shortcut" \
  || fail "the shortcut does not start the installed program"
entry=$(run reg query "$uninstall_key" | tr -d '\r') || fail "no Add/Remove Programs entry"
for value in 'DisplayName +REG_SZ +Kobalist$' "DisplayVersion +REG_SZ +${version//./\\.}\$" \
  'UninstallString +REG_SZ +"C:\\Program Files\\Kobalist\\uninstall\.exe"$'; do
  grep -Eq "^ +$value" <<<"$entry" || fail "the entry lacks /$value/: $entry"
done

# The settings as the program keeps them: beside itself in a folder it may write, or in the
# user's settings folder.
echo '[Data]' >"$folder/kobalist.ini"
mkdir -p "$(dirname "$user_settings")"
echo '[Data]' >"$user_settings"
run 'C:\Program Files\Kobalist\uninstall.exe' /S || fail "the uninstaller ended with status $?"
# The uninstaller hands over to a copy of itself outside the folder and returns at once.
for _ in $(seq 300); do
  run reg query "$uninstall_key" >/dev/null 2>&1 || break
  sleep 0.2
done
run reg query "$uninstall_key" >/dev/null 2>&1 && fail "the uninstaller left its entry"
[ -d "$folder" ] || fail "the uninstaller removed the program's folder with its kobalist.ini"
left=$(cd "$folder" && ls -A)
[ "$left" = kobalist.ini ] || fail "the program's folder holds '$left', not kobalist.ini alone"
[ -f "$user_settings" ] || fail "the uninstaller removed $user_settings"
[ ! -e "$shortcut" ] || fail "the uninstaller left the shortcut"

(cd "$scratch" && cmake -E tar xf "$zip")
listed=$(cd "$scratch" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
[ "$listed" = "./Kobalist/README.txt ./Kobalist/guide-ja.txt ./Kobalist/kobalist-browser-relay.exe ./Kobalist/kobalist.exe " ] \
  || fail "the zip holds $listed"
grep -q 'kobalist-browser-relay.exe' "$scratch/Kobalist/README.txt" || fail "README.txt names no relay"
cmp -s "$scratch/Kobalist/guide-ja.txt" "$(dirname "$0")/../../docs/guide-ja.md" \
  || fail "the zip's guide is not docs/guide-ja.md"
for program in "${programs[@]}"; do
  cmp -s "$scratch/Kobalist/$program" "$stage/$program" || fail "$program in the zip is not as built"
done
echo "installer, uninstaller and zip as expected"
