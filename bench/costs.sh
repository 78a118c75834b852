#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What large work costs, in the counts the kernel keeps for each whole-process run: minor page
# faults (memory touched for the first time) and context switches (voluntary: the process
# waited, for a lock, a thread or the disk; involuntary: it was preempted). Seconds depend on
# the machine (a page fault costs ten times more on one virtual machine than on another, a
# thread hand-off more on a busy one); these counts do not, so they are what to compare
# between machines. Seconds and peak memory are printed beside them.
# usage: bench/costs.sh [BUILD_DIR] [--no-drawing]
#   --no-drawing leaves out the 50 MB drawing of 193,000 paths (its import takes a while).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
drawing=1
for argument in "$@"; do
  case $argument in
    --no-drawing) drawing=0 ;;
    -*) echo "usage: bench/costs.sh [BUILD_DIR] [--no-drawing]" >&2; exit 2 ;;
    *) build=$argument ;;
  esac
done
bench=$build/bin/emblara-bench
samples=$build/share/emblara/SamplesEmblara
[ -x "$bench" ] || { echo "no $bench; build first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is not installed" >&2; exit 1; }
command -v python3 >/dev/null || { echo "python3 is not installed" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

printf '%-44s %9s %10s %10s %8s\n' run seconds faults switches "peak MB"
# One row: the command's wall seconds, minor page faults, voluntary + involuntary context
# switches and peak resident memory, as the kernel counted them for the whole process.
row() {
  local name=$1
  shift
  local counts
  if ! counts=$(/usr/bin/time -f '%e %R %w %c %M' -o "$scratch/time" "$@" >/dev/null 2>"$scratch/err" \
    && tail -1 "$scratch/time"); then
    printf '%-44s failed: %s\n' "$name" "$(tail -1 "$scratch/err")"
    return
  fi
  read -r seconds faults voluntary involuntary kib <<<"$counts"
  printf '%-44s %9s %10s %10s %8s\n' "$name" "$seconds" "$faults" "$((voluntary + involuntary))" "$((kib / 1024))"
}

sample=$(ls "$samples"/*.emblara 2>/dev/null | head -1 || true)
if [ -n "$sample" ]; then
  row "render sample $(basename "$sample" .emblara)" "$bench" render "$sample" "$scratch/o.png"
else
  echo "no sample documents in $samples: their row is left out"
fi

# About 7,000 words in one frame of 200 × 50 points.
row "render 57 KB text" "$bench" render "$root/bench/fixtures/long-text.emblara" "$scratch/o.png"

# One imported <text> of 40,000 letters.
python3 - "$scratch/letters.svg" <<'EOF'
import sys
words = ' '.join('letters%d' % (n % 1000) for n in range(4500))[:40000]
with open(sys.argv[1], 'w') as fp:
    fp.write('<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="1000">'
             '<text x="10" y="20" font-size="12">%s</text></svg>' % words)
EOF
"$bench" import "$scratch/letters.svg" "$scratch/letters.emblara" >/dev/null
row "render 40,000-letter text" "$bench" render "$scratch/letters.emblara" "$scratch/o.png"

# Each of 100,000 instances shows the one before.
row "make 100,000-instance chain" "$bench" chain 100000 "$scratch/chain.emblara"
row "render 100,000-instance chain" "$bench" render "$scratch/chain.emblara" "$scratch/o.png"

if [ "$drawing" = 1 ]; then
  # 50 MB of small translucent stroked paths, about 193,000 of them.
  python3 - "$scratch/big.svg" <<'EOF'
import sys
line = '<path d="M%d %d L%d %d L%d %d Z M 1 1 L 2 2 L 3 3 L 4 4 L 5 5 L 6 6 L 7 7 L 8 8 L 9 9 L 10 10 L 11 11 L 12 12 L 13 13 L 14 14 L 15 15 L 16 16 L 17 17 L 18 18 L 19 19 L 20 20 L 21 21 L 22 22 L 23 23 Z" fill="#%06x" stroke="black" stroke-width="0.5" opacity="0.5"/>\n'
with open(sys.argv[1], 'w') as fp:
    fp.write('<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="1000">')
    n = size = 0
    while size < 50 * 1024 * 1024:
        s = line % (n % 997, n % 991, n % 983 + 10, n % 977, n % 971, n % 967 + 10, n * 2654435761 % 0xFFFFFF)
        fp.write(s); size += len(s); n += 1
    fp.write('</svg>')
EOF
  row "import 193,000-path drawing and save" "$bench" import "$scratch/big.svg" "$scratch/big.emblara"
  row "open+render 193,000-path drawing 256 px" "$bench" render "$scratch/big.emblara" "$scratch/o.png" --size 256
  row "export 193,000-path drawing as PNG" "$bench" export "$scratch/big.emblara" --mode 10 --out "$scratch/o.png"
fi
# Select all of 8,000 filled ellipses in a shown window, copy, paste, undo, duplicate.
row "copy+paste+undo+duplicate 8,000 ellipses" "$bench" paste --objects 8000
