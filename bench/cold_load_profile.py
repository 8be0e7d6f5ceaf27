#!/usr/bin/env python3
"""Where a cold level load's time goes: runs load_bench (each load in a fresh forked child) once
plain for the times and once under `perf record` for the call stacks, and splits each scene's
time into phases by the innermost frame of each sample that names one (a PNG decoded for a
template counts as image decoding, a template's colliders as colliders). Needs perf.

  bench/cold_load_profile.py [--build build] [--scenes Level1,Level20] [--seconds 2]
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

# Searched from the innermost frame outwards; the first phase any frame matches takes the sample.
PHASES = [
    ("image decoding", r"^(IMG_|png_|inflate|adler32|crc32|engine::Bitmap::Load)"),
    ("waiting for images", r"^engine::Bitmap::Settle"),
    ("JSON parsing", r"^(nlohmann::.*(lexer|parser|json_value::destroy|~basic_json)|engine::ParseJson)"),
    ("fonts and text", r"^(TTF_|FT_|engine::RenderText|engine::.*Font)"),
    ("sounds", r"^(engine::AudioClip|sf_|ov_|vorbis|_make_words|ogg)"),
    ("map reading", r"^engine::(TiledMap|.*MapReader|.*Tileset)"),
    ("colliders", r"^(b2|engine::.*(Collider2D|Rigidbody2D|PhysicsSystem))"),
    ("templates decoded", r"^engine::(Template::Decode|Prototype)"),
    ("building entities", r"^engine::(SceneFile|.*TreeBuilder|Entity::|World::(CreateEntity|Instantiate))"),
    ("first frame: kept chunks", r"^engine::ChunkCache::Get"),
    ("first frame: textures", r"^engine::Display::Texture"),
    ("first frame: drawing", r"^engine::(World::Render|RenderSystem::Render)"),
    ("first frame: update", r"^engine::World::Frame"),
    ("scene load (rest)", r"^engine::World::LoadScene"),
]
# A sample counts when it falls inside the timed load of a child, not its fork or exit.
TIMED = re.compile(r"^engine::(Application::LoadFirstScene|World::Frame|World::Render)")


def bench_times(bench, pattern, seconds):
    out = subprocess.run([bench, f"--benchmark_filter={pattern}", f"--benchmark_min_time={seconds}",
                          "--benchmark_format=json"], check=True, capture_output=True, text=True).stdout
    return {b["name"].split("/manual_time")[0]: b["real_time"] for b in json.loads(out)["benchmarks"]}


def samples(bench, pattern, seconds, folder):
    data = os.path.join(folder, "perf.data")
    subprocess.run(["perf", "record", "-q", "-F", "4000", "--call-graph", "dwarf,16384", "-o", data, "--",
                    bench, f"--benchmark_filter={pattern}", f"--benchmark_min_time={seconds}"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    script = subprocess.run(["perf", "script", "--no-inline", "-F", "ip,sym", "-i", data], check=True,
                            capture_output=True, text=True).stdout
    for block in script.split("\n\n"):
        # Each line is an address and a symbol.
        yield [line.split(None, 1)[1] for line in block.splitlines() if len(line.split(None, 1)) == 2]


def breakdown(frames_list):
    phases = [(name, re.compile(p)) for name, p in PHASES]
    counts = {name: 0 for name, _ in PHASES}
    counts["other"] = 0
    total = 0
    for frames in frames_list:
        if not any(TIMED.match(f) for f in frames):
            continue
        total += 1
        for f in frames:
            hit = next((name for name, p in phases if p.match(f)), None)
            if hit:
                counts[hit] += 1
                break
        else:
            counts["other"] += 1
    return counts, total


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build")
    parser.add_argument("--scenes", default="Level1,Level20")
    parser.add_argument("--seconds", type=float, default=2)
    args = parser.parse_args()
    bench = os.path.join(args.build, "bench", "load_bench")
    if not os.path.exists(bench):
        sys.exit(f"{bench}: not built")
    os.environ.setdefault("SDL_AUDIODRIVER", "dummy")
    for scene in args.scenes.split(","):
        pattern = f"ColdLoad/{scene}/"
        ms = bench_times(bench, pattern, args.seconds).get(f"ColdLoad/{scene}")
        with tempfile.TemporaryDirectory() as folder:
            counts, total = breakdown(samples(bench, pattern, args.seconds, folder))
        print(f"{scene}: cold load {ms:.1f} ms ({total} samples)")
        for name, n in sorted(counts.items(), key=lambda kv: -kv[1]):
            if n:
                share = n / total
                print(f"  {name:22} {100 * share:5.1f} %  {share * ms:6.1f} ms")


if __name__ == "__main__":
    main()
