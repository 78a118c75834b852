#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every export mode of the 1,000-object stress document at its own size (1,920 × 1,080), as the
# export sheet runs it: the median time of RUNS runs and the size of what was written.
# usage: bench/export-modes.sh [BUILD_DIR] [RUNS] [OBJECTS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-3}
objects=${3:-1000}
bench=$build/bin/emblara-bench
[ -x "$bench" ] || { echo "no $bench; build first" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

"$bench" stress --objects "$objects" --out "$scratch/stress.emblara" >/dev/null
for entry in 10:png 11:jpg 12:heic 20:pdf 21:eps 30:svg 40:psd 50:layers; do
  mode=${entry%%:*}
  out="$scratch/out-$mode.${entry#*:}"
  line=$("$bench" export "$scratch/stress.emblara" --mode "$mode" --out "$out" --runs "$runs" 2>&1) || { echo "mode $mode failed: $line"; continue; }
  size=$(du -sb "$out" | cut -f1)
  files=$(find "$out" -type f | wc -l)
  echo "$line; $(awk -v s="$size" 'BEGIN { printf "%.1f MB", s / 1e6 }') in $files file(s)"
  rm -rf "$out"
done
