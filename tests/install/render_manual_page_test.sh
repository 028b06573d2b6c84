#!/bin/sh
# Checks tessel-render's manual page: it formats without warnings (where
# groff is installed) and describes every option the usage text names.
#
#   render_manual_page_test.sh TESSEL_RENDER MANUAL_PAGE
set -u
render=$1
page=$2

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

if command -v groff >/dev/null 2>&1; then
  groff -man -ww -z "$page" 2>"$scratch/groff.err"
  [ -s "$scratch/groff.err" ] && { fail "groff warns:"; cat "$scratch/groff.err" >&2; }
  if command -v man >/dev/null 2>&1; then
    MANWIDTH=80 man --warnings -l "$page" >/dev/null 2>"$scratch/man.err"
    [ -s "$scratch/man.err" ] && { fail "man -l warns:"; cat "$scratch/man.err" >&2; }
  fi
else
  echo "groff not found: formatting not checked"
fi

"$render" --help >"$scratch/usage" 2>&1 || fail "--help does not exit with 0"
options=$(sed 's/tessel-render//' "$scratch/usage" | grep -oE -- '--?[a-z]+' | sort -u)
[ -n "$options" ] || fail "no options found in the usage text"
for option in $options; do
  escaped=$(printf '%s' "$option" | sed 's/-/\\\\-/g')
  grep -qE "^\.(B|BI|BR) $escaped( |\$)" "$page" || fail "the manual page has no entry for $option"
done

[ "$failures" -eq 0 ] || exit 1
echo "manual page passed"
