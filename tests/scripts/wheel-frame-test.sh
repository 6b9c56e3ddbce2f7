#!/usr/bin/env bash
# The frame-rate readings of the soak and of bench-live rest on
# scripts/wheel-frame.sh: every background colour must give back its frame,
# also the colours ImageMagick knows by name (red, orange, yellow, lime, cyan,
# blue), in the 16-bit pictures that import writes.
set -euo pipefail
source "$(dirname "$0")/steps.sh"
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The background of frame f: HueColor(3 f).
wheel() {
  local v=$(( 3 * $1 ))
  if   [ $v -eq 0 ];    then echo 0,0,0
  elif [ $v -lt 255 ];  then echo $v,0,0
  elif [ $v -lt 510 ];  then echo 255,$(( v - 255 )),0
  elif [ $v -lt 765 ];  then echo $(( 765 - v )),255,0
  elif [ $v -lt 1020 ]; then echo 0,255,$(( v - 765 ))
  elif [ $v -lt 1275 ]; then echo 0,$(( 1275 - v )),255
  else                       echo 0,0,$(( 1530 - v ))
  fi
}

failed=0
for frame in 0 1 2 84 85 86 108 140 170 200 255 300 340 400 425 467 508 509; do
  IFS=, read -r r g b <<<"$(wheel "$frame")"
  # A quarter of the picture in the ribbon's colour, a line of white text.
  convert -size 64x48 "xc:rgb($r,$g,$b)" \
    -fill "rgb($(( 255 - r )),$(( 255 - g )),$(( 255 - b )))" -draw "rectangle 0,0 31,23" \
    -fill white -draw "rectangle 0,40 63,43" -depth 16 "$work/shot.miff"
  read -r _ got <<<"$(bash "$here/../../scripts/wheel-frame.sh" --read "$work/shot.miff")"
  if [ "$got" != "$frame" ]; then
    echo "frame $frame (rgb $r,$g,$b) read as '$got'"
    failed=1
  fi
done
exit $failed
