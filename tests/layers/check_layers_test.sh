#!/bin/sh
# The layer check passes on the source tree and fails on a copy of it with
# one include planted against the layers, in each direction that is wrong.
#   check_layers_test.sh CHECK SRC_DIR
set -eu
check=$1
src=$2
"$check" "$src" >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for plant in 'page/compose.cc job/job.h' 'input/input_stream.cc printer/output_stream.h' \
             'platform/fd_io.cc settings/settings.h'; do
  set -- $plant
  rm -rf "$scratch/src"
  cp -r "$src" "$scratch/src"
  printf '#include "%s"\n' "$2" >> "$scratch/src/$1"
  if "$check" "$scratch/src" 2>"$scratch/said"; then
    echo "the check let $1 include $2" >&2
    exit 1
  fi
  grep -q "$1:.*$2" "$scratch/said" || { cat "$scratch/said" >&2; exit 1; }
done
echo "layer check passes on the tree and fails on planted includes"
