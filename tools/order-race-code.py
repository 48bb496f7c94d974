#!/usr/bin/env python3
"""Writes apps/client/race-code.ld: the functions of `torvane` that a headless race runs.

The client links with that script, which places those functions together ahead of the rest of
its code. The program's code is about 10 MB, and the race runs about 2 MB of it; scattered, they
touched pages all over the file, and the kernel maps each touched page's neighbours too, so a
race kept most of the file resident. Gathered, it keeps about a quarter.

The list comes from running the release build under callgrind: a versus race on every track.
Run it again after large changes to the race's code; a name that no longer exists is skipped by
the linker, so a stale list costs memory, never correctness.

    tools/order-race-code.py [BUILD_DIR]     # default build/release
"""

import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "apps", "client", "race-code.ld")

# A plain symbol: mangled C++ names and their clones (.isra.0, .constprop.1, .part.0).
SYMBOL = re.compile(r"^[A-Za-z_][A-Za-z0-9_.$]*$")
# A function named in a profile: fn=(N) name, or cfn= for a callee; the name only the first time.
FUNCTION = re.compile(r"^(c?)fn=\((\d+)\)(?: (.*))?$")


def track_ids():
    folder = os.path.join(ROOT, "data", "tracks")
    return sorted(f[:-5] for f in os.listdir(folder) if f.endswith(".json") and f != "surfaces.json")


def profile(binary, track, out_file, home):
    env = dict(os.environ, TORVANE_DATA=os.path.join(ROOT, "data"), TORVANE_HOME=home)
    command = ["valgrind", "--tool=callgrind", "--demangle=no", f"--callgrind-out-file={out_file}",
               binary, "--headless", "--race", "versus", "--track", track, "--seed", "1"]
    # A track for one car refuses a versus race: that run is left out.
    return subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


def functions_run(profile_file):
    """Every function that spent at least one instruction in the profile, in any object."""
    functions, found = {}, set()
    for line in open(profile_file, encoding="utf-8", errors="replace"):
        match = FUNCTION.match(line.rstrip("\n"))
        if not match:
            continue
        called, number, name = match.groups()
        if name:
            functions[number] = name
        if not called and functions.get(number):
            found.add(functions[number].split("'")[0])
    return found


def functions_defined(binary):
    """The functions the program itself defines. Callgrind cannot say which object code in the
    gathered section belongs to, so the profile's names are matched against these instead; a
    library function the program also defines runs from the program, as the loader binds it
    there first."""
    listing = subprocess.run(["nm", "--defined-only", "--format=posix", binary],
                             capture_output=True, text=True, check=True).stdout
    return {fields[0] for fields in map(str.split, listing.splitlines())
            if len(fields) >= 2 and fields[1] in "TtWw"}


def section_names(symbol):
    """A constructor or destructor is called through its complete-object alias (C1, D1), which
    shares the base-object function's section (C2, D2)."""
    names = [symbol]
    for alias, base in (("C1", "C2"), ("D1", "D2")):
        spot = re.search(alias + r"(?=[EI])", symbol)
        if spot:
            names.append(symbol[: spot.start()] + base + symbol[spot.end():])
    return names


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "release")
    binary = os.path.realpath(os.path.join(build, "apps", "torvane"))
    with tempfile.TemporaryDirectory() as scratch:
        runs = {track: os.path.join(scratch, track + ".out") for track in track_ids()}
        with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
            ran = [pool.submit(profile, binary, t, f, tempfile.mkdtemp(dir=scratch)) for t, f in runs.items()]
        runs = {t: f for (t, f), done in zip(runs.items(), ran) if done.result()}
        if not runs:
            sys.exit(f"order-race-code: no race ran under callgrind with {binary}")
        symbols = set()
        for out_file in runs.values():
            symbols |= functions_run(out_file)
    symbols &= functions_defined(binary)
    sections = sorted({name for s in symbols if SYMBOL.match(s) for name in section_names(s)})
    with open(OUT, "w", encoding="utf-8") as out:
        out.write("/* Written by tools/order-race-code.py: the functions a headless race runs, placed\n"
                  "   together ahead of the rest of the client's code. */\n")
        out.write("SECTIONS\n{\n  .text.race :\n  {\n")
        out.writelines(f"    *(.text.{name})\n" for name in sections)
        out.write("  }\n}\nINSERT BEFORE .text;\n")
    print(f"order-race-code: {len(sections)} functions from {len(runs)} races -> {os.path.relpath(OUT, ROOT)}")


if __name__ == "__main__":
    main()
