#!/usr/bin/env python3
"""Riffrun beside SuperTux in real windows: launch to first drawn frame, peak memory, CPU per wall
second (shown at rest, shown while the hero runs, and hidden). Each run gets a fresh private Xvfb
screen of 1280x720; the games take turns run by run and the medians are printed with their ratios.

Installs nothing: SuperTux is measured only where `supertux2` is installed, and running only where
`xdotool` is there to hold its right arrow down.

  bench/side_by_side.py [--game build/riffrun] [--runs 5] [--seconds 10]
"""
import argparse
import ctypes
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

WIDTH, HEIGHT = 1280, 720
HERE = os.path.dirname(os.path.abspath(__file__))
TICKS = os.sysconf("SC_CLK_TCK")


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_uint8)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class Screen:
    """A private X server with a black root, so that any pixel not black has been drawn."""

    def __init__(self):
        read, write = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{WIDTH}x{HEIGHT}x24", "-br",
             "-nolisten", "tcp"], pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            self.name = ":" + f.readline().strip()
        self.x = ctypes.CDLL("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.POINTER(XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        self.x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                      ctypes.POINTER(ctypes.c_ulong),
                                      ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                      ctypes.POINTER(ctypes.c_uint)]
        self.x.XUnmapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.x.XOpenDisplay(self.name.encode())
        if not self.display:
            raise RuntimeError("cannot open the X display " + self.name)
        self.root = self.x.XDefaultRootWindow(self.display)

    def picture(self):
        """The screen's pixels (empty if they cannot be read)."""
        image = self.x.XGetImage(self.display, self.root, 0, 0, WIDTH, HEIGHT, 0xFFFFFFFF, 2)
        if not image:
            return b""
        pixels = ctypes.string_at(image.contents.data, image.contents.bytes_per_line * image.contents.height)
        self.x.XDestroyImage(image)
        return pixels

    def drawn(self):
        """True once any pixel on the screen is not black."""
        pixels = self.picture()
        return pixels.count(0) != len(pixels)

    def hide_windows(self):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        self.x.XQueryTree(self.display, self.root, ctypes.byref(root), ctypes.byref(parent),
                          ctypes.byref(children), ctypes.byref(count))
        for i in range(count.value):
            self.x.XUnmapWindow(self.display, children[i])
        self.x.XFlush(self.display)

    def close(self):
        self.x.XCloseDisplay(self.display)
        self.server.terminate()
        self.server.wait()


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def peak_mib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def cpu_per_second(pid, seconds):
    start_cpu, start = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return (cpu_seconds(pid) - start_cpu) / (time.monotonic() - start)


def moved(before, after):
    """Share of the screen's 64-byte blocks that changed: near 1 when the camera scrolls, small
    when only the hero's idle loop or a few props animate."""
    blocks = len(before) // 64
    if not blocks or len(after) != len(before):
        return 0.0
    a, b = memoryview(before), memoryview(after)
    return sum(a[i:i + 64] != b[i:i + 64] for i in range(0, blocks * 64, 64)) / blocks


def measure(command, env, seconds, screen_name, start_keys=None):
    """One run: launch to first drawn frame; in a level also CPU shown and hidden, peak memory; while
    running only the CPU shown. `start_keys(display)`, if given, starts typing once the game drew."""
    screen = Screen()
    home = tempfile.mkdtemp(prefix="side-by-side-")
    env = dict(env, DISPLAY=screen.name, HOME=home, XDG_DATA_HOME=home, XDG_CONFIG_HOME=home)
    start = time.monotonic()
    log = open(os.path.join(home, "output.txt"), "w+")
    game = subprocess.Popen(command(home), env=env, stdout=log, stderr=subprocess.STDOUT)
    helper = None
    result = {}
    try:
        while not screen.drawn():
            if game.poll() is not None:
                log.seek(0)
                raise RuntimeError(f"{command(home)[0]} ended before drawing (status {game.returncode}):\n"
                                   + log.read()[-2000:])
            if time.monotonic() - start > 30:
                raise RuntimeError(f"{command(home)[0]} drew nothing in 30 s")
            time.sleep(0.002)
        result["first"] = time.monotonic() - start
        if start_keys:
            helper = start_keys(screen.name)
        if screen_name == "level":
            time.sleep(1)  # past the first frames' one-time work
            result["cpu"] = cpu_per_second(game.pid, seconds)
            screen.hide_windows()
            time.sleep(0.5)
            result["hidden"] = cpu_per_second(game.pid, seconds / 2)
            result["memory"] = peak_mib(game.pid)
        elif screen_name == "running":
            time.sleep(1)
            before = screen.picture()
            cpu = cpu_per_second(game.pid, seconds)
            # A figure of a hero who stood still would be the rest figure again: keep only runs whose
            # camera scrolled, i.e. most of the screen changed over the window.
            share = moved(before, screen.picture())
            if share > 0.5:
                result["cpu"] = cpu
            else:
                print(f"side_by_side: {command(home)[0]} did not scroll while running "
                      f"({share:.0%} of the screen changed); run left out", file=sys.stderr)
    finally:
        if helper:
            helper.terminate()
            helper.wait()
        game.terminate()
        try:
            game.wait(5)
        except subprocess.TimeoutExpired:
            game.kill()
            game.wait()
        screen.close()
        log.close()
        shutil.rmtree(home, ignore_errors=True)
    return result


def keys(script):
    """A helper that types `script` (xdotool commands joined by &&) on a display and then lives
    on, so that a key it left down stays down until it is ended."""
    return lambda display: subprocess.Popen(["sh", "-c", script + " && exec sleep infinity"],
                                            env=dict(os.environ, DISPLAY=display),
                                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


# The peer opens a level on a title card that waits for a key; a press shorter than its frame
# goes unseen.
LEAVE_TITLE_CARD = "xdotool keydown Return && sleep 0.2 && xdotool keyup Return && sleep 0.5"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", default=os.path.join(HERE, "..", "build", "riffrun"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=10, help="CPU window of each run")
    parser.add_argument("--level", default="Level1")
    parser.add_argument("--replay", default=os.path.join(HERE, "..", "tests", "scripts", "level1.txt"),
                        help="input script that runs the hero through --level")
    args = parser.parse_args()
    if not shutil.which("Xvfb"):
        sys.exit("side_by_side: Xvfb is needed")
    game = os.path.abspath(args.game)
    replay = os.path.abspath(args.replay)
    base = [game, "--renderer", "software"]
    # In a window the replay counts drawn frames, not fixed steps, so its jumps drift from the
    # level's gaps as the frame times wander: the hero may fall and start again from a checkpoint,
    # but he keeps running right and the camera keeps scrolling, which is all a CPU figure needs.
    games = {"Riffrun": {
        "title": (lambda home: base + ["--data-dir", home], None),
        "level": (lambda home: base + ["--data-dir", home, "--scene", args.level], None),
        "running": (lambda home: base + ["--data-dir", home, "--scene", args.level, "--input", replay], None),
    }}
    peer = shutil.which("supertux2") or ("/usr/games/supertux2" if os.path.exists("/usr/games/supertux2") else None)
    if peer:
        # It prints the user folder first, then the data folder.
        folders = subprocess.run([peer, "--print-datadir"], capture_output=True, text=True).stdout.split()
        data = folders[-1] if folders else "/usr/share/games/supertux2"
        level = os.path.join(data, "levels/world1/welcome_antarctica.stl")
        peer_base = [peer, "--renderer", "sdl", "--window", "--geometry", f"{WIDTH}x{HEIGHT}"]
        games["SuperTux"] = {"title": (lambda home: peer_base + ["--userdir", home], None)}
        if shutil.which("xdotool"):
            games["SuperTux"]["level"] = (lambda home: peer_base + ["--userdir", home, level],
                                          keys(LEAVE_TITLE_CARD))
            games["SuperTux"]["running"] = (lambda home: peer_base + ["--userdir", home, level],
                                            keys(LEAVE_TITLE_CARD + " && xdotool keydown Right"))
        else:
            # Without a key to leave it, the level's figures are those of its title card.
            games["SuperTux"]["level"] = (lambda home: peer_base + ["--userdir", home, level], None)
            print("side_by_side: xdotool is not installed; SuperTux is measured on its level's title "
                  "card, and not running")
    else:
        print("side_by_side: supertux2 is not installed; measuring Riffrun alone")

    figures = {name: {} for name in games}
    env = dict(os.environ)
    for run in range(args.runs):
        order = list(games) if run % 2 == 0 else list(reversed(games))
        for name in order:
            for screen_name, (command, start_keys) in games[name].items():
                r = measure(command, env, args.seconds, screen_name, start_keys)
                for key, value in r.items():
                    figures[name].setdefault(f"{screen_name} {key}", []).append(value)
        print(f"run {run + 1}/{args.runs} done", file=sys.stderr)

    rows = [("title first frame (s)", "title first"), ("level first frame (s)", "level first"),
            ("level peak memory (MiB)", "level memory"), ("level CPU per wall second", "level cpu"),
            ("level CPU per wall second, running", "running cpu"),
            ("hidden CPU per wall second", "level hidden")]
    names = list(games)
    print(f"medians of {args.runs} alternated runs, {WIDTH}x{HEIGHT} under Xvfb, software drawing")
    print(f"{'figure':36}" + "".join(f"{n:>12}" for n in names) + ("   peer / Riffrun" if len(names) > 1 else ""))
    for label, key in rows:
        values = [statistics.median(figures[n][key]) if figures[n].get(key) else None for n in names]
        line = f"{label:36}" + "".join(f"{v:12.3f}" if v is not None else f"{'n/a':>12}" for v in values)
        if len(values) > 1:
            line += f"   {values[1] / values[0]:.2f}x" if values[0] and values[1] is not None else "   -"
        print(line)


if __name__ == "__main__":
    main()
