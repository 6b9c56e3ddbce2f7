#!/usr/bin/env bash
# Reads how far the saver's colour wheel has turned from a screenshot of
# $DISPLAY, with the default settings: prints the moment of the screenshot
# (nanoseconds, the middle of the time it took) and the frame count modulo 510.
# The background is the most frequent colour (the ribbon covers less than half
# of the screen everywhere) and moves 3 steps along the wheel per frame.
#   scripts/wheel-frame.sh SCRATCH_FILE.miff
#   scripts/wheel-frame.sh --read PICTURE     (no screenshot: reads PICTURE)
set -euo pipefail
if [ "$1" = --read ]; then
  shot=$2
  before=$(date +%s%N)
else
  shot=$1
  # import now and then fails to read the screen of a busy server; a reading is
  # worth a second try.
  for attempt in 1 2 3; do
    before=$(date +%s%N)
    import -window root "$shot" 2>/dev/null && break
    [ "$attempt" -lt 3 ] || { echo "wheel-frame: no screenshot of $DISPLAY" >&2; exit 1; }
  done
fi
after=$(date +%s%N)
# The most frequent colour, read to the end: `head` would cut the pipe early.
# In 8 bits: ImageMagick's own depth is 16, and a colour with a name (red,
# lime, blue, ...) is printed only as its 16-bit triple.
frame=$(convert "$shot" -depth 8 -format %c histogram:info:- |
  awk '{ n = $1 + 0; if (n > best) { best = n; line = $0 } } END { print line }' |
  sed -E 's/^[^(]*\( *([0-9]+), *([0-9]+), *([0-9]+).*/\1 \2 \3/' |
  awk '{ r = $1; g = $2; b = $3
         if (r == 0 && g == 0 && b == 0) v = 0
         else if (g == 0 && b == 0 && r < 255) v = r
         else if (r == 255 && b == 0) v = 255 + g
         else if (g == 255 && b == 0) v = 765 - r
         else if (g == 255 && r == 0) v = 765 + b
         else if (b == 255 && r == 0) v = 1275 - g
         else v = 1530 - b
         print int(v / 3) }')
echo "$(( (before + after) / 2 )) $frame"
