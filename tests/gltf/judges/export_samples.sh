#!/usr/bin/env bash
# Exports every bundled sample with the real command line: one .glb per input, into
# OUTPUT/<sample directory>/. The glTF validator test runs over what it writes.
# Usage: export_samples.sh ZORCOL SAMPLES_DIRECTORY OUTPUT_DIRECTORY
set -euo pipefail
zorcol=$1
cd "$2"
shopt -s nullglob
for directory in */; do
  directory=${directory%/}
  "$zorcol" export -q -v -o "$3/$directory" "$directory"/*.col "$directory"/*.col2
done
