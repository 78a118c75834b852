#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The thumbnailer against rsvg-convert in one run: every sample and a 10,000-object stress
# document, each drawn at 256 pixels by emblara-thumbnailer and, from the same drawing's SVG
# export, by rsvg-convert. Whole-process wall time (median of RUNS, the two programs taking
# turns) and peak resident memory.
# usage: bench/thumbnail-figures.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-9}
thumbnailer=$build/bin/emblara-thumbnailer
bench=$build/bin/emblara-bench
samples=$build/share/emblara/SamplesEmblara
for program in "$thumbnailer" "$bench"; do
  [ -x "$program" ] || { echo "no $program; build first" >&2; exit 1; }
done
command -v rsvg-convert >/dev/null || { echo "rsvg-convert is not installed" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is not installed" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# Milliseconds of one run of the command.
elapsed() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f\n", (b - a) / 1e6 }'
}
peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }

"$bench" stress --objects 10000 --out "$scratch/stress-10000.emblara" >/dev/null
documents=("$scratch/stress-10000.emblara")
for file in "$samples"/*.emblara; do
  [ -e "$file" ] && documents=("$file" "${documents[@]}")
done

printf '%-28s %10s %10s %7s %9s %9s\n' document "ours ms" "rsvg ms" ratio "ours KiB" "rsvg KiB"
ratios=()
for document in "${documents[@]}"; do
  name=$(basename "$document" .emblara)
  svg="$scratch/$name.svg"
  "$bench" export "$document" --mode 30 --out "$svg" >/dev/null
  ours=()
  theirs=()
  for _ in $(seq "$runs"); do
    ours+=("$(elapsed "$thumbnailer" -s 256 "$document" "$scratch/ours.png")")
    theirs+=("$(elapsed rsvg-convert -a -w 256 -h 256 -o "$scratch/theirs.png" "$svg")")
  done
  a=$(printf '%s\n' "${ours[@]}" | median)
  b=$(printf '%s\n' "${theirs[@]}" | median)
  ratio=$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", a / b }')
  ratios+=("$ratio")
  printf '%-28s %10s %10s %7s %9s %9s\n' "$name" "$a" "$b" "$ratio" \
    "$(peak "$thumbnailer" -s 256 "$document" "$scratch/ours.png")" \
    "$(peak rsvg-convert -a -w 256 -h 256 -o "$scratch/theirs.png" "$svg")"
done
echo "ratio (ours / rsvg-convert): samples median $(printf '%s\n' "${ratios[@]:0:${#ratios[@]}-1}" | median), 10,000 objects ${ratios[-1]}"
