#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The export figures in one run: PDF and SVG export of the 1,000-object stress document, PNG at
# 4,000 pixels wide and at 4,000 × 4,000, and the document rendered at 1,920 pixels by emblara-bench against
# rsvg-convert drawing its SVG export at the same size (medians of RUNS runs).
# usage: bench/export-figures.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-5}
bench=$build/bin/emblara-bench
[ -x "$bench" ] || { echo "no $bench; build first" >&2; exit 1; }
command -v rsvg-convert >/dev/null || { echo "rsvg-convert is not installed" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

"$bench" stress --objects 1000 --out "$scratch/stress.emblara" >/dev/null
"$bench" export "$scratch/stress.emblara" --mode 20 --out "$scratch/stress.pdf" --runs "$runs"
"$bench" export "$scratch/stress.emblara" --mode 30 --out "$scratch/stress.svg" --runs "$runs"
# The artboard is 1,920 points wide: PNG at 4,000 pixels wide, and at 4,000 × 4,000 from the
# same kind of document on a square artboard.
"$bench" export "$scratch/stress.emblara" --mode 10 --out "$scratch/stress.png" --zoom 2.0833333333 --runs "$runs"
"$bench" stress --objects 1000 --square --out "$scratch/square.emblara" >/dev/null
"$bench" export "$scratch/square.emblara" --mode 10 --out "$scratch/square.png" --zoom 2.0833333333 --runs "$runs"

ours=$(for _ in $(seq "$runs"); do
  "$bench" render "$scratch/stress.emblara" "$scratch/ours.png" --size 1920 | sed -n 's/^render: \([0-9.]*\) ms$/\1/p'
done | median)
theirs=$(for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  rsvg-convert -w 1920 -o "$scratch/theirs.png" "$scratch/stress.svg"
  awk -v a="$start" -v b="$(date +%s%N)" 'BEGIN { printf "%.2f\n", (b - a) / 1e6 }'
done | median)
echo "render 1920 px: median $ours ms; rsvg-convert of the SVG export at 1920 px: median $theirs ms"
awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "ratio (ours / rsvg-convert): %.2f\n", a / b }'
