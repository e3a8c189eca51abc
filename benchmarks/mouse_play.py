#!/usr/bin/env python3
"""Plays the first level to its end in the real window with nothing but the mouse.

A private Xvfb runs the window with --autoplay and FLOATPARK_AUTOPLAY_MOUSE=1: the built-in
player decides as usual, but its joystick is not applied inside the game; the window prints each
change of it ("stick 1 X Y", "stick 0 0 0") and this driver turns them into real pointer events
through one long-lived xdotool: a button press in the middle of the window, drags in the stick's
direction, the release. The game hears only those events (its own mouse joystick), so a finished
level shows that the level can be played to the end with the mouse alone.

Done when the analytics file reports the second level's start (the first one completed and the
next loaded); then Esc closes the window. Prints `mouse_play_level1_s: S s (...)` with the wall
time, or `mouse_play_level1_s: n/a (why)`; exit 0 when the level was completed, 1 otherwise.

Usage: benchmarks/mouse_play.py [FLOATPARK] [--assets DIR] [--timeout SECONDS] [--keep DIR]
"""
import argparse
import json
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("floatpark", nargs="?", default=os.path.join(here, "..", "build", "release", "app", "floatpark"))
    ap.add_argument("--assets", default=None)
    ap.add_argument("--timeout", type=float, default=1200, help="wall seconds before giving up")
    ap.add_argument("--keep", default=None, help="keep the data dir and logs here")
    args = ap.parse_args()

    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            print(f"mouse_play_level1_s: n/a ({tool} is not installed)")
            return 1
    if not os.access(args.floatpark, os.X_OK):
        print(f"mouse_play_level1_s: n/a ({args.floatpark} is not built)")
        return 1

    work = args.keep or tempfile.mkdtemp(prefix="mouse_play.")
    os.makedirs(work, exist_ok=True)
    data = os.path.join(work, "data")
    shutil.rmtree(data, ignore_errors=True)

    # A private X server; -displayfd tells which display it took.
    rfd, wfd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(wfd), "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
                            pass_fds=(wfd,), stderr=subprocess.DEVNULL)
    os.close(wfd)
    display = b""
    ready, _, _ = select.select([rfd], [], [], 30)
    if ready:
        display = os.read(rfd, 64).strip()
    os.close(rfd)
    if not display:
        xvfb.kill()
        print("mouse_play_level1_s: n/a (Xvfb did not start)")
        return 1
    env = dict(os.environ, DISPLAY=":" + display.decode(), FLOATPARK_AUTOPLAY_MOUSE="1", FLOATPARK_REPORT_PLAYER="1",
               ALSOFT_DRIVERS="null", ASAN_OPTIONS="detect_leaks=0")
    env.pop("WAYLAND_DISPLAY", None)

    command = [args.floatpark, "--autoplay", "--data-dir", data, "--seed", "1"]
    if args.assets:
        command += ["--assets", args.assets]
    err = open(os.path.join(work, "game.err"), "w")
    game = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=err, bufsize=0)
    xdo = None
    outcome = "n/a (no outcome)"
    presses = moves = 0
    try:
        window = subprocess.run(["xdotool", "search", "--sync", "--name", "^floatpark$"], env=env, capture_output=True,
                                text=True, timeout=60).stdout.split()
        if not window:
            raise RuntimeError("no window appeared")
        window = window[0]
        # The window takes presses once its first frames are drawn (a press before that goes to
        # the root window and its drag would steer nothing).
        err_path = os.path.join(work, "game.err")
        for _ in range(600):
            with open(err_path) as f:
                if any(line.startswith("player start") for line in f):
                    break
            time.sleep(0.1)
        else:
            raise RuntimeError("the game drew no frame")
        time.sleep(0.5)
        xdo = subprocess.Popen(["xdotool", "-"], env=env, stdin=subprocess.PIPE, text=True, bufsize=1)

        trace = open(os.path.join(work, "driver.log"), "w") if args.keep else None
        t0 = time.monotonic()

        def send(line):
            xdo.stdin.write(line + "\n")
            xdo.stdin.flush()
            if trace:
                trace.write(f"{time.monotonic() - t0:9.3f} {line}\n")

        width, height, radius = 1280, 720, 64.8
        origin = (640, 380)  # a press here is on no button
        pressed = False
        wanted = None  # (held, x, y) last read from the game
        done = None
        buffer = b""
        started = time.monotonic()
        analytics = os.path.join(data, "analytics.jsonl")
        next_check = 0
        while True:
            now = time.monotonic()
            if now - started > args.timeout:
                raise RuntimeError(f"the level was not finished within {args.timeout:.0f} s")
            if game.poll() is not None:
                raise RuntimeError(f"the game ended early, exit {game.returncode}")
            ready, _, _ = select.select([game.stdout], [], [], 0.01)
            if ready:
                chunk = os.read(game.stdout.fileno(), 65536)
                buffer += chunk
                *lines, buffer = buffer.split(b"\n")
                for raw in lines:
                    words = raw.decode(errors="replace").split()
                    if len(words) == 4 and words[0] == "window":
                        width, height, radius = int(words[1]), int(words[2]), float(words[3])
                        origin = (width // 2, int(height * 0.53))
                    elif len(words) == 4 and words[0] == "stick":
                        wanted = (words[1] == "1", float(words[2]), float(words[3]))
            # Only the newest wish counts: the hand follows it as fast as it can.
            if wanted is not None:
                held, sx, sy = wanted
                wanted = None
                if held:
                    length = (sx * sx + sy * sy) ** 0.5
                    # A full tilt drags well past the stick's rim, so that the angle is exact to
                    # the pixel; a partial one drags that fraction of the radius.
                    reach = 3 * radius / length if length >= 0.999 else radius
                    x = int(round(origin[0] + sx * reach))
                    y = int(round(origin[1] - sy * reach))
                    x = min(max(x, 1), width - 2)
                    y = min(max(y, 1), height - 2)
                    if not pressed:
                        send(f"mousemove --window {window} {origin[0]} {origin[1]}")
                        send("mousedown 1")
                        pressed = True
                        presses += 1
                    send(f"mousemove --window {window} {x} {y}")
                    moves += 1
                elif pressed:
                    send("mouseup 1")
                    pressed = False
            if now >= next_check:
                next_check = now + 0.5
                try:
                    with open(analytics) as f:
                        for line in f:
                            try:
                                report = json.loads(line)
                            except ValueError:
                                continue
                            if report.get("type") == "game_started" and report.get("level") == "2":
                                done = now - started
                except FileNotFoundError:
                    pass
                if done is not None:
                    break
        if pressed:
            send("mouseup 1")
        send(f"key --window {window} Escape")
        try:
            game.wait(timeout=30)
        except subprocess.TimeoutExpired:
            game.terminate()
            game.wait(timeout=10)
        outcome = (f"{done:.0f} s (level 1 completed in the window with the mouse alone: {presses} presses, "
                   f"{moves} drags; game exit {game.returncode})")
    except (RuntimeError, subprocess.TimeoutExpired) as e:
        outcome = f"n/a ({e})"
    finally:
        if xdo:
            try:
                xdo.stdin.close()
                xdo.wait(timeout=5)
            except Exception:
                xdo.kill()
        if game.poll() is None:
            game.terminate()
            try:
                game.wait(timeout=10)
            except subprocess.TimeoutExpired:
                game.kill()
        err.close()
        xvfb.terminate()
        xvfb.wait()
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    print("mouse_play_level1_s: " + outcome)
    return 0 if not outcome.startswith("n/a") else 1


if __name__ == "__main__":
    sys.exit(main())
