#!/bin/sh
# Builds the Debian package of a built tree, checks its control fields and
# its files, then unpacks it and runs the packaged program through its link.
# Exits 77 (skipped) where there are no Debian packaging tools.
#
#   package_test.sh CPACK BUILD_DIR
set -u
cpack=$1
build=$2

command -v dpkg-deb >/dev/null 2>&1 || { echo "dpkg-deb not found: skipped"; exit 77; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  echo "FAIL: cpack failed" >&2
  exit 1
fi
set -- "$scratch"/out/tessel_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || { echo "FAIL: no single tessel_*.deb made" >&2; ls "$scratch/out" >&2; exit 1; }
deb=$1

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tessel ] || fail "Package is '$(field Package)'"
depends=$(field Depends)
for lib in libc6 libstdc++6 libgcc-s1 libcairo2 libpaper1; do
  case ", $depends," in
    *", $lib "* | *", $lib,"*) ;;
    *) fail "Depends '$depends' lacks $lib" ;;
  esac
done
case ", $(field Recommends)," in
  *", cups-client,"* | *", cups-client "*) ;;
  *) fail "Recommends '$(field Recommends)' lacks cups-client" ;;
esac

dpkg-deb -c "$deb" >"$scratch/contents"
expect_entry() {
  grep -qE "$1" "$scratch/contents" || fail "the package lacks $2"
}
expect_entry ' \./usr/bin/tessel -> \.\./lib/tessel/tessel$' "the link usr/bin/tessel -> ../lib/tessel/tessel"
expect_entry '^-rwxr-xr-x .* \./usr/lib/tessel/tessel$' "the program usr/lib/tessel/tessel"
expect_entry ' \./usr/share/man/man1/tessel\.1\.gz$' "the compressed manual page"
expect_entry ' \./usr/share/doc/tessel/DEJAVU-LICENSE$' "the fonts' licence"
for digit in 1 2 3 4 5 6 7 8; do
  for variant in t s; do
    expect_entry "^-rw-r--r-- .* \./usr/lib/tessel/${digit}fon$variant\.2cl$" "font ${digit}fon$variant.2cl"
  done
done
expect_entry '^-rwxr-xr-x .* \./usr/bin/tessel-render$' "the renderer usr/bin/tessel-render"
expect_entry ' \./usr/share/man/man1/tessel-render\.1\.gz$' "the renderer's compressed manual page"
grep -q '/usr/local' "$scratch/contents" && fail "the package installs under /usr/local"

# The packaged program is stripped; it must still carry its defaults and
# find its fonts beside itself.
dpkg-deb -x "$deb" "$scratch/root"
gzip -t "$scratch/root/usr/share/man/man1/tessel.1.gz" || fail "the manual page is not valid gzip"
"$scratch/root/usr/bin/tessel" -Y1 </dev/null >"$scratch/console" 2>&1
grep -q 'lines/page(-L) = 96' "$scratch/console" ||
  { fail "the packaged program does not list its defaults"; cat "$scratch/console" >&2; }
printf 'packaged program\n' >"$scratch/input.txt"
(cd "$scratch/root" && usr/bin/tessel -Z"$scratch/out.pcl" "$scratch/input.txt") </dev/null >"$scratch/console" 2>&1
rc=$?
[ "$rc" -eq 0 ] || { fail "a job with the packaged program: exit code $rc"; cat "$scratch/console" >&2; }
grep -qxF "using font: $scratch/root/usr/lib/tessel/7font.2cl" "$scratch/console" ||
  { fail "the packaged program does not use the font beside it"; cat "$scratch/console" >&2; }
grep -q 'packaged program' "$scratch/out.pcl" || fail "the job's text is not in the output"
"$scratch/root/usr/bin/tessel-render" --paper a4 -o "$scratch/out.pdf" "$scratch/out.pcl" >"$scratch/render.log" 2>&1 ||
  { fail "the packaged renderer cannot draw the job"; cat "$scratch/render.log" >&2; }

[ "$failures" -eq 0 ] || exit 1
echo "package passed"
