#!/bin/sh
# Installs a built tree into a scratch DESTDIR and runs the installed
# program the way a user does: through the link in bin, found on PATH,
# from a directory that holds no font files. Then removes it with the
# README's command, which must leave nothing behind.
#
#   install_test.sh CMAKE BUILD_DIR README
set -u
cmake=$1
build=$2
readme=$3
prefix=/usr/local
# The bytes checked below are those of a letter job.
export PAPERSIZE=letter

. "$(dirname "$0")/test_common.sh"
trap 'chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT
root=$scratch/root
libdir=$root$prefix/lib/tessel
link=$root$prefix/bin/tessel
work=$scratch/work
mkdir -p "$work"

if ! DESTDIR=$root "$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
  cat "$scratch/install.log" >&2
  echo "FAIL: cmake --install failed" >&2
  exit 1
fi

# The layout.
[ -L "$link" ] || fail "$link is not a symbolic link"
[ "$(readlink "$link")" = ../lib/tessel/tessel ] ||
  fail "$link points to '$(readlink "$link")', not ../lib/tessel/tessel"
[ -f "$libdir/tessel" ] && [ -x "$libdir/tessel" ] || fail "$libdir/tessel is not an executable file"
[ -f "$root$prefix/share/man/man1/tessel.1" ] || fail "the manual page is not installed"
for file in doc/tessel/LICENSE doc/tessel/DEJAVU-LICENSE \
            bash-completion/completions/tessel bash-completion/completions/tessel-render; do
  [ -f "$root$prefix/share/$file" ] || fail "share/$file is not installed"
done
# The packages' own documents stay out of an installation from the tree.
for file in doc/tessel/copyright doc/tessel/changelog.Debian lintian; do
  [ -e "$root$prefix/share/$file" ] && fail "share/$file is installed"
done
for digit in 1 2 3 4 5 6 7 8; do
  for variant in t s; do
    [ -f "$libdir/${digit}fon$variant.2cl" ] || fail "font ${digit}fon$variant.2cl is not installed"
  done
done
[ "$failures" -eq 0 ] || exit 1

# Runs the installed program by its name on PATH, in the work directory,
# with no one at the keyboard. Sets rc; the console is in $scratch/console.
run_installed() {
  (cd "$work" && PATH="$root$prefix/bin:$PATH" tessel "$@") </dev/null >"$scratch/console" 2>&1
  rc=$?
}

printf 'first line of the install test\n\tindented second line\n' >"$work/input.txt"

# Every font size and variant is found beside the real program, and its
# bytes are what the printer receives after the reset and the font ID
# (with byte 26 sent as 30).
check_font() {
  lines=$1
  name=$2
  shift 2
  out=$work/$name.pcl
  run_installed -L"$lines" "$@" -Z"$out" input.txt
  [ "$rc" -eq 0 ] || { fail "-L$lines $*: exit code $rc"; cat "$scratch/console" >&2; return; }
  grep -qxF "using font: $libdir/$name" "$scratch/console" ||
    { fail "-L$lines $*: expected 'using font: $libdir/$name'"; cat "$scratch/console" >&2; }
  size=$(wc -c <"$libdir/$name")
  tr '\032' '\036' <"$libdir/$name" >"$scratch/expected-font"
  # The output starts with ESC E ESC * c 1 D (7 bytes), then the font.
  tail -c +8 "$out" | head -c "$size" >"$scratch/sent-font"
  cmp -s "$scratch/expected-font" "$scratch/sent-font" ||
    fail "-L$lines $*: the bytes sent are not those of $libdir/$name"
  grep -q 'first line of the install test' "$out" || fail "-L$lines $*: the text is not in the output"
}
check_font 50 8font.2cl
check_font 96 7font.2cl
check_font 100 6font.2cl
check_font 120 5font.2cl
check_font 140 4font.2cl
check_font 160 3font.2cl
check_font 180 2font.2cl
check_font 240 1font.2cl
check_font 89 8fons.2cl -H
check_font 90 7fons.2cl -H
check_font 119 6fons.2cl -H
check_font 139 5fons.2cl -H
check_font 159 4fons.2cl -H
check_font 179 3fons.2cl -H
check_font 219 2fons.2cl -H
check_font 220 1fons.2cl -H

# Defaults stored through the link go into the real program, and the link
# stays a link.
run_installed -Y2 -L130
[ "$rc" -eq 1 ] || fail "-Y2: exit code $rc, expected 1"
grep -q 'lines/page(-L) = 130' "$scratch/console" || { fail "-Y2 -L130: not listed"; cat "$scratch/console" >&2; }
grep -q 'cannot store' "$scratch/console" && fail "-Y2 -L130: the store failed"
[ -L "$link" ] && [ "$(readlink "$link")" = ../lib/tessel/tessel ] ||
  fail "-Y2 through the link replaced the link"
[ -x "$libdir/tessel" ] || fail "-Y2 left the program not executable"
[ -z "$(find "$libdir" -name '.*' -type f)" ] || fail "-Y2 left a temporary file behind"
run_installed -Zstored.pcl input.txt
grep -qxF "using font: $libdir/5font.2cl" "$scratch/console" ||
  { fail "a run after -Y2 -L130 does not start from 130 lines"; cat "$scratch/console" >&2; }

# Without write access to the program's directory the store is refused
# and the stored defaults stay as they were.
chmod a-w "$libdir"
run_installed -Y2 -L140
chmod u+w "$libdir"
[ "$rc" -eq 1 ] || fail "-Y2 in a read-only directory: exit code $rc, expected 1"
grep -q "can't access default settings" "$scratch/console" ||
  { fail "-Y2 in a read-only directory was not refused"; cat "$scratch/console" >&2; }
run_installed -Y1
grep -q 'lines/page(-L) = 130' "$scratch/console" ||
  { fail "the refused store changed the stored defaults"; cat "$scratch/console" >&2; }

# The renderer lies in bin with its manual page and draws what the installed
# program prints.
render=$root$prefix/bin/tessel-render
[ -f "$render" ] && [ -x "$render" ] || fail "$render is not an executable file"
[ -f "$root$prefix/share/man/man1/tessel-render.1" ] || fail "the renderer's manual page is not installed"
run_installed -Zjob.pcl input.txt
(cd "$work" && "$render" --paper letter -o listing.pdf job.pcl) >"$scratch/render.log" 2>&1 ||
  { fail "tessel-render cannot draw the installed program's job"; cat "$scratch/render.log" >&2; }
head -c 5 "$work/listing.pdf" 2>/dev/null | grep -q '%PDF-' || fail "tessel-render wrote no PDF"
# The program finds it beside its own file, as it finds the fonts.
[ -x "$libdir/tessel-render" ] && [ "$(readlink "$libdir/tessel-render")" = ../../bin/tessel-render ] ||
  fail "$libdir/tessel-render does not lead to ../../bin/tessel-render"

# The README's removal, run in the prefix, takes every file away.
sed -n '/^sudo rm -r lib\/tessel /,/^```/p' "$readme" | sed '/^```/d; s/^sudo //' >"$scratch/uninstall"
[ -s "$scratch/uninstall" ] || fail "no 'sudo rm -r lib/tessel ...' command in the README"
(cd "$root$prefix" && sh "$scratch/uninstall") || fail "the README's removal failed"
left=$(find "$root" ! -type d)
[ -z "$left" ] || fail "the README's removal leaves: $left"

[ "$failures" -eq 0 ] || exit 1
echo "installed program passed"
