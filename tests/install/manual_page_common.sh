# Sourced by the manual page tests: the install tests' scratch directory
# and fail(), and the check that the page formats without warnings (where
# groff is installed). The caller sets page.

. "$(dirname "$0")/test_common.sh"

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
