#!/usr/bin/env bash
# Builds the Debian package from the build tree, unpacks it into a scratch root, checks what
# it holds and declares, runs lintian on it, validates its desktop entry and metainfo, and
# starts the installed program on Qt's offscreen platform.
#   package_install_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
scratch=$(mktemp -d)
pid=
cleanup() {
  local status=$?
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$scratch"
  exit "$status"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 \
  || { cat "$scratch/cpack.log" >&2; fail "cpack did not build the package"; }
deb="$scratch/out/kobalist_${version}_amd64.deb"
[ -f "$deb" ] || fail "no $deb; cpack wrote: $(ls "$scratch/out")"

[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libreoffice-calc chromium fonts-noto-cjk fonts-ipafont-gothic libqt6widgets6 \
  libuno-cppu3; do
  grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
if dpkg-deb -c "$deb" | grep -E '\.so(\.|$)'; then fail "the package bundles libraries"; fi

# Debian's checks: nothing but what the package overrides with its reason.
if command -v lintian >/dev/null; then
  lintian "$deb" >"$scratch/lintian.log" 2>&1 || true
  if grep -E '^[EW]: ' "$scratch/lintian.log"; then fail "lintian found the problems above"; fi
  grep -q . <(dpkg-deb -c "$deb" | grep 'usr/share/man/man1/kobalist.1.gz') \
    || fail "no manual page kobalist(1)"
fi

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
[ -x "$root/usr/bin/kobalist" ] || fail "no /usr/bin/kobalist"
# The Chromium adapter finds its relay beside the program.
[ -x "$root/usr/bin/kobalist-browser-relay" ] || fail "no kobalist-browser-relay beside kobalist"

desktop=$(ls "$root"/usr/share/applications/*.desktop)
desktop-file-validate "$desktop" || fail "desktop entry does not validate"
for line in 'Name=Kobalist' 'Name\[ja\]=.+' 'Categories=(.*;)?Office;' 'Exec=kobalist'; do
  grep -Eq "^$line\$" "$desktop" || fail "desktop entry lacks $line"
done
icon=$(sed -n 's/^Icon=//p' "$desktop")

metainfo=$(ls "$root"/usr/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net "$metainfo" || fail "metainfo does not validate"
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo names no release $version"

# The PNG header holds the width and the height as 32-bit big-endian numbers at byte 16.
for size in 16 22 24 32 48 64 128 256; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png"
  [ -f "$png" ] || fail "no ${size}x${size} icon $icon.png"
  read -r width height < <(od -An -tu1 -j16 -N8 "$png" \
    | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$width $height" = "$size $size" ] || fail "$png is ${width}x$height"
done

# Started with a home of its own, the installed program must load the offscreen platform
# and still be running in its event loop a few seconds later.
mkdir -p "$scratch/home"
HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" \
  XDG_STATE_HOME="$scratch/home/.local/state" QT_QPA_PLATFORM=offscreen \
  "$root/usr/bin/kobalist" >"$scratch/run.log" 2>&1 &
pid=$!
sleep 3
kill -0 "$pid" 2>/dev/null || { cat "$scratch/run.log" >&2; pid=; fail "kobalist ended at start"; }
grep -q libqoffscreen "/proc/$pid/maps" || fail "kobalist did not load the offscreen platform"
echo "kobalist_${version}_amd64.deb: installed, validated and started"
