#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the built-in path brushes (resources/brushes/brushes.json). A brush is one unit of
strokes: x from 0 to 1 along the path, y from -0.5 to 0.5 across it. Run from the checkout root."""
import json
import math
import os


def seg(*points):
    return {"points": [[round(x, 4), round(y, 4)] for x, y in points]}


def wave(amplitude, cycles=1, samples=24, phase=0.0):
    return seg(*[(i / samples, amplitude * math.sin(2 * math.pi * cycles * i / samples + phase)) for i in range(samples + 1)])


def arc(cx, r, samples=12):
    return seg(*[(cx + r * math.cos(math.pi - math.pi * i / samples), -r * math.sin(math.pi * i / samples) * 0.8)
                 for i in range(samples + 1)])


BRUSHES = [
    ("hatch", "Hatching", 0.12, [seg((0.15, 0.4), (0.85, -0.4))]),
    ("crossHatch", "Cross Hatching", 0.1, [seg((0.1, 0.4), (0.9, -0.4)), seg((0.1, -0.4), (0.9, 0.4))]),
    ("dashes", "Dashes", 0.2, [seg((0.1, 0.0), (0.75, 0.0))]),
    ("dots", "Dots", 0.35, [seg((0.48, 0.0), (0.52, 0.0))]),
    ("zigzag", "Zigzag", 0.1, [seg((0.0, 0.35), (0.5, -0.35), (1.0, 0.35))]),
    ("wave", "Wave", 0.1, [wave(0.35)]),
    ("doubleLine", "Double Line", 0.08, [seg((0.0, -0.3), (1.0, -0.3)), seg((0.0, 0.3), (1.0, 0.3))]),
    ("railway", "Railway", 0.07, [seg((0.0, -0.35), (1.0, -0.35)), seg((0.0, 0.35), (1.0, 0.35)), seg((0.5, -0.45), (0.5, 0.45))]),
    ("chevrons", "Chevrons", 0.12, [seg((0.25, -0.35), (0.65, 0.0), (0.25, 0.35))]),
    ("stitches", "Stitches", 0.1, [seg((0.2, -0.3), (0.8, 0.3)), seg((0.2, 0.3), (0.8, -0.3))]),
    ("rope", "Rope", 0.16, [seg((0.0, 0.3), (1.0, -0.3)), seg((0.5, 0.3), (1.0, 0.0))]),
    ("scallops", "Scallops", 0.1, [arc(0.5, 0.5)]),
    ("barbedWire", "Barbed Wire", 0.07, [seg((0.0, 0.0), (1.0, 0.0)), seg((0.4, -0.3), (0.6, 0.3)), seg((0.4, 0.3), (0.6, -0.3))]),
    ("braid", "Braid", 0.1, [wave(0.3), wave(0.3, phase=math.pi)]),
    ("sparkle", "Sparkle", 0.1, [seg((0.5, -0.4), (0.5, 0.4)), seg((0.3, 0.0), (0.7, 0.0)), seg((0.4, -0.15), (0.6, 0.15))]),
]


def main():
    os.makedirs(os.path.join("resources", "brushes"), exist_ok=True)
    data = {"brushes": [{"id": i, "title": t, "strokeWidth": w, "segments": s} for i, t, w, s in BRUSHES]}
    with open(os.path.join("resources", "brushes", "brushes.json"), "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
    print(len(BRUSHES), "brushes")


if __name__ == "__main__":
    main()
