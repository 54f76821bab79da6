#!/usr/bin/env bash
# Builds the game's own music and sounds: compose.py writes the notes,
# FluidSynth renders them with Debian's General MIDI soundfont, SoX shapes
# them (trim, fades, loudness) and checks every clip for level and clipping.
# Quick when the clips are already built from the same inputs.
#
#   content/audio/build.sh [--out DIR]      (default content/audio/out)
#
# Writes MainMusic.ogg, LevelComplete.ogg, ButtonClick.ogg, OpenPopup.ogg and
# PageSwipe.ogg. Fails, keeping the old clips, when a clip clips or is too loud.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$here/out"
while [ $# -gt 0 ]; do
  case "$1" in
    --out) [ $# -ge 2 ] && [ -n "$2" ] || { echo "audio: --out needs a folder" >&2; exit 2; }; out="$2"; shift ;;
    -h|--help) sed -n '2,10s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; exit 0 ;;
    *) echo "audio: unknown argument '$1'" >&2; exit 2 ;;
  esac
  shift
done
case "$out" in /*) ;; *) out="$PWD/$out" ;; esac

for tool in python3 fluidsynth sox sha256sum; do
  command -v "$tool" >/dev/null 2>&1 || { echo "audio: '$tool' is missing; run scripts/setup.sh" >&2; exit 1; }
done
soundfont=""
for sf in /usr/share/sounds/sf2/FluidR3_GM.sf2 /usr/share/sounds/sf2/default-GM.sf2; do
  if [ -f "$sf" ]; then soundfont="$sf"; break; fi
done
[ -n "$soundfont" ] || { echo "audio: no General MIDI soundfont; run scripts/setup.sh (fluid-soundfont-gm)" >&2; exit 1; }

stamp="$( { cd "$here" && sha256sum build.sh compose.py; sha256sum "$soundfont" | cut -d' ' -f1; fluidsynth --version 2>/dev/null | head -1; } | sha256sum | cut -d' ' -f1)"
if [ -f "$out/.stamp" ] && [ "$(cat "$out/.stamp")" = "$stamp" ]; then
  echo "audio: clips in $out are up to date"
  exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$here/compose.py" "$work"

render() {  # MIDI -> 44.1 kHz stereo WAV, with the synth's reverb and chorus
  fluidsynth -ni -q -g 0.6 -r 44100 -R 1 -C 1 -F "$work/$1.raw.wav" "$soundfont" "$work/$1.mid" >/dev/null 2>&1
}

# Music: cut at the loop's exact length, the tail of the last bar folded over
# the start so the loop joins without a gap; then a quiet, even level.
render MainMusic
length="$(cat "$work/MainMusic.length")"
sox "$work/MainMusic.raw.wav" "$work/body.wav" trim 0 "$length"
sox "$work/MainMusic.raw.wav" "$work/tail.wav" trim "$length" 4 fade t 0 4 4
sox -m "$work/body.wav" "$work/tail.wav" "$work/MainMusic.mixed.wav" 2>/dev/null
sox "$work/MainMusic.mixed.wav" "$work/MainMusic.wav" trim 0 "$length" gain -n -6

# Effects: silence trimmed off the front, a soft fade at the end, peaks well below full scale.
effect() {  # name, length in seconds, peak dBFS
  render "$1"
  sox "$work/$1.raw.wav" "$work/$1.wav" silence 1 0.002 0.2% trim 0 "$2" fade t 0.003 "$2" 0.25 gain -n "$3"
}
effect LevelComplete 3.2 -4
effect ButtonClick 0.35 -8
effect OpenPopup 0.9 -7
# PageSwipe: a breath of filtered pink noise, swelling and fading.
sox -n -r 44100 -c 2 "$work/PageSwipe.wav" synth 0.42 pinknoise band 1800 1400 fade q 0.12 0.42 0.28 gain -n -14

# Checks: no clipping, peaks at most -3 dBFS, nothing silent.
status=0
for clip in MainMusic LevelComplete ButtonClick OpenPopup PageSwipe; do
  stats="$(sox "$work/$clip.wav" -n stats 2>&1)"
  peak="$(echo "$stats" | awk '/^Pk lev dB/ {print $4}')"
  rms="$(echo "$stats" | awk '/^RMS lev dB/ {print $4}')"
  clipped="$(sox "$work/$clip.wav" -n stat 2>&1 | awk '/Maximum amplitude/ {print ($3 >= 0.999) ? 1 : 0}')"
  printf 'audio: %-14s peak %6s dBFS  rms %6s dBFS\n' "$clip" "$peak" "$rms"
  if [ "$clipped" = 1 ] || awk -v p="$peak" 'BEGIN { exit !(p > -3.0) }'; then
    echo "audio: $clip is too loud (peak $peak dBFS, limit -3)" >&2; status=1
  fi
  if awk -v r="$rms" 'BEGIN { exit !(r < -45.0) }'; then
    echo "audio: $clip is nearly silent (rms $rms dBFS)" >&2; status=1
  fi
  sox "$work/$clip.wav" -C 4 "$work/$clip.ogg"
done
[ "$status" = 0 ] || exit 1

mkdir -p "$out"
for clip in MainMusic LevelComplete ButtonClick OpenPopup PageSwipe; do
  mv "$work/$clip.ogg" "$out/$clip.ogg.part" && mv "$out/$clip.ogg.part" "$out/$clip.ogg"
done
echo "$stamp" >"$out/.stamp"
echo "audio: clips written to $out"
