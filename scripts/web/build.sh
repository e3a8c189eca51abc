# Builds the browser's page into build/web/: the game compiled by emscripten, the data it preloads
# (the assets and the font cut to the characters they use), the page, its manifest, icons and
# offline worker, and gzip copies that the server hands to browsers that take them.
# Sourced by ./web after scripts/web/toolchain.sh; call fpw_build.

fpw_build() {
  local root="$FPW_ROOT" out="$FPW_ROOT/build/web"
  local stage="$out/stage" cm="$out/cmake"
  mkdir -p "$stage" "$out"

  # The data: the assets the game reads (their times kept, so that unchanged assets relink
  # nothing), and the font.
  rm -rf "$stage/assets"
  mkdir -p "$stage/assets"
  local f
  while IFS= read -r -d '' f; do
    mkdir -p "$stage/assets/$(dirname "$f")"
    cp -p "$root/assets/$f" "$stage/assets/$f"
  done < <(cd "$root/assets" && find . -path ./tools -prune -o -type f \( -name '*.json' -o -name '*.csv' \) -print0)
  local font=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
  /usr/bin/python3 "$root/scripts/web/font_chars.py" "$root" >"$stage/chars.txt"
  if [ ! -f "$stage/font.ttf" ] || ! cmp -s "$stage/chars.txt" "$stage/font.chars"; then
    fpw_say "cutting the font to $(wc -m <"$stage/chars.txt") characters"
    /usr/bin/python3 -m fontTools.subset "$font" --font-number=0 --text-file="$stage/chars.txt" \
      --output-file="$stage/font.ttf" --no-hinting --desubroutinize --layout-features='*' >&2
    cp "$stage/chars.txt" "$stage/font.chars"
  fi

  if [ ! -f "$cm/build.ninja" ]; then
    fpw_emcmake -S "$root" -B "$cm" -DFLOATPARK_TESTS=OFF -DFLOATPARK_WINDOW=ON \
      -DFP_WEB_STAGE="$stage" -DCMAKE_FIND_ROOT_PATH="$FPW_PREFIX" \
      -DCMAKE_CXX_FLAGS="-fexceptions -include $root/app/web/charconv_float.h" \
      -DCMAKE_EXE_LINKER_FLAGS="-fexceptions"
  fi
  # The data file is packed at link time: a changed asset or font relinks.
  find "$stage/assets" "$stage/font.ttf" -newer "$cm/app/floatpark.js" -type f 2>/dev/null | grep -q . && rm -f "$cm/app/floatpark.js"
  ninja -C "$cm" -j"$FPW_JOBS" floatpark >&2

  # Each file is put in place whole (a server may be serving the folder meanwhile).
  for f in "$cm/app/floatpark.js" "$cm/app/floatpark.wasm" "$cm/app/floatpark.data" \
           "$root/app/web/page/index.html" "$root/app/web/page/manifest.webmanifest"; do
    cmp -s "$f" "$out/$(basename "$f")" && continue
    cp "$f" "$out/.$(basename "$f").new" && mv -f "$out/.$(basename "$f").new" "$out/$(basename "$f")"
  done
  [ -f "$out/icon-512.png" ] || /usr/bin/python3 "$root/scripts/web/icons.py" "$out" 192 512
  local files=(index.html floatpark.js floatpark.wasm floatpark.data manifest.webmanifest icon-192.png icon-512.png)
  local build
  build="$(cd "$out" && cat "${files[@]}" | sha256sum | cut -c1-16)"
  local list="['./'"
  for f in "${files[@]}"; do list+=", '$f'"; done
  list+="]"
  sed -e "s|@BUILD@|$build|" -e "s|@FILES@|$list|" "$root/app/web/page/sw.js" >"$out/.sw.js.new"
  if cmp -s "$out/.sw.js.new" "$out/sw.js"; then rm -f "$out/.sw.js.new"; else mv -f "$out/.sw.js.new" "$out/sw.js"; fi
  for f in index.html floatpark.js floatpark.wasm floatpark.data sw.js manifest.webmanifest; do
    [ "$out/$f.gz" -nt "$out/$f" ] && continue
    gzip -9 -n -c "$out/$f" >"$out/.$f.gz.new" && mv -f "$out/.$f.gz.new" "$out/$f.gz"
  done
  fpw_say "built $out (build $build)"
}

# The headless game for node (build/web/cmake/app/floatpark-node.js), for the figures.
fpw_build_node() {
  ninja -C "$FPW_ROOT/build/web/cmake" -j"$FPW_JOBS" floatpark-node >&2
}
