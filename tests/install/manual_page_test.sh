#!/bin/sh
# Checks the manual page: it formats without warnings (where groff is
# installed), it describes every option the program's help screen names,
# and its font size table agrees with the font files the program picks.
#
#   manual_page_test.sh TESSEL MANUAL_PAGE
set -u
tessel=$1
page=$2

. "$(dirname "$0")/manual_page_common.sh"

# Every option letter on the help screen, and -H, which the help leaves
# out, has an entry of its own in the OPTIONS section.
"$tessel" </dev/null >"$scratch/help" 2>&1
letters=$( (grep -o -- '-[A-Z?]' "$scratch/help"; echo -H) | cut -c2 | sort -u)
[ -n "$letters" ] || fail "no options found on the help screen"
for letter in $letters; do
  case $letter in
    '?') pattern='\\-\?' ;;
    *) pattern="\\\\-$letter" ;;
  esac
  grep -qE "^\.B[IR]? $pattern( |$)" "$page" || fail "the manual page has no entry for -$letter"
done

# The font size table: contiguous ranges from 50 to 240, and for both ends
# of each range the program uses the font of the digit the table gives.
printf 'text\n' >"$scratch/input.txt"
tab=$(printf '\t')
sed -n "s/^\([0-9]*\)\\\\(en\([0-9]*\)$tab\([1-8]\)\$/\1 \2 \3/p" "$page" >"$scratch/table"
[ "$(wc -l <"$scratch/table")" -eq 8 ] || fail "the font size table does not have eight rows"
next=50
while read -r low high digit; do
  [ "$low" -eq "$next" ] || fail "the font size table jumps from $next to $low"
  next=$((high + 1))
  for lines in "$low" "$high"; do
    "$tessel" -L"$lines" -Z"$scratch/out.pcl" "$scratch/input.txt" </dev/null >"$scratch/console" 2>&1
    grep -q "^using font: .*/${digit}font\.2cl\$" "$scratch/console" ||
      { fail "-L$lines: the table says ${digit}font.2cl, the program says:"; cat "$scratch/console" >&2; }
  done
done <"$scratch/table"
[ "$next" -eq 241 ] || fail "the font size table ends at $((next - 1)), not 240"

[ "$failures" -eq 0 ] || exit 1
echo "manual page passed"
