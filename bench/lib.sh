# Shared by the bench scripts: building what they run, and copying the program to be
# measured into a directory. The callers set repo (the checkout) and build.

# The options every bench script takes first: -b BUILD_DIR (default build-bench/ in the
# checkout) and --installed; sets build and installed, and leaves the rest in rest.
build_options() {
  build=$repo/build-bench
  installed=0
  rest=()
  while (($#)); do
    case $1 in
      -b) build=$(realpath -m "$2"); shift 2 ;;
      --installed) installed=1; shift ;;
      *) rest=("$@"); break ;;
    esac
  done
}

# Configures $build when it has no build yet, then builds the named targets.
build_targets() {
  echo "Building in $build ..." >&2
  if [[ ! -f $build/build.ninja ]]; then
    cmake -S "$repo" -B "$build" -G Ninja -DQUADRANT_TESTS=OFF >/dev/null
  fi
  ninja -C "$build" "$@" >/dev/null
}

# Builds the pseudo-terminal driver beside them; sets ptybench to its path.
build_ptybench() {
  cmake -S "$repo/bench" -B "$build/bench" -G Ninja >/dev/null
  ninja -C "$build/bench" >/dev/null
  ptybench=$build/bench/ptybench
}

# The stripped program `cmake --install` makes with installed=1, else the build's own.
copy_program() {  # build-dir target-dir installed
  if (($3)); then
    cmake --install "$1" --prefix "$2/prefix" >/dev/null
    cp "$2/prefix/bin/quadrant" "$2/quadrant"
    rm -rf "$2/prefix"
  else
    cp "$1/quadrant" "$2/quadrant"
  fi
}

# MAIN.MNU of 20 shell-mode selections, "Item 01" .. "Item 20", in a directory.
make_menu20() {  # directory
  {
    echo "type: alpha"
    echo "title: Benchmark"
    for i in $(seq -w 1 20); do
      echo
      echo "selection: Item $i"
      echo "mode: shell"
      echo "command: true"
    done
  } >"$1/text.txt"
  "$build/mnutool" to-mnu "$1/text.txt" "$1/MAIN.MNU"
}
