# Helpers shared by the sound scripts; sourced, not run. Sourcing also
# sets strict mode, `here` (this folder) and a scratch folder `work` that
# is removed on exit.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Every sound is made at 44.1 kHz mono; -R keeps sox's noise repeatable so
# that running the scripts again gives the same files.
RATE=44100
SOX=(sox -R -V1)

# note_hz NAME -> frequency in Hz, e.g. note_hz A4 -> 440.000, note_hz F#3.
note_hz() {
  awk -v name="$1" 'BEGIN {
    split("C C# D D# E F F# G G# A A# B", names, " ")
    for (i = 1; i <= 12; i++) semitone[names[i]] = i - 1
    letter = substr(name, 1, length(name) - 1)
    octave = substr(name, length(name)) + 0
    midi = 12 * (octave + 1) + semitone[letter]
    printf "%.3f", 440 * 2 ^ ((midi - 69) / 12)
  }'
}

# silence OUT SECONDS
silence() {
  "${SOX[@]}" -n -r "$RATE" -c 1 "$1" trim 0 "$2"
}

# encode WAV OUT.mp3 KBPS: mono constant bit rate, the LAME tag that
# carries the encoder delay so that the decoder can loop without a gap.
encode() {
  lame --quiet --noreplaygain -m m -b "$3" --resample 44.1 "$1" "$2"
}
