#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the pattern tiles (resources/patterns/*.svg): small seamless SVG tiles that the core
loads as pattern presets, after the tiles it draws itself. Run from the checkout root."""
import math
import os

OUT = os.path.join("resources", "patterns")


def svg(size, bg, body):
    rect = f'<rect width="{size}" height="{size}" fill="{bg}"/>' if bg else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
            f'viewBox="0 0 {size} {size}">{rect}{body}</svg>\n')


def star_points(cx, cy, r_out, r_in, n=5):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.pi * i / n - math.pi / 2
        pts.append(f"{cx + r * math.cos(a):.2f},{cy + r * math.sin(a):.2f}")
    return " ".join(pts)


def hexagon(cx, cy, r):
    return " ".join(f"{cx + r * math.cos(math.pi / 3 * i):.2f},{cy + r * math.sin(math.pi / 3 * i):.2f}" for i in range(6))


TILES = {
    "zigzag": svg(24, "#fef3e2", '<polyline points="0,16 6,8 12,16 18,8 24,16" fill="none" stroke="#e76f51" stroke-width="3"/>'),
    "chevrons": svg(32, "#264653", '<polyline points="0,20 16,8 32,20" fill="none" stroke="#e9c46a" stroke-width="5"/>'),
    "crosses": svg(24, "#ffffff", '<path d="M12 6v12M6 12h12" stroke="#457b9d" stroke-width="3"/>'),
    "plusGrid": svg(20, "#f1faee", '<path d="M0 10h20M10 0v20" stroke="#a8dadc" stroke-width="1.5"/>'),
    "smallDots": svg(12, "#1d3557", '<circle cx="6" cy="6" r="2" fill="#f1faee"/>'),
    "offsetDots": svg(24, "#fff1e6", '<circle cx="6" cy="6" r="3.5" fill="#ff6b6b"/><circle cx="18" cy="18" r="3.5" fill="#ff6b6b"/>'),
    "hexagons": svg(30, "#2a9d8f", f'<polygon points="{hexagon(15, 15, 12)}" fill="none" stroke="#e9f5db" stroke-width="2"/>'),
    "triangles": svg(24, "#ffd166", '<polygon points="0,24 12,0 24,24" fill="#ef476f"/>'),
    "diamonds": svg(24, "#073b4c", '<polygon points="12,2 22,12 12,22 2,12" fill="#118ab2"/>'),
    "stars": svg(32, "#14213d", f'<polygon points="{star_points(16, 17, 10, 4.2)}" fill="#fca311"/>'),
    "hearts": svg(32, "#ffe5ec",
                  '<path d="M16 26 C4 18 6 8 12 8 C14.5 8 16 10 16 11 C16 10 17.5 8 20 8 C26 8 28 18 16 26Z" fill="#fb6f92"/>'),
    "scales": svg(24, "#caf0f8", '<path d="M0 24 A12 12 0 0 1 24 24" fill="#48cae4" stroke="#0077b6" stroke-width="1.5"/>'
                                 '<path d="M-12 12 A12 12 0 0 1 12 12 M12 12 A12 12 0 0 1 36 12" fill="none" stroke="#0077b6" stroke-width="1.5"/>'),
    "herringbone": svg(24, "#d4a373", '<path d="M0 0l12 12M12 12l12-12M0 12l12 12M12 24l12-12" stroke="#faedcd" stroke-width="3"/>'),
    "basketWeave": svg(32, "#e9edc9", '<rect x="2" y="2" width="12" height="28" rx="2" fill="#ccd5ae"/>'
                                      '<rect x="18" y="2" width="12" height="12" rx="2" fill="#a3b18a"/><rect x="18" y="18" width="12" height="12" rx="2" fill="#a3b18a"/>'),
    "confetti": svg(40, "#ffffff", '<rect x="4" y="6" width="6" height="3" fill="#ff595e" transform="rotate(20 7 7)"/>'
                                   '<rect x="24" y="4" width="6" height="3" fill="#1982c4" transform="rotate(-30 27 5)"/>'
                                   '<rect x="14" y="22" width="6" height="3" fill="#8ac926" transform="rotate(60 17 23)"/>'
                                   '<rect x="30" y="28" width="6" height="3" fill="#ffca3a" transform="rotate(10 33 29)"/>'
                                   '<circle cx="8" cy="32" r="2" fill="#6a4c93"/>'),
    "circuit": svg(40, "#0b1d2a", '<path d="M0 10h14l6 6v24M40 30H26l-6-6V0" fill="none" stroke="#2ec4b6" stroke-width="2"/>'
                                  '<circle cx="20" cy="16" r="2.5" fill="#2ec4b6"/><circle cx="20" cy="24" r="2.5" fill="#2ec4b6"/>'),
    "rings": svg(28, "#fdf0d5", '<circle cx="14" cy="14" r="9" fill="none" stroke="#c1121f" stroke-width="2.5"/>'),
    "tartan": svg(32, "#8d0801", '<rect x="0" y="10" width="32" height="6" fill="#0b3954" opacity="0.8"/>'
                                 '<rect x="10" y="0" width="6" height="32" fill="#0b3954" opacity="0.8"/>'
                                 '<path d="M0 26h32M26 0v32" stroke="#f6aa1c" stroke-width="1.5"/>'),
    "leaves": svg(32, "#edf6e5", '<path d="M6 26 C6 14 14 6 26 6 C26 18 18 26 6 26Z" fill="#6a994e"/>'
                                 '<path d="M6 26 L22 10" stroke="#386641" stroke-width="1.5"/>'),
    "bubbles": svg(36, "#03045e", '<circle cx="9" cy="10" r="6" fill="none" stroke="#90e0ef" stroke-width="1.5"/>'
                                  '<circle cx="26" cy="24" r="8" fill="none" stroke="#90e0ef" stroke-width="1.5"/>'
                                  '<circle cx="24" cy="6" r="2.5" fill="#90e0ef"/>'),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, text in TILES.items():
        with open(os.path.join(OUT, name + ".svg"), "w") as f:
            f.write(text)
    print(len(TILES), "tiles")


if __name__ == "__main__":
    main()
