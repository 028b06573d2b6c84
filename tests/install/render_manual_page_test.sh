#!/bin/sh
# Checks tessel-render's manual page: it formats without warnings (where
# groff is installed) and describes every option the usage text names.
#
#   render_manual_page_test.sh TESSEL_RENDER MANUAL_PAGE
set -u
render=$1
page=$2

. "$(dirname "$0")/manual_page_common.sh"

"$render" --help >"$scratch/usage" 2>&1 || fail "--help does not exit with 0"
options=$(sed 's/tessel-render//' "$scratch/usage" | grep -oE -- '--?[a-z]+' | sort -u)
[ -n "$options" ] || fail "no options found in the usage text"
for option in $options; do
  escaped=$(printf '%s' "$option" | sed 's/-/\\\\-/g')
  grep -qE "^\.(B|BI|BR) $escaped( |\$)" "$page" || fail "the manual page has no entry for $option"
done

[ "$failures" -eq 0 ] || exit 1
echo "manual page passed"
