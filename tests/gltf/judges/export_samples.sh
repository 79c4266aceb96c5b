#!/usr/bin/env bash
# Exports every bundled sample with the real command line: one .glb per input, into
# OUTPUT/<sample directory>/; and three real-like archives that round_trip writes, into
# OUTPUT/districts/. The glTF validator test runs over what it writes.
# Usage: export_samples.sh ZORCOL ROUND_TRIP SAMPLES_DIRECTORY OUTPUT_DIRECTORY
set -euo pipefail
zorcol=$1
round_trip=$2
out=$4
mkdir -p "$out/districts"
"$round_trip" districts "$out/districts"
"$zorcol" export -q -o "$out/districts" "$out"/districts/*.col
cd "$3"
shopt -s nullglob
for directory in */; do
  directory=${directory%/}
  "$zorcol" export -q -v -o "$out/$directory" "$directory"/*.col "$directory"/*.col2
done
