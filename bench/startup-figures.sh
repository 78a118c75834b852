#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up and document figures against peers in one run, the programs taking turns (A B A B …),
# for one drawing given as a document (its SVG export is the peers' input) or as an SVG (its
# import, saved, is our document):
#  - emblara-bench import of the drawing's SVG and save: wall time and peak resident memory;
#  - the size of the document that save writes against the SVG's size;
#  - emblara-bench render of that saved document at 256 px (open and render) against the
#    import, with the phases emblara-bench prints;
#  - emblara-thumbnailer at 256 px against rsvg-convert on the same SVG;
#  - emblara-bench render of a one-rectangle document at 300 px against rsvg-convert on the
#    same drawing's SVG export: wall time and peak resident memory;
#  - emblara-bench export of the document to PNG at 1024 px and to PDF against Inkscape's
#    command line on the SVG;
#  - the application: launch to the document's window visible (Xvfb with a window manager), at
#    the first launch in an empty home and at the launch after it, and resident memory at the
#    startup window, against Inkscape opening the same SVG and at its start page; the phases
#    of our launches up to the window's first frame and its canvas drawn;
#  - the shared libraries loaded by emblara-bench render and by emblara up to its first window.
# Whole-process figures, medians of RUNS (the import and open of a drawing of more than 5 MB
# run once). Inkscape is only a yardstick (`scripts/deps --peers` installs it): without it, its
# columns say so. Needs rsvg-convert,
# /usr/bin/time, and for the application Xvfb, openbox and xdotool.
# usage: bench/startup-figures.sh [--sample FILE.emblara|FILE.svg] [BUILD_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sample=
if [ "${1:-}" = --sample ]; then
  [ -n "${2:-}" ] || { echo "--sample needs a file" >&2; exit 1; }
  sample=$(realpath "$2")
  shift 2
  [ -f "$sample" ] || { echo "no $sample" >&2; exit 1; }
fi
build=${1:-$root/build}
runs=${2:-7}
app=$build/bin/emblara
bench=$build/bin/emblara-bench
thumbnailer=$build/bin/emblara-thumbnailer
samples=$build/share/emblara/SamplesEmblara
for program in "$app" "$bench" "$thumbnailer"; do
  [ -x "$program" ] || { echo "no $program; build first" >&2; exit 1; }
done
command -v rsvg-convert >/dev/null || { echo "rsvg-convert is not installed" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is not installed" >&2; exit 1; }
inkscape=$(command -v inkscape || true)
scratch=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
# A cache folder of the scratch home's own: an empty XDG_CACHE_HOME makes the OpenGL driver
# keep no shader cache at all, which no user's session does.
export HOME=$scratch/home XDG_CONFIG_HOME= XDG_CACHE_HOME=$scratch/home/.cache XDG_DATA_HOME=
export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
[ "$(id -u)" = 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1

median() { sort -g | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; if (m == int(m)) print m; else printf "%.2f\n", m }'; }
now() { date +%s%N; }
ms() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f\n", (b - a) / 1e6 }'; }
# "milliseconds KiB" of one run: wall time and peak resident memory.
run() {
  local start end kib
  start=$(now)
  kib=$(/usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1)
  end=$(now)
  echo "$(ms "$start" "$end") $kib"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b ~ /^[0-9.]+$/ && b > 0) printf "%.2f", a / b; else print "-" }'; }
# Compares two commands given as strings; prints one row.
compare() {
  local name=$1 ours=$2 theirs=$3 n=${4:-$runs} a=() b=() am=() bm=()
  for _ in $(seq "$n"); do
    read -r t m < <(run sh -c "$ours")
    a+=("$t"); am+=("$m")
    if [ -n "$theirs" ]; then
      read -r t m < <(run sh -c "$theirs")
      b+=("$t"); bm+=("$m")
    fi
  done
  local ta tb ma mb
  ta=$(printf '%s\n' "${a[@]}" | median)
  ma=$(printf '%s\n' "${am[@]}" | median)
  tb=-; mb=-
  [[ $name == */\ Inkscape ]] && [ -z "$inkscape" ] && tb=missing mb=missing
  if [ -n "$theirs" ]; then
    tb=$(printf '%s\n' "${b[@]}" | median)
    mb=$(printf '%s\n' "${bm[@]}" | median)
  fi
  printf '%-34s %9s %9s %6s %9s %9s %6s\n' "$name" "$ta" "$tb" "$(ratio "$ta" "$tb")" "$ma" "$mb" "$(ratio "$ma" "$mb")"
}
# Shared libraries a command loads, the dynamically loaded ones included.
libraries() { LD_DEBUG=files "$@" 2>&1 >/dev/null | grep -oE 'file=[^ ]+\.so[^ ]*' | sort -u | wc -l; }

"$bench" stress --objects 1 --out "$scratch/rect.emblara" >/dev/null
"$bench" export "$scratch/rect.emblara" --mode 30 --out "$scratch/rect.svg" >/dev/null
[ -n "$sample" ] || sample=$samples/$(ls "$samples" | grep '\.emblara$' | head -1)
name=$(basename "$sample")
name=${name%.*}
# The peers read the drawing's SVG; the document is what our import of that SVG saves, unless
# the sample is a document already.
svg=$scratch/$name.svg
saved=$scratch/$name.emblara
case $sample in
  *.svg | *.SVG)
    cp "$sample" "$svg"
    "$bench" import "$svg" "$saved" >/dev/null
    document=$saved ;;
  *)
    "$bench" export "$sample" --mode 30 --out "$svg" >/dev/null
    "$bench" import "$svg" "$saved" >/dev/null
    document=$sample ;;
esac
width=$(grep -oE 'width="[0-9.]+' "$svg" | head -1 | cut -d'"' -f2)
zoom=$(awk -v w="${width:-1024}" 'BEGIN { printf "%.6f", 1024 / w }')
# A big drawing's import and open take seconds each: once is enough to see them.
docruns=$runs
[ "$(stat -c %s "$svg")" -gt 5000000 ] && docruns=1

echo "whole-process figures, medians of $runs runs; sample: $(basename "$sample")"
[ -n "$inkscape" ] || echo "Inkscape is not installed: the peer of its rows is missing"
printf '%-34s %9s %9s %6s %9s %9s %6s\n' figure "ours" "peer" ratio "ours KiB" "peer KiB" ratio
printf '%-34s %9s %9s %6s\n' "saved document bytes / SVG bytes" "$(stat -c %s "$saved")" "$(stat -c %s "$svg")" \
  "$(ratio "$(stat -c %s "$saved")" "$(stat -c %s "$svg")")"
printf '%-34s %s\n' "" "(times in ms from here)"
compare "import SVG and save" \
  "exec '$bench' import '$svg' '$scratch/i.emblara'" "" "$docruns"
compare "open+render saved 256 px / import" \
  "exec '$bench' render '$saved' '$scratch/o.png' --size 256" \
  "exec '$bench' import '$svg' '$scratch/i.emblara'" "$docruns"
compare "thumbnail 256 px / rsvg-convert" \
  "exec '$thumbnailer' -s 256 '$document' '$scratch/t.png'" \
  "exec rsvg-convert -a -w 256 -h 256 -o '$scratch/t2.png' '$svg'"
compare "render 1 rectangle 300 px / rsvg" \
  "exec '$bench' render '$scratch/rect.emblara' '$scratch/r.png' --size 300" \
  "exec rsvg-convert -a -w 300 -h 300 -o '$scratch/r2.png' '$scratch/rect.svg'"
compare "export PNG 1024 px / Inkscape" \
  "exec '$bench' export '$document' --mode 10 --zoom $zoom --out '$scratch/e.png'" \
  "${inkscape:+exec $inkscape '$svg' -w 1024 --export-filename='$scratch/e2.png'}"
compare "export PDF / Inkscape" \
  "exec '$bench' export '$document' --mode 20 --out '$scratch/e.pdf'" \
  "${inkscape:+exec $inkscape '$svg' --export-filename='$scratch/e2.pdf'}"
echo "phases of one import of the SVG:"
"$bench" import "$svg" "$scratch/i.emblara" | sed 's/^/  /'
echo "phases of one open+render of the saved document at 256 px:"
"$bench" render "$saved" "$scratch/o.png" --size 256 | sed 's/^/  /'
echo "libraries loaded by emblara-bench render: $(libraries "$bench" render "$scratch/rect.emblara" "$scratch/r.png" --size 300)"
echo "libraries loaded by emblara-thumbnailer: $(libraries "$thumbnailer" -s 256 "$document" "$scratch/t.png")"
echo "libraries loaded by emblara-bench export PNG: $(libraries "$bench" export "$document" --mode 10 --out "$scratch/e.png")"

# The application on a screen of its own.
for program in Xvfb openbox xdotool; do
  command -v $program >/dev/null || { echo "$program is not installed: no application figures"; exit 0; }
done
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
sleep 1
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1
unset QT_QPA_PLATFORM
# Launch to a visible window whose name matches; leaves "ms rss-KiB libraries" and ends it.
# With LAUNCH_LOG set, our program writes its launch phases there, as milliseconds from the
# launch ("phase ms" lines). The window is looked for every 5 ms (xdotool's own --sync looks
# every half second, which rounds a launch up to the next half second).
launch() {
  local pattern=$1 start end pid wid= rss libs log=${LAUNCH_LOG:-}
  shift
  start=$(now)
  if [ -n "$log" ]; then
    QT_LOGGING_RULES=emblara.launch.info=true "$@" >/dev/null 2>"$log.raw" &
  else
    "$@" >/dev/null 2>&1 &
  fi
  pid=$!
  for _ in $(seq 12000); do
    wid=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -1) || true
    [ -n "$wid" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.005
  done
  end=$(now)
  sleep 1
  rss=$(awk '/VmRSS/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0)
  libs=$(awk '$6 ~ /\.so/ { print $6 }' "/proc/$pid/maps" 2>/dev/null | sort -u | wc -l)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ -n "$log" ]; then
    sed -n 's/^emblara\.launch: //p' "$log.raw" |
      awk -v s=$((start / 1000)) '{ t = $NF; $NF = ""; sub(/ $/, ""); printf "%s\t%.1f\n", $0, (t - s) / 1000 }' >"$log"
  fi
  [ -n "$wid" ] || { echo "- - -"; return; }
  echo "$(ms "$start" "$end") $rss $libs"
}
# Each round starts from an empty home: the first launch finds no settings and no caches (the
# OpenGL driver's shader cache among them), the later launch finds what the first one left,
# as a user's every launch after the first does.
a=(); b=(); a2=(); b2=(); ar=(); br=(); al=()
for i in $(seq "$runs"); do
  rm -rf "$HOME" && mkdir -p "$HOME"
  read -r t r l < <(LAUNCH_LOG=$scratch/phases.$i launch "$(basename "$document" .emblara)" "$app" "$document")
  a+=("$t"); al+=("$l")
  read -r t r l < <(LAUNCH_LOG=$scratch/later.$i launch "$(basename "$document" .emblara)" "$app" "$document")
  a2+=("$t")
  read -r t r l < <(launch Emblara "$app")
  ar+=("$r")
  if [ -n "$inkscape" ]; then
    rm -rf "$HOME" && mkdir -p "$HOME"
    read -r t r l < <(launch "$(basename "$svg")" "$inkscape" "$svg")
    b+=("$t")
    read -r t r l < <(launch "$(basename "$svg")" "$inkscape" "$svg")
    b2+=("$t")
    read -r t r l < <(launch "Inkscape|Welcome" "$inkscape")
    br+=("$r")
  fi
done
ta=$(printf '%s\n' "${a[@]}" | median)
ta2=$(printf '%s\n' "${a2[@]}" | median)
ra=$(printf '%s\n' "${ar[@]}" | median)
tb=missing; tb2=missing; rb=missing
if [ -n "$inkscape" ]; then
  tb=$(printf '%s\n' "${b[@]}" | median)
  tb2=$(printf '%s\n' "${b2[@]}" | median)
  rb=$(printf '%s\n' "${br[@]}" | median)
fi
printf '%-34s %9s %9s %6s\n' "application: window, first launch" "$ta" "$tb" "$(ratio "$ta" "$tb")"
printf '%-34s %9s %9s %6s\n' "application: window, later launch" "$ta2" "$tb2" "$(ratio "$ta2" "$tb2")"
printf '%-34s %9s %9s %6s\n' "application: KiB at startup window" "$ra" "$rb" "$(ratio "$ra" "$rb")"
echo "libraries loaded by emblara up to the sample's window: $(printf '%s\n' "${al[@]}" | median)"
# The moments our program writes, in the order of the first run: medians of the runs.
echo "phases of the sample's launch, ms from the launch (medians of $runs): first launch, later launch"
cut -f1 "$scratch/phases.1" 2>/dev/null | while IFS= read -r phase; do
  printf '  %-20s %8s %8s\n' "$phase" \
    "$(for i in $(seq "$runs"); do awk -F'\t' -v p="$phase" '$1 == p { print $2 }' "$scratch/phases.$i"; done | median)" \
    "$(for i in $(seq "$runs"); do awk -F'\t' -v p="$phase" '$1 == p { print $2 }' "$scratch/later.$i"; done | median)"
done
