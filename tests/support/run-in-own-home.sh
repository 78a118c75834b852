#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one test program in a home of its own: settings, file-dialog history, caches, recent
# lists, autosave and temporary files all go to an empty folder made for this run and removed
# after it, so that no test reads what the person running it left behind, nor changes it.
#
# A Qt Test program that is still running some seconds after it reported its last case is
# stopped and the test fails: something it started (a thread, a timer, a helper process, an
# event loop) keeps it alive, and the same fault would keep the application from quitting.
# EMBLARA_TEST_EXIT_SECONDS sets how long it may take to exit (10 s unless set). Programs
# that are no Qt Test programs (the fuzzers) print no such line and are only passed through.
set -u
home=$(mktemp -d "${TMPDIR:-/tmp}/emblara-test-home.XXXXXX") || exit 1
program=
# The program and whatever it started, children first found, by process id.
stop_tree()
{
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
    stop_tree "$child"
  done
  kill -KILL "$1" 2>/dev/null
}
cleanup()
{
  [ -n "$program" ] && stop_tree "$program"
  rm -rf "$home"
}
trap cleanup EXIT
trap 'exit 143' TERM INT
mkdir -p "$home/config" "$home/data" "$home/cache" "$home/state" "$home/runtime" "$home/tmp"
chmod 700 "$home/runtime"
grace=${EMBLARA_TEST_EXIT_SECONDS:-10}

# In a sanitizer run (scripts/sanitize) the reports of the program and of every program it
# starts go to files here, and any fails the test: a helper program's report would otherwise
# pass as the failure status a test expects of it.
reports=$home/sanitizer-report
[ -n "${ASAN_OPTIONS:-}" ] && export ASAN_OPTIONS="$ASAN_OPTIONS:log_path=$reports"
[ -n "${UBSAN_OPTIONS:-}" ] && export UBSAN_OPTIONS="$UBSAN_OPTIONS:log_path=$reports"

# The program's output passes through unchanged; a copy goes to a filter that tells this
# script, on a pipe of its own, when the closing line of Qt Test has gone by.
events=$home/events
mkfifo "$events" || exit 1
(
  export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
    XDG_STATE_HOME=$home/state XDG_RUNTIME_DIR=$home/runtime TMPDIR=$home/tmp
  exec "$@"
) > >(exec tee -p >(exec grep --line-buffered '^\*\*\*\*\*\*\*\*\* Finished testing of ' > "$events")) &
program=$!
exec 4<"$events"

hung=
# The shell's own notice of the job it stops says nothing useful: kept out of the output.
{
  if read -r -u 4 _; then
    # Polled only from here on: a program that exits at once costs one look.
    tenths=0
    while kill -0 "$program" 2>/dev/null; do
      if [ "$tenths" -ge $((grace * 10)) ]; then
        hung=1
        stop_tree "$program"
        break
      fi
      sleep 0.1
      tenths=$((tenths + 1))
    done
  fi
  wait "$program"
} 2>/dev/null
status=$?
program=
# The last lines reach the output before this script ends (unless a process the program left
# behind still holds it).
read -r -t "$grace" -u 4 _
exec 4<&-
if compgen -G "$reports.*" >/dev/null; then
  cat "$reports".* >&2
  echo "FAIL: $(basename "$1") or a program it started made the sanitizer reports above" >&2
  exit 1
fi
if [ -n "$hung" ]; then
  echo "FAIL: $(basename "$1") was still running ${grace} s after its last test case finished, and was stopped:" \
    "something it started (a thread, a timer, a helper process, an event loop) keeps it from exiting" >&2
  exit 1
fi
exit "$status"
