#!/bin/sh
# Loads the bash completions of both programs and checks that they offer
# every option the programs' own help names, tessel-render's paper sizes,
# and file names.
#
#   completion_test.sh TESSEL TESSEL_RENDER COMPLETION_DIR
set -u
tessel=$1
render=$2
dir=$3

command -v bash >/dev/null 2>&1 || { echo "bash not found: skipped"; exit 77; }

. "$(dirname "$0")/test_common.sh"

# complete DIR WORD...: what the completion offers for the last word typed
# in DIR, one word a line.
complete_words() {
  work=$1
  shift
  (cd "$work" && bash -c '
    . "$0/tessel" && . "$0/tessel-render" || exit 1
    case $1 in tessel) f=$(complete -p tessel) ;; *) f=$(complete -p tessel-render) ;; esac
    f=${f#complete -F }
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    ${f%% *} 2>/dev/null
    printf "%s\n" "${COMPREPLY[@]}"' "$dir" "$@")
}

mkdir "$scratch/work"
touch "$scratch/work/report.txt" "$scratch/work/readme.md"

# Every option letter on tessel's help screen, and -H, which it leaves out.
"$tessel" </dev/null >"$scratch/help" 2>&1
complete_words "$scratch/work" tessel - >"$scratch/offered"
for letter in $( (grep -o -- '-[A-Z?]' "$scratch/help"; echo -H) | cut -c2 | sort -u); do
  grep -q -- "^-$letter" "$scratch/offered" || fail "tessel: -$letter is not offered"
done
[ "$(complete_words "$scratch/work" tessel -Zrep)" = "-Zreport.txt" ] ||
  fail "tessel -Zrep: offered '$(complete_words "$scratch/work" tessel -Zrep)'"
[ "$(complete_words "$scratch/work" tessel -N re | sort | tr '\n' ' ')" = "readme.md report.txt " ] ||
  fail "tessel -N re: the file names are not offered"

# Every option tessel-render's usage names, and the paper sizes.
"$render" --help >"$scratch/usage" 2>&1
complete_words "$scratch/work" tessel-render - >"$scratch/offered"
for option in $(sed 's/tessel-render//' "$scratch/usage" | grep -oE -- '--?[a-z]+' | sort -u); do
  grep -qx -- "$option" "$scratch/offered" || fail "tessel-render: $option is not offered"
done
[ "$(complete_words "$scratch/work" tessel-render --paper '' | tr '\n' ' ')" = "letter a4 " ] ||
  fail "tessel-render --paper: offered '$(complete_words "$scratch/work" tessel-render --paper '')'"
[ "$(complete_words "$scratch/work" tessel-render --paper = a)" = "a4" ] ||
  fail "tessel-render --paper=a: offered '$(complete_words "$scratch/work" tessel-render --paper = a)'"
[ "$(complete_words "$scratch/work" tessel-render -o rep)" = "report.txt" ] ||
  fail "tessel-render -o rep: the file name is not offered"

[ "$failures" -eq 0 ] || exit 1
echo "completion passed"
