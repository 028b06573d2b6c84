#!/bin/sh
# The layer check passes on the source tree and fails on a copy of it with
# one include planted against the rules, in each way that is wrong.
#   check_layers_test.sh CHECK ROOT
set -eu
check=$1
root=$2
"$check" "$root" >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for plant in 'src/page/compose.cc job/run.h' 'src/input/input_stream.cc printer/output_stream.h' \
             'src/platform/fd_io.cc settings/settings.h' 'src/printer/font.cc support/memory_source.h' \
             'pcl/cp437.cc printer/font.h' 'render/printer.cc printer/font.h' \
             'tools/fontgen/main.cc render/render.h' 'tests/e2e/sandbox.cc job/run.h'; do
  set -- $plant
  rm -rf "$scratch/tree"
  mkdir "$scratch/tree"
  for top in src pcl render tools tests fuzz; do
    cp -r "$root/$top" "$scratch/tree/"
  done
  printf '#include "%s"\n' "$2" >> "$scratch/tree/$1"
  if "$check" "$scratch/tree" 2>"$scratch/said"; then
    echo "the check let $1 include $2" >&2
    exit 1
  fi
  grep -q "$1:.*$2" "$scratch/said" || { cat "$scratch/said" >&2; exit 1; }
done
echo "layer check passes on the tree and fails on planted includes"
