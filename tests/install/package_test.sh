#!/bin/sh
# Builds the two Debian packages of a built tree and checks them as a
# distribution would: control fields, files, lintian, hardening. Then, as
# root, installs both with apt, prints with them and purges them, which
# must leave nothing behind.
# Exits 77 (skipped) where there are no Debian packaging tools, and after
# the checks of the files when the packages cannot be installed here (not
# root, or TESSEL already installed from elsewhere).
#
#   package_test.sh CPACK BUILD_DIR
set -u
cpack=$1
build=$2

command -v dpkg-deb >/dev/null 2>&1 || { echo "dpkg-deb not found: skipped"; exit 77; }
for tool in lintian hardening-check; do
  command -v $tool >/dev/null 2>&1 || { echo "FAIL: $tool not found (scripts/setup installs it)" >&2; exit 1; }
done

. "$(dirname "$0")/test_common.sh"
installed=no
cleanup() {
  [ "$installed" = yes ] && apt-get purge -y -q tessel tessel-render >/dev/null 2>&1
  rm -rf "$scratch"
}
trap cleanup EXIT
# apt reads the packages as its own user.
chmod 755 "$scratch"

if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  echo "FAIL: cpack failed" >&2
  exit 1
fi
tessel_deb=$(echo "$scratch"/out/tessel_*.deb)
render_deb=$(echo "$scratch"/out/tessel-render_*.deb)
[ -f "$tessel_deb" ] && [ -f "$render_deb" ] ||
  { echo "FAIL: not one tessel_*.deb and one tessel-render_*.deb" >&2; ls "$scratch/out" >&2; exit 1; }

# has_item LIST ITEM: ITEM is one of the comma-separated LIST, with or
# without a version.
has_item() {
  case ", $1," in *", $2,"* | *", $2 ("*) return 0 ;; esac
  return 1
}
check_fields() {
  deb=$1 package=$2 needs=$3 shuns=$4 recommends=$5
  field() { dpkg-deb -f "$deb" "$1"; }
  [ "$(field Package)" = "$package" ] || fail "$package: Package is '$(field Package)'"
  [ "$(field Maintainer)" = "TESSEL maintainers <maintainers@tessel.invalid>" ] ||
    fail "$package: Maintainer is '$(field Maintainer)'"
  depends=$(field Depends)
  for lib in $needs; do has_item "$depends" "$lib" || fail "$package: Depends '$depends' lacks $lib"; done
  for lib in $shuns; do has_item "$depends" "$lib" && fail "$package: Depends '$depends' has $lib"; done
  for name in $recommends; do
    has_item "$(field Recommends)" "$name" || fail "$package: Recommends '$(field Recommends)' lacks $name"
  done
}
# The printer program needs none of the renderer's drawing libraries, and
# libcups only when it prints.
check_fields "$tessel_deb" tessel "libc6 libstdc++6 libgcc-s1" "libcairo2 libpng16-16 libcups2" \
  "cups-client libcups2 tessel-render"
check_fields "$render_deb" tessel-render "libc6 libstdc++6 libcairo2 libpaper1 libpng16-16 libdeflate0" "" ""

dpkg-deb -c "$tessel_deb" >"$scratch/tessel.contents"
dpkg-deb -c "$render_deb" >"$scratch/render.contents"
expect_entry() {
  grep -qE "$2" "$scratch/$1.contents" || fail "the $1 package lacks $3"
}
expect_entry tessel ' \./usr/bin/tessel -> \.\./lib/tessel/tessel$' "the link usr/bin/tessel -> ../lib/tessel/tessel"
expect_entry tessel '^-rwxr-xr-x .* \./usr/lib/tessel/tessel$' "the program usr/lib/tessel/tessel"
for digit in 1 2 3 4 5 6 7 8; do
  for variant in t s; do
    expect_entry tessel "^-rw-r--r-- .* \./usr/lib/tessel/${digit}fon$variant\.2cl$" "font ${digit}fon$variant.2cl"
  done
done
expect_entry render '^-rwxr-xr-x .* \./usr/bin/tessel-render$' "the renderer usr/bin/tessel-render"
for pair in tessel:tessel render:tessel-render; do
  contents=${pair%%:*} package=${pair#*:}
  expect_entry "$contents" " \./usr/share/man/man1/$package\.1\.gz$" "the compressed manual page"
  expect_entry "$contents" " \./usr/share/bash-completion/completions/$package$" "the bash completion"
  expect_entry "$contents" " \./usr/share/doc/$package/copyright$" "the copyright file"
  expect_entry "$contents" " \./usr/share/doc/$package/changelog\.Debian\.gz$" "the compressed changelog"
done
grep -q 'tessel-render' "$scratch/tessel.contents" && fail "the tessel package holds the renderer's files"
grep -q '/usr/local' "$scratch/tessel.contents" "$scratch/render.contents" &&
  fail "a package installs under /usr/local"

# lintian, with every tag a distribution's checks show; an override file
# in the package gives the reason for each tag it hides.
lintian -E -I -L +pedantic "$tessel_deb" "$render_deb" >"$scratch/lintian" 2>&1
grep -v '^running with root privileges' "$scratch/lintian" >"$scratch/lintian.tags"
[ -s "$scratch/lintian.tags" ] && { fail "lintian reports:"; cat "$scratch/lintian.tags" >&2; }

# Both programs are built with Debian's hardening and stripped. Debian 12's
# build flags give no control-flow protection, so it is not asked for.
dpkg-deb -x "$tessel_deb" "$scratch/root"
dpkg-deb -x "$render_deb" "$scratch/root"
for program in usr/lib/tessel/tessel usr/bin/tessel-render; do
  hardening-check --nocfprotection "$scratch/root/$program" >"$scratch/hardening" 2>&1 ||
    { fail "hardening-check $program:"; cat "$scratch/hardening" >&2; }
  readelf -S "$scratch/root/$program" | grep -qF ' .comment ' && fail "$program keeps its .comment section"
done

# The stripped program still carries its defaults and finds its fonts.
"$scratch/root/usr/bin/tessel" -Y1 </dev/null >"$scratch/console" 2>&1
grep -q 'lines/page(-L) = 96' "$scratch/console" ||
  { fail "the packaged program does not list its defaults"; cat "$scratch/console" >&2; }

[ "$failures" -eq 0 ] || exit 1

# Installing touches the system, so only root does it, one run at a time,
# and never over an installation of someone else's.
if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null 2>&1; then
  echo "the packages are right; installing them needs root and apt: skipped"
  exit 77
fi
exec 9>/tmp/tessel-package-test.lock
flock -w 300 9 || { echo "FAIL: another package test holds the lock" >&2; exit 1; }
if dpkg-query -W -f '${Status}\n' tessel tessel-render 2>/dev/null | grep -q 'installed$'; then
  echo "the packages are right; TESSEL is installed on this system already: skipped"
  exit 77
fi

export DEBIAN_FRONTEND=noninteractive
installed=yes
if ! apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=300 \
       "$tessel_deb" "$render_deb" </dev/null >"$scratch/apt.log" 2>&1; then
  cat "$scratch/apt.log" >&2
  echo "FAIL: apt-get install failed" >&2
  exit 1
fi
dpkg-query -L tessel tessel-render | sort -u >"$scratch/files"

# Printed by the installed programs, found on PATH as a user runs them.
printf 'installed from the package\n' >"$scratch/input.txt"
(cd "$scratch" && PATH=/usr/bin:/bin PAPERSIZE=letter tessel -Zout.pcl input.txt) </dev/null >"$scratch/console" 2>&1 ||
  { fail "tessel from the package failed:"; cat "$scratch/console" >&2; }
grep -qxF "using font: /usr/lib/tessel/7font.2cl" "$scratch/console" ||
  { fail "the installed program does not use its own font"; cat "$scratch/console" >&2; }
grep -q 'installed from the package' "$scratch/out.pcl" || fail "the job's text is not in the output"
(cd "$scratch" && PATH=/usr/bin:/bin tessel-render --paper letter -o out.pdf out.pcl) >"$scratch/render.log" 2>&1 ||
  { fail "tessel-render from the package failed:"; cat "$scratch/render.log" >&2; }
head -c 5 "$scratch/out.pdf" 2>/dev/null | grep -q '%PDF-' || fail "tessel-render wrote no PDF"

# bash-completion finds both completions where it looks for them.
for program in tessel tessel-render; do
  bash -c ". /usr/share/bash-completion/bash_completion && __load_completion $program && complete -p $program" \
    >"$scratch/complete" 2>&1 || { fail "bash-completion does not load the completion of $program"; cat "$scratch/complete" >&2; }
done

# Defaults stored by root rewrite the installed program; purging still
# takes everything away.
tessel -Y2 -N </dev/null >"$scratch/console" 2>&1
grep -q 'print page #s (-N) = 1' "$scratch/console" || { fail "-Y2 -N did not store"; cat "$scratch/console" >&2; }

installed=no
apt-get purge -y -q -o DPkg::Lock::Timeout=300 tessel tessel-render </dev/null >"$scratch/apt.log" 2>&1 ||
  { fail "apt-get purge failed:"; cat "$scratch/apt.log" >&2; }
dpkg-query -W tessel tessel-render >/dev/null 2>&1 && fail "dpkg still knows the packages after the purge"
# What the packages held and still exists must belong to another package
# (a shared directory such as /usr/bin).
while read -r path; do
  [ -e "$path" ] || [ -L "$path" ] || continue
  dpkg-query -S "$path" >/dev/null 2>&1 || fail "$path is left after the purge"
done <"$scratch/files"
[ -e /usr/lib/tessel ] && fail "/usr/lib/tessel is left after the purge"

[ "$failures" -eq 0 ] || exit 1
echo "packages passed"
