# Shared by the bench scripts: copies the program to be measured into a directory.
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
