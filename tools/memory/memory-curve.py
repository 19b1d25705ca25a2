#!/usr/bin/env python3
"""The program's resident memory over a long random play, headless.

    tools/memory/memory-curve.py [--exe build/default/desktop/cleavix] [--frames 1000000]

Writes an input script of random play (a tap or a short swipe every 25 to 60
frames anywhere on the screen, and a trip to the background and back every
5,000 frames), runs the program on it in a fresh data directory, samples its
resident set every few milliseconds and maps each sample to the frame that
its trace had reached. Prints the resident set (MB) at every --every frames,
and the least-squares slope over the last 80 % of the run, which is the
figure to watch: the first fifth is the start filling its caches.

--by-kind also splits the resident set at each mark by kind of mapping: the
C library's main heap, its heaps of other threads (64 MB aligned), machine
code made at run time, other anonymous memory (the Java heap, blocks on
pages of their own, stacks) and mapped files.
"""
import argparse
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

DESIGN_WIDTH, DESIGN_HEIGHT = 960, 1704


def random_play(frames, seed):
    rng = random.Random(seed)
    lines = ["0 foreground"]
    frame = 100
    next_trip = 5000
    while frame < frames:
        x, y = rng.uniform(40, DESIGN_WIDTH - 40), rng.uniform(40, DESIGN_HEIGHT - 40)
        if rng.random() < 0.5:
            lines.append(f"{frame} down {x:.1f} {y:.1f}")
            lines.append(f"{frame + 3} up {x:.1f} {y:.1f}")
        else:
            x2, y2 = rng.uniform(40, DESIGN_WIDTH - 40), rng.uniform(40, DESIGN_HEIGHT - 40)
            lines.append(f"{frame} swipe {x:.1f} {y:.1f} {x2:.1f} {y2:.1f} 8")
        frame += rng.randint(25, 60)
        if frame >= next_trip:
            lines.append(f"{frame} background")
            lines.append(f"{frame + 30} foreground")
            frame += 60
            next_trip += 5000
    return "\n".join(lines) + "\n"


def last_traced_frame(path):
    try:
        with open(path, "rb") as file:
            file.seek(0, 2)
            size = file.tell()
            file.seek(max(0, size - 4096))
            for line in reversed(file.read().splitlines()):
                try:
                    return json.loads(line)["frame"]
                except (ValueError, KeyError):
                    continue
    except OSError:
        pass
    return None


def resident_kilobytes(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


KINDS = ("heap", "thread heaps", "code", "anonymous", "files")


def resident_by_kind(pid):
    kinds = dict.fromkeys(KINDS, 0)
    kind = None
    try:
        with open(f"/proc/{pid}/smaps") as smaps:
            for line in smaps:
                fields = line.split()
                if "-" in fields[0] and len(fields) >= 5 and ":" in fields[3]:
                    start = int(fields[0].split("-")[0], 16)
                    name = fields[5] if len(fields) > 5 else ""
                    if name == "[heap]":
                        kind = "heap"
                    elif name.startswith("/"):
                        kind = "files"
                    elif not name and "x" in fields[1]:
                        kind = "code"
                    elif not name and start % (64 << 20) == 0 and start >= 1 << 40:
                        kind = "thread heaps"
                    else:
                        kind = "anonymous"
                elif fields[0] == "Rss:" and kind:
                    kinds[kind] += int(fields[1])
    except OSError:
        return None
    return kinds


def run(exe, frames, seed, folder, extra, every=0):
    script = os.path.join(folder, "random-play.txt")
    trace = os.path.join(folder, "trace.jsonl")
    # A kept folder's last trace would be read as this run's progress.
    shutil.rmtree(os.path.join(folder, "data"), ignore_errors=True)
    if os.path.exists(trace):
        os.remove(trace)
    with open(script, "w") as file:
        file.write(random_play(frames, seed))
    command = [exe, "--headless", "--frames", str(frames), "--script", script,
               "--data-dir", os.path.join(folder, "data"), "--trace", trace, "--seed", str(seed)] + extra
    with open(os.path.join(folder, "stderr.txt"), "w") as errors:
        process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=errors)
        samples, kinds, mark = [], [], every
        while process.poll() is None:
            rss, frame = resident_kilobytes(process.pid), last_traced_frame(trace)
            if rss is not None and frame is not None:
                samples.append((frame, rss))
                if every and frame >= mark:
                    split = resident_by_kind(process.pid)
                    if split:
                        kinds.append((mark, split))
                    mark += every
            time.sleep(0.005)
    return process.returncode, samples, kinds


def curve(samples, frames, every):
    points, index = [], 0
    for mark in range(every, frames + 1, every):
        while index < len(samples) and samples[index][0] < mark:
            index += 1
        if index < len(samples):
            points.append((mark, samples[index][1] / 1024))
    return points


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--exe", default="build/default/desktop/cleavix")
    parser.add_argument("--frames", type=int, default=1_000_000)
    parser.add_argument("--every", type=int, default=10_000)
    parser.add_argument("--seed", type=int, default=14)
    parser.add_argument("--keep", help="a folder to keep the script, trace and data in")
    parser.add_argument("--by-kind", action="store_true", help="split the resident set by kind of mapping")
    parser.add_argument("extra", nargs="*", help="more flags for the program (after --)")
    args = parser.parse_args()

    folder = args.keep or tempfile.mkdtemp(prefix="memory-curve-")
    os.makedirs(folder, exist_ok=True)
    started = time.time()
    # A little past the last mark, so that the trace reaches it before the end.
    status, samples, kinds = run(args.exe, args.frames + args.every, args.seed, folder, args.extra,
                                 args.every if args.by_kind else 0)
    points = curve(samples, args.frames, args.every)
    print(f"exit {status} after {time.time() - started:.0f} s; {len(samples)} samples; files in {folder}")
    for row in range(0, len(points), 10):
        chunk = points[row:row + 10]
        print(f"{chunk[0][0] // 1000:>5}k-{chunk[-1][0] // 1000:>4}k: " + " ".join(f"{mb:4.0f}" for _, mb in chunk))
    if kinds:
        print(f"{'frame':>8} " + " ".join(f"{kind:>12}" for kind in KINDS) + "   (MB)")
        for mark, split in kinds:
            if mark <= args.frames:
                print(f"{mark:>8} " + " ".join(f"{split[kind] / 1024:12.1f}" for kind in KINDS))
    tail = points[len(points) // 5:]
    if len(tail) >= 2:
        xs, ys = [x for x, _ in tail], [y for _, y in tail]
        mx, my = statistics.mean(xs), statistics.mean(ys)
        slope = sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sum((x - mx) ** 2 for x in xs)
        print(f"last 80 %: slope {slope * 1e6:.1f} MB per million frames; mean {my:.0f}, min {min(ys):.0f}, max {max(ys):.0f} MB")
    return 0 if status == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
