# Debian packages that building, testing and running Kobalist need. Sourced by scripts/test
# and scripts/demo; installs what is missing, or says how when we are not root.

KOBALIST_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev
  nlohmann-json3-dev libcpp-httplib-dev libbrotli-dev zlib1g-dev
  qt6-base-dev qt6-translations-l10n fonts-noto-cjk fonts-ipafont-gothic
  libreoffice-calc libreoffice-dev
  chromium
  xvfb xauth openbox libxcb1-dev
  curl
  g++-mingw-w64-x86-64-posix googletest wine wine64 nsis fonts-wine
  dpkg-dev desktop-file-utils appstream lintian
  clang-format clang-tidy
)

kobalist_missing_packages() {
  local pkg
  for pkg in "${KOBALIST_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' \
      || printf '%s\n' "$pkg"
  done
}

kobalist_ensure_packages() {
  local missing
  mapfile -t missing < <(kobalist_missing_packages)
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Kobalist needs these Debian packages, which are not installed:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
}
