#!/usr/bin/env bash
# Makes the tiny test sounds: a 2 s tone as music and a 0.3 s tone as an
# effect, each as OGG and MP3. Needs oggenc and lame (setup/packages/services.txt).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
tone() {  # seconds frequency out.wav
  python3 - "$@" <<'PY'
import math, struct, sys, wave
seconds, frequency, out = float(sys.argv[1]), float(sys.argv[2]), sys.argv[3]
rate = 22050
with wave.open(out, "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(rate)
    w.writeframes(b"".join(struct.pack("<h", int(8000 * math.sin(2 * math.pi * frequency * i / rate)))
                           for i in range(int(seconds * rate))))
PY
}
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
tone 2.0 440 "$work/music.wav"
tone 0.3 880 "$work/effect.wav"
for name in music effect; do
  oggenc --quiet -q 0 -o "$name.ogg" "$work/$name.wav"
  lame --quiet -b 32 "$work/$name.wav" "$name.mp3"
done
