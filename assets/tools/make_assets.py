#!/usr/bin/env python3
"""Writes the prefabs, the level scenes and the scene list under assets/.

The park of every level is laid out in screen terms: the objects under "Park" use x as the
screen's right and z as the screen's up, since "Park" turns them by the camera's 120° yaw.
After a change run this script, then `floatpark --check-data` and a headless run.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from prefabs import (KIND_COLOURS, PUMP_DRUM, all_prefabs, blob, cap, comp, label, lathe,  # noqa: E402
                     obj, person, rbox, sweep, trigger_box, visual)

ASSETS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
YAW = 120.0


def world(u, v, y=0.0):
    """A point given in screen terms (u right, v up) in world coordinates."""
    a = math.radians(YAW)
    fx, fz = math.sin(a), math.cos(a)
    rx, rz = math.cos(a), -math.sin(a)
    return [round(u * rx + v * fx, 3), y, round(u * rz + v * fz, 3)]


def zone(name, at, price, action, children=None, active=True, **overrides):
    z = {"prefab": "PurchaseZone", "name": name, "position": list(at), "components": [action],
         "overrides": {".": {"Purchase.price": price}, "Price": {"Label.text": str(price)}}}
    for key, value in overrides.items():
        z["overrides"][key] = value
    if children:
        z["children"] = children
    if not active:
        z["active"] = False
    return z


PUMP_ACTIONS = {"SINGLERING": ("BuySinglePump", "result", "Pumps/SinglePump", "SinglePump"),
                "MULTIPLERING": ("BuyMultiplePump", "resultObj", "Pumps/DoublePump", "DoublePump"),
                "TRIPLERING": ("BuyWatermelonPump", "result", "Pumps/WatermelonPump", "WatermelonPump"),
                "QUADROLING": ("BuyBananaPump", "result", "Pumps/BananaPump", "BananaPump")}


# What a zone sells, standing small over its tile behind the price (it goes with the zone).
def pump_icon(kind):
    return obj("Icon", (0, 0.95, 0.3), [rbox((0.8, 0.3, 0.7), "#e8eef5", 0.08)], [
        obj("Drum", (0, 0.42, 0), [lathe(PUMP_DRUM, (0.6, 0.55, 0.6), KIND_COLOURS[kind], stripes=-1.2,
                                         stripeColor="#ffffff")])])


def slide_icon():
    # A tower with a chute coming down from it to the side, where the camera sees its slope.
    return obj("Icon", (0, 0.75, 0.5), None, [
        obj("Tower", (-0.45, 0, 0), [rbox((0.4, 1.1, 0.4), "#3aa0ff", 0.08, offset=[0, 0.55, 0])]),
        obj("Chute", (0.2, 0.45, 0), [visual("ramp", (0.4, 0.9, 0.9), "#ffd23b")], rotation=[0, -90, 0])])


def palm(name, at, lean=0.0, height=5.0):
    """A palm: a trunk curving up, a crown of drooping fronds and coconuts."""
    x, _, z = at
    top = (lean, height, 0.0)
    trunk = [(0, 0, 0), (lean * 0.25, height * 0.35, 0), (lean * 0.65, height * 0.7, 0), top]
    fronds = [obj(f"Frond{i + 1}", top, [blob((0.9, 0.16, 3.0), "#2e9e4f" if i % 2 else "#3cb85c", (0.5, 0.7),
                                              offset=[0, 0, 1.3])], rotation=[18, i * 72 + 15, 0]) for i in range(5)]
    nuts = [obj(f"Nut{i + 1}", (lean + 0.22 * math.sin(i * 2.1), height - 0.25, 0.22 * math.cos(i * 2.1)),
                [visual("sphere", (0.3, 0.3, 0.3), "#6b4a1f")]) for i in range(2)]
    return obj(name, (x, 0, z), [sweep(trunk, 0.45, 0.45, "#a0703f", section="pipe", stripes=-1.5,
                                       stripeColor="#8a5d32")], fronds + nuts)


def umbrella(name, at, colour):
    x, _, z = at
    return obj(name, (x, 0, z), [visual("cylinder", (0.1, 2.4, 0.1), "#ffffff", offset=[0, 1.2, 0])], [
        obj("Shade", (0, 2.45, 0), [lathe([(0.5, -0.5), (0.5, -0.3), (0.0, 0.5)], (2.8, 0.6, 2.8), colour, stripes=8,
                                          stripeColor="#ffffff")])])


def lounger(name, at, colour, yaw=0):
    x, _, z = at
    return obj(name, (x, 0, z), None, [
        obj("Frame", (0, 0.25, 0), [rbox((0.8, 0.1, 2.0), "#ffffff", 0.04)]),
        obj("Pad", (0, 0.33, 0.1), [rbox((0.72, 0.08, 1.6), colour, 0.04, stripes=-4, stripeColor="#ffffff")]),
        obj("Back", (0, 0.6, -0.75), [rbox((0.72, 0.08, 0.7), colour, 0.04)], rotation=[-50, 0, 0]),
        obj("LegA", (0, 0.1, 0.8), [visual("box", (0.7, 0.2, 0.06), "#dddddd")]),
        obj("LegB", (0, 0.1, -0.8), [visual("box", (0.7, 0.2, 0.06), "#dddddd")])], rotation=[0, yaw, 0])


def fence(name, a, b):
    """A low white picket fence from a to b (screen terms)."""
    ax, _, az = a
    bx, _, bz = b
    length = math.hypot(bx - ax, bz - az)
    yaw = math.degrees(math.atan2(bx - ax, bz - az))
    n = max(1, round(length / 4))
    posts = [obj(f"Post{i + 1}", (0, 0, -length / 2 + i * length / n),
                 [visual("box", (0.16, 0.9, 0.16), "#ffffff", offset=[0, 0.45, 0])]) for i in range(n + 1)]
    return obj(name, ((ax + bx) / 2, 0, (az + bz) / 2), None, posts + [
        # (The rails stop short of the corner posts, where the next side's rails meet.)
        obj("RailA", (0, 0.35, 0), [visual("box", (0.06, 0.1, length - 0.4), "#ffffff")]),
        obj("RailB", (0, 0.7, 0), [visual("box", (0.06, 0.1, length - 0.4), "#ffffff")])], rotation=[0, yaw, 0])


def scenery():
    """What stands round the play area: palms and umbrellas behind and beside it (never between
    the camera, at the bottom of the screen, and the play), low loungers and fences in front."""
    out = []
    for i, u in enumerate((-27, -14, -1, 12, 25, 38, 51)):
        # (Two trunk shapes for all the palms: each different curve would be a draw of its own.)
        out.append(palm(f"PalmBack{i + 1}", (u, 0, 41 + (i % 2) * 2.5), lean=0.8 if i % 2 else -0.8))
    for i, v in enumerate((-8, 6, 20)):
        out.append(palm(f"PalmLeft{i + 1}", (-31, 0, v), lean=-0.8))
        out.append(palm(f"PalmRight{i + 1}", (57, 0, v), lean=0.8))
    for i, (u, v, c) in enumerate([(-22, 38, "#ff4f6d"), (6, 39, "#3aa0ff"), (31, 39, "#ffd23b"), (46, 37, "#3fc35a"),
                                   (-28, 14, "#ff7ac8"), (54, 12, "#ff8a1a")]):
        out.append(umbrella(f"Umbrella{i + 1}", (u, 0, v), c))
    for i, (u, v, c) in enumerate([(-20, 36, "#3aa0ff"), (-18.8, 36, "#ff4f6d"), (8, 37, "#ffd23b"), (33, 37, "#3aa0ff"),
                                   (34.2, 37, "#ff7ac8"), (14, -22, "#3fc35a"), (15.2, -22, "#ffd23b"),
                                   (33, -22, "#ff4f6d")]):
        out.append(lounger(f"Lounger{i + 1}", (u, 0, v), c, yaw=180 if v < 0 else 0))
    corners = [(-29, -24), (55, -24), (55, 39.5), (-29, 39.5)]
    for i in range(4):
        out.append(fence(f"Fence{i + 1}", (corners[i][0], 0, corners[i][1]), (corners[(i + 1) % 4][0], 0,
                                                                            corners[(i + 1) % 4][1])))
    return out


# ---- each level its own place: a palette, a tiled deck, water in front and a signature piece ----
# (Everything here is only seen: no volume, nothing walkable or solid, so the play is the same.)

PALETTES = {
    # deck tiles (two close tones), deck border, lawn, lawn patches, water, planter, flowers
    1: dict(tile=("#f8e2b8", "#ecc88c"), border="#d9a86a", lawn="#7fd46a", patch="#6cc35a",
            water="#29b6f6", planter="#e07a4f", flowers=("#ff4f6d", "#ffd23b", "#ffffff")),
    2: dict(tile=("#c4f0e8", "#9edcd0"), border="#3fb6a8", lawn="#5fcf7a", patch="#4dbb69",
            water="#1fc8e8", planter="#2e8f84", flowers=("#ff7ac8", "#ffffff", "#ffd23b")),
    3: dict(tile=("#ffdcd2", "#f8c6b8"), border="#e8796b", lawn="#86d86e", patch="#72c75c",
            water="#3aa7ff", planter="#c85a50", flowers=("#ffe14f", "#ffffff", "#ff8a1a")),
    4: dict(tile=("#dcbd8e", "#c29c68"), border="#8a5d32", lawn="#4caf50", patch="#3d9a43",
            water="#26c6b0", planter="#6b4a1f", flowers=("#ff5252", "#ffb300", "#ffffff")),
    5: dict(tile=("#ece0ff", "#dccbf8"), border="#ff9ecf", lawn="#9be39a", patch="#86d385",
            water="#5ad1ff", planter="#ff7ac8", flowers=("#ffffff", "#ffd23b", "#7ad7ff")),
    6: dict(tile=("#f6f9fc", "#d6e4f2"), border="#2e7dd7", lawn="#74cf6a", patch="#62bd59",
            water="#2196f3", planter="#d4a017", flowers=("#ff4f6d", "#ffffff", "#ffd23b")),
}

DECK_U, DECK_V, DECK_W, DECK_D = 4.0, 4.0, 46.0, 32.0  # the deck's centre and size (screen terms)
TILE = 2.0


def tiled_deck(pal):
    """The deck as square tiles of 2 m in a checker of two close tones (the second tone laid over
    the deck's first), and a border round it. Plain small shapes only: grout lines across the deck
    (long thin shapes) or painted bands cost the software renderer a quarter of its frames."""
    a, b = pal["tile"]
    out = []
    cols, rows = int(DECK_W / TILE), int(DECK_D / TILE)
    for r in range(rows):
        for c in range((r + 1) % 2, cols, 2):
            out.append(obj(f"Tile{r + 1}_{c + 1}", (DECK_U - DECK_W / 2 + (c + 0.5) * TILE, 0.017,
                                                    DECK_V - DECK_D / 2 + (r + 0.5) * TILE),
                           [visual("plane", (TILE, 1, TILE), b)]))
    w, d = DECK_W / 2 + 0.6, DECK_D / 2 + 0.6
    # (Faces that overlap lie at least 5 mm apart, so that the depth buffer orders them: the deck
    # at 1 cm, its tiles at 1.7 cm, the floor pads of the machines at 3 cm; the border's ends at
    # 1.7 cm and its sides over them at 2.4 cm.)
    for name, (u, v, sx, sz, y) in {"BorderFront": (DECK_U, DECK_V - d, 2 * w + 1.2, 1.2, 0.017),
                                    "BorderBack": (DECK_U, DECK_V + d, 2 * w + 1.2, 1.2, 0.017),
                                    "BorderLeft": (DECK_U - w, DECK_V, 1.2, 2 * d, 0.024),
                                    "BorderRight": (DECK_U + w, DECK_V, 1.2, 2 * d, 0.024)}.items():
        out.append(obj(name, (u, y, v), [visual("plane", (sx, 1, sz), pal["border"])]))
    return out


def planter(name, at, pal, length=3.0, i=0):
    """A low planter box of bushes and flowers."""
    x, _, z = at
    bushes = [obj(f"Bush{k + 1}", (-length / 2 + 0.6 + k * (length - 1.2) / 2, 0.75, 0),
                  [blob((1.1, 0.9, 1.0), "#3cb85c" if (k + i) % 2 else "#2e9e4f", (0.8, 0.8))]) for k in range(3)]
    flowers = [obj(f"Flower{k + 1}", (-length / 2 + 0.4 + k * (length - 0.8) / 4, 1.05 + 0.1 * (k % 2), 0.35),
                   [visual("sphere", (0.32, 0.32, 0.32), pal["flowers"][(k + i) % 3])]) for k in range(5)]
    return obj(name, (x, 0, z), [rbox((length, 0.6, 1.2), pal["planter"], 0.12, offset=[0, 0.3, 0])], bushes + flowers)


def pool(name, at, size, pal, floats=(), y=0.03):
    """Water with a foam-white rim and floats in it (`y`: the water's height)."""
    x, _, z = at
    w, d = size
    children = [obj("Rim", (0, -0.01, 0), [rbox((w + 1.0, 0.05, d + 1.0), "#ffffff", 0.02)])]
    for k, (fu, fv, colour) in enumerate(floats):
        children.append(obj(f"Float{k + 1}", (fu, 0.1, fv), [visual("torus", (1.4, 0.4, 1.4), colour, stripes=8,
                                                                      stripeColor="#ffffff")]))
    return obj(name, (x, y, z), [visual("box", (w, 0.06, d), pal["water"], water=True, textureOffset=[0.05, 0])],
               children)


def lawn_patches(pal):
    """Patches of a second green and a few tufts, so the lawn round the deck is not one colour."""
    spots = [(-24, -18, 7, 4), (-25, 26, 6, 5), (36, 24, 8, 5), (44, -4, 6, 7), (-24, 6, 5, 8), (12, 30, 9, 4),
             (40, 32, 5, 4), (-10, 32, 7, 4)]
    out = [obj(f"Patch{k + 1}", (u, 0.005, v), [blob((w, 0.02, d), pal["patch"], (0.6, 1.0))])
           for k, (u, v, w, d) in enumerate(spots)]
    for k in range(14):
        u = -26 + (k * 37) % 80
        v = -20 + (k * 23) % 58
        if -20 < u < 28 and -13 < v < 21:
            continue
        out.append(obj(f"Tuft{k + 1}", (u, 0.2, v), [blob((0.7, 0.5, 0.7), pal["patch"], (0.7, 0.7))]))
    return out


def water_front(n, pal):
    """In front of the deck: a pool on the left, a lagoon on the right and a channel along the front
    fence joining them (the left pool gives way to the player pool of the levels that have one)."""
    c = ["#ff4f6d", "#ffd23b", "#3fc35a", "#ff7ac8"]
    out = [pool("FrontPool", (-9, 0, -17.5), (11, 6), pal, floats=[(-3, 1, c[n % 4]), (2.5, -1, c[(n + 1) % 4])]),
           # (Its rim lies over the pools' rims: 2.2 cm higher than theirs.)
           pool("Channel", (7.5, 0, -22), (45, 2.4), pal, y=0.052),
           pool("Lagoon", (24, 0, -16.5), (14, 8), pal, floats=[(-3, 1, c[(n + 2) % 4]), (3, -1.5, c[(n + 3) % 4])])]
    out += [planter(f"FrontPlanter{k + 1}", (u, 0, -14.2), pal, length=3.2, i=k)
            for k, u in enumerate((-14, -4.5, 12.5, 19.5, 27))]
    out += [planter(f"SidePlanter{k + 1}", (-21.6, 0, v), pal, length=3.0, i=k) for k, v in enumerate((13, 18))]
    # Loungers and umbrellas along the deck's front edge, looking out over the water.
    colours = ["#ff4f6d", "#3aa0ff", "#ffd23b", "#3fc35a"]
    for k, u in enumerate((-9.5, -7.9, 2.0, 3.6, 15.6, 23.0)):
        out.append(lounger(f"FrontLounger{k + 1}", (u, 0, -13.4), colours[(k + n) % 4], yaw=180))
    for k, u in enumerate((-8.7, 2.8, 16.0, 23.8)):
        out.append(umbrella(f"FrontUmbrella{k + 1}", (u, 0, -12.2), colours[(k + n + 1) % 4]))
    return out


def splash_pad(pal, at=(-6.5, 0, -9)):
    """A round mosaic on the deck with three little jets: it is walked over."""
    x, _, z = at
    jets = [obj(f"Jet{k + 1}", (1.2 * math.cos(k * 2.094), 0.5, 1.2 * math.sin(k * 2.094)),
                [visual("capsule", (0.22, 1.0, 0.22), pal["water"], water=True, textureOffset=[0, 0.9])])
            for k in range(3)]
    return obj("SplashPad", (x, 0.024, z), [visual("cylinder", (5.4, 0.01, 5.4), pal["border"])], [
        obj("Inner", (0, 0.006, 0), [visual("cylinder", (4.4, 0.01, 4.4), pal["water"], water=True,
                                            textureOffset=[0.02, 0.02])]),
        obj("Centre", (0, 0.012, 0), [visual("cylinder", (1.0, 0.01, 1.0), "#ffffff")])] + jets)


def signature(n, pal):
    """Each level's own landmark, tall at the back of the park where it hides nothing."""
    at = (4, 0, 27)
    if n == 1:  # a giant rubber duck
        body = [obj("Body", (0, 2.2, 0), [blob((5.0, 3.6, 4.2), "#ffd23b", (0.9, 0.9))]),
                obj("Head", (0, 5.2, -1.2), [visual("sphere", (2.8, 2.8, 2.8), "#ffd23b")]),
                obj("Beak", (0, 5.0, -2.7), [blob((1.5, 0.6, 1.2), "#ff8a1a", (0.8, 0.8))]),
                obj("EyeL", (-0.7, 5.7, -2.4), [visual("sphere", (0.45, 0.45, 0.45), "#1b1b1b")]),
                obj("EyeR", (0.7, 5.7, -2.4), [visual("sphere", (0.45, 0.45, 0.45), "#1b1b1b")])]
        return obj("Landmark", at, None, [pool("DuckPond", (0, 0, 0), (9, 7), pal)] + body)
    if n == 2:  # a volcano with a glowing crater and a pool at its foot
        return obj("Landmark", at, None, [
            obj("Rock", (0, 3.5, 0), [lathe([(1.0, -0.5), (0.75, -0.1), (0.35, 0.45), (0.22, 0.5)], (9, 7, 8),
                                            "#8d6e63")]),
            obj("Crater", (0, 6.95, 0), [blob((1.8, 0.3, 1.5), "#ff7043", (0.8, 0.8))]),
            obj("Ledge", (0, 1.7, -2.8), [blob((3.5, 1.0, 1.6), "#6d4c41", (0.8, 0.8))]),
            pool("FootPool", (0, 0, -5.8), (8, 3), pal, floats=[(2.5, 0, "#ff7ac8")])])
    if n == 3:  # a lighthouse, red and white
        return obj("Landmark", at, None, [
            obj("Tower", (0, 4, 0), [lathe([(1.0, -0.5), (0.6, 0.5)], (3.0, 8, 3.0), "#ffffff", stripes=-4,
                                           stripeColor="#e53935")]),
            obj("Lamp", (0, 8.6, 0), [visual("cylinder", (1.4, 1.2, 1.4), "#fff59d")]),
            obj("Roof", (0, 9.8, 0), [lathe([(1.0, -0.5), (0.0, 0.5)], (2.2, 1.2, 2.2), "#e53935")]),
            obj("Base", (0, 0.4, 0), [rbox((5, 0.8, 5), "#b0bec5", 0.2)])])
    if n == 4:  # tiki heads by a hut
        heads = [obj(f"Tiki{k + 1}", (-4 + 4 * k, 0, 0), [rbox((1.8, 4.5 + k % 2, 1.8), "#8a5d32", 0.3,
                                                               offset=[0, 2.3, 0], stripes=-3, stripeColor="#6b4a1f")], [
                     obj("Eyes", (0, 3.4 + 0.5 * (k % 2), -0.95), [visual("box", (1.2, 0.3, 0.1), "#ffd23b")]),
                     obj("Mouth", (0, 1.9, -0.95), [visual("box", (0.9, 0.5, 0.1), "#3e2723")])]) for k in range(3)]
        hut = obj("Hut", (0, 0, 4), [visual("cylinder", (3.0, 3.0, 3.0), "#d7b27a", offset=[0, 1.5, 0])], [
            obj("Thatch", (0, 3.0, 0), [lathe([(1.0, -0.5), (0.0, 0.5)], (5.5, 3, 5.5), "#c8a24a", stripes=10,
                                              stripeColor="#a8842f")])])
        return obj("Landmark", at, None, heads + [hut])
    if n == 5:  # a giant ice-cream cone and a beach ball
        return obj("Landmark", at, None, [
            obj("Cone", (0, 3.5, 0), [lathe([(0.0, -0.5), (1.0, 0.5)], (3.4, 7, 3.4), "#e0a85a", stripes=6,
                                            stripeColor="#c98d3f")]),
            obj("Scoop1", (0, 7.6, 0), [visual("sphere", (3.6, 3.2, 3.6), "#ff9ecf")]),
            obj("Scoop2", (0, 9.8, 0), [visual("sphere", (3.0, 2.7, 3.0), "#b2ebf2")]),
            obj("Cherry", (0, 11.4, 0), [visual("sphere", (0.8, 0.8, 0.8), "#e53935")]),
            obj("Ball", (6, 1.6, -1), [visual("sphere", (3.2, 3.2, 3.2), "#ffffff", stripes=6, stripeColor="#ff4f6d")])])
    # 6: a fountain of three tiers
    return obj("Landmark", at, None, [
        pool("Basin", (0, 0, 0), (9, 9), pal),
        obj("Tier1", (0, 1.2, 0), [visual("cylinder", (5, 0.4, 5), "#ffffff")]),
        obj("Stem", (0, 2.2, 0), [visual("cylinder", (0.8, 2.4, 0.8), "#d4a017")]),
        obj("Tier2", (0, 3.4, 0), [visual("cylinder", (3, 0.35, 3), "#ffffff")]),
        obj("Tier3", (0, 4.8, 0), [visual("cylinder", (1.6, 0.3, 1.6), "#ffffff")]),
        obj("Jet", (0, 6.2, 0), [visual("capsule", (0.5, 2.6, 0.5), pal["water"], water=True, textureOffset=[0, 0.8])]),
        obj("Orb", (0, 7.6, 0), [visual("sphere", (0.9, 0.9, 0.9), "#d4a017")])])


def bed(name, at, size, pal, i=0):
    """A planted bed let into the deck: a low kerb round dark soil, a row of clipped bushes and
    flowers between them. Low enough to be walked past without hiding anyone's feet."""
    x, _, z = at
    w, d = size
    count = max(2, int(w / 1.5))
    bushes = [obj(f"Bush{k + 1}", (-w / 2 + (k + 0.5) * w / count, 0.45, 0),
                  [blob((1.2, 0.7, min(d - 0.3, 1.2)), "#3cb85c" if (k + i) % 2 else "#2e9e4f", (0.8, 0.8))])
              for k in range(count)]
    flowers = [obj(f"Flower{k + 1}", (-w / 2 + (k + 1) * w / count, 0.55, 0.25 * (1 if k % 2 else -1)),
                   [visual("sphere", (0.3, 0.3, 0.3), pal["flowers"][(k + i) % 3])]) for k in range(count - 1)]
    return obj(name, (x, 0, z), [rbox((w, 0.18, d), "#f4efe6", 0.06, offset=[0, 0.09, 0])], [
        obj("Soil", (0, 0.19, 0), [visual("plane", (w - 0.3, 1, d - 0.3), "#6b4a2b")])] + bushes + flowers)


def grounds1(pal):
    """The first park's front deck, broken up round where the player starts: a walk in the
    border's colour from the front up the middle and across to the register, a planted bed either
    side of the start, and a small pool with a float below the walk to the till."""
    walk = pal["border"]
    # (The walks at 2.4 cm lie over the tiles and under the machines' floor pads, clear of the
    # splash pad and the border, which share that height.)
    return [obj("WalkUp", (0, 0.024, -7.1), [visual("plane", (2.4, 1, 11.0), walk)]),
            obj("WalkToTill", (5.6, 0.024, -4.2), [visual("plane", (8.8, 1, 2.0), walk)]),
            bed("BedLeft", (-3.2, 0, -2.2), (3.0, 1.4), pal),
            bed("BedRight", (3.6, 0, -1.9), (3.0, 1.4), pal, i=1),
            # (Plain blue, not the moving water of the big pools: it is in view from the start,
            # and the water's ripples would cost the software renderer a sixth of its frames.)
            obj("DeckPool", (4.0, 0.03, -7.2), [visual("box", (3.6, 0.06, 2.2), pal["water"])], [
                obj("Rim", (0, -0.01, 0), [rbox((4.6, 0.05, 3.2), "#ffffff", 0.02)]),
                obj("Shine", (-0.6, 0.036, 0.4), [visual("plane", (1.6, 1, 0.25), "#8fdcff")]),
                obj("Float", (0.8, 0.1, -0.1), [visual("torus", (1.4, 0.4, 1.4), "#ff4f6d", stripes=8,
                                                       stripeColor="#ffffff")])])]


def decor(n):
    pal = PALETTES[n]
    extra = grounds1(pal) if n == 1 else []
    return obj("Decor", None, None, tiled_deck(pal) + lawn_patches(pal) + water_front(n, pal) + extra +
               [splash_pad(pal), signature(n, pal)])


class Level:
    """One level scene: the shared systems, the player, the park and its tutorial."""

    def __init__(self, number, start_money, line=3, spawn_delay=3.0, onboarding=3, vip_chance=0, rewards=None):
        self.number = number
        self.start_money = start_money
        self.park = []          # objects under Park, in screen terms
        self.roots = []         # other root objects
        self.slide_zones = []   # (manager, zone path)
        self.pump_paths = {}
        self.flags = {}
        self.line = line
        self.spawn_delay = spawn_delay
        self.onboarding = onboarding
        self.vip_chance = vip_chance
        self.managers = []
        self.spawner_enabled = False
        self.rewards = rewards or {}

    # -- pieces ---------------------------------------------------------------------------------
    def add(self, o):
        self.park.append(o)
        return "Park/" + o["name"]

    def slide_manager(self, name, wait_at, wait_yaw, capacity):
        o = obj(name, wait_at, [comp("SlideManager", waitPos=f"Park/{name}/WaitPos", consumerInputCapacity=capacity,
                                     slides=[], lockedSlides=[])],
                [obj("WaitPos", (0, 0, 0), rotation=[0, wait_yaw, 0])])
        self.park.append(o)
        self.managers.append(o)
        return o

    def slide(self, manager, name, at, price, slide_id, active=True):
        """A slide's purchase zone with the slide above it; the first slide of a manager is
        offered at once, the others wait in the manager's chain."""
        zone_name = name + "Zone"
        path = f"Park/{zone_name}"
        action = comp("BuySlide", slideObj=f"{path}/{name}", slideController=f"{path}/{name}",
                      slideManager=f"Park/{manager['name']}", id=slide_id)
        child = {"prefab": "Slide", "name": name, "position": [0, 0, 3.2], "active": False}
        self.park.append(zone(zone_name, at, price, action, [child, slide_icon()], active))
        fields = manager["components"][0]["fields"]
        if self.slides_of(manager):
            fields["lockedSlides"].append(path)
        self.slide_zones.append((manager["name"], path, name))
        return path

    def slides_of(self, manager):
        return [z for z in self.slide_zones if z[0] == manager["name"]]

    def pump(self, kind, at, price, pump_id, upgrade_shown=True):
        action_kind, result_field, prefab, name = PUMP_ACTIONS[kind]
        zone_name = name + "Zone"
        path = f"Park/{zone_name}"
        action = comp(action_kind, **{result_field: f"{path}/{name}", "body": f"{path}/{name}/Body",
                                      "id": pump_id, "upgradeScript": f"{path}/{name}/Upgrade"})
        child = {"prefab": prefab, "name": name, "position": [0, 0, 2.6], "active": False}
        if not upgrade_shown:
            # The tutorial shows the pump's upgrade zone itself, at its step.
            child["overrides"] = {"Upgrade": {"active": False}}
        self.park.append(zone(zone_name, at, price, action, [child, pump_icon(kind)]))
        self.pump_paths[kind] = path
        return path

    def box_area(self, at, upgrade_at=None, upgrade_cost="100,150,200,250"):
        self.add({"prefab": "BoxArea", "name": "BoxArea", "position": list(at)})
        # The raw-ring pile stands below the box area on the screen.
        self.add({"prefab": "RawPile", "name": "RawPile", "position": [at[0], 0, at[2] - 3.4]})
        if upgrade_at is not None:
            z = zone("BoxUpgrade", upgrade_at, int(upgrade_cost.split(",")[0]),
                     comp("BoxesAreaUpgrade", moneyImage="./Coin", maxText="./Max", levelText="./Level",
                          cost=upgrade_cost, boxManager="Park/BoxArea"),
                     [obj("Coin", (-0.9, 0.6, 0)),
                      label("Max", "MAX", 3.0, "#ff5252", (0, 1.2, 0), active=False),
                      label("Level", "LV 1", 2.5, "#1b3a5c", (0, 1.6, 0))])
            z["overrides"]["."]["Purchase.isUpgrade"] = True
            z["overrides"]["Rim"] = {"Visual.color": "#ffb300"}
            self.park.append(z)

    def register(self, at):
        self.add({"prefab": "Register", "name": "Register", "position": list(at)})

    def trash(self, at):
        self.add({"prefab": "Trash", "name": "Trash", "position": list(at)})

    def door(self, at, price):
        d = {"prefab": "FinalDoor", "name": "FinalDoor", "position": list(at),
             "overrides": {"Zone": {"Purchase.price": price, "BuyLevel.ingameCanvas": "Hud",
                                    "BuyLevel.winCanvas": "WinCanvas", "BuyLevel.tutorialCanvas": "TutorialCanvas",
                                    "BuyLevel.arrow": "Arrow"},
                           "Zone/Price": {"Label.text": str(price)}}}
        self.park.append(d)

    def upgrade(self, name, at, kind, price, **fields):
        z = zone(name, at, price, comp(kind, moneyImage="./Coin", maxText="./Max", levelText="./Level", **fields),
                 [obj("Coin", (-0.9, 0.6, 0)),
                  label("Max", "MAX", 3.0, "#ff5252", (0, 1.2, 0), active=False),
                  label("Level", "LV 1", 2.5, "#1b3a5c", (0, 1.6, 0))])
        z["overrides"]["."]["Purchase.isUpgrade"] = True
        z["overrides"]["Rim"] = {"Visual.color": "#ffb300"}
        self.park.append(z)
        return "Park/" + name

    def player_upgrade(self, at, cost="100,150,200,250,300"):
        return self.upgrade("PlayerUpgrade", at, "PlayerUpgrade", int(cost.split(",")[0]), cost=cost,
                            bubbleText="./Bubble")

    def workers(self, kind, at, price, upgrade_at, spawn_at):
        """A hire zone for pumpers or carriers and its upgrade zone, off until the first hire."""
        name = "Pumper" if kind == "pumper" else "Carrier"
        action = "BuyPumperServer" if kind == "pumper" else "BuyCarrierServer"
        up = f"Park/{name}Upgrade"
        spawn = self.point(f"{name}Spawn", spawn_at)
        hire = zone(f"{name}Hire", at, price, comp(action, serverPrefab=f"prefab:Workers/{name}", upgradeArea=up,
                                                  spawnPos=spawn, upgradeScript=up),
                    [obj("Icon", (0, 1.2, 0), [visual("capsule", (0.5, 1.0, 0.5),
                                                      "#f39c12" if kind == "pumper" else "#16a085")])])
        self.park.append(hire)
        z = zone(f"{name}Upgrade", upgrade_at, 100,
                 comp("ServerUpgrade", moneyImage="./Coin", maxText="./Max", levelText="./Level",
                      type=1 if kind == "pumper" else 0, maxLevel=10, buyServerArea=f"Park/{name}Hire",
                      statsText="./Level", bubbleText="./Bubble"),
                 [obj("Coin", (-0.9, 0.6, 0)),
                  label("Max", "MAX", 3.0, "#ff5252", (0, 1.2, 0), active=False),
                  label("Level", "LV 1", 2.5, "#1b3a5c", (0, 1.6, 0))], active=False)
        z["overrides"]["."]["Purchase.isUpgrade"] = True
        z["overrides"]["Rim"] = {"Visual.color": "#ffb300"}
        self.park.append(z)
        return "Park/" + f"{name}Hire"

    def cashier(self, at, price, idle_at):
        self.add(obj("CashierWorker", idle_at, None, [{"prefab": "Workers/Cashier", "name": "Cashier"}]))
        self.park.append(zone("CashierHire", at, price, comp("BuyCashier", server="Park/CashierWorker/Cashier",
                                                            cashRegister="Park/Register"),
                              [obj("Icon", (0, 1.2, 0), [visual("capsule", (0.5, 1.0, 0.5), "#c0392b")])]))
        return "Park/CashierHire"

    def ice_cream(self, at, price):
        stand = {"prefab": "IceCreamStand", "name": "Stand", "position": [0, 0, 2.6], "active": False}
        self.park.append(zone("IceCreamZone", at, price, comp("BuyIceCream", resultObj="Park/IceCreamZone/Stand",
                                                             body="Park/IceCreamZone/Stand/Body"), [stand]))
        return "Park/IceCreamZone"

    def vip_pump(self, at):
        self.add({"prefab": "VipPump", "name": "VipPump", "position": list(at)})

    def player_pool(self, at, barrier=False):
        o = {"prefab": "PlayerPool", "name": "PlayerPool", "position": list(at)}
        self.add(o)
        if barrier:
            # Closed until the tutorial opens it: a solid wall around the pool's entrance.
            self.add(obj("PoolBarrier", at, [comp("Volume", shape="box", size=[2.8, 2.0, 2.8], center=[0, 1, 0])],
                         layer=2))
        return "Park/PlayerPool"

    def pump_manager(self, kinds):
        self.add(obj("PumpChain", None, [comp("PumpManager", lockedPump=[self.pump_paths[k] for k in kinds])]))

    def point(self, name, at):
        return self.add(obj(name, at))

    # -- the scene ------------------------------------------------------------------------------
    def systems(self):
        flags = {"isSingleRing": False, "isMultiRing": False, "isWaterMelongRing": False, "isBananaRing": False}
        return [
            obj("Registry", None, [
                comp("GameManager", moneyValueperObject=1),
                {"type": "ConsumerManager", "enabled": self.spawner_enabled,
                 "fields": dict(consumerGroup="prefab:Group", spawnPos="Park/Spawn", spawnDelay=self.spawn_delay,
                                onboardingLimit=self.onboarding, vipChance=self.vip_chance, **flags,
                                **self.rewards)}],
                [obj("StandCustomers", world(26, -2))]),
            {"prefab": "ObjectPool", "name": "ObjectPool"},
            obj("Tables", None, [comp("ConsumerDatabase")]),
            obj("Checker", None, [comp("CheckBuying")]),
            obj("Events", None, [comp("CustomEventManager")]),
            obj("Sound", None, [comp("SoundManager")]),
        ]

    def player(self):
        return obj("Player", world(0, 0), [
            comp("Volume", shape="capsule", radius=0.45, height=1.8, center=[0, 0.9, 0]),
            comp("Body", isKinematic=True, useGravity=False),
            comp("Animator"),
            comp("MoveController", joystick="Joystick", animator="Player", walkSpeed=6.0),
            comp("PlayerInventory", isPlayer=True, maxItem=3, item="Player/Anchor", itemPos=[0, 0, 0],
                 moneyStackHeight=3, moneyStackWidth=2, moneyText="Hud/Amount", maxItemSign="Player/Full",
                 source="Player", pickupItemSound="pickup", dropItemSound="drop", pickupMoney="coin",
                 dropMoneySound="coin"),
            comp("PlayerManager", child="Player/child"),
            comp("PlayerControl"),
            comp("SoundSource")], [
            # The player: an orange shirt, blue shorts, white shoes and a red cap, a little larger
            # than the visitors.
            obj("Body", (0, 0, 0), None, person("#ffd9b3", "#1e5aa8", "#ff7a1a", hair="#5a3520", shoes="#ffffff",
                                                 hat=cap("#ff3b3b")), scale=[1.12, 1.12, 1.12]),
            obj("Anchor", (0, 0.9, -0.55)),
            obj("child", (0, 0, 0)),
            obj("Indicator", (0, 0.08, 0), [comp("TargetIndicator")], [
                obj("Tip", (0, 0, 1.4), [visual("ramp", (0.6, 0.05, 0.8), "#fff27a")])]),
            label("Full", "满", 3, "#ff5252", (0, 3.2, 0), active=False)], tag="Player")

    def interface(self):
        return [
            obj("Joystick", None, [comp("Joystick")]),
            obj("Main Camera", [p + o for p, o in zip(world(0, 0), [-9.8, 11.3, 5.66])],
                [comp("Cam", speed=2.0)], rotation=[45, YAW, 0]),
            obj("Hud", None, [comp("Canvas", screen=True, anchor=[0.1, 0.92])], [
                obj("Coin", None, [comp("Image", sprite="coin", color="#ffc83d")], scale=[0.5, 0.5, 1]),
                obj("Amount", (70, 0, 0), [comp("Label", text="0", fontSize=36, color="#ffffff")])]),
            obj("TutorialCanvas", None, [comp("Canvas", screen=True, anchor=[0.5, 0.86])], [
                obj("Panel", None, [comp("Image", sprite="panel", color=[0.1, 0.2, 0.35, 0.75])], [
                    obj("Title", None, [comp("Label", text="", fontSize=44, color="#ffffff")])])]),
            # The sound button, top right: its face says whether sound is on.
            obj("Settings", None, [comp("Canvas", screen=True, anchor=[0.92, 0.93]),
                                   comp("Button", action="sound", size=[0.16, 0.08]),
                                   comp("SettingScript", soundOnSprite="Settings/On", soundOffSprite="Settings/Off")], [
                obj("On", None, [comp("Label", text="声音 开", fontSize=28, color="#ffffff")]),
                obj("Off", None, [comp("Label", text="声音 关", fontSize=28, color="#ff8a80")], active=False)]),
            obj("WinCanvas", None, [comp("Canvas", screen=True, anchor=[0.5, 0.5])], [
                obj("Title", None, [comp("Label", text="太棒了!", fontSize=64, color="#ffd23b")])], active=False),
            obj("Arrow", world(0, 0, 3.5), None, [
                obj("Base", (0, 0, 0), None, [
                    # The base bobs 1.5 down from here, so the arrow stands high.
                    obj("Shaft", (0, 3.9, 0), [visual("capsule", (0.35, 1.2, 0.35), "#ff3b3b")]),
                    obj("Head", (0, 3.1, 0), [visual("sphere", (0.7, 0.6, 0.7), "#ff3b3b")])])]),
            # Once the tutorial is quiet and the player stands idle, this one points at what to do.
            obj("Guide", None, [comp("IdleGuide", arrow="HintArrow", tutorialArrow="Arrow", player="Player")]),
            obj("HintArrow", world(0, 0, 3.5), None, [
                obj("Base", (0, 0, 0), [comp("ArrowAnim")], [
                    obj("Shaft", (0, 3.9, 0), [visual("capsule", (0.35, 1.2, 0.35), "#ff3b3b")]),
                    obj("Head", (0, 3.1, 0), [visual("sphere", (0.7, 0.6, 0.7), "#ff3b3b")])])]),
        ]

    def ground(self):
        return [
            obj("Ground", (10, 0, 5), [visual("plane", (120, 1, 100), PALETTES[self.number]["lawn"], walkable=True)]),
            obj("Deck", (DECK_U, 0.01, DECK_V), [visual("plane", (DECK_W, 1, DECK_D), PALETTES[self.number]["tile"][0],
                                                        walkable=True)]),
            obj("Floor", (0, -0.5, 0), [comp("Volume", shape="box", size=[200, 1, 200])], layer=1),
            decor(self.number),
            obj("Spawn", (30, 0, 8)),
            # Customers come in from the spawn point through the entrance gate.
            {"prefab": "Gate", "name": "EntranceGate", "position": [26, 0, 6], "rotation": [0, 90, 0]},
            obj("Exit", (30, 0, -8), tag="ExitLocation"),
            # The level's sign, up at the back on the left where it hides nothing.
            obj("Sign", (-15, 0, 21), [rbox((2.2, 1.4, 0.2), "#2e7dd7", 0.12, offset=[0, 2.2, 0])], [
                obj("Post", (0, 0, 0), [visual("cylinder", (0.2, 1.5, 0.2), "#8e5b3a", offset=[0, 0.75, 0])]),
                obj("Text", (0, 2.2, -0.15), [comp("Canvas"), comp("Label", text="", fontSize=3, color="#ffffff"),
                                              comp("LevelSignboard", text="Park/Sign/Text")])]),
            obj("Scenery", None, None, scenery()),
        ]

    def build(self, tutorial, title_shown=True):
        for m in self.managers:
            m["components"][0]["fields"]["slides"] = []
        park = obj("Park", None, None, self.ground() + self.park, rotation=[0, YAW, 0])
        objects = self.systems() + [park, self.player(),
                                    obj("StartMoney", world(0, 3, 0.5),
                                        [comp("Money", money=self.start_money, isStartMoney=True)])]
        objects += self.interface() + [tutorial]
        if not title_shown:
            # The final-door hint shows its title panel only when it points at the door.
            for o in objects:
                if o["name"] == "TutorialCanvas":
                    o["children"][0]["active"] = False
        return {"physicsLayers": {"ignore": [[6, 6], [6, 10], [10, 10], [2, 3], [1, 3]]}, "objects": objects}


def pointer_fields(points):
    return {"pos": points, "titleText": "TutorialCanvas/Panel/Title", "arrow": "Arrow"}


# ---- the levels --------------------------------------------------------------------------------

def level1():
    L = Level(1, 80, line=3, spawn_delay=3.0, rewards={"singleReward": 20})
    m = L.slide_manager("Slides", (20, 0, 6), 90, 3)
    L.box_area((-7, 0, 1), upgrade_at=(-10.5, 0, 1), upgrade_cost="100,150,200,250")
    s1 = L.slide(m, "Slide1", (4, 0, 5), 40, 1)
    s2 = L.slide(m, "Slide2", (12, 0, 5), 50, 2)
    p1 = L.pump("SINGLERING", (-7, 0, 6), 35, 1, upgrade_shown=False)
    L.register((8, 0, -3))
    L.trash((-3, 0, -5))
    L.door((-8, 0, 15), 250)
    pts = [L.point(n, at) for n, at in [
        ("P00Money", (0, 0, 3)), ("P01Slide", (4, 0, 5)), ("P02Pump", (-7, 0, 6)), ("P03Boxes", (-7, 0, 1)),
        ("P04PumpInput", (-10.4, 0, 8.6)), ("P05PumpOutput", (-3.8, 0, 8.6)), ("P06SlideInput", (0.6, 0, 9.2)),
        ("P07Register", (8, 0, -4.4)), ("P08PumpUpgrade", (-3.8, 0, 6.0)), ("P09Slide2", (12, 0, 5)),
        ("P10Door", (-8, 0, 15)), ("P11BoxUpgrade", (-10.5, 0, 1))]]
    tut = obj("Tutorial", None, [comp("Tutorial", **pointer_fields(pts), player="Player",
                                      consumerManager="Registry", slide=f"{s1}/Slide1", slide2=f"{s2}/Slide2",
                                      slideBuyArea=s1, slideBuyArea2=s2, pumpBuyArea=p1, ringType="SINGLERING",
                                      prodUpgrade=f"{p1}/SinglePump/Upgrade", producer=f"{p1}/SinglePump",
                                      moneys="StartMoney", checkBuy="Checker", buyLevel="Park/FinalDoor/Zone",
                                      boxUpgrade="Park/BoxUpgrade", boxzoneManager="Park/BoxArea",
                                      slideInputArea=f"{s1}/Slide1/Input/InputFloatRing",
                                      producerInputArea=f"{p1}/SinglePump/InputArea")])
    return L.build(tut)


# Where the shared pieces stand in the larger parks (screen terms).
SLIDE_AT = [(4, 0, 5), (12, 0, 5), (20, 0, 5), (28, 0, 5), (38, 0, 5), (46, 0, 5)]
PUMP_AT = [(-7, 0, 6), (-7, 0, 13), (-7, 0, 20), (-7, 0, 27)]
DOOR_AT = (-19, 0, 2)
TRASH_AT = (-3, 0, -5)


def slide_input(zone_at):
    return (zone_at[0] - 3.4, 0, zone_at[2] + 3.8)


def pump_upgrade(zone_at):
    return (zone_at[0] + 3.2, 0, zone_at[2])


def opening(L, manager, slide_price, pump_price, slides=1, kinds=("SINGLERING",), pump_prices=(), upgrades=True):
    """The common park: box area, register, trash, slides of one manager and the pumps."""
    L.box_area((-7, 0, 1), upgrade_at=(-10.5, 0, 1))
    L.register((8, 0, -3))
    L.trash(TRASH_AT)
    paths = [L.slide(manager, f"Slide{i + 1}", SLIDE_AT[i], slide_price if i == 0 else 50 + 25 * i, i + 1)
             for i in range(slides)]
    pumps = []
    for i, kind in enumerate(kinds):
        price = pump_price if i == 0 else pump_prices[i - 1]
        pumps.append(L.pump(kind, PUMP_AT[i], price, i + 1, upgrade_shown=upgrades))
    return paths, pumps


def tut_pointer(L, names_at):
    return [L.point(n, at) for n, at in names_at]


def level2():
    L = Level(2, 80, line=3, spawn_delay=3.0, rewards={"singleReward": 35})
    m = L.slide_manager("Slides", (16, 0, -6), 90, 3)
    (s1, s2, s3), (p1,) = opening(L, m, 40, 35, slides=3, upgrades=False)
    L.door(DOOR_AT, 450)
    L.player_pool((-20, 0, -16), barrier=True)
    up = L.player_upgrade((-3, 0, 2.5))
    # The hint goes with the zone it is about, so it is hidden while the tutorial keeps the zone closed.
    L.park[-1].setdefault("children", []).append(label("StackHint", "背更多", 2.5, "#1b3a5c", (0, 0, 1.7)))
    cash = L.cashier((11.5, 0, -4.4), 100, (13, 0, -8))
    ice = L.ice_cream((0, 0, -13), 150)
    pts = tut_pointer(L, [("P0Money", (0, 0, 3)), ("P1Slide", SLIDE_AT[0]), ("P2Pump", PUMP_AT[0]),
                          ("P3Pool", (-20, 0, -16)), ("P4Upgrade", (-3, 0, 2.5)), ("P5Slide3", SLIDE_AT[2]),
                          ("P6Cashier", (11.5, 0, -4.4)), ("P7IceCream", (0, 0, -13)), ("P8Door", DOOR_AT)])
    tut = obj("Tutorial", None, [comp("Level2Tut", **pointer_fields(pts), canvas="TutorialCanvas/Panel",
                                      producer=f"{p1}/SinglePump", stackText=f"{up}/StackHint", playerUpgrade=up,
                                      buyCashier=cash, buyIceCream=ice, slide1BuyArea=s1, slide2BuyArea=s2,
                                      slide3BuyArea=s3, pumpBuyArea=p1, slide1=f"{s1}/Slide1", slide2=f"{s2}/Slide2",
                                      slide3=f"{s3}/Slide3", iceCreamMachine=f"{ice}/Stand",
                                      buyLevelObject="Park/FinalDoor/Zone", consumerManager="Registry",
                                      cashRegister="Park/Register", playerSlideCollider="Park/PoolBarrier",
                                      producerUpgrade=f"{p1}/SinglePump/Upgrade", buyLevel="Park/FinalDoor/Zone")])
    return L.build(tut)


def level3():
    L = Level(3, 200, line=3, spawn_delay=3.0, rewards={"singleReward": 30, "doubleReward": 60})
    m = L.slide_manager("Slides", (16, 0, -6), 90, 3)
    (s1, s2), (p1, p2) = opening(L, m, 60, 50, slides=2, kinds=("SINGLERING", "MULTIPLERING"), pump_prices=(80,),
                                 upgrades=False)
    L.pump_manager(["SINGLERING", "MULTIPLERING"])
    L.door(DOOR_AT, 1200)
    pumper = L.workers("pumper", (2, 0, -8), 150, (2, 0, -11), (0, 0, -9.5))
    carrier = L.workers("carrier", (5.5, 0, -8), 150, (5.5, 0, -11), (0, 0, -9.5))
    pts = tut_pointer(L, [("P0Money", (0, 0, 3)), ("P1Slide", SLIDE_AT[0]), ("P2Pump", PUMP_AT[0]),
                          ("P3Pump2", PUMP_AT[1]), ("P4Pumper", (2, 0, -8)), ("P5Carrier", (5.5, 0, -8)),
                          ("P6Door", DOOR_AT), ("P7Trash", TRASH_AT)])
    tut = obj("Tutorial", None, [comp("Level3Tut", **pointer_fields(pts), canvas="TutorialCanvas/Panel",
                                      checkBuy="Checker", buyCarrierServer=carrier, buyPumperServer=pumper,
                                      openPurchase=[], buyPumpServerPurchase=pumper, buyCarrierServerPurchase=carrier,
                                      producerUpgrade=f"{p1}/SinglePump/Upgrade", slideManager="Park/Slides",
                                      slideBuyArea=s1, pumpBuyArea=p1, secondPumpBuyArea=p2, slide=f"{s1}/Slide1",
                                      nextLevelDoor="Park/FinalDoor/Zone", producer=f"{p1}/SinglePump",
                                      secondProducer=f"{p2}/DoublePump", buyLevel="Park/FinalDoor/Zone",
                                      buyLevelPurchase="Park/FinalDoor/Zone")])
    return L.build(tut)


def level4():
    L = Level(4, 100, line=3, spawn_delay=3.0, vip_chance=0,
              rewards={"singleReward": 35, "doubleReward": 70, "VipReward": 250})
    m = L.slide_manager("Slides", (16, 0, -6), 90, 3)
    (s1, s2), (p1, p2) = opening(L, m, 50, 50, slides=2, kinds=("SINGLERING", "MULTIPLERING"), pump_prices=(100,))
    L.pump_manager(["SINGLERING", "MULTIPLERING"])
    L.door(DOOR_AT, 1500)
    L.vip_pump((-13, 0, -4))
    L.cashier((11.5, 0, -4.4), 100, (13, 0, -8))
    L.player_upgrade((-3, 0, 2.5))
    pts = tut_pointer(L, [("P0Money", (0, 0, 3)), ("P1Slide", SLIDE_AT[0]), ("P2Pump", PUMP_AT[0]),
                          ("P3VipSlide", SLIDE_AT[0]), ("P4VipPump", (-13, 0, -4)), ("P5Door", DOOR_AT),
                          ("P6Trash", TRASH_AT)])
    tut = obj("Tutorial", None, [comp("Level4Tut", **pointer_fields(pts), canvas="TutorialCanvas/Panel",
                                      checkBuy="Checker", buyMultiplePump=p2, buySinglePump=p1, openPurchase=[],
                                      buyLevel="Park/FinalDoor/Zone", finaldoorCost=1500,
                                      finaldoor="Park/FinalDoor/Zone", slideBuyArea=s1, slide=f"{s1}/Slide1",
                                      pumpBuyArea=p1, producer=f"{p1}/SinglePump",
                                      buyLevelPurchase="Park/FinalDoor/Zone")])
    return L.build(tut)


def level5():
    L = Level(5, 100, line=4, spawn_delay=2.5, rewards={"singleReward": 40, "doubleReward": 80, "tripleReward": 120})
    m = L.slide_manager("Slides", (16, 0, -6), 90, 4)
    (s1, s2, s3), (p1, p2, p3) = opening(L, m, 50, 50, slides=3,
                                         kinds=("SINGLERING", "MULTIPLERING", "TRIPLERING"), pump_prices=(100, 200))
    L.pump_manager(["SINGLERING", "MULTIPLERING", "TRIPLERING"])
    L.door(DOOR_AT, 500)
    L.workers("pumper", (2, 0, -8), 150, (2, 0, -11), (0, 0, -9.5))
    L.workers("carrier", (5.5, 0, -8), 150, (5.5, 0, -11), (0, 0, -9.5))
    L.cashier((11.5, 0, -4.4), 100, (13, 0, -8))
    L.player_upgrade((-3, 0, 2.5))
    pts = tut_pointer(L, [("P0Money", (0, 0, 3)), ("P1Slide", SLIDE_AT[0]), ("P2Pump", PUMP_AT[0]),
                          ("P3Door", DOOR_AT), ("P4Trash", TRASH_AT)])
    tut = obj("Tutorial", None, [comp("Level5Tut", **pointer_fields(pts), canvas="TutorialCanvas/Panel",
                                      checkBuy="Checker", slideBuyArea=s1, slide=f"{s1}/Slide1", pumpBuyArea=p1,
                                      producer=f"{p1}/SinglePump", buyLevel="Park/FinalDoor/Zone")])
    return L.build(tut)


def level6():
    # The big rings pay a little more per rider than the small ones, and their pumps cost less
    # than the slides they feed: bought, they had made the park slower (a triple or quadruple
    # ring takes as long to make as a single one, and the groups then waited on the far pumps),
    # so a park that grew took up to twice as long as one that did not.
    L = Level(6, 150, line=4, spawn_delay=2.5, vip_chance=10,
              rewards={"singleReward": 40, "doubleReward": 80, "tripleReward": 160, "quadroReward": 220,
                       "VipReward": 300})
    a = L.slide_manager("SlidesA", (16, 0, -6), 90, 4)
    b = L.slide_manager("SlidesB", (36, 0, -6), 90, 3)
    L.box_area((-7, 0, 1), upgrade_at=(-10.5, 0, 1))
    L.register((8, 0, -3))
    L.trash(TRASH_AT)
    for i in range(3):
        L.slide(a, f"Slide{i + 1}", SLIDE_AT[i], 50 + 50 * i, i + 1)
    for i in range(2):
        L.slide(b, f"Slide{i + 4}", SLIDE_AT[4 + i], 200 + 100 * i, i + 4)
    kinds = ("SINGLERING", "MULTIPLERING", "TRIPLERING", "QUADROLING")
    for i, (kind, price) in enumerate(zip(kinds, (50, 150, 200, 300))):
        L.pump(kind, PUMP_AT[i], price, i + 1)
    L.pump_manager(list(kinds))
    L.door(DOOR_AT, 2600)
    L.vip_pump((-13, 0, -4))
    L.player_pool((-20, 0, -16))
    L.player_upgrade((-3, 0, 2.5))
    L.workers("pumper", (2, 0, -8), 150, (2, 0, -11), (0, 0, -9.5))
    L.workers("carrier", (5.5, 0, -8), 150, (5.5, 0, -11), (0, 0, -9.5))
    L.cashier((11.5, 0, -4.4), 100, (13, 0, -8))
    L.ice_cream((-0.5, 0, -13.5), 200)  # clear of the pumper upgrade tile
    pts = tut_pointer(L, [("P0Door", DOOR_AT)])
    tut = obj("Tutorial", None, [comp("EndLevelTut", pos=pts, titleText="TutorialCanvas/Panel/Title", arrow="Arrow",
                                      canvas="TutorialCanvas/Panel", checkBuy="Checker",
                                      buyLevel="Park/FinalDoor/Zone", finaldoorCost=2600)])
    return L.build(tut, title_shown=False)


LEVELS = {"level1.json": level1, "level2.json": level2, "level3.json": level3, "level4.json": level4,
          "level5.json": level5, "level6.json": level6}


def intro():
    return {"objects": [obj("Intro", None, [comp("Intro")]),
                        obj("Main Camera", (0, 10, -10), rotation=[45, 0, 0]),
                        obj("Title", None, [comp("Canvas", screen=True), comp("Label", text="floatpark", fontSize=64)])]}


def write(path, doc):
    full = os.path.join(ASSETS, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    for name, doc in all_prefabs().items():
        write(f"prefabs/{name}.json", doc)
    write("intro.json", intro())
    scenes = ["intro.json"]
    for name, make in LEVELS.items():
        write(name, make())
        scenes.append(name)
    write("scenes.json", {"scenes": scenes})


if __name__ == "__main__":
    main()
