# Installs the Debian packages the build, the tests and the game need.
# Sourced by ./test and ./play; call fp_install_deps. Everything it prints goes to stderr so
# that a game's own output on stdout stays clean.

FP_PACKAGES=(
  cmake g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev sqlite3 nlohmann-json3-dev libcli11-dev
  libbullet-dev librecast-dev
  libglfw3-dev libgl-dev libglm-dev
  libfreetype-dev libfontconfig-dev fontconfig fonts-wqy-microhei
  libstb-dev libopenal-dev
  xvfb xauth xdotool
  # locale sources, so the tests can check saved numbers under a comma-decimal locale
  locales
)

# The packages the window front end is built from.
FP_WINDOW_PACKAGES=(libglfw3-dev libgl-dev libfreetype-dev libfontconfig-dev libopenal-dev libstb-dev)

fp_is_installed() {
  [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" = installed ]
}

fp_missing_packages() {
  local p
  for p in "$@"; do
    fp_is_installed "$p" || printf '%s\n' "$p"
  done
}

fp_window_packages_present() {
  [ -z "$(fp_missing_packages "${FP_WINDOW_PACKAGES[@]}")" ]
}

fp_install_deps() {
  local missing
  mapfile -t missing < <(fp_missing_packages "${FP_PACKAGES[@]}")
  [ "${#missing[@]}" -eq 0 ] && return 0

  local line="apt-get install -y ${missing[*]}"
  local -a as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "floatpark needs these Debian packages; run as root:" >&2
      echo "  apt-get update && $line" >&2
      exit 2
    fi
    # A password prompt only makes sense when someone is at the terminal.
    if [ -t 0 ] && [ -z "${CI:-}" ]; then as_root=(sudo); else as_root=(sudo -n); fi
  fi

  echo "floatpark: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  if ! "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q </dev/null >&2 ||
     ! "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" </dev/null >&2; then
    echo "floatpark: could not install the packages; run as root:" >&2
    echo "  apt-get update && $line" >&2
    exit 2
  fi
}
