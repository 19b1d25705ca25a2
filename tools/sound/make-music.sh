#!/usr/bin/env bash
# Composes the game's music loop "bgm_main.mp3": 16 bars in C major at
# 120 beats a minute (32 s), a plucked bell melody over a bouncing bass,
# off-beat chords and light drums. Every part is a row of eighth-note
# slots (0.25 s = 11025 samples), so the parts line up to the sample.
# The loop is rendered twice and the second copy kept: the reverb tail of
# the last bar then sounds at the start and the loop joins without a seam.
# Usage: make-music.sh OUT.mp3
source "$(dirname "${BASH_SOURCE[0]}")/sound-lib.sh"
out="$1"
EIGHTH=0.25

# One chord per bar.
chords=(C G Am F C G F G F G Em Am F G C G)
declare -A chord_notes=(
  [C]="C4 E4 G4" [G]="B3 D4 G4" [Am]="C4 E4 A4" [F]="C4 F4 A4" [Em]="B3 E4 G4")
declare -A chord_root=([C]=C [G]=G [Am]=A [F]=F [Em]=E)
declare -A chord_fifth=([C]=G2 [G]=D3 [Am]=E3 [F]=C3 [Em]=B2)

# The melody: NOTE:EIGHTHS, r for a rest; eight eighths a bar.
melody=(
  E5:1 G5:1 C6:2 B5:1 C6:1 G5:2
  D5:1 G5:1 B5:2 A5:1 G5:1 D5:2
  C5:1 E5:1 A5:2 G5:1 A5:1 E5:2
  F5:1 A5:1 C6:2 A5:1 G5:1 F5:1 E5:1
  E5:1 G5:1 C6:2 D6:1 E6:1 C6:2
  B5:1 D6:1 B5:1 G5:1 A5:2 B5:2
  C6:1 A5:1 F5:1 A5:1 C6:2 A5:2
  B5:2 G5:1 A5:1 B5:1 D6:1 r:2
  A5:2 C6:1 A5:1 G5:2 F5:2
  G5:2 B5:1 G5:1 D5:2 G5:2
  E5:1 G5:1 B5:2 G5:1 B5:1 E6:2
  C6:2 B5:1 A5:1 E5:2 A5:2
  F5:1 A5:1 C6:1 F6:1 E6:2 C6:2
  D6:1 C6:1 B5:1 A5:1 G5:2 B5:2
  C6:2 E6:1 D6:1 C6:1 G5:1 E5:2
  D5:1 G5:1 B5:1 D6:1 G5:2 r:2
)

# Sample makers; each writes its file once and prints its path.
rest() {  # eighths
  local f="$work/rest_$1.wav"
  [ -f "$f" ] || silence "$f" "$(awk -v n="$1" -v e=$EIGHTH 'BEGIN{print n*e}')"
  echo "$f"
}
bell() {  # note eighths: a pluck with a soft sine an octave up
  local f="$work/bell_$1_$2.wav"
  if [ ! -f "$f" ]; then
    local hz len
    hz="$(note_hz "$1")"
    len="$(awk -v n="$2" -v e=$EIGHTH 'BEGIN{print n*e}')"
    "${SOX[@]}" -n -r "$RATE" -c 1 "$work/p.wav" synth "$len" pluck "$hz" fade l 0 "$len" 0.04
    "${SOX[@]}" -n -r "$RATE" -c 1 "$work/s.wav" synth "$len" sine "$(awk -v h="$hz" 'BEGIN{print 2*h}')" \
      fade h 0.004 "$len" "$(awk -v l="$len" 'BEGIN{print l-0.01}')" gain -16
    "${SOX[@]}" -m "$work/p.wav" "$work/s.wav" "$f" gain -2
  fi
  echo "$f"
}
bass() {  # note: one quarter of plucked bass, lowpassed to round it
  local f="$work/bass_$1.wav"
  if [ ! -f "$f" ]; then
    "${SOX[@]}" -n -r "$RATE" -c 1 "$f" synth 0.5 pluck "$(note_hz "$1")" lowpass 900 \
      fade h 0.003 0.5 0.08 gain -3
  fi
  echo "$f"
}
stab() {  # chord name: a short off-beat chord of triangles
  local f="$work/stab_$1.wav"
  if [ ! -f "$f" ]; then
    local notes=(${chord_notes[$1]}) synth=()
    for n in "${notes[@]}"; do synth+=(triangle "$(note_hz "$n")"); done
    "${SOX[@]}" -n -r "$RATE" -c 3 "$work/stab3.wav" synth $EIGHTH "${synth[@]}" fade h 0.004 $EIGHTH 0.17
    "${SOX[@]}" "$work/stab3.wav" -c 1 "$f" lowpass 2500 gain -13
  fi
  echo "$f"
}
kick() {
  local f="$work/kick.wav"
  [ -f "$f" ] || "${SOX[@]}" -n -r "$RATE" -c 1 "$f" synth $EIGHTH sine 140:45 fade l 0.002 $EIGHTH 0.2 gain -3
  echo "$f"
}
clap() {
  local f="$work/clap.wav"
  if [ ! -f "$f" ]; then
    "${SOX[@]}" -n -r "$RATE" -c 1 "$work/clapn.wav" synth 0.12 noise bandpass 1500 1.2q fade l 0.001 0.12 0.11
    "${SOX[@]}" "$work/clapn.wav" "$f" pad 0 0.13 gain -7
  fi
  echo "$f"
}
hat() {  # gain in dB
  local f="$work/hat_$1.wav"
  if [ ! -f "$f" ]; then
    "${SOX[@]}" -n -r "$RATE" -c 1 "$work/hatn.wav" synth 0.04 noise highpass 7000 fade l 0 0.04 0.035
    "${SOX[@]}" "$work/hatn.wav" "$f" pad 0 0.21 gain "$1"
  fi
  echo "$f"
}

# Parts as lists of slot files, joined by sox's concatenation.
lead=(); for token in "${melody[@]}"; do
  note="${token%%:*}" eighths="${token##*:}"
  if [ "$note" = r ]; then lead+=("$(rest "$eighths")"); else lead+=("$(bell "$note" "$eighths")"); fi
done
low=(); offbeat=(); drums_kick=(); drums_clap=(); drums_hat=()
for chord in "${chords[@]}"; do
  root="${chord_root[$chord]}"
  low+=("$(bass "${root}2")" "$(bass "${chord_fifth[$chord]}")" "$(bass "${root}3")" "$(bass "${chord_fifth[$chord]}")")
  for beat in 1 2 3 4; do
    offbeat+=("$(rest 1)" "$(stab "$chord")")
  done
  drums_kick+=("$(kick)" "$(rest 3)" "$(kick)" "$(rest 1)" "$(kick)" "$(rest 1)")
  drums_clap+=("$(rest 2)" "$(clap)" "$(rest 3)" "$(clap)")
  for beat in 1 2 3 4; do drums_hat+=("$(hat -17)" "$(hat -12)"); done
done
# Each part is laid down twice; effects with tails run over both copies.
for part in lead low offbeat drums_kick drums_clap drums_hat; do
  declare -n slots="$part"
  "${SOX[@]}" "${slots[@]}" "${slots[@]}" "$work/$part.wav"
done
loop=$((16 * 8 * RATE / 4))

# The lead gets a soft echo of itself a dotted eighth later.
"${SOX[@]}" "$work/lead.wav" "$work/lead_echo.wav" echo 0.8 0.9 375 0.25
"${SOX[@]}" -m -v 1.0 "$work/lead_echo.wav" -v 0.9 "$work/low.wav" -v 0.8 "$work/offbeat.wav" \
  -v 0.8 "$work/drums_kick.wav" -v 0.6 "$work/drums_clap.wav" -v 0.6 "$work/drums_hat.wav" "$work/twice.wav"
"${SOX[@]}" "$work/twice.wav" "$work/loop.wav" reverb 25 50 60 trim "${loop}s" "${loop}s" gain -n -1.5
encode "$work/loop.wav" "$out" 80
