#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one test program in a home of its own: settings, file-dialog history, caches, recent
# lists, autosave and temporary files all go to an empty folder made for this run and removed
# after it, so that no test reads what the person running it left behind, nor changes it.
set -u
home=$(mktemp -d "${TMPDIR:-/tmp}/emblara-test-home.XXXXXX") || exit 1
cleanup() { rm -rf "$home"; }
trap cleanup EXIT
trap 'exit 143' TERM INT
mkdir -p "$home/config" "$home/data" "$home/cache" "$home/state" "$home/runtime" "$home/tmp"
chmod 700 "$home/runtime"
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
  XDG_STATE_HOME=$home/state XDG_RUNTIME_DIR=$home/runtime TMPDIR=$home/tmp
"$@"
