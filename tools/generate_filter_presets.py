#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the built-in filter presets (resources/presets/filters/*.json).

Each category file lists presets as filter stacks described by class and properties; the
core reads them with ECFilterPreset::presetsFromCategoryJson. Run from the checkout root.
"""
import json
import os

OUT = os.path.join("resources", "presets", "filters")


def fill(color):
    return {"class": "ECFillWithColorFilter", "colorHandle": color}


def gradient(steps, kind=0, start=(0.5, 0.0), end=(0.5, 1.0)):
    return {"class": "ECFillWithGradientFilter",
            "gradient": {"type": kind, "start": list(start), "end": list(end),
                         "steps": [[p, c] for p, c in steps]}}


def stroke(color, width, join=1):
    return {"class": "ECStrokeFilter", "colorHandle": color, "width": width, "lineJoin": join}


# Colours are "#RRGGBB" or, with alpha first, "#AARRGGBB".
def light(cls, color, opacity, radius, angle=45.0, distance=0.0):
    return {"class": cls, "color": color, "opacity": opacity, "radius": radius,
            "angle": angle, "distance": distance}


def shadow(color="#000000", opacity=0.45, radius=6.0, distance=5.0, angle=45.0):
    return light("ECDropShadowFilter", color, opacity, radius, angle, distance)


def glow(color, opacity=0.8, radius=12.0):
    return light("ECOuterGlowFilter", color, opacity, radius)


def inner_glow(color, opacity=0.7, radius=8.0):
    return light("ECInnerGlowFilter", color, opacity, radius)


def inner_shadow(color="#000000", opacity=0.5, radius=5.0, distance=4.0):
    return light("ECInnerShadowFilter", color, opacity, radius, 45.0, distance)


def bevel(depth=6.0, angle=225.0, strength=0.8, hi="#ffffff", lo="#000000"):
    return {"class": "ECBevelFilter", "depth": depth, "lightAngle": angle, "strength": strength,
            "highlightColor": hi, "shadowColor": lo}


def long_shadow(color="#5a000000", angle=45.0, length=60.0):
    return {"class": "ECLongShadowFilter", "color": color, "angle": angle, "length": length}


def generated(kind, fg, bg, spacing=12.0, thickness=0.5, angle=45.0):
    return {"class": "ECFillWithGeneratedPatternFilter", "generatedPattern": kind, "spacing": spacing,
            "thickness": thickness, "angle": angle, "foregroundColorHandle": fg, "backgroundColorHandle": bg}


def pattern(identifier, scale=1.0):
    return {"class": "ECFillWithPatternFilter", "patternIdentifier": identifier, "patternScale": scale}


def hsb(hue=0.0, saturation=1.0, brightness=0.0):
    return {"class": "ECHueSaturationBrightnessFilter", "hue": hue, "saturation": saturation, "brightness": brightness}


def blur(radius):
    return {"class": "ECBlurFilter", "radius": radius}


def overlay(color, opacity):
    return {"class": "ECColorOverlayFilter", "color": color, "opacity": opacity}


def preset(identifier, name, *filters):
    return {"id": identifier, "name": name, "filters": list(filters)}


CATEGORIES = []


def category(key, name_key, sample, presets):
    CATEGORIES.append({"key": key, "nameKey": name_key, "file": key + ".json", "sample": sample,
                       "sortingOrder": len(CATEGORIES) + 1, "presets": presets})


category("Flat", "_FilterPresetCategory_Flat", "shape", [
    preset("coral", "Coral", fill("#ff6f59")),
    preset("ocean", "Ocean", fill("#1f6fb2")),
    preset("mint", "Mint", fill("#3cc59a")),
    preset("sunflower", "Sunflower", fill("#ffc43d")),
    preset("graphite", "Graphite", fill("#2f3640")),
    preset("plum", "Plum", fill("#7b3f8c")),
    preset("coralShadow", "Coral Lifted", fill("#ff6f59"), shadow(opacity=0.3, radius=4, distance=3)),
    preset("navyOutline", "Navy Outlined", fill("#ffffff"), stroke("#1b2a4a", 4)),
])

category("Gradients", "_FilterPresetCategory_Gradients", "shape", [
    preset("sunset", "Sunset", gradient([(0, "#ffb347"), (1, "#ff4e50")])),
    preset("lagoon", "Lagoon", gradient([(0, "#43e8d8"), (1, "#1d5fa8")])),
    preset("berry", "Berry", gradient([(0, "#f857a6"), (1, "#7a1fa2")])),
    preset("forest", "Forest", gradient([(0, "#a8e063"), (1, "#2e7d32")])),
    preset("steel", "Steel", gradient([(0, "#e0e6ec"), (0.5, "#9aa7b4"), (1, "#5b6873")])),
    preset("gold", "Gold", gradient([(0, "#fff3b0"), (0.45, "#e0a526"), (1, "#8a5a00")]), stroke("#6b4500", 1.5)),
    preset("radialGlow", "Radial Glow", gradient([(0, "#fff6d5"), (1, "#f08a24")], kind=1, start=(0.5, 0.5), end=(1.0, 0.5))),
    preset("rainbow", "Rainbow", gradient([(0, "#ff3b30"), (0.25, "#ffcc00"), (0.5, "#34c759"), (0.75, "#007aff"), (1, "#af52de")],
                                          start=(0.0, 0.5), end=(1.0, 0.5))),
    preset("twilightAngular", "Twilight Sweep", gradient([(0, "#2b5876"), (0.5, "#4e4376"), (1, "#2b5876")], kind=2,
                                                          start=(0.5, 0.5), end=(1.0, 0.5))),
])

category("Outlines", "_FilterPresetCategory_Outlines", "shape", [
    preset("inkLine", "Ink Line", fill("#ffffff"), stroke("#111111", 3)),
    preset("boldBlack", "Bold Outline", fill("#ffd23f"), stroke("#111111", 6)),
    preset("doubleLine", "Double Line", fill("#e63946"), stroke("#ffffff", 8), stroke("#1d3557", 3)),
    preset("sticker", "Sticker", fill("#06d6a0"), stroke("#ffffff", 10), shadow(opacity=0.5, radius=8, distance=8)),
    preset("neonLine", "Neon Line", fill("#0b0b0b"), stroke("#39ff14", 3), glow("#39ff14", 0.9, 10)),
    preset("dashed", "Dashed", fill("#f1faee"), {"class": "ECStrokeFilter", "colorHandle": "#457b9d", "width": 4,
                                                   "lineDash": [8, 5]}),
    preset("roundedThick", "Soft Outline", fill("#a2d2ff"), stroke("#3a86ff", 8, join=1)),
    preset("stitched", "Stitched", fill("#f4a261"),
           {"class": "ECPathBrushFilter", "brush": "stitches", "width": 8, "color": "#5c3a1e"}),
    preset("ropeEdge", "Rope Edge", fill("#e9d8a6"),
           {"class": "ECPathBrushFilter", "brush": "rope", "width": 10, "color": "#8d5524"}),
])

category("Shadows", "_FilterPresetCategory_Shadows", "shape", [
    preset("softDrop", "Soft Drop", fill("#4361ee"), shadow(opacity=0.4, radius=10, distance=6)),
    preset("hardDrop", "Hard Drop", fill("#f72585"), shadow(opacity=0.8, radius=0, distance=6)),
    preset("floating", "Floating", fill("#ffffff"), stroke("#dddddd", 1), shadow(opacity=0.3, radius=16, distance=12, angle=90)),
    preset("longFlat", "Long Shadow", fill("#ef476f"), long_shadow("#50000000", 45, 80)),
    preset("longDeep", "Deep Long Shadow", fill("#118ab2"), long_shadow("#0b3d5c", 45, 40)),
    preset("innerPress", "Pressed", fill("#e9ecef"), inner_shadow(opacity=0.6, radius=6, distance=4)),
    preset("retroOffset", "Retro Offset", fill("#ffbe0b"), stroke("#3a0ca3", 3), shadow("#3a0ca3", 1.0, 0, 8)),
])

category("Glows", "_FilterPresetCategory_Glows", "shape", [
    preset("neonPink", "Neon Pink", fill("#ff2e88"), glow("#ff2e88", 0.9, 14)),
    preset("electricBlue", "Electric Blue", fill("#00b4ff"), glow("#7fdbff", 0.9, 16)),
    preset("halo", "Halo", fill("#ffffff"), glow("#ffd166", 0.9, 18)),
    preset("ember", "Ember", gradient([(0, "#ffdd00"), (1, "#ff4400")]), glow("#ff6a00", 0.8, 12)),
    preset("innerLight", "Inner Light", fill("#5a189a"), inner_glow("#e0aaff", 0.9, 10)),
    preset("frost", "Frost", fill("#caf0f8"), inner_glow("#ffffff", 0.9, 8), glow("#90e0ef", 0.7, 10)),
    preset("toxic", "Toxic", fill("#1b1b1b"), stroke("#9ef01a", 2), glow("#9ef01a", 0.85, 12)),
])

category("Dimensional", "_FilterPresetCategory_Dimensional", "shape", [
    preset("button", "Glossy Button", gradient([(0, "#6fb1fc"), (1, "#1e5bb8")]), bevel(5, 225, 0.7)),
    preset("embossed", "Embossed", fill("#b0b7bf"), bevel(8, 225, 1.0)),
    preset("chrome", "Chrome", gradient([(0, "#ffffff"), (0.5, "#8d99a6"), (0.52, "#4a5561"), (1, "#dfe4ea")]), bevel(6, 225, 0.9)),
    preset("candy", "Candy", fill("#ff5d8f"), bevel(10, 225, 0.9), shadow(opacity=0.35, radius=8, distance=5)),
    preset("clay", "Clay", fill("#e07a5f"), bevel(12, 200, 0.5, "#ffe8d6", "#5a2a1a"), inner_shadow(opacity=0.25, radius=4, distance=2)),
    preset("plaque", "Metal Plaque", gradient([(0, "#d9c58b"), (1, "#8a6d2b")]), stroke("#4a3a12", 2), bevel(4, 225, 0.8)),
])

category("Distortions", "_FilterPresetCategory_Distortions", "shape", [
    preset("wobbly", "Wobbly", fill("#ff9f1c"), {"class": "ECWaveFilter", "amplitude": 5, "wavelength": 30}),
    preset("rough", "Hand Cut", fill("#2ec4b6"), {"class": "ECRoughenFilter", "amount": 4, "detail": 14, "seed": 3}),
    preset("twisted", "Twisted", fill("#e71d36"), {"class": "ECTwistFilter", "angle": 40}),
    preset("puffy", "Puffy", fill("#7209b7"), {"class": "ECInflateFilter", "amount": 12}, bevel(6, 225, 0.6)),
    preset("sketchy", "Sketchy", fill("#fdfcf7"), stroke("#222222", 2.5), {"class": "ECRoughenFilter", "amount": 2.5, "detail": 8, "seed": 7}),
    preset("ripple", "Ripple", gradient([(0, "#48cae4"), (1, "#023e8a")]),
           {"class": "ECWaveFilter", "amplitude": 4, "wavelength": 18, "vertical": True}),
])

category("Textures", "_FilterPresetCategory_Textures", "shape", [
    preset("pinstripe", "Pinstripes", generated(0, "#ffffff", "#264653", 8, 0.25, 45)),
    preset("polka", "Polka Dots", generated(1, "#ffffff", "#e76f51", 14, 0.45, 0)),
    preset("gingham", "Gingham", generated(2, "#d62828", "#ffffff", 12, 0.5, 0), stroke("#9d0208", 2)),
    preset("waveLines", "Wave Lines", generated(3, "#90e0ef", "#0077b6", 10, 0.3, 0)),
    preset("diagonalTile", "Diagonal Tile", pattern("diagonalStripes", 0.8), stroke("#1e3c6e", 2)),
    preset("dotTile", "Dotted Tile", pattern("polkaDots", 1.0), shadow(opacity=0.3, radius=4, distance=3)),
    preset("hatchedInk", "Hatched", generated(0, "#111111", "#f6f1e7", 6, 0.2, -45), stroke("#111111", 2.5)),
])

category("ImageAdjustments", "_FilterPresetCategory_ImageAdjustments", "image", [
    preset("vivid", "Vivid", hsb(0, 1.6, 0.02)),
    preset("mono", "Monochrome", hsb(0, 0.0, 0.0)),
    preset("faded", "Faded", hsb(0, 0.55, 0.12)),
    preset("warm", "Warm", overlay("#ff9a3c", 0.25)),
    preset("cool", "Cool", overlay("#3c8dff", 0.25)),
    preset("sepia", "Sepia", hsb(0, 0.0, 0.0), overlay("#a0703c", 0.45)),
    preset("dreamy", "Dreamy", blur(3), hsb(0, 1.2, 0.08)),
    preset("hueShift", "Hue Shift", hsb(120, 1.1, 0.0)),
])

category("Backgrounds", "_FilterPresetCategory_Backgrounds", "background", [
    preset("paper", "Paper", fill("#f7f3ea")),
    preset("midnight", "Midnight", gradient([(0, "#243b55"), (1, "#141e30")])),
    preset("peach", "Peach", gradient([(0, "#ffecd2"), (1, "#fcb69f")])),
    preset("aqua", "Aqua", gradient([(0, "#e0f7fa"), (1, "#4dd0e1")])),
    preset("spotlight", "Spotlight", gradient([(0, "#ffffff"), (1, "#c9d6df")], kind=1, start=(0.5, 0.5), end=(1.0, 0.5))),
    preset("blueprint", "Blueprint", generated(2, "#3f6fb5", "#1e4a8a", 20, 0.06, 0)),
    preset("candyStripes", "Candy Stripes", generated(0, "#ffd6e0", "#ffffff", 16, 0.5, 45)),
    preset("dusk", "Dusk", gradient([(0, "#0f2027"), (0.5, "#203a43"), (1, "#2c5364")])),
    preset("wavesTile", "Waves", pattern("waves", 1.0)),
])


def main():
    os.makedirs(OUT, exist_ok=True)
    index = []
    for cat in CATEGORIES:
        with open(os.path.join(OUT, cat["file"]), "w") as f:
            json.dump({"presets": cat["presets"]}, f, indent=1)
            f.write("\n")
        index.append({k: cat[k] for k in ("key", "nameKey", "file", "sample", "sortingOrder")})
    with open(os.path.join(OUT, "categories.json"), "w") as f:
        json.dump({"categories": index}, f, indent=1)
        f.write("\n")
    print(sum(len(c["presets"]) for c in CATEGORIES), "presets in", len(CATEGORIES), "categories")


if __name__ == "__main__":
    main()
