#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The files a desktop and a software centre read: each valid by its own tool, and every icon
# drawn at the size of the folder it is installed to.
# usage: check_desktop_files.sh DESKTOP_DIR
set -euo pipefail
dir=$1
failed=0
appstreamcli validate --no-net "$dir/org.emblara.Emblara.metainfo.xml" || failed=1
desktop-file-validate "$dir/emblara.desktop" || failed=1
grep -q '<launchable type="desktop-id">emblara.desktop</launchable>' "$dir/org.emblara.Emblara.metainfo.xml" ||
  { echo "the metainfo does not launch emblara.desktop"; failed=1; }
grep -q '<icon name="application-x-emblara"/>' "$dir/emblara-mime.xml" ||
  { echo "the document type names no icon of its own"; failed=1; }
for size in 16 24 32 48 64 128 256; do
  for name in emblara application-x-emblara; do
    png="$dir/icons/${size}x${size}/$name.png"
    got=$(identify -format '%wx%h' "$png" 2>/dev/null || echo missing)
    [ "$got" = "${size}x${size}" ] || { echo "$png: $got, not ${size}x${size}"; failed=1; }
  done
done
[ $failed = 0 ] && echo "desktop files valid"
exit $failed
