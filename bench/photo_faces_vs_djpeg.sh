#!/usr/bin/env bash
# A card set of photos made faces against the floor: djpeg decoding each photo scaled by an
# eighth, one after another, as the least any reader of them does.
#   bench/photo_faces_vs_djpeg.sh [build dir] [runs]
# Makes 24 photo-like 4000 x 3000 JPEGs (12 megapixels, quality 90, as a phone takes them) in a
# scratch save folder's "Card sets/Photos/", then runs the floor (djpeg -scale 1/8 over the 24
# files) and the game (tinselkin-photo-bench, one round of the set at SIDE px, default 170: the
# cards of a 1920 x 1080 screen) by turns, `runs` times each after one unmeasured run of each,
# each timed as a whole from outside. Prints both medians and their ratio, the game's peak
# resident set, and the same program's peak with no faces made, for the memory the faces add.
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
runs="${2:-11}"
side="${SIDE:-170}"

command -v djpeg >/dev/null || { echo "no djpeg: install the package libjpeg-turbo-progs" >&2; exit 1; }
command -v convert >/dev/null || { echo "no convert: install the package imagemagick" >&2; exit 1; }
bench="$build/tinselkin-photo-bench"
[ -x "$bench" ] || { echo "no $bench: build the target tinselkin-photo-bench" >&2; exit 1; }

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
photos="$scratch/Card sets/Photos"
mkdir -p "$photos"

# One base: a fractal plasma drawn small and scaled up, with fine grain over it at full size, so
# that the files carry a photo's detail; each photo shifts, recolours and perhaps mirrors it.
convert -seed 7 -size 1000x750 plasma:fractal -blur 0x0.7 -resize 4000x3000! \
    -attenuate 0.4 +noise Gaussian "$scratch/base.miff"
for i in $(seq 24); do
    flop=()
    [ $((i % 2)) -eq 0 ] && flop=(-flop)
    convert "$scratch/base.miff" -roll +$((i * 157 % 4000))+$((i * 311 % 3000)) \
        -modulate $((85 + i * 7 % 30)),$((70 + i * 13 % 60)),$((i * 37 % 200)) "${flop[@]}" \
        -sampling-factor 2x2 -quality 90 "$photos/photo_$(printf %02d "$i").jpg" &
done
wait
rm "$scratch/base.miff"
echo "24 photos of 4000x3000, $(du -sm "$photos" | cut -f1) MB"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

floor_ms() {
    local start
    start="$(now_ms)"
    for file in "$photos"/*.jpg; do djpeg -scale 1/8 -outfile /dev/null "$file"; done
    echo $(( $(now_ms) - start ))
}

# The game's time; its peak resident set goes to game.peak.
game_ms() {
    local start
    start="$(now_ms)"
    "$bench" "$scratch" Photos "$side" 1 >"$scratch/game.out"
    echo $(( $(now_ms) - start ))
    awk '/peak resident set/ {print $4}' "$scratch/game.out" >>"$scratch/game.peak"
}

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

floor_ms >/dev/null
game_ms >/dev/null
: >"$scratch/floor.ms"
: >"$scratch/game.ms"
: >"$scratch/game.peak"
for run in $(seq "$runs"); do
    floor="$(floor_ms)"
    game="$(game_ms)"
    echo "run $run: floor $floor ms, game $game ms"
    echo "$floor" >>"$scratch/floor.ms"
    echo "$game" >>"$scratch/game.ms"
done
floor="$(median <"$scratch/floor.ms")"
game="$(median <"$scratch/game.ms")"
echo "24 photos of 12 megapixels at $side px over $runs runs each: floor median $floor ms," \
     "game median $game ms, ratio $(awk -v g="$game" -v f="$floor" 'BEGIN {printf "%.2f", g / f}')"
echo "game's peak memory: $(sort -n "$scratch/game.peak" | tail -1) MB" \
     "(with no faces made: $("$bench" "$scratch" Photos "$side" 0 | awk '/peak resident set/ {print $4}') MB)"
