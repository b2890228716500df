#!/usr/bin/env bash
# The Debian package from the install rules: it builds with its dependencies
# declared, unpacks anywhere, and the unpacked program runs: --version and the
# starter menu.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
source "$E2E_DIR/install_lib.sh"

for tool in cpack dpkg-deb dpkg-shlibdeps; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    skip "the .deb: no $tool here (Debian: apt-get install cmake dpkg-dev)"
    finish
    exit 0
  fi
done

if ! cpack --config "$BUILD_DIR/CPackConfig.cmake" -G DEB -B "$WORK/pkg" >"$WORK/cpack.log" 2>&1; then
  cat "$WORK/cpack.log"
fi
deb=$(ls "$WORK"/pkg/*.deb 2>/dev/null | head -n 1)
check "cpack -G DEB builds a package" test -n "$deb"
[ -n "$deb" ] || { finish; exit 1; }
dpkg-deb -f "$deb" Package Version Depends >"$WORK/fields"
check "the package's name and version" eval \
  'grep -qx "Package: quadrant" "$WORK/fields" && grep -qx "Version: 1.2.0" "$WORK/fields"'
check "its dependencies are declared [$(grep Depends "$WORK/fields")]" grep -q '^Depends: .*libc6' "$WORK/fields"

ROOT="$WORK/root"
dpkg-deb -x "$deb" "$ROOT"
for f in usr/bin/quadrant usr/bin/menu usr/bin/quadrant-mnu usr/lib/quadrant/quadrant \
  usr/lib/quadrant/MAIN.MNU usr/lib/quadrant/QUADRANT.HLP usr/share/man/man1/quadrant.1; do
  check "unpacked: $f" test -e "$ROOT/$f"
done
check "unpacked: --version" test "$(cd / && "$ROOT/usr/bin/quadrant" --version </dev/null 2>&1)" = "Quadrant 1.2"

mkdir -p "$WORK/home" "$WORK/elsewhere"
E2E_ENV="HOME=$WORK/home" start_command "$WORK/elsewhere" "$ROOT/usr/bin/menu"
check "unpacked: the starter menu" wait_for "Files in a directory"
send_keys Escape
wait_for "Exit Quadrant"
send_keys y
check "unpacked: quitting, status 0" test "$(command_status)" = 0

finish
