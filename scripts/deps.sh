# Installs the Debian packages the build, the tests and the game need.
# Sourced by ./test, ./play, ./bench and ./fuzz; call fp_install_deps. Everything it prints goes to
# stderr so that a game's own output on stdout stays clean.

# What building and playing the game needs (./play installs only these).
FP_PLAY_PACKAGES=(
  cmake g++ pkg-config
  libsqlite3-dev nlohmann-json3-dev libcli11-dev
  libbullet-dev librecast-dev
  libglfw3-dev libgl-dev libglm-dev libx11-dev
  libfreetype-dev libfontconfig-dev fontconfig fonts-wqy-microhei
  libstb-dev libopenal-dev
)

# Everything: the game, the tests and the benchmarks (./test and ./bench).
FP_PACKAGES=(
  "${FP_PLAY_PACKAGES[@]}"
  libgtest-dev libgmock-dev libbenchmark-dev
  sqlite3
  xvfb xauth xdotool
  # the layout check of the C++ files (.clang-format)
  clang-format
  # locale sources, so the tests can check saved numbers under a comma-decimal locale
  locales
)

# Another apt-get or dpkg (an unattended upgrade, a second ./test) may hold the package manager's
# lock: wait for it this long (seconds) instead of failing at once.
FP_APT_LOCK_WAIT="${FP_APT_LOCK_WAIT:-600}"

# The packages the window front end is built from.
FP_WINDOW_PACKAGES=(libglfw3-dev libgl-dev libx11-dev libfreetype-dev libfontconfig-dev libopenal-dev libstb-dev)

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

# apt-get that waits for the package manager's lock. apt waits for dpkg's lock itself
# (DPkg::Lock::Timeout); the lists' lock of an update is waited for here, by trying again.
fp_apt_get() {
  local waited=0 out status
  while true; do
    status=0
    out="$("$@" 2>&1)" || status=$?
    [ -n "$out" ] && printf '%s\n' "$out" >&2
    [ "$status" -eq 0 ] && return 0
    case "$out" in
      *"Could not get lock"*|*"Unable to lock"*|*"is another process using it"*) ;;
      *) return "$status" ;;
    esac
    [ "$waited" -ge "$FP_APT_LOCK_WAIT" ] && return "$status"
    echo "floatpark: the package manager is busy; waiting for it" >&2
    sleep 5
    waited=$((waited + 5))
  done
}

# Installs what is missing of the packages given (default: all of FP_PACKAGES).
fp_install_deps() {
  local missing
  local -a wanted=("$@")
  [ "${#wanted[@]}" -eq 0 ] && wanted=("${FP_PACKAGES[@]}")
  mapfile -t missing < <(fp_missing_packages "${wanted[@]}")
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
  local lock=(-o "DPkg::Lock::Timeout=$FP_APT_LOCK_WAIT")
  if ! fp_apt_get "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${lock[@]}" update -q </dev/null ||
     ! fp_apt_get "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${lock[@]}" install -y -q "${missing[@]}" </dev/null; then
    echo "floatpark: could not install the packages; run as root:" >&2
    echo "  apt-get update && $line" >&2
    exit 2
  fi
}
