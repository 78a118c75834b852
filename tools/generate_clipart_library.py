#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds resources/clipart/library.json, the clipart library, from the drawings below. Every piece is drawn
# on a 100 x 100 grid from circles, polygons and curves; all pieces use the non-zero fill
# rule, so solid parts run one way round and holes the other.
import json
import math
import os

K = 0.5522847498  # circle as four cubic arcs


class Sub:
    """One closed subpath: a start point and segments ('L', p) or ('C', c1, c2, p)."""

    def __init__(self, start):
        self.start = start
        self.segs = []

    def L(self, x, y):
        self.segs.append(('L', (x, y)))
        return self

    def C(self, x1, y1, x2, y2, x, y):
        self.segs.append(('C', (x1, y1), (x2, y2), (x, y)))
        return self

    def points(self):
        pts = [self.start]
        cur = self.start
        for s in self.segs:
            if s[0] == 'L':
                pts.append(s[1])
            else:
                for i in range(1, 9):
                    t = i / 8
                    a, b, c, d = cur, s[1], s[2], s[3]
                    pts.append(tuple((1 - t) ** 3 * a[k] + 3 * (1 - t) ** 2 * t * b[k] + 3 * (1 - t) * t * t * c[k] + t ** 3 * d[k] for k in range(2)))
            cur = s[-1]
        return pts

    def area(self):
        p = self.points()
        return sum(p[i][0] * p[(i + 1) % len(p)][1] - p[(i + 1) % len(p)][0] * p[i][1] for i in range(len(p))) / 2

    def reversed(self):
        nodes = [self.start] + [s[-1] for s in self.segs]
        r = Sub(nodes[-1])
        for i in range(len(self.segs) - 1, -1, -1):
            s = self.segs[i]
            if s[0] == 'L':
                r.segs.append(('L', nodes[i]))
            else:
                r.segs.append(('C', s[2], s[1], nodes[i]))
        return r

    def oriented(self, solid):
        return self if (self.area() > 0) == solid else self.reversed()

    def data(self):
        f = lambda v: ('%.2f' % v).rstrip('0').rstrip('.')
        out = ['M%s %s' % (f(self.start[0]), f(self.start[1]))]
        for s in self.segs:
            if s[0] == 'L':
                out.append('L%s %s' % (f(s[1][0]), f(s[1][1])))
            else:
                out.append('C%s %s %s %s %s %s' % tuple(f(v) for v in (*s[1], *s[2], *s[3])))
        return ' '.join(out) + 'Z'


def solid(s):
    return [s.oriented(True)]


def hole(s):
    return [s.oriented(False)]


def poly(pts):
    s = Sub(pts[0])
    for p in pts[1:]:
        s.L(*p)
    return s


def ellipse(cx, cy, rx, ry):
    s = Sub((cx + rx, cy))
    s.C(cx + rx, cy + K * ry, cx + K * rx, cy + ry, cx, cy + ry)
    s.C(cx - K * rx, cy + ry, cx - rx, cy + K * ry, cx - rx, cy)
    s.C(cx - rx, cy - K * ry, cx - K * rx, cy - ry, cx, cy - ry)
    s.C(cx + K * rx, cy - ry, cx + rx, cy - K * ry, cx + rx, cy)
    return s


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def rrect(x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    k = r * (1 - K)
    s = Sub((x + r, y))
    s.L(x + w - r, y).C(x + w - k, y, x + w, y + k, x + w, y + r)
    s.L(x + w, y + h - r).C(x + w, y + h - k, x + w - k, y + h, x + w - r, y + h)
    s.L(x + r, y + h).C(x + k, y + h, x, y + h - k, x, y + h - r)
    s.L(x, y + r).C(x, y + k, x + k, y, x + r, y)
    return s


def rect(x, y, w, h):
    return poly([(x, y), (x + w, y), (x + w, y + h), (x, y + h)])


def star_pts(cx, cy, n, ro, ri, rot=-90):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180 / n)
        r = ro if i % 2 == 0 else ri
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star(cx, cy, n, ro, ri, rot=-90):
    return poly(star_pts(cx, cy, n, ro, ri, rot))


def ngon(cx, cy, n, r, rot=-90):
    return poly([(cx + r * math.cos(math.radians(rot + 360 * i / n)), cy + r * math.sin(math.radians(rot + 360 * i / n))) for i in range(n)])


def arc_band(cx, cy, r1, r2, a0, a1, steps=24):
    """A ring segment between radii r1 < r2 from angle a0 to a1 (degrees)."""
    outer = [(cx + r2 * math.cos(math.radians(a0 + (a1 - a0) * i / steps)), cy + r2 * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]
    inner = [(cx + r1 * math.cos(math.radians(a0 + (a1 - a0) * i / steps)), cy + r1 * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps, -1, -1)]
    return poly(outer + inner)


def ring(cx, cy, ro, ri):
    return solid(circle(cx, cy, ro)) + hole(circle(cx, cy, ri))


def rotated(sub, cx, cy, deg):
    a = math.radians(deg)
    rot = lambda p: (cx + (p[0] - cx) * math.cos(a) - (p[1] - cy) * math.sin(a), cy + (p[0] - cx) * math.sin(a) + (p[1] - cy) * math.cos(a))
    s = Sub(rot(sub.start))
    for seg in sub.segs:
        s.segs.append((seg[0],) + tuple(rot(p) for p in seg[1:]))
    return s


def moved(sub, dx, dy, scale=1.0):
    m = lambda p: (p[0] * scale + dx, p[1] * scale + dy)
    s = Sub(m(sub.start))
    for seg in sub.segs:
        s.segs.append((seg[0],) + tuple(m(p) for p in seg[1:]))
    return s


def mirrored_x(sub, axis=50):
    m = lambda p: (2 * axis - p[0], p[1])
    s = Sub(m(sub.start))
    for seg in sub.segs:
        s.segs.append((seg[0],) + tuple(m(p) for p in seg[1:]))
    return s


def heart(cx, cy, w, h):
    x, y = cx - w / 2, cy - h / 2
    s = Sub((cx, y + h * 0.28))
    s.C(cx - w * 0.05, y + h * 0.08, x + w * 0.05, y - h * 0.02, x + w * 0.02, y + h * 0.3)
    s.C(x, y + h * 0.55, cx - w * 0.2, y + h * 0.75, cx, y + h)
    s.C(cx + w * 0.2, y + h * 0.75, x + w, y + h * 0.55, x + w * 0.98, y + h * 0.3)
    s.C(x + w * 0.95, y - h * 0.02, cx + w * 0.05, y + h * 0.08, cx, y + h * 0.28)
    return s


def drop(cx, top, bottom, r):
    cy = bottom - r
    s = Sub((cx, top))
    s.C(cx + r * 0.3, top + (cy - top) * 0.45, cx + r, cy - r * 0.6, cx + r, cy)
    s.C(cx + r, cy + r * K, cx + r * K, bottom, cx, bottom)
    s.C(cx - r * K, bottom, cx - r, cy + r * K, cx - r, cy)
    s.C(cx - r, cy - r * 0.6, cx - r * 0.3, top + (cy - top) * 0.45, cx, top)
    return s


def leaf(x0, y0, x1, y1, width):
    """A leaf from (x0,y0) (stem) to (x1,y1) (tip), bulging by width on both sides."""
    dx, dy = x1 - x0, y1 - y0
    L = math.hypot(dx, dy)
    nx, ny = -dy / L * width, dx / L * width
    s = Sub((x0, y0))
    s.C(x0 + dx * 0.25 + nx, y0 + dy * 0.25 + ny, x0 + dx * 0.75 + nx * 0.8, y0 + dy * 0.75 + ny * 0.8, x1, y1)
    s.C(x0 + dx * 0.75 - nx * 0.8, y0 + dy * 0.75 - ny * 0.8, x0 + dx * 0.25 - nx, y0 + dy * 0.25 - ny, x0, y0)
    return s


def cloud(x, y, w, h):
    """A flat-bottomed cloud in the box."""
    b = y + h
    s = Sub((x + w * 0.18, b))
    s.C(x + w * 0.06, b, x, b - h * 0.12, x, b - h * 0.27)
    s.C(x, b - h * 0.45, x + w * 0.12, b - h * 0.56, x + w * 0.24, b - h * 0.54)
    s.C(x + w * 0.26, b - h * 0.86, x + w * 0.5, y, x + w * 0.6, y + h * 0.02)
    s.C(x + w * 0.76, y + h * 0.04, x + w * 0.84, b - h * 0.75, x + w * 0.82, b - h * 0.56)
    s.C(x + w * 0.93, b - h * 0.56, x + w, b - h * 0.42, x + w, b - h * 0.26)
    s.C(x + w, b - h * 0.1, x + w * 0.92, b, x + w * 0.82, b)
    s.L(x + w * 0.18, b)
    return s


def arrow_right(x0, y, x1, shaft, head_w, head_l):
    return poly([(x0, y - shaft / 2), (x1 - head_l, y - shaft / 2), (x1 - head_l, y - head_w / 2), (x1, y),
                 (x1 - head_l, y + head_w / 2), (x1 - head_l, y + shaft / 2), (x0, y + shaft / 2)])


def curved_arrow(cx, cy, r, thickness, a0, a1, head=14):
    """An arc band from a0 to a1 (degrees, increasing) ending in an arrow head at a1."""
    band = arc_band(cx, cy, r - thickness / 2, r + thickness / 2, a0, a1)
    a = math.radians(a1)
    tip_a = math.radians(a1 + head * 45 / r * 1.4)
    p_out = (cx + (r + head * 0.75) * math.cos(a), cy + (r + head * 0.75) * math.sin(a))
    p_in = (cx + (r - head * 0.75) * math.cos(a), cy + (r - head * 0.75) * math.sin(a))
    tip = (cx + r * math.cos(tip_a), cy + r * math.sin(tip_a))
    return solid(band) + solid(poly([p_out, tip, p_in]))


def sun(cx, cy, r, rays, ray_len, ray_w):
    parts = solid(circle(cx, cy, r))
    for i in range(rays):
        a = 360 * i / rays
        parts += solid(rotated(rrect(cx - ray_w / 2, cy - r - 4 - ray_len, ray_w, ray_len, ray_w / 2), cx, cy, a))
    return parts


def lines(y_values, x0, x1, thickness):
    return [s for y in y_values for s in solid(rrect(x0, y - thickness / 2, x1 - x0, thickness, thickness / 2))]


# ---------------------------------------------------------------------------------------
# The pieces, by category.

def badges():
    p = {}
    seal = star(50, 50, 18, 48, 42, 0)
    p['Rosette Seal'] = solid(seal) + hole(circle(50, 50, 34)) + solid(circle(50, 50, 30)) + hole(star(50, 50, 5, 20, 8.5))
    p['Shield'] = solid(Sub((50, 2)).L(92, 16).C(92, 58, 76, 84, 50, 98).C(24, 84, 8, 58, 8, 16).L(50, 2)) + \
        hole(poly([(28, 40), (50, 55), (72, 40), (72, 52), (50, 67), (28, 52)]))
    banner = Sub((4, 34)).L(96, 34).L(88, 50).L(96, 66).L(4, 66).L(12, 50).L(4, 34)
    p['Ribbon Banner'] = solid(banner) + hole(rect(20, 46, 60, 8))
    p['Star Badge'] = ring(50, 50, 48, 41) + solid(star(50, 50, 5, 34, 14))
    p['Hexagon Badge'] = solid(ngon(50, 50, 6, 48)) + hole(ngon(50, 50, 6, 40)) + solid(ngon(50, 50, 6, 34)) + hole(star(50, 50, 6, 18, 9))
    ticket = Sub((4, 22)).L(96, 22).L(96, 40).C(88, 40, 88, 60, 96, 60).L(96, 78).L(4, 78).L(4, 60).C(12, 60, 12, 40, 4, 40).L(4, 22)
    p['Ticket'] = solid(ticket) + [s for y in range(28, 76, 9) for s in hole(rect(68, y, 2.5, 5))]
    tag = Sub((40, 6)).L(92, 6).L(92, 58).L(46, 96).L(4, 54).L(40, 6)
    p['Price Tag'] = solid(rotated(tag, 50, 50, 0)) + hole(circle(76, 22, 7))
    p['Speech Bubble'] = solid(Sub((50, 8)).C(77, 8, 96, 24, 96, 44).C(96, 64, 77, 80, 50, 80).C(45, 80, 40, 79.5, 35, 78.5)
                               .L(14, 94).L(20, 72).C(10, 65, 4, 55, 4, 44).C(4, 24, 23, 8, 50, 8)) + \
        [s for x in (32, 50, 68) for s in hole(circle(x, 44, 5))]
    p['Starburst'] = solid(star(50, 50, 16, 49, 38)) + hole(circle(50, 50, 26)) + solid(circle(50, 50, 22))
    p['Bookmark'] = solid(poly([(22, 2), (78, 2), (78, 98), (50, 74), (22, 98)])) + hole(star(50, 36, 5, 16, 7))
    p['Award Ribbon'] = solid(poly([(30, 52), (44, 60), (36, 98), (28, 88), (18, 92)])) + solid(poly([(70, 52), (56, 60), (64, 98), (72, 88), (82, 92)])) + \
        solid(star(50, 34, 14, 33, 29, 0)) + hole(circle(50, 34, 23)) + solid(circle(50, 34, 19))
    laurel = []
    for i in range(6):
        a = math.radians(118 + i * 21)
        bx, by = 50 + 38 * math.cos(a), 54 + 38 * math.sin(a)
        tx, ty = -math.sin(a), math.cos(a)
        nx, ny = math.cos(a), math.sin(a)
        for lf in (leaf(bx, by, bx + 15 * tx + 7 * nx, by + 15 * ty + 7 * ny, 4.2), leaf(bx, by, bx + 13 * tx - 6 * nx, by + 13 * ty - 6 * ny, 3.6)):
            laurel += solid(lf) + solid(mirrored_x(lf))
    laurel += solid(arc_band(50, 54, 37, 39.5, 112, 236, 16)) + solid(mirrored_x(arc_band(50, 54, 37, 39.5, 112, 236, 16)))
    p['Laurel Wreath'] = laurel + solid(star(50, 50, 5, 18, 7.5))
    return p


def arrows():
    p = {}
    p['Arrow Right'] = solid(arrow_right(6, 50, 94, 18, 50, 34))
    p['Double Arrow'] = solid(poly([(4, 50), (30, 24), (30, 40), (70, 40), (70, 24), (96, 50), (70, 76), (70, 60), (30, 60), (30, 76)]))
    p['Curved Arrow'] = curved_arrow(50, 60, 36, 13, 190, 330, 16)
    p['Circular Arrows'] = curved_arrow(50, 50, 36, 10, 200, 320, 13) + curved_arrow(50, 50, 36, 10, 20, 140, 13)
    p['Chevrons'] = solid(poly([(10, 16), (30, 16), (58, 50), (30, 84), (10, 84), (38, 50)])) + \
        solid(poly([(44, 16), (64, 16), (92, 50), (64, 84), (44, 84), (72, 50)]))
    p['Arrow In Circle'] = solid(circle(50, 50, 48)) + hole(poly([(50, 18), (78, 48), (60, 48), (60, 82), (40, 82), (40, 48), (22, 48)]))
    uturn = Sub((22, 96)).L(22, 40).C(22, 16, 40, 6, 56, 6).C(72, 6, 86, 18, 86, 40).L(86, 56).L(98, 56).L(78, 84).L(58, 56) \
        .L(70, 56).L(70, 40).C(70, 28, 64, 22, 56, 22).C(46, 22, 38, 28, 38, 40).L(38, 96).L(22, 96)
    p['U-Turn'] = solid(uturn)
    p['Download'] = solid(poly([(40, 4), (60, 4), (60, 42), (78, 42), (50, 72), (22, 42), (40, 42)])) + \
        solid(poly([(6, 62), (20, 62), (20, 82), (80, 82), (80, 62), (94, 62), (94, 96), (6, 96)]))
    corner = poly([(4, 4), (38, 4), (27, 15), (40, 28), (28, 40), (15, 27), (4, 38)])
    p['Expand'] = [s for a in (0, 90, 180, 270) for s in solid(rotated(corner, 50, 50, a))]
    reply = Sub((40, 14)).L(40, 34).C(72, 34, 94, 52, 96, 88).C(86, 68, 68, 58, 40, 58).L(40, 78).L(4, 46).L(40, 14)
    p['Reply'] = solid(reply)
    p['Trending Up'] = solid(poly([(4, 80), (34, 50), (52, 66), (74, 42), (64, 32), (96, 22), (88, 54), (80, 46), (52, 78), (34, 62), (14, 90)]))
    move = poly([(50, 2), (66, 20), (56, 20), (56, 44), (80, 44), (80, 34), (98, 50), (80, 66), (80, 56), (56, 56), (56, 80), (66, 80),
                 (50, 98), (34, 80), (44, 80), (44, 56), (20, 56), (20, 66), (2, 50), (20, 34), (20, 44), (44, 44), (44, 20), (34, 20)])
    p['Move'] = solid(move)
    return p


def nature():
    p = {}
    p['Leaf'] = solid(leaf(12, 88, 90, 10, 26)) + hole(leaf(26, 74, 78, 22, 2.2)) + solid(poly([(6, 96), (18, 80), (22, 84), (10, 98)]))
    p['Pine Tree'] = solid(poly([(50, 2), (72, 30), (62, 30), (82, 56), (70, 56), (92, 84), (56, 84), (56, 98), (44, 98), (44, 84), (8, 84), (30, 56),
                                 (18, 56), (38, 30), (28, 30)]))
    p['Round Tree'] = solid(circle(50, 38, 34)) + solid(circle(30, 52, 20)) + solid(circle(70, 52, 20)) + solid(poly([(45, 60), (55, 60), (57, 98), (43, 98)]))
    petals = []
    for i in range(5):
        petals += solid(rotated(ellipse(50, 26, 15, 22), 50, 50, i * 72))
    p['Flower'] = petals + hole(circle(50, 50, 14)) + solid(circle(50, 50, 10))
    tulip = Sub((50, 20)).L(58, 8).L(66, 18).L(76, 6).C(82, 30, 80, 52, 50, 60).C(20, 52, 18, 30, 24, 6).L(34, 18).L(42, 8).L(50, 20)
    p['Tulip'] = solid(tulip) + solid(rect(48, 58, 4, 40)) + solid(leaf(50, 96, 74, 66, 7)) + solid(leaf(50, 96, 28, 74, 5))
    cap = Sub((6, 52)).C(6, 24, 26, 8, 50, 8).C(74, 8, 94, 24, 94, 52).L(6, 52)
    p['Mushroom'] = solid(cap) + hole(circle(32, 32, 6)) + hole(circle(60, 24, 5)) + hole(circle(72, 40, 5)) + \
        solid(Sub((36, 56)).L(64, 56).C(64, 72, 68, 86, 70, 96).L(30, 96).C(32, 86, 36, 72, 36, 56))
    p['Mountains'] = solid(poly([(2, 92), (38, 26), (54, 54), (68, 36), (98, 92)])) + hole(poly([(38, 26), (50, 48), (44, 44), (38, 52), (32, 44), (26, 48)]))
    p['Drop'] = solid(drop(50, 4, 96, 33)) + hole(Sub((32, 66)).C(32, 56, 38, 50, 44, 48).C(38, 56, 37, 62, 38, 70).C(36, 72, 32, 70, 32, 66))
    flame = Sub((50, 2)).C(60, 22, 84, 34, 84, 62).C(84, 84, 68, 98, 50, 98).C(32, 98, 16, 84, 16, 62).C(16, 48, 24, 38, 30, 32) \
        .C(30, 44, 36, 52, 42, 54).C(38, 34, 42, 16, 50, 2)
    inner = Sub((52, 50)).C(58, 62, 68, 68, 68, 80).C(68, 90, 60, 94, 52, 94).C(42, 94, 34, 88, 34, 78).C(34, 70, 40, 64, 44, 62).C(46, 70, 48, 72, 50, 72).C(48, 64, 48, 56, 52, 50)
    p['Flame'] = solid(flame) + hole(inner)
    p['Sun'] = sun(50, 50, 22, 12, 16, 7)
    p['Crescent Moon'] = solid(Sub((58, 4)).C(34, 10, 16, 30, 16, 54).C(16, 78, 36, 96, 60, 96).C(74, 96, 86, 90, 94, 78)
                               .C(64, 82, 40, 62, 40, 38).C(40, 24, 46, 12, 58, 4))
    paw = solid(Sub((50, 52)).C(66, 52, 80, 66, 80, 80).C(80, 92, 70, 96, 62, 94).C(56, 92, 54, 90, 50, 90).C(46, 90, 44, 92, 38, 94)
                .C(30, 96, 20, 92, 20, 80).C(20, 66, 34, 52, 50, 52))
    for (x, y, rx, ry, a) in ((16, 46, 8, 11, -25), (35, 24, 9, 12, -8), (65, 24, 9, 12, 8), (84, 46, 8, 11, 25)):
        paw += solid(rotated(ellipse(x, y, rx, ry), x, y, a))
    p['Paw Print'] = paw
    return p


def weather():
    p = {}
    p['Cloud'] = solid(cloud(4, 18, 92, 64))
    p['Rain'] = solid(cloud(4, 6, 92, 56)) + [s for x, y in ((28, 70), (50, 78), (72, 70)) for s in solid(drop(x, y, y + 20, 6))]
    p['Thunderstorm'] = solid(cloud(4, 4, 92, 56)) + solid(poly([(52, 52), (36, 78), (48, 78), (40, 98), (66, 68), (53, 68), (62, 52)]))
    flake = []
    for a in range(0, 180, 60):
        flake += solid(rotated(rrect(46.5, 4, 7, 92, 3.5), 50, 50, a))
        for d in (-1, 1):
            for yy in (16,):
                br = poly([(50, yy + 10), (50 + 14, yy - 2), (50 + 18, yy + 2), (50, yy + 19)]) if d == 1 else \
                    poly([(50, yy + 10), (50 - 14, yy - 2), (50 - 18, yy + 2), (50, yy + 19)])
                flake += solid(rotated(br, 50, 50, a))
                flake += solid(rotated(br, 50, 50, a + 180))
    p['Snowflake'] = flake
    p['Partly Sunny'] = sun(36, 34, 16, 8, 9, 5) + solid(cloud(26, 40, 72, 52))
    canopy = Sub((4, 50)).C(6, 24, 26, 6, 50, 6).C(74, 6, 94, 24, 96, 50).C(90, 44, 82, 44, 76, 50).C(70, 44, 62, 44, 56, 50) \
        .L(44, 50).C(38, 44, 30, 44, 24, 50).C(18, 44, 10, 44, 4, 50)
    handle = Sub((47, 50)).L(53, 50).L(53, 84).C(53, 96, 36, 96, 36, 84).L(42, 84).C(42, 88, 47, 88, 47, 84).L(47, 50)
    p['Umbrella'] = solid(canopy) + solid(handle)
    p['Rainbow'] = solid(arc_band(50, 80, 38, 46, 180, 360)) + solid(arc_band(50, 80, 27, 35, 180, 360)) + solid(arc_band(50, 80, 16, 24, 180, 360))
    wind = []
    for (y, x1, r) in ((30, 70, 10), (50, 84, 10), (70, 60, 8)):
        wind += solid(rrect(6, y - 3.5, x1 - 6, 7, 3.5))
        wind += solid(arc_band(x1, y - r, r - 3.5, r + 3.5, -200, 90, 16))
    p['Wind'] = wind
    p['Thermometer'] = solid(rrect(38, 4, 24, 66, 12)) + solid(circle(50, 78, 18)) + hole(rrect(45, 12, 10, 60, 5)) + \
        solid(rrect(47.5, 38, 5, 40, 2.5)) + solid(circle(50, 78, 9)) + lines((20, 30), 62, 72, 3)
    p['Clear Night'] = solid(Sub((50, 10)).C(32, 14, 18, 32, 18, 52).C(18, 74, 36, 92, 58, 92).C(70, 92, 80, 86, 88, 76)
                             .C(62, 78, 42, 58, 42, 36).C(42, 26, 45, 17, 50, 10)) + solid(star(76, 24, 4, 13, 4)) + solid(star(88, 50, 4, 8, 2.5))
    p['Tornado'] = [s for (y, x0, x1) in ((10, 4, 96), (26, 14, 88), (42, 24, 78), (58, 36, 72), (74, 44, 66), (90, 48, 58)) for s in solid(rrect(x0, y - 5, x1 - x0, 10, 5))]
    p['Fog'] = solid(cloud(14, 4, 72, 44)) + lines((60, 74, 88), 6, 94, 7)
    return p


def food():
    p = {}
    apple = Sub((50, 30)).C(62, 20, 88, 20, 90, 48).C(92, 74, 74, 98, 60, 96).C(56, 96, 54, 93, 50, 93).C(46, 93, 44, 96, 40, 96) \
        .C(26, 98, 8, 74, 10, 48).C(12, 20, 38, 20, 50, 30)
    p['Apple'] = solid(apple) + solid(leaf(52, 24, 72, 4, 6)) + solid(poly([(47, 28), (45, 10), (49, 10), (51, 28)]))
    pear = Sub((50, 16)).C(60, 16, 62, 30, 64, 42).C(66, 54, 84, 62, 84, 78).C(84, 92, 70, 98, 50, 98).C(30, 98, 16, 92, 16, 78) \
        .C(16, 62, 34, 54, 36, 42).C(38, 30, 40, 16, 50, 16)
    p['Pear'] = solid(pear) + solid(leaf(52, 16, 70, 4, 5)) + solid(poly([(48, 18), (47, 4), (51, 4), (52, 18)]))
    p['Cherries'] = solid(circle(28, 74, 20)) + solid(circle(72, 70, 20)) + hole(circle(22, 68, 4)) + hole(circle(66, 64, 4)) + \
        solid(Sub((30, 56)).C(36, 30, 50, 14, 62, 6).L(66, 10).C(54, 18, 42, 32, 35, 56).L(30, 56)) + \
        solid(Sub((62, 6)).C(66, 24, 70, 38, 72, 52).L(67, 52).C(65, 38, 62, 24, 58, 8).L(62, 6)) + solid(leaf(62, 8, 88, 12, 7))
    p['Coffee Cup'] = solid(Sub((14, 40)).L(74, 40).L(70, 86).C(69, 93, 64, 96, 58, 96).L(30, 96).C(24, 96, 19, 93, 18, 86).L(14, 40)) + \
        solid(arc_band(74, 60, 8, 15, -90, 90)) + \
        [s for x in (30, 44, 58) for s in solid(Sub((x, 32)).C(x - 5, 24, x + 5, 18, x, 6).L(x + 3, 6).C(x + 8, 18, x - 2, 24, x + 3, 32).L(x, 32))]
    p['Wine Glass'] = solid(Sub((24, 4)).L(76, 4).C(80, 30, 72, 50, 53, 56).L(53, 86).L(70, 90).L(70, 96).L(30, 96).L(30, 90).L(47, 86)
                            .L(47, 56).C(28, 50, 20, 30, 24, 4)) + hole(Sub((28, 10)).L(72, 10).C(73, 16, 73, 20, 72, 24).L(28, 24).C(27, 20, 27, 16, 28, 10))
    p['Cocktail'] = solid(poly([(6, 12), (94, 12), (53, 56), (53, 88), (72, 92), (72, 98), (28, 98), (28, 92), (47, 88), (47, 56)])) + \
        hole(poly([(22, 20), (78, 20), (72, 26), (28, 26)])) + solid(circle(76, 12, 12)) + hole(circle(76, 12, 7))
    slice_ = Sub((50, 98)).L(8, 14).C(34, 2, 66, 2, 92, 14).L(50, 98)
    p['Pizza Slice'] = solid(slice_) + hole(Sub((14, 22)).C(38, 12, 62, 12, 86, 22).L(84, 26).C(62, 17, 38, 17, 16, 26).L(14, 22)) + \
        [s for (x, y, r) in ((38, 38, 7), (62, 42, 6), (50, 66, 6), (44, 52, 3)) for s in hole(circle(x, y, r))]
    p['Cupcake'] = solid(poly([(18, 56), (82, 56), (74, 98), (26, 98)])) + [s for x in (34, 50, 66) for s in hole(poly([(x - 2, 62), (x + 2, 62), (x + 1, 94), (x - 1, 94)]))] + \
        solid(Sub((12, 54)).C(6, 44, 14, 34, 26, 34).C(26, 20, 40, 14, 50, 16).C(60, 14, 74, 20, 74, 34).C(86, 34, 94, 44, 88, 54).L(12, 54)) + \
        solid(circle(50, 10, 7))
    p['Ice Cream'] = solid(poly([(26, 46), (74, 46), (50, 98)])) + solid(circle(50, 34, 24)) + solid(circle(30, 44, 10)) + solid(circle(70, 44, 10)) + \
        hole(poly([(34, 56), (66, 56), (64, 60), (36, 60)]))
    p['Carrot'] = solid(Sub((28, 34)).C(40, 24, 60, 30, 66, 40).C(58, 60, 36, 84, 10, 96).C(14, 72, 18, 48, 28, 34)) + \
        solid(leaf(58, 34, 92, 8, 6)) + solid(leaf(54, 30, 66, 2, 5)) + solid(leaf(62, 38, 96, 32, 5)) + \
        [s for (y) in (48, 62) for s in hole(rotated(rrect(30, y, 14, 3, 1.5), 37, y, -30))]
    fish = Sub((6, 50)).C(22, 24, 54, 18, 74, 42).L(96, 24).L(90, 50).L(96, 76).L(74, 58).C(54, 82, 22, 76, 6, 50)
    p['Fish'] = solid(fish) + hole(circle(26, 44, 5)) + hole(arc_band(30, 50, 18, 21, -50, 50, 10))
    egg = Sub((50, 6)).C(78, 6, 96, 30, 94, 52).C(92, 74, 76, 76, 72, 88).C(68, 98, 40, 98, 28, 90).C(14, 82, 4, 70, 6, 50).C(8, 28, 24, 6, 50, 6)
    p['Fried Egg'] = solid(egg) + hole(circle(48, 50, 20)) + solid(circle(48, 50, 16))
    return p


def objects():
    p = {}
    bulb = Sub((50, 4)).C(72, 4, 86, 20, 86, 40).C(86, 56, 74, 64, 68, 72).L(32, 72).C(26, 64, 14, 56, 14, 40).C(14, 20, 28, 4, 50, 4)
    p['Light Bulb'] = solid(bulb) + solid(rrect(32, 76, 36, 7, 3)) + solid(rrect(34, 86, 32, 7, 3)) + solid(rrect(42, 93, 16, 5, 2.5)) + \
        hole(Sub((36, 40)).C(36, 26, 44, 18, 54, 16).L(55, 21).C(46, 23, 41, 30, 41, 40).L(36, 40))
    p['House'] = solid(poly([(50, 6), (96, 46), (84, 46), (84, 94), (16, 94), (16, 46), (4, 46)])) + hole(rect(40, 62, 20, 32)) + hole(rect(24, 54, 12, 12)) + hole(rect(64, 54, 12, 12))
    p['Envelope'] = solid(rrect(4, 18, 92, 64, 6)) + hole(poly([(12, 26), (88, 26), (50, 56)])) + hole(poly([(12, 34), (40, 54), (12, 74)])) + \
        hole(poly([(88, 34), (88, 74), (60, 54)])) + hole(poly([(18, 76), (44, 58), (50, 62), (56, 58), (82, 76)]))
    bell = Sub((50, 10)).C(70, 10, 78, 26, 78, 46).C(78, 62, 82, 70, 92, 78).L(8, 78).C(18, 70, 22, 62, 22, 46).C(22, 26, 30, 10, 50, 10)
    p['Bell'] = solid(bell) + solid(circle(50, 8, 6)) + solid(ellipse(50, 86, 10, 8))
    p['Padlock'] = solid(rrect(14, 42, 72, 54, 8)) + solid(arc_band(50, 42, 20, 29, 180, 360)) + solid(rect(21, 40, 9, 4)) + solid(rect(70, 40, 9, 4)) + \
        hole(circle(50, 62, 8)) + hole(poly([(46, 64), (54, 64), (56, 84), (44, 84)]))
    p['Key'] = ring(26, 50, 22, 10) + solid(poly([(46, 45), (96, 45), (96, 55), (90, 55), (90, 70), (80, 70), (80, 55), (74, 55), (74, 66), (64, 66), (64, 55), (46, 55)]))
    p['Magnifier'] = ring(40, 40, 36, 26) + solid(rotated(rrect(62, 62 - 7, 44, 14, 7), 62, 62, 45))
    p['Smartphone'] = solid(rrect(24, 2, 52, 96, 9)) + hole(rect(30, 14, 40, 68)) + hole(circle(50, 90, 4)) + hole(rrect(42, 6, 16, 3, 1.5))
    p['Camera'] = solid(rrect(4, 26, 92, 64, 9)) + solid(poly([(30, 28), (38, 14), (62, 14), (70, 28)])) + hole(circle(50, 58, 24)) + solid(circle(50, 58, 17)) + \
        hole(circle(50, 58, 10)) + hole(rrect(76, 34, 12, 7, 3))
    gear = star(50, 50, 10, 48, 40, -90)
    teeth = []
    for i in range(10):
        teeth += solid(rotated(rrect(43, 2, 14, 16, 3), 50, 50, i * 36))
    p['Gear'] = teeth + solid(circle(50, 50, 38)) + hole(circle(50, 50, 16))
    pin = Sub((50, 98)).C(42, 82, 14, 60, 14, 38).C(14, 18, 30, 2, 50, 2).C(70, 2, 86, 18, 86, 38).C(86, 60, 58, 82, 50, 98)
    p['Map Pin'] = solid(pin) + hole(circle(50, 38, 14))
    p['Calendar'] = solid(rrect(6, 12, 88, 84, 8)) + hole(rect(14, 34, 72, 54)) + solid(rrect(24, 2, 10, 20, 5)) + solid(rrect(66, 2, 10, 20, 5)) + \
        [s for r in range(3) for c in range(4) for s in solid(rect(18 + c * 17.5, 40 + r * 16, 11, 10))]
    return p



def symbols():
    p = {}
    p['Heart'] = solid(heart(50, 52, 92, 84))
    p['Check Mark'] = solid(circle(50, 50, 48)) + hole(poly([(22, 50), (30, 42), (44, 56), (72, 28), (80, 36), (44, 72)]))
    p['Cross Mark'] = solid(circle(50, 50, 48)) + hole(rotated(poly([(44, 20), (56, 20), (56, 44), (80, 44), (80, 56), (56, 56), (56, 80), (44, 80), (44, 56), (20, 56), (20, 44), (44, 44)]), 50, 50, 45))
    p['Plus'] = solid(rrect(6, 6, 88, 88, 18)) + hole(poly([(44, 20), (56, 20), (56, 44), (80, 44), (80, 56), (56, 56), (56, 80), (44, 80), (44, 56), (20, 56), (20, 44), (44, 44)]))
    p['Information'] = solid(circle(50, 50, 48)) + hole(circle(50, 26, 7)) + hole(poly([(40, 40), (56, 40), (56, 72), (62, 72), (62, 80), (38, 80), (38, 72), (44, 72), (44, 48), (40, 48)]))
    p['Power'] = solid(arc_band(50, 54, 30, 40, -50, 230)) + solid(rrect(45, 4, 10, 46, 5))
    p['Play'] = solid(circle(50, 50, 48)) + hole(poly([(38, 26), (74, 50), (38, 74)]))
    p['Pause'] = solid(circle(50, 50, 48)) + hole(rrect(32, 28, 13, 44, 3)) + hole(rrect(55, 28, 13, 44, 3))
    lobe = Sub((50, 50)).C(60, 36, 68, 28, 78, 28).C(90, 28, 98, 38, 98, 50).C(98, 62, 90, 72, 78, 72).C(68, 72, 60, 64, 50, 50)
    lobe_in = Sub((58, 50)).C(64, 41, 70, 37, 78, 37).C(85, 37, 89, 43, 89, 50).C(89, 57, 85, 63, 78, 63).C(70, 63, 64, 59, 58, 50)
    p['Infinity'] = solid(lobe) + hole(lobe_in) + solid(mirrored_x(lobe)) + hole(mirrored_x(lobe_in))
    p['Star'] = solid(star(50, 53, 5, 50, 20))
    p['Diamond'] = solid(poly([(24, 8), (76, 8), (98, 36), (50, 96), (2, 36)])) + hole(poly([(30, 16), (44, 16), (38, 32), (20, 32)])) + hole(poly([(56, 16), (70, 16), (80, 32), (62, 32)]))
    p['Lightning Bolt'] = solid(poly([(60, 2), (20, 56), (46, 56), (36, 98), (80, 40), (54, 40), (66, 2)]))
    return p


def celebration():
    p = {}
    p['Gift'] = solid(rect(10, 44, 80, 52)) + solid(rect(4, 30, 92, 16)) + hole(rect(45, 30, 10, 66)) + \
        solid(Sub((50, 30)).C(40, 8, 18, 8, 22, 22).C(24, 30, 40, 30, 50, 30)) + solid(Sub((50, 30)).C(60, 8, 82, 8, 78, 22).C(76, 30, 60, 30, 50, 30))
    balloon = Sub((50, 4)).C(72, 4, 86, 22, 86, 42).C(86, 64, 66, 80, 54, 82).L(58, 88).L(42, 88).L(46, 82).C(34, 80, 14, 64, 14, 42).C(14, 22, 28, 4, 50, 4)
    p['Balloon'] = solid(balloon) + hole(Sub((26, 40)).C(26, 26, 34, 16, 44, 14).L(45, 19).C(37, 22, 31, 30, 31, 40).L(26, 40)) + \
        solid(Sub((49, 88)).C(44, 92, 56, 94, 50, 98).L(53, 98).C(60, 93, 47, 92, 52, 88).L(49, 88))
    p['Party Hat'] = solid(poly([(50, 10), (82, 90), (18, 90)])) + solid(circle(50, 10, 8)) + solid(rrect(12, 86, 76, 10, 5)) + \
        hole(poly([(40, 44), (60, 36), (63, 44), (37, 54)])) + hole(poly([(32, 66), (68, 52), (72, 60), (29, 76)]))
    p['Trophy'] = solid(Sub((24, 6)).L(76, 6).L(76, 30).C(76, 50, 64, 60, 56, 62).L(56, 76).L(70, 82).L(70, 88).L(30, 88).L(30, 82).L(44, 76).L(44, 62)
                        .C(36, 60, 24, 50, 24, 30).L(24, 6)) + solid(rrect(22, 88, 56, 10, 2)) + \
        solid(arc_band(24, 28, 10, 16, 90, 270)) + solid(arc_band(76, 28, 10, 16, -90, 90)) + hole(star(50, 30, 5, 13, 5.5))
    p['Medal'] = solid(poly([(22, 2), (40, 2), (58, 40), (40, 40)])) + solid(poly([(78, 2), (60, 2), (42, 40), (60, 40)])) + ring(50, 66, 32, 26) + solid(circle(50, 66, 22)) + hole(star(50, 66, 5, 15, 6))
    p['Crown'] = solid(poly([(6, 28), (28, 52), (50, 14), (72, 52), (94, 28), (86, 80), (14, 80)])) + solid(rrect(14, 84, 72, 12, 3)) + \
        [s for x, y in ((6, 24), (50, 10), (94, 24)) for s in solid(circle(x, y, 6))] + [s for x in (30, 50, 70) for s in hole(circle(x, 68, 5))]
    burst = []
    for i in range(16):
        length = 30 if i % 2 == 0 else 18
        burst += solid(rotated(poly([(48.5, 46 - 8), (51.5, 46 - 8), (51, 46 - 8 - length), (49, 46 - 8 - length)]), 50, 46, i * 22.5))
    p['Firework'] = burst + solid(circle(50, 46, 5)) + solid(poly([(49, 54), (51, 54), (52, 98), (48, 98)]))
    confetti = []
    for (x, y, a) in ((16, 18, 20), (70, 14, -30), (44, 44, 60), (82, 56, -10), (20, 70, 45), (56, 84, -50)):
        confetti += solid(rotated(rrect(x - 9, y - 3.5, 18, 7, 2), x, y, a))
    for (x, y) in ((40, 14), (86, 30), (12, 44), (66, 66), (36, 90)):
        confetti += solid(circle(x, y, 4.5))
    for (x, y) in ((58, 36), (28, 56), (86, 88)):
        confetti += solid(star(x, y, 4, 7, 3))
    p['Confetti'] = confetti
    p['Candle'] = solid(rrect(36, 40, 28, 58, 3)) + solid(drop(50, 4, 32, 9)) + hole(drop(50, 16, 29, 4)) + hole(rotated(rect(36, 58, 28, 5), 50, 60, -12)) + hole(rotated(rect(36, 76, 28, 5), 50, 78, -12))
    p['Birthday Cake'] = solid(rrect(8, 58, 84, 40, 4)) + solid(rrect(16, 34, 68, 26, 4)) + hole(Sub((16, 46)).C(24, 54, 32, 54, 40, 46).C(48, 54, 56, 54, 64, 46).C(72, 54, 80, 54, 84, 46).L(84, 50).C(80, 58, 72, 58, 64, 50).C(56, 58, 48, 58, 40, 50).C(32, 58, 24, 58, 16, 50).L(16, 46)) + \
        [s for x in (32, 50, 68) for s in solid(rect(x - 2.5, 16, 5, 18)) + solid(drop(x, 2, 13, 4))]
    bow = solid(Sub((50, 50)).C(36, 28, 8, 18, 6, 36).C(4, 56, 30, 62, 50, 50)) + solid(Sub((50, 50)).C(64, 28, 92, 18, 94, 36).C(96, 56, 70, 62, 50, 50)) + \
        solid(poly([(46, 52), (28, 92), (38, 88), (44, 98), (52, 56)])) + solid(poly([(54, 52), (72, 92), (62, 88), (56, 98), (48, 56)])) + solid(circle(50, 50, 9))
    p['Bow'] = bow
    flute = Sub((38, 4)).L(62, 4).C(64, 26, 62, 44, 52, 50).L(52, 86).L(64, 90).L(64, 96).L(36, 96).L(36, 90).L(48, 86).L(48, 50).C(38, 44, 36, 26, 38, 4)
    p['Champagne'] = solid(flute) + [s for (x, y, r) in ((47, 30, 2.5), (54, 20, 2), (49, 14, 1.6), (55, 36, 1.8)) for s in hole(circle(x, y, r))] + \
        solid(star(80, 16, 4, 10, 3)) + solid(star(20, 26, 4, 7, 2))
    return p


CATEGORIES = [
    ('Badges', 'Badges & Labels', badges),
    ('Arrows', 'Arrows', arrows),
    ('Nature', 'Nature', nature),
    ('Weather', 'Weather', weather),
    ('Food', 'Food & Drink', food),
    ('Objects', 'Everyday Objects', objects),
    ('Symbols', 'Symbols', symbols),
    ('Celebration', 'Celebration', celebration),
]


def main():
    library = {'format': 1, 'categories': []}
    for key, name, make in CATEGORIES:
        pieces = []
        for piece_name, subs in make().items():
            ident = piece_name.lower().replace(' & ', '-').replace(' ', '-')
            pieces.append({'id': ident, 'name': piece_name, 'path': ' '.join(s.data() for s in subs)})
        library['categories'].append({'nameKey': key, 'name': name, 'pieces': pieces})
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    with open(os.path.join(root, 'resources', 'clipart', 'library.json'), 'w') as f:
        json.dump(library, f, indent=1)
        f.write('\n')
    for c in library['categories']:
        print(c['nameKey'], len(c['pieces']))


if __name__ == '__main__':
    main()
