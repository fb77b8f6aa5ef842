#!/usr/bin/env bash
# Draws the program's own pictures with ImageMagick: the row-move pointer drag.ico and
# the example images in resources/Samples. Run once after changing a drawing; the
# results are committed, so building does not need ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/../resources"
command -v convert >/dev/null || { echo "draw-resources: ImageMagick's convert is missing" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# No timestamps or other varying metadata, so redrawing gives the same bytes.
strip=(-strip -define png:exclude-chunks=date,time)

# drag.ico: an up-and-down arrow with a grip, white with a dark outline, on transparency.
convert -size 32x32 xc:none -fill white -stroke '#202020' -strokewidth 1.5 \
    -draw "polygon 16,1 6,11 12,11 12,21 6,21 16,31 26,21 20,21 20,11 26,11" \
    -stroke '#606060' -strokewidth 1 \
    -draw "line 14,14 18,14" -draw "line 14,16 18,16" -draw "line 14,18 18,18" \
    "${strip[@]}" "$tmp/drag.png"
convert "$tmp/drag.png" -define icon:auto-resize=32 drag.ico

rm -rf Samples
mkdir -p Samples

# sunset.jpg: evening sky, a low sun and dark hills over the water.
convert -size 480x320 gradient:'#2b1d5c-#ff9248' \
    -fill '#ffd46b' -draw "circle 300,200 300,145" \
    -fill '#ffe9a8' -draw "circle 300,200 300,180" \
    -fill '#3a2450' -draw "polygon 0,230 70,190 150,215 230,180 330,225 400,200 480,220 480,320 0,320" \
    -fill '#241634' -draw "rectangle 0,255 480,320" \
    -fill '#ffb45a' -draw "rectangle 250,262 350,265" -draw "rectangle 270,275 330,277" \
    -draw "rectangle 285,289 315,290" \
    -stroke '#1b1030' -strokewidth 2 -fill none \
    -draw "path 'M 110,80 Q 118,72 126,80 Q 134,72 142,80'" \
    -draw "path 'M 160,60 Q 166,54 172,60 Q 178,54 184,60'" \
    "${strip[@]}" -quality 92 -sampling-factor 4:2:0 Samples/sunset.jpg

# mountains.jpg: layered ranges in cool blues with snowy peaks.
convert -size 640x400 gradient:'#bfe3ff-#fdf6e3' \
    -fill '#8fb3d9' -draw "polygon 0,260 90,150 170,230 260,120 360,240 450,140 560,230 640,170 640,400 0,400" \
    -fill white -draw "polygon 260,120 240,145 255,140 268,150 280,140" \
    -draw "polygon 450,140 432,160 446,156 458,166 470,158" \
    -fill '#5b7fa8' -draw "polygon 0,300 120,220 230,290 330,210 460,300 560,250 640,290 640,400 0,400" \
    -fill '#2f4f6f' -draw "polygon 0,350 100,300 200,340 320,290 440,345 540,310 640,340 640,400 0,400" \
    -fill '#1e3347' -draw "rectangle 0,380 640,400" \
    "${strip[@]}" -quality 90 Samples/mountains.jpg

# tiles.bmp: a grid of rounded tiles in a sweep of hues.
args=()
for row in 0 1 2 3 4; do
    for col in 0 1 2 3 4 5 6; do
        hue=$(( (row * 7 + col) * 360 / 35 ))
        x=$(( 8 + col * 44 )); y=$(( 8 + row * 44 ))
        args+=(-fill "hsl($hue,70%,60%)" -draw "roundrectangle $x,$y $((x + 38)),$((y + 38)) 8,8")
    done
done
convert -size 316x228 xc:'#f4f1ea' "${args[@]}" -type TrueColor "${strip[@]}" BMP3:Samples/tiles.bmp

# balloon.gif: a red balloon on its string, on a transparent background.
convert -size 160x230 xc:none \
    -fill '#d62839' -draw "ellipse 80,75 58,70 0,360" \
    -fill '#f07178' -draw "ellipse 58,48 14,22 0,360" \
    -fill '#a4161a' -draw "polygon 72,143 88,143 80,152" \
    -stroke '#444444' -strokewidth 2 -fill none \
    -draw "path 'M 80,152 C 70,175 95,190 80,228'" \
    "${strip[@]}" -channel A -threshold 50% +channel Samples/balloon.gif

# star.ico: a gold star with a soft edge, in four sizes, with an alpha channel.
convert -size 128x128 xc:none -fill '#f4b400' -stroke '#b07a00' -strokewidth 4 \
    -draw "polygon 64,6 79,46 122,48 88,75 100,118 64,93 28,118 40,75 6,48 49,46" \
    -fill '#ffe27a' -stroke none -draw "polygon 64,26 72,50 64,70 56,50" \
    "${strip[@]}" "$tmp/star.png"
convert "$tmp/star.png" -define icon:auto-resize=64,48,32,16 Samples/star.ico

# leaf.png: a green leaf with veins, half-transparent shadow, alpha background.
convert -size 220x150 xc:none \
    -fill 'rgba(0,0,0,0.25)' -draw "path 'M 26,86 Q 110,-4 206,80 Q 110,156 26,86 Z'" \
    -fill '#3a9d4a' -draw "path 'M 20,78 Q 104,-12 200,72 Q 104,148 20,78 Z'" \
    -stroke '#1f6b2c' -strokewidth 3 -fill none -draw "path 'M 8,84 Q 100,70 198,72'" \
    -strokewidth 2 -draw "line 70,76 96,44" -draw "line 110,73 136,42" -draw "line 150,72 172,50" \
    -draw "line 70,76 98,106" -draw "line 110,73 138,104" -draw "line 150,72 170,94" \
    "${strip[@]}" Samples/leaf.png

ls -l drag.ico Samples
