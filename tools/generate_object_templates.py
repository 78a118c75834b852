#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the predefined object templates (resources/templates/templates.json): logo marks
built from the core's shapes and filters. Run from the checkout root."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from generate_filter_presets import bevel, fill, glow, gradient, inner_glow, long_shadow, shadow, stroke  # noqa: E402

VERSION = 1


def obj(cls, x, y, w, h, filters=(), rotation=0.0, **params):
    o = {"class": cls, "position": [x, y], "scale": [w, h]}
    if rotation:
        o["rotation"] = rotation
    o.update(params)
    if filters:
        o["filters"] = list(filters)
    return o


def group(*objects, **kw):
    o = {"class": "ECGroupObject", "objects": list(objects)}
    o.update(kw)
    return o


def template(identifier, name, *objects):
    return {"id": identifier, "name": name, "objects": list(objects)}


TEMPLATES = [
    template("goldBadge", "Gold Badge",
             obj("ECCogwheelObject", 60, 60, 120, 120, [gradient([(0, "#ffe08a"), (1, "#c8891c")]), bevel(4)], numberOfTeeth=24, toothDepth=0.08, holeRadius=0.0),
             obj("ECEllipseObject", 60, 60, 84, 84, [fill("#7a4b00"), stroke("#ffe08a", 3)])),
    template("sunburst", "Sunburst",
             obj("ECShineObject", 60, 60, 120, 120, [fill("#ffb703")], numberOfRays=16),
             obj("ECEllipseObject", 60, 60, 50, 50, [fill("#fb8500"), glow("#ffb703", 0.8, 8)])),
    template("ribbonStar", "Star Seal",
             obj("ECStarObject", 60, 60, 110, 110, [gradient([(0, "#ff595e"), (1, "#c9184a")]), stroke("#ffffff", 4), shadow(opacity=0.3)], numberOfPoints=8, innerRadius=0.75)),
    template("techHex", "Tech Hexagon",
             obj("ECRegularConvexObject", 60, 60, 110, 110, [gradient([(0, "#00b4d8"), (1, "#03045e")]), stroke("#90e0ef", 2)], numberOfSides=6),
             obj("ECStrokedEllipseObject", 60, 60, 54, 54, [fill("#caf0f8")], thickness=0.12)),
    template("leafMark", "Leaf Mark",
             obj("ECFlowerObject", 60, 60, 110, 110, [gradient([(0, "#b7e4c7"), (1, "#2d6a4f")])], numberOfPetals=5),
             obj("ECEllipseObject", 60, 60, 30, 30, [fill("#ffffff")])),
    template("chatBubble", "Speech Cloud",
             obj("ECCloudObject", 60, 55, 130, 90, [fill("#ffffff"), stroke("#3a86ff", 4), shadow(opacity=0.25)], numberOfBumps=7)),
    template("crownEmblem", "Crown",
             obj("ECCrownObject", 60, 60, 120, 90, [gradient([(0, "#fff3b0"), (1, "#e09f3e")]), stroke("#9e2a2b", 3)])),
    template("atomIcon", "Atom",
             obj("ECAtomObject", 60, 60, 120, 120, [fill("#4361ee"), glow("#4cc9f0", 0.6, 6)], numberOfOrbits=3)),
    template("roundedButton", "Rounded Button",
             obj("ECRectObject", 80, 30, 160, 60, [gradient([(0, "#72efdd"), (1, "#5390d9")]), bevel(4, 225, 0.6), shadow(opacity=0.3, radius=6, distance=4)], edgeMode=1, cornerSize=30)),
    template("frameSquare", "Square Frame",
             obj("ECStrokedRectObject", 60, 60, 120, 120, [fill("#2b2d42")], thickness=0.08)),
    template("arrowRight", "Arrow",
             obj("ECArrowObject", 70, 40, 140, 80, [fill("#ef233c"), long_shadow("#40000000", 45, 30)])),
    template("waveLine", "Wave Line",
             obj("ECWaveObject", 80, 30, 160, 60, [gradient([(0, "#00f5d4"), (1, "#9b5de5")], start=(0, 0.5), end=(1, 0.5))], numberOfPeriods=3)),
    template("snowflake", "Snowflake",
             obj("ECSnowFlakeObject", 60, 60, 120, 120, [fill("#48cae4"), inner_glow("#ffffff", 0.8, 4)])),
    template("whirl", "Whirl",
             obj("ECWhirlObject", 60, 60, 120, 120, [gradient([(0, "#f72585"), (1, "#7209b7")], kind=2, start=(0.5, 0.5), end=(1, 0.5))])),
    template("dotRing", "Dot Ring",
             obj("ECDotCircleObject", 60, 60, 120, 120, [fill("#06d6a0")], numberOfDots=16)),
    template("target", "Target",
             obj("ECEllipseObject", 60, 60, 120, 120, [fill("#e63946")]),
             obj("ECEllipseObject", 60, 60, 84, 84, [fill("#f1faee")]),
             obj("ECEllipseObject", 60, 60, 48, 48, [fill("#e63946")])),
    template("mountainBadge", "Mountain Badge",
             obj("ECEllipseObject", 60, 60, 120, 120, [gradient([(0, "#a2d2ff"), (1, "#ffc8dd")])]),
             obj("ECTriangleObject", 48, 72, 70, 56, [fill("#3d405b")]),
             obj("ECTriangleObject", 78, 78, 54, 44, [fill("#81b29a")])),
    template("shieldStar", "Shield",
             obj("ECTriangleObject", 60, 70, 110, 100, [gradient([(0, "#264653"), (1, "#1b263b")]), stroke("#e9c46a", 4)], rotation=180),
             obj("ECStarObject", 60, 55, 44, 44, [fill("#e9c46a")])),
    template("radioactive", "Hazard",
             obj("ECEllipseObject", 60, 60, 120, 120, [fill("#ffd60a"), stroke("#000000", 4)]),
             obj("ECRadioactiveObject", 60, 60, 96, 96, [fill("#000000")])),
    template("spiderWeb", "Web",
             obj("ECSpiderWebObject", 60, 60, 120, 120, [fill("#6c757d")])),
    template("arcLabel", "Arc Label",
             obj("ECArcObject", 60, 60, 120, 120, [gradient([(0, "#ff9e00"), (1, "#ff0054")], start=(0, 0.5), end=(1, 0.5))])),
    template("ticket", "Ticket",
             obj("ECLoopedRectObject", 80, 40, 160, 80, [fill("#ffbe0b"), stroke("#fb5607", 2)])),
    template("neonCircle", "Neon Ring",
             obj("ECStrokedEllipseObject", 60, 60, 110, 110, [fill("#ff00e5"), glow("#ff00e5", 0.9, 12)], thickness=0.08)),
]


def main():
    os.makedirs(os.path.join("resources", "templates"), exist_ok=True)
    with open(os.path.join("resources", "templates", "templates.json"), "w") as f:
        json.dump({"version": VERSION, "templates": TEMPLATES}, f, indent=1)
        f.write("\n")
    print(len(TEMPLATES), "templates")


if __name__ == "__main__":
    main()
