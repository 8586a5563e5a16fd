# Sourced by scripts/abi-baseline.sh and scripts/abi-check.sh: the build whose libraries are
# compared with the baselines under abi/, and the list of those libraries.
# The libraries alone, with debug information (abidw reads the types from it), at -O2 like a
# package build; the same configuration for the baselines and for every check, so that the
# comparison sees the interface and not the compiler's choices.
LOC_ABI_LIBRARIES="kqtypes localization"

# loc_abi_build SOURCE_DIR BUILD_DIR: configures and builds the libraries of SOURCE_DIR.
loc_abi_build() {
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_SHARED_LIBS=ON \
    -DLOC_BUILD_TESTS=OFF -DLOC_BUILD_BENCH=OFF -DLOC_BUILD_TOOLS=OFF -DLOC_INSTALL=OFF \
    -DLOC_WERROR=OFF -DLOC_BUILD_DOCS=OFF >/dev/null
  cmake --build "$2" >/dev/null
}

# loc_abi_object BUILD_DIR LIBRARY: the path of the built shared object of LIBRARY.
loc_abi_object() {
  local object
  object=$(find "$1/$2" -maxdepth 1 -name "lib$2.so.*.*" -type f | head -n 1)
  [[ -n $object ]] || { echo "no built lib$2.so under $1/$2" >&2; return 1; }
  printf '%s\n' "$object"
}

# loc_abi_headers SOURCE_DIR BUILD_DIR [OPTION]: the options (abidw's --headers-dir, or the
# OPTION given, such as abidiff's --headers-dir2) naming the public headers.
loc_abi_headers() {
  local dir
  for dir in "$1/kqtypes/include" "$1/localization/include" "$2/kqtypes/include" "$2/localization/include"; do
    printf -- '%s %s ' "${3:---headers-dir}" "$dir"
  done
}
