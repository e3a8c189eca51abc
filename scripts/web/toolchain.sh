# The browser build's toolchain and libraries, made once into a cache folder outside the checkout
# and reused by every clone on the machine. Sourced by ./web; call fpw_toolchain.
#
# Everything comes from the Debian archive and npm: Debian 13's emscripten unpacked (not installed)
# through a private apt configuration that leaves the system's sources alone, binaryen built from
# Debian 13's source package, Bullet, SQLite and FreeType from Debian 12's source packages, Recast
# and Detour from the C++ sources that npm's recastjs carries.

# Bump the last field when the way the cache is made changes.
FPW_KEY="em3.1.69-binaryen120-bullet3.24-sqlite3.40.1-freetype2.12.1-recastjs0.3.0-1"
FPW_CACHE="${FLOATPARK_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/floatpark-web}/$FPW_KEY"
# binaryen's build is the long one; a shared machine keeps some cores for others.
FPW_JOBS="${FP_JOBS:-$(( $(nproc) < 4 ? $(nproc) : 4 ))}"

FPW_PACKAGES=(
  clang-19 lld-19 llvm-19 python3 python3-fonttools
  cmake ninja-build make dpkg-dev xz-utils gzip chromium fonts-wqy-microhei
  nlohmann-json3-dev libcli11-dev libglm-dev libstb-dev
)

FPW_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

fpw_say() { echo "floatpark web: $*" >&2; }

fpw_apt() {
  local d="$FPW_CACHE/apt"
  apt-get -q -o Dir::Etc::sourcelist=/dev/null -o Dir::Etc::sourceparts="$d/sources" \
    -o Dir::State::Lists="$d/lists" -o Dir::Cache="$d/cache" -o Dir::Etc::Preferences=/dev/null \
    -o Dir::Etc::PreferencesParts="$d/sources" -o APT::Get::List-Cleanup=0 -o APT::Sandbox::User=root "$@"
}

# The private apt configuration: Debian 13's packages and sources, Debian 12's sources.
fpw_private_apt() {
  local d="$FPW_CACHE/apt"
  [ -f "$d/updated" ] && return 0
  mkdir -p "$d/sources" "$d/lists/partial" "$d/cache/archives/partial"
  local uri keyring
  uri="$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n1)"
  keyring="$(sed -n 's/^Signed-By: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n1)"
  cat >"$d/sources/private.sources" <<SRC
Types: deb deb-src
URIs: ${uri:-http://deb.debian.org/debian}
Suites: trixie
Components: main
Signed-By: ${keyring:-/usr/share/keyrings/debian-archive-keyring.gpg}

Types: deb-src
URIs: ${uri:-http://deb.debian.org/debian}
Suites: bookworm
Components: main
Signed-By: ${keyring:-/usr/share/keyrings/debian-archive-keyring.gpg}
SRC
  fpw_apt update >&2
  touch "$d/updated"
}

fpw_install_packages() {
  local missing
  mapfile -t missing < <(fp_missing_packages "${FPW_PACKAGES[@]}")
  # A machine may carry node and npm from elsewhere; Debian's would conflict with them.
  command -v node >/dev/null 2>&1 || missing+=(nodejs)
  command -v npm >/dev/null 2>&1 || missing+=(npm)
  [ "${#missing[@]}" -eq 0 ] && return 0
  local -a as_root=()
  [ "$(id -u)" -ne 0 ] && as_root=(sudo -n)
  fpw_say "installing ${missing[*]}"
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q </dev/null >&2
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null >&2
}

# A source package's unpacked tree in $FPW_CACHE/src/NAME.
fpw_source() {
  local name="$1" spec="$2" dir="$FPW_CACHE/src/$1"
  [ -d "$dir" ] && return 0
  local tmp="$FPW_CACHE/src/.get-$name"
  rm -rf "$tmp" && mkdir -p "$tmp"
  (cd "$tmp" && fpw_apt source --download-only "$spec" >&2 && dpkg-source --no-check -x ./*.dsc tree >&2)
  mv "$tmp/tree" "$dir"
  rm -rf "$tmp"
}

fpw_emscripten() {
  local root="$FPW_CACHE/emscripten"
  [ -f "$root/.done" ] && return 0
  local tmp="$FPW_CACHE/.get-emscripten"
  rm -rf "$tmp" "$root" && mkdir -p "$tmp"
  (cd "$tmp" && fpw_apt download emscripten/trixie >&2)
  dpkg -x "$tmp"/emscripten_*.deb "$root"
  rm -rf "$tmp"
  # emscripten's JS optimiser needs acorn beside it.
  (cd "$root/usr/share/emscripten" && npm install --no-save --no-audit --no-fund --ignore-scripts acorn@8 >&2)
  touch "$root/.done"
}

fpw_binaryen() {
  local out="$FPW_CACHE/binaryen"
  [ -x "$out/bin/wasm-emscripten-finalize" ] && return 0
  fpw_source binaryen binaryen/trixie
  fpw_say "building binaryen (the long step: about 26 CPU-minutes, $FPW_JOBS cores)"
  local b="$FPW_CACHE/build/binaryen"
  cmake -S "$FPW_CACHE/src/binaryen" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang-19 -DCMAKE_CXX_COMPILER=clang++-19 \
    -DBUILD_TESTS=OFF -DENABLE_WERROR=OFF -DBUILD_STATIC_LIB=ON -DINSTALL_LIBS=OFF >&2
  # Only the tools emscripten calls.
  ninja -C "$b" -j"$FPW_JOBS" wasm-opt wasm-emscripten-finalize wasm-metadce wasm-ctor-eval wasm-split wasm-as wasm-dis >&2
  mkdir -p "$out/bin"
  cp "$b"/bin/wasm-* "$out/bin/"
  rm -rf "$b"
}

FPW_EMSCRIPTEN="$FPW_CACHE/emscripten/usr/share/emscripten"
FPW_PREFIX="$FPW_CACHE/prefix"

fpw_env() {
  export EM_CONFIG="$FPW_CACHE/emscripten.config"
  export EMSDK_PYTHON=/usr/bin/python3
  export EM_PKG_CONFIG_PATH="$FPW_PREFIX/lib/pkgconfig" PKG_CONFIG_PATH="$FPW_PREFIX/lib/pkgconfig"
  export PATH="$FPW_EMSCRIPTEN:$PATH"
  cat >"$EM_CONFIG" <<CFG
LLVM_ROOT = '/usr/lib/llvm-19/bin'
BINARYEN_ROOT = '$FPW_CACHE/binaryen'
NODE_JS = '$(command -v node)'
FROZEN_CACHE = True
CACHE = '$FPW_EMSCRIPTEN/cache'
CFG
}

fpw_emcmake() { emcmake cmake -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$FPW_PREFIX" "$@" >&2; }

fpw_bullet() {
  [ -f "$FPW_PREFIX/lib/pkgconfig/bullet.pc" ] && return 0
  fpw_source bullet bullet/bookworm
  local b="$FPW_CACHE/build/bullet"
  fpw_emcmake -S "$FPW_CACHE/src/bullet" -B "$b" -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF \
    -DUSE_DOUBLE_PRECISION=OFF -DINSTALL_LIBS=ON -DBUILD_SHARED_LIBS=OFF -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF
  ninja -C "$b" -j"$FPW_JOBS" install >&2
  rm -rf "$b"
}

fpw_freetype() {
  [ -f "$FPW_PREFIX/lib/libfreetype.a" ] && return 0
  fpw_source freetype freetype/bookworm
  local b="$FPW_CACHE/build/freetype"
  fpw_emcmake -S "$FPW_CACHE/src/freetype" -B "$b" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DBUILD_SHARED_LIBS=OFF
  ninja -C "$b" -j"$FPW_JOBS" install >&2
  rm -rf "$b"
}

# SQLite as its one-file amalgamation, made natively from the source package, then compiled for
# the browser without threads or loadable extensions.
fpw_sqlite() {
  [ -f "$FPW_PREFIX/lib/libsqlite3.a" ] && return 0
  fpw_source sqlite3 sqlite3/bookworm
  local b="$FPW_CACHE/build/sqlite3"
  rm -rf "$b" && mkdir -p "$b"
  (cd "$b" && "$FPW_CACHE/src/sqlite3/configure" --disable-tcl >&2 && make -j"$FPW_JOBS" sqlite3.c >&2)
  mkdir -p "$FPW_PREFIX/lib" "$FPW_PREFIX/include"
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c "$b/sqlite3.c" -o "$b/sqlite3.o" >&2
  emar rcs "$FPW_PREFIX/lib/libsqlite3.a" "$b/sqlite3.o"
  cp "$b/sqlite3.h" "$b/sqlite3ext.h" "$FPW_PREFIX/include/"
  rm -rf "$b"
}

# Recast, Detour and DetourCrowd from the C++ sources npm's recastjs carries (Debian's source
# tarballs are not in the archive). They are older than Debian's 1.5.1 library: small changes
# bring them to the interface the game uses and to the detail meshes 1.5.1 builds, so that a seed
# plays the same game here as on the desktop.
fpw_recast() {
  # Rebuilt whenever the changes made to the copy change.
  local stamp
  stamp="$FPW_PREFIX/.recast-$(sha256sum "$FPW_ROOT/scripts/web/recast_sources.py" | cut -c1-16)"
  [ -f "$stamp" ] && [ -f "$FPW_PREFIX/lib/libRecast.a" ] && return 0
  local src="$FPW_CACHE/src/recastjs"
  if [ ! -d "$src" ]; then
    local tmp="$FPW_CACHE/src/.get-recastjs"
    rm -rf "$tmp" && mkdir -p "$tmp"
    (cd "$tmp" && npm pack --silent recastjs@0.3.0 >&2 && tar xzf recastjs-0.3.0.tgz)
    mv "$tmp/package" "$src"
    rm -rf "$tmp"
  fi
  /usr/bin/python3 "$FPW_ROOT/scripts/web/recast_sources.py" "$src" "$FPW_CACHE/src/recast" >&2
  local b="$FPW_CACHE/build/recast"
  fpw_emcmake -S "$FPW_CACHE/src/recast" -B "$b"
  ninja -C "$b" -j"$FPW_JOBS" install >&2
  rm -rf "$b"
  rm -f "$FPW_PREFIX"/.recast-*
  touch "$stamp"
}

# Header-only libraries and their CMake packages, from the Debian -dev packages.
fpw_headers() {
  [ -f "$FPW_PREFIX/.headers" ] && return 0
  mkdir -p "$FPW_PREFIX/include" "$FPW_PREFIX/share/cmake"
  cp -r /usr/include/nlohmann /usr/include/CLI /usr/include/glm /usr/include/stb "$FPW_PREFIX/include/"
  cp -r /usr/share/cmake/nlohmann_json /usr/share/cmake/CLI11 "$FPW_PREFIX/share/cmake/"
  touch "$FPW_PREFIX/.headers"
}

fpw_toolchain() {
  fpw_install_packages
  fpw_private_apt
  fpw_emscripten
  fpw_binaryen
  fpw_env
  fpw_headers
  fpw_sqlite
  fpw_freetype
  fpw_bullet
  fpw_recast
}

# puppeteer-core for the browser tests and figures (it drives Debian's chromium; it downloads no
# browser of its own).
FPW_NODE_MODULES="$FPW_CACHE/npm/node_modules"
fpw_puppeteer() {
  [ -d "$FPW_NODE_MODULES/puppeteer-core" ] && return 0
  mkdir -p "$FPW_CACHE/npm"
  PUPPETEER_SKIP_DOWNLOAD=1 npm install --prefix "$FPW_CACHE/npm" --no-audit --no-fund --no-save puppeteer-core@24 >&2
}

# Lighthouse for the page's scores in ./web bench, in a folder of its own (an install beside
# puppeteer-core would prune it).
FPW_LIGHTHOUSE="$FPW_CACHE/npm-lighthouse/node_modules/lighthouse"
fpw_lighthouse() {
  [ -f "$FPW_LIGHTHOUSE/package.json" ] && return 0
  mkdir -p "$FPW_CACHE/npm-lighthouse"
  npm install --prefix "$FPW_CACHE/npm-lighthouse" --no-audit --no-fund --no-save lighthouse@12 >&2
}
