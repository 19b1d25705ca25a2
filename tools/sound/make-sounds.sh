#!/usr/bin/env bash
# Synthesizes the game's sounds into assets/static/sound/: the music loop
# (make-music.sh) and the short effects below, each layered from sox's
# generators with envelopes and filters, peak-normalised and encoded as
# small mono MP3s. Run from anywhere:  tools/sound/make-sounds.sh
source "$(dirname "${BASH_SOURCE[0]}")/sound-lib.sh"
out="$here/../../assets/static/sound"
mkdir -p "$out"

# gen NAME LENGTH GENERATOR... [-- EFFECTS...]: one layer from silence.
gen() {
  local name="$1" length="$2"; shift 2
  local synth=() effects=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do synth+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  effects=("$@")
  "${SOX[@]}" -n -r "$RATE" -c 1 "$work/$name.wav" synth "$length" "${synth[@]}" "${effects[@]}"
}
# finish NAME PEAK_DB LAYER...: mix the layers, add the effect chain in
# FINISH_EFFECTS (a reverb pads the end first so its tail fits), end on a
# short fade so nothing clicks, normalise the peak and encode.
finish() {
  local name="$1" peak="$2"; shift 2
  local inputs=()
  for layer in "$@"; do inputs+=("$work/$layer.wav"); done
  if [ "${#inputs[@]}" -gt 1 ]; then
    "${SOX[@]}" -m "${inputs[@]}" "$work/$name.mix.wav"
  else
    cp "${inputs[0]}" "$work/$name.mix.wav"
  fi
  "${SOX[@]}" "$work/$name.mix.wav" "$work/$name.wet.wav" ${FINISH_EFFECTS:-}
  # a separate pass: sox misreads the end position after pad in one chain
  "${SOX[@]}" "$work/$name.wet.wav" "$work/$name.final.wav" fade 0 -0 0.01 gain -n "$peak"
  encode "$work/$name.final.wav" "$out/$name.mp3" 64
  FINISH_EFFECTS=""
}
# chain NAME LAYER...: play the layers one after the other.
chain() {
  local name="$1"; shift
  local inputs=()
  for layer in "$@"; do inputs+=("$work/$layer.wav"); done
  "${SOX[@]}" "${inputs[@]}" "$work/$name.wav"
}

# Button tap: a round wooden pop, quick and dry.
gen tap_body 0.07 sine 900:520 -- fade q 0.001 0.07 0.06
gen tap_click 0.012 noise -- highpass 3000 fade l 0 0.012 0.011 gain -14
finish se_tap -3 tap_body tap_click
# The share dialog's buttons name their sound by this path, without a suffix.
mkdir -p "$out/se"
cp "$out/se_tap.mp3" "$out/se/common_btn"

# Stage tap: two bright bell notes going up.
gen stage_a 0.12 sine 1318.5 -- fade l 0.002 0.12 0.1
gen stage_a8 0.12 sine 2637 -- fade l 0.002 0.12 0.1 gain -12
gen stage_b 0.3 sine 1975.5 -- fade l 0.002 0.3 0.28
gen stage_b8 0.3 sine 3951 -- fade l 0.002 0.3 0.28 gain -12
"${SOX[@]}" -m "$work/stage_a.wav" "$work/stage_a8.wav" "$work/stage_low.wav"
"${SOX[@]}" -m "$work/stage_b.wav" "$work/stage_b8.wav" "$work/stage_high.wav"
chain stage_notes stage_low stage_high
FINISH_EFFECTS="pad 0 0.2 reverb 20 50 40"
finish se_tap_stage -2 stage_notes

# The cut: a fast whoosh of filtered noise with a thin metallic ring.
gen slash_air 0.28 pinknoise -- highpass 1200 lowpass 7000 fade p 0.06 0.28 0.2 phaser 0.6 0.66 3 0.6 2 -t
gen slash_ring 0.28 sine 3200:2600 -- fade l 0.01 0.28 0.26 gain -17
gen slash_ring2 0.28 sine 4700:3900 -- fade l 0.01 0.22 0.2 gain -21
finish se_slash -1.5 slash_air slash_ring slash_ring2

# Stone hits an enemy: a soft thud, a crunch of grit and a rubbery bump.
gen hit_thud 0.22 sine 210:70 -- fade l 0.001 0.22 0.2
gen hit_crunch 0.12 brownnoise -- lowpass 2500 fade l 0 0.12 0.11 gain -4
gen hit_boing 0.2 sine 330:520 -- fade l 0.005 0.2 0.18 tremolo 28 40 gain -10
finish se_block_enemy -1.5 hit_thud hit_crunch hit_boing

# Stone lands on the ground or a platform: a heavy low knock with rubble.
gen land_knock 0.35 sine 120:45 -- fade l 0.001 0.35 0.33
gen land_knock2 0.12 sine 380:160 -- fade l 0.001 0.12 0.11 gain -8
gen land_rubble 0.3 brownnoise -- lowpass 1200 fade l 0.002 0.3 0.28 gain -3
finish se_block_stage -1 land_knock land_knock2 land_rubble

# A stone falls out of the stage: a falling whistle fading into a poof.
# It is played on every frame of the fall, so it starts soft.
gen fall_whistle 0.45 sine 1100:300 -- fade h 0.05 0.45 0.3 gain -6
gen fall_poof 0.45 pinknoise -- lowpass 1500 fade h 0.12 0.45 0.3 gain -8
finish se_block_fall -3 fall_whistle fall_poof

# Enemy defeated: a rubbery downward blip and a puff of smoke.
gen die_blip 0.32 triangle 900:180 -- fade l 0.002 0.32 0.3 tremolo 18 50
gen die_blip8 0.32 sine 1800:360 -- fade l 0.002 0.32 0.3 gain -12
gen die_puff 0.4 pinknoise -- bandpass 900 1.5q fade h 0.02 0.4 0.35 gain -6
finish se_enemy_die -1.5 die_blip die_blip8 die_puff

# The creature's squeak: up and down with a quick wobble.
gen squeak_up 0.09 sine 950:1650 -- fade h 0.01 0.09 0 tremolo 35 30
gen squeak_down 0.13 sine 1650:1150 -- fade h 0 0.13 0.1 tremolo 35 30
chain squeak_line squeak_up squeak_down
"${SOX[@]}" "$work/squeak_line.wav" "$work/squeak_body.wav" overdrive 6 gain -8 lowpass 5000
finish se_enemy_voice_02 -3 squeak_body

# one bell note: bell NAME NOTE LENGTH, a sine with its fifth and octave
bell() {
  local hz; hz="$(note_hz "$2")"
  gen "$1.f" "$3" sine "$hz" -- fade l 0.002 "$3" "$(awk -v l="$3" 'BEGIN{print l-0.02}')"
  gen "$1.o" "$3" sine "$(awk -v h="$hz" 'BEGIN{print 2*h}')" -- fade l 0.002 "$3" "$(awk -v l="$3" 'BEGIN{print l/2}')" gain -10
  gen "$1.t" "$3" sine "$(awk -v h="$hz" 'BEGIN{print 3*h}')" -- fade l 0.002 "$3" "$(awk -v l="$3" 'BEGIN{print l/3}')" gain -18
  "${SOX[@]}" -m "$work/$1.f.wav" "$work/$1.o.wav" "$work/$1.t.wav" "$work/$1.wav"
}
# arpeggio NAME STEP LAST NOTE...: bells STEP seconds apart, the last
# one ringing LAST seconds.
arpeggio() {
  local name="$1" step="$2" last="$3"; shift 3
  local notes=("$@") layers=() i=0
  for note in "${notes[@]}"; do
    local length="$step"
    [ $((i + 1)) -eq "${#notes[@]}" ] && length="$last"
    bell "$name.$i" "$note" "$length"
    layers+=("$name.$i")
    i=$((i + 1))
  done
  chain "$name" "${layers[@]}"
}

# Stars for a cleared stage: a quick bright run up to the tonic.
arpeggio clear_run 0.09 0.7 C6 E6 G6 C7
gen clear_sparkle 1.06 sine 6000 -- tremolo 24 90 fade h 0.3 1.06 0.5 gain -26
FINISH_EFFECTS="pad 0 0.4 reverb 30 50 60"
finish se_star_clear -1.5 clear_run clear_sparkle

# Three stars: the run twice as rich, then a shining major chord.
arpeggio perfect_run 0.08 0.08 C6 E6 G6 C7 E7 G7
gen perfect_c 1.1 sine 1046.5 -- fade l 0.005 1.1 1.05
gen perfect_e 1.1 sine 1318.5 -- fade l 0.005 1.1 1.05 gain -2
gen perfect_g 1.1 sine 1568 -- fade l 0.005 1.1 1.05 gain -3
gen perfect_c2 1.1 sine 2093 -- fade l 0.005 1.1 0.9 gain -5
gen perfect_shine 1.1 sine 5200 -- tremolo 20 90 fade h 0.1 1.1 0.8 gain -24
"${SOX[@]}" -m "$work/perfect_c.wav" "$work/perfect_e.wav" "$work/perfect_g.wav" \
  "$work/perfect_c2.wav" "$work/perfect_shine.wav" "$work/perfect_chord.wav" tremolo 6 12
chain perfect_line perfect_run perfect_chord
FINISH_EFFECTS="pad 0 0.5 reverb 35 50 70"
finish se_star_perfect -1.5 perfect_line

# Stage failed: a muted horn sliding down four steps, the last one wobbling.
horn() {  # horn NAME NOTE LENGTH [TREMOLO_DEPTH]
  gen "$1" "$3" sawtooth "$(note_hz "$2")" -- lowpass 1400 lowpass 2200 \
    fade h 0.02 "$3" 0.08 tremolo 5.5 "${4:-8}"
}
horn lose_1 G4 0.32
horn lose_2 F#4 0.32
horn lose_3 F4 0.32
gen lose_4 1.1 sawtooth "$(note_hz E4):$(note_hz D#4)" -- lowpass 1400 lowpass 2200 fade h 0.02 1.1 0.5 tremolo 5.5 45
chain lose_line lose_1 lose_2 lose_3 lose_4
FINISH_EFFECTS="pad 0 0.3 reverb 20 50 40"
finish se_gameover -1.5 lose_line

"$here/make-music.sh" "$out/bgm_main.mp3"
