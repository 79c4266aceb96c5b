#!/usr/bin/env bash
# Each bundled sample and three real-like archives (models without geometry, double-sided
# walls) through real Blender as a user takes them: zorcol export, Blender imports the
# scene, applies all transforms and exports it with its default settings, zorcol import.
# What comes back must be what the input holds (round_trip compare takes its vertices to the
# nearest step of COL3), or for an input of another format than GTA archives, what a direct
# conversion to COL3 gives.
# Usage: blender_round_trip.sh ZORCOL ROUND_TRIP SAMPLES_DIRECTORY OUTPUT_DIRECTORY
set -euo pipefail
zorcol=$1
round_trip=$2
samples=$3
out=$4
script=$(cd "$(dirname "$0")" && pwd)/blender_round_trip.py
rm -rf "$out"
mkdir -p "$out/in"
"$round_trip" districts "$out/in"
inputs=("$out"/in/*.col)
for sample in "$samples"/*/*.col "$samples"/*/*.col2; do inputs+=("$sample"); done

failed=0
for input in "${inputs[@]}"; do
  name=$(basename "${input%.*}")
  kind=$(basename "$(dirname "$input")")
  work="$out/$kind-$name"
  mkdir -p "$work"
  # Numbered models take their names from the .ide beside the input.
  "$zorcol" convert -q --to col3 -o "$work/direct" "$input"
  "$zorcol" export -q -o "$work" "$input"
  if ! blender -b --factory-startup --python "$script" -- "$work/$name.glb" "$work/edited.glb" \
      >"$work/blender.log" 2>&1; then
    echo "$input: Blender failed (see $work/blender.log)"
    failed=1
    continue
  fi
  "$zorcol" import --to col3 -o "$work/back" "$work/edited.glb"
  before="$work/direct/$name.col"
  # A direct conversion takes coordinates between steps toward zero, the import to the nearest.
  if [[ $("$zorcol" info --json "$input") == *'"format":"gta"'* ]]; then before=$input; fi
  if ! "$round_trip" compare "$before" "$work/back/edited.col"; then
    echo "$input: differs after the round trip"
    failed=1
  fi
done
exit $failed
