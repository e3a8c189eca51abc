"""The shared pieces every level is built from, written as prefab files under assets/prefabs/.

Run `python3 assets/tools/make_assets.py` after a change; it rewrites the prefabs and the scenes.
"""

import math

# Colours of the ring kinds, used by the rings themselves, the pumps that make them and the
# demand icons.
KIND_COLOURS = {
    "SINGLERING": "#ff4f6d",
    "MULTIPLERING": "#3a8cff",
    "TRIPLERING": "#3fc35a",
    "QUADROLING": "#ffd23b",
    "UNICORN": "#ffffff",
}


def visual(shape, size, color, **extra):
    fields = {"shape": shape, "size": list(size), "color": color}
    fields.update(extra)
    return {"type": "Visual", "fields": fields}


def rbox(size, color, r=0.08, **extra):
    """A rounded box of the mesh kit."""
    return visual("roundbox", size, color, round=r, **extra)


def blob(size, color, e=(1.0, 1.0), **extra):
    """A superellipsoid in the box of `size`: exponents 1 round, toward 0 square."""
    return visual("blob", size, color, exponents=list(e), **extra)


def lathe(profile, size, color, **extra):
    """(radius, height) points from the bottom up in the unit box, turned about y."""
    return visual("lathe", size, color, profile=[[round(a, 4), round(b, 4)] for a, b in profile], **extra)


def sweep(path, width, height, color, section="chute", **extra):
    """A section carried along a smooth curve through `path` (points in the object's space)."""
    return visual("sweep", (width, height, 1), color, section=section, path=[[round(c, 3) for c in p] for p in path],
                  **extra)


def comp(kind, **fields):
    return {"type": kind, "fields": fields} if fields else {"type": kind}


def obj(name, position=None, components=None, children=None, **keys):
    o = {"name": name}
    if position is not None:
        o["position"] = list(position)
    o.update(keys)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def trigger_box(size, center=(0, 0, 0)):
    return comp("Volume", shape="box", size=list(size), center=list(center), isTrigger=True)


def label(name, text, size, color="#ffffff", position=(0, 0, 0), **keys):
    return obj(name, position, [comp("Canvas"), comp("Label", text=text, fontSize=size, color=color)], **keys)


# ---- carried objects --------------------------------------------------------------------------

def ring(kind, size, height, extra_children=None, stripe="#ffffff", stripes=8, **fields):
    c = KIND_COLOURS[kind]
    children = [obj("Model", (0, height / 2, 0), [visual("torus", size, c, stripes=stripes, stripeColor=stripe)])]
    if extra_children:
        children += extra_children
    return obj(kind.title(), None, [comp("ObjectType", type=kind, objectHeight=height, **fields), comp("Animator")],
               children)


# The deflated ring a pump opens from each box, one per kind: a rig of segments that lies
# crumpled (bones flattened and pulled in) until the pump inflates it into its kind's colour.
DEFLATED_KINDS = {"Single": "SINGLERING", "Double": "MULTIPLERING", "Watermelon": "TRIPLERING",
                  "Banana": "QUADROLING"}
RIG_BONES = 8
RIG_RADIUS = 0.75  # authored at 1/0.57 of the inflated ring, which the rig's inflation scale gives


def rigged_ring(name, kind):
    bones = []
    for i in range(RIG_BONES):
        a = 2 * math.pi * i / RIG_BONES
        yaw = math.degrees(a) + 90
        bones.append(obj(f"Bone{i + 1}", (round(RIG_RADIUS * math.sin(a), 3), 0, round(RIG_RADIUS * math.cos(a), 3)),
                         None, [obj("Piece", (0, 0.28, 0), [visual("capsule", (0.5, 0.68, 0.5), "#d8c8cf")],
                                    rotation=[90, round(yaw, 2), 0])]))
    return obj("Deflated" + name, None, [
        comp("ObjectType", type="DEFLATED_pink", objectHeight=0.15),
        comp("ObjectRigController", bones=[f"Rig/Bone{i + 1}" for i in range(RIG_BONES)],
             originalColor=KIND_COLOURS[kind])],
        [obj("Rig", None, None, bones)], scale=[0.45, 0.45, 0.45])


def carried_prefabs():
    p = {}
    # A cardboard box with its flaps folded up.
    p["Box"] = obj("Box", None, [comp("ObjectType", type="BOX", objectHeight=0.55)], [
        obj("Model", (0, 0.25, 0), [rbox((0.7, 0.5, 0.7), "#c98b4a", 0.04)], [
            obj("Tape", (0, 0.255, 0), [visual("box", (0.14, 0.02, 0.72), "#e8d2a6")]),
            obj("FlapA", (-0.2, 0.3, 0), [visual("box", (0.32, 0.03, 0.68), "#d9a066")], rotation=[0, 0, 25]),
            obj("FlapB", (0.2, 0.3, 0), [visual("box", (0.32, 0.03, 0.68), "#d9a066")], rotation=[0, 0, -25]),
        ])])
    p["DeflatedRing"] = obj("DeflatedRing", None, [comp("ObjectType", type="DEFLATED_pink", objectHeight=0.15)],
                            [obj("Model", (0, 0.05, 0), [visual("torus", (0.9, 0.1, 0.9), "#d8a7b8")], [
                                obj("Crease", (0.1, 0.04, 0.05), [blob((0.5, 0.08, 0.3), "#c48ba0", (0.6, 0.6))],
                                    rotation=[0, 30, 0])])])
    for name, kind in DEFLATED_KINDS.items():
        p["Deflated/" + name] = rigged_ring(name, kind)
    # Single: red and white bands; double: two blue rings joined side by side.
    p["RingSingle"] = ring("SINGLERING", (1.0, 0.32, 1.0), 0.34)
    p["RingDouble"] = ring("MULTIPLERING", (1.3, 0.32, 1.3), 0.34, [
        obj("Second", (0, 0.17, 1.15), [visual("torus", (1.3, 0.32, 1.3), "#7fb6ff", stripes=8,
                                              stripeColor="#ffffff")]),
        obj("Join", (0, 0.17, 0.58), [rbox((0.5, 0.26, 0.3), "#ffffff", 0.1)])])
    # Watermelon: a green rind with light stripes, red flesh on top and black seeds.
    seeds = [obj(f"Seed{i + 1}", (0.48 * math.sin(i * 1.047), 0.47, 0.48 * math.cos(i * 1.047)),
                 [blob((0.08, 0.04, 0.12), "#2b1d14")], rotation=[0, i * 60, 0]) for i in range(6)]
    p["RingWatermelon"] = ring("TRIPLERING", (1.5, 0.42, 1.5), 0.44, [
        obj("Flesh", (0, 0.4, 0), [visual("torus", (1.36, 0.12, 1.36), "#ff4d5e")])] + seeds,
        stripe="#8fe08a", stripes=10)
    p["RingWatermelon"]["children"][0]["components"][0]["fields"]["color"] = "#1f8a3c"
    # Banana: a long curved yellow float with brown tips and two handles.
    banana = [(-1.15, 0.3, 0.25), (-0.6, 0.3, 0.0), (0.0, 0.3, -0.08), (0.6, 0.3, 0.0), (1.15, 0.3, 0.25)]
    p["RingBanana"] = obj("RingBanana", None, [comp("ObjectType", type="QUADROLING", objectHeight=0.6), comp("Animator")], [
        obj("Model", (0, -0.3, 0), [sweep(banana, 0.62, 0.6, KIND_COLOURS["QUADROLING"], section="pipe")]),
        obj("Tip", (1.12, 0.3, 0.24), [blob((0.5, 0.5, 0.5), "#8a6a1f")]),
        obj("Stem", (-1.12, 0.3, 0.24), [blob((0.46, 0.46, 0.46), "#6b4a1f")]),
        obj("HandleA", (-0.4, 0.62, 0.0), [visual("torus", (0.3, 0.08, 0.3), "#e0a800")], rotation=[90, 0, 0]),
        obj("HandleB", (0.4, 0.62, 0.0), [visual("torus", (0.3, 0.08, 0.3), "#e0a800")], rotation=[90, 0, 0])])
    # The unicorn: a white ring with rainbow bands, neck, head, golden horn, pink mane, ears, tail.
    p["Unicorn"] = obj("Unicorn", None, [comp("ObjectType", type="UNICORN", objectHeight=0.8), comp("Animator")], [
        obj("Model", (0, 0.25, 0), [visual("torus", (1.8, 0.5, 1.8), "#ffffff", stripes=6, stripeColor="#c9b6ff")]),
        obj("Neck", (0, 0.85, 0.72), [blob((0.38, 1.1, 0.42), "#ffffff", (0.8, 1.0))], rotation=[-20, 0, 0]),
        obj("Head", (0, 1.42, 0.98), [blob((0.46, 0.42, 0.72), "#ffffff", (0.8, 0.9))], [
            obj("Snout", (0, -0.06, 0.3), [blob((0.34, 0.28, 0.26), "#ffe4f1")]),
            obj("EyeL", (-0.2, 0.07, 0.12), [visual("sphere", (0.08, 0.08, 0.08), "#26213a")]),
            obj("EyeR", (0.2, 0.07, 0.12), [visual("sphere", (0.08, 0.08, 0.08), "#26213a")]),
            obj("EarL", (-0.13, 0.26, -0.12), [blob((0.1, 0.2, 0.08), "#ffffff")]),
            obj("EarR", (0.13, 0.26, -0.12), [blob((0.1, 0.2, 0.08), "#ffffff")]),
            obj("Horn", (0, 0.38, 0.12), [lathe([(0.0, -0.5), (0.5, -0.5), (0.0, 0.5)], (0.14, 0.5, 0.14), "#ffcf3b",
                                               stripes=-3, stripeColor="#fff3b0")], rotation=[25, 0, 0])]),
        obj("Mane", (0, 1.2, 0.62), [blob((0.16, 0.8, 0.36), "#ff7ac8", (0.6, 1.0))], rotation=[-25, 0, 0], children=[
            obj("Mane2", (0, 0.05, -0.2), [blob((0.14, 0.6, 0.28), "#b57bff", (0.6, 1.0))])]),
        obj("Tail", (0, 0.55, -0.95), [blob((0.26, 0.5, 0.45), "#b57bff", (0.7, 1.0))], rotation=[30, 0, 0])])
    # Money notes: 3 thrown (physics, picked up by touch), 5 flying into a purchase zone,
    # 8 paid at the register or the stand (picked up by the trigger).
    note_visual = rbox((0.55, 0.06, 0.3), "#52c46b", 0.02)
    p["ThrownNote"] = obj("ThrownNote", None, [
        comp("Volume", shape="sphere", radius=2.5, isTrigger=True),
        comp("Volume", shape="box", size=[0.55, 0.12, 0.3]),
        comp("Body", mass=1.0, drag=0.5, angularDrag=0.5),
        comp("ObjectType", type="Money", objectHeight=0.07),
        comp("MoneyMover", speed=15.0, moneyValue=1),
        note_visual], tag="Money", layer=6)
    p["PurchaseNote"] = obj("PurchaseNote", None, [
        comp("ObjectType", type="Money", objectHeight=0.07),
        comp("MoneyMover", speed=15.0, moneyValue=1, pasiveMoney=True), note_visual])
    p["RegisterNote"] = obj("RegisterNote", None, [
        comp("Volume", shape="sphere", radius=0.4, isTrigger=True),
        comp("ObjectType", type="Money", objectHeight=0.07),
        comp("MoneyMover", speed=18.0, moneyValue=1, pasiveMoney=True), note_visual], tag="Money2")
    return p


# ---- figures ----------------------------------------------------------------------------------

def person(skin, trunks, top=None, hair="#4a2c1a", shoes=None, hat=None, held=None, extra=None, sleeves=None,
           style="short"):
    """The children of a stylised rounded person facing +z, proportioned to read at phone size (a
    big head, about a quarter of the height): legs and arms on their hip and shoulder pivots (the
    renderer swings them), trunks and a top that cover the body (a tank top, a shirt with
    `sleeves` in its colour, or a swimsuit when the top is the trunks' colour), sandals, a head
    with hair in its `style` (short, long or a bun) and sunglasses, an optional hat and something
    held in the right hand."""
    top = top or trunks
    foot = shoes or "#ffffff"
    # Upper arms in the shirt's sleeves, forearms bare; thighs in the trunks, shins bare.
    arm = lambda side, x: obj("Arm" + side, (x, 1.42, 0), [visual("capsule", (0.16, 0.6, 0.16), skin, offset=[0, -0.27, 0])],
                              ([obj("Sleeve", (0, -0.1, 0), [visual("capsule", (0.22, 0.3, 0.22), sleeves)])] if sleeves else [])
                              + ([held] if held and side == "R" else []))
    leg = lambda side, x: obj("Leg" + side, (x, 0.8, 0), [visual("capsule", (0.2, 0.76, 0.2), skin, offset=[0, -0.38, 0])],
                              [obj("Thigh", (0, -0.13, 0), [visual("capsule", (0.26, 0.34, 0.26), trunks)]),
                               obj("Foot", (0, -0.76, 0.06), [rbox((0.21, 0.1, 0.32), foot, 0.05)])])
    head = [obj("Shades", (0, 0.03, 0.26), [rbox((0.36, 0.09, 0.05), "#1d1d2b", 0.03)])]
    if style == "long":
        head.append(obj("Hair", (0, 0.08, -0.05), [blob((0.62, 0.5, 0.6), hair, (0.8, 1.0))], [
            obj("Back", (0, -0.3, -0.1), [rbox((0.52, 0.5, 0.2), hair, 0.1)])]))
    elif style == "bun":
        head.append(obj("Hair", (0, 0.1, -0.05), [blob((0.61, 0.44, 0.6), hair, (0.8, 1.0))], [
            obj("Bun", (0, 0.2, -0.14), [blob((0.26, 0.24, 0.26), hair)])]))
    else:
        head.append(obj("Hair", (0, 0.12, -0.04), [blob((0.6, 0.4, 0.6), hair, (0.8, 1.0))]))
    if hat:
        head += hat
    children = [
        leg("L", -0.13), leg("R", 0.13),
        obj("Trunks", (0, 0.84, 0), [rbox((0.52, 0.32, 0.36), trunks, 0.12)]),
        obj("Torso", (0, 1.2, 0), [blob((0.56, 0.7, 0.4), top, (0.7, 0.8))], [
            # A band across the chest in the trunks' colour ties the outfit together.
            obj("Band", (0, 0.12, 0.0), [blob((0.58, 0.1, 0.42), trunks, (0.5, 0.8))])] if top != trunks else None),
        arm("L", -0.36), arm("R", 0.36),
        obj("Head", (0, 1.9, 0), [blob((0.56, 0.58, 0.54), skin, (0.9, 1.0))], head),
    ]
    return children + (extra or [])


def cap(colour, brim="#ffffff"):
    return [obj("Cap", (0, 0.2, 0), [blob((0.62, 0.3, 0.62), colour, (0.6, 1.0))], [
        obj("Brim", (0, -0.08, 0.3), [rbox((0.5, 0.05, 0.32), brim, 0.02)])])]


def sun_hat(colour, band):
    return [obj("SunHat", (0, 0.2, 0), [lathe([(0.0, -0.5), (0.5, -0.5), (0.5, -0.3), (0.3, -0.2), (0.27, 0.5), (0.0, 0.5)],
                                            (0.95, 0.3, 0.95), colour)], [
        obj("HatBand", (0, -0.02, 0), [visual("cylinder", (0.5, 0.07, 0.5), band)])])]


def body(name, skin, trunks, top=None, hair="#4a2c1a", extra=None, **more):
    return obj(name, None, [comp("Animator")], person(skin, trunks, top, hair, extra=extra, **more))


def figure_prefabs():
    p = {}
    # Swimwear that covers, in saturated colours on varied skin and hair: trunks with a tank top,
    # a one-piece with a sun hat, a swimsuit with a rash guard's sleeves and a bun.
    p["Bodies/Swimmer1"] = body("Swimmer1", "#ffd9b3", "#ff8a1a", top="#ffffff", hair="#6b3a1e", shoes="#ff8a1a")
    p["Bodies/Swimmer2"] = body("Swimmer2", "#e8b48a", "#14a89a", hair="#1e1e1e", style="long", shoes="#ffd23b",
                                hat=sun_hat("#ffe9a8", "#14a89a"))
    p["Bodies/Swimmer3"] = body("Swimmer3", "#c68642", "#e84393", top="#ffd1e8", sleeves="#ffd1e8", hair="#2b1b10",
                                style="bun", shoes="#e84393")
    p["Bodies/Vip"] = body("Vip", "#ffd9b3", "#8e44ad", top="#ffd700", hair="#f5d76e", shoes="#ffd700",
                           hat=[obj("Crown", (0, 0.32, 0), [lathe([(0.3, -0.5), (0.36, 0.2), (0.5, 0.5), (0.42, 0.5),
                                                                   (0.3, 0.1), (0.3, -0.5)], (0.5, 0.24, 0.5),
                                                                  "#ffb300")])],
                           extra=[obj("Cape", (0, 1.05, -0.28), [rbox((0.62, 1.0, 0.06), "#8e44ad", 0.03)],
                                      rotation=[-8, 0, 0])])
    p["Bodies/Licker"] = body("Licker", "#f1c27d", "#65a30d", top="#a3e635", sleeves="#a3e635", hair="#7a4a22",
                              shoes="#65a30d", hat=cap("#65a30d"),
                              held=obj("Cone", (0, -0.62, 0.12), [lathe([(0.0, -0.5), (0.5, 0.3), (0.0, 0.3)],
                                                                        (0.18, 0.32, 0.18), "#e0a060")], [
                                  obj("Scoop", (0, 0.2, 0), [blob((0.2, 0.2, 0.2), "#ff9fcf")])]))
    # The walking radius keeps the rounded figures (arms out at about 0.45 from the middle) apart.
    agent = lambda speed, stop: comp("WalkAgent", speed=speed, stoppingDistance=stop, radius=0.4)
    bodies = ["prefab:Bodies/Swimmer1", "prefab:Bodies/Swimmer2", "prefab:Bodies/Swimmer3"]
    p["Customer"] = obj("Customer", None, [agent(3.5, 0.5), comp("Mission"), comp("SoundSource"),
                                           comp("Consumer", bodys=bodies)], tag="Consumer")
    p["VipCustomer"] = obj("VipCustomer", None, [agent(3.5, 0.5), comp("Mission"), comp("SoundSource"),
                                                 comp("Consumer", bodys=["prefab:Bodies/Vip"])],
                           tag="Consumer")
    p["IceCreamCustomer"] = obj("IceCreamCustomer", None, [
        agent(3.5, 0.3), comp("IceCreamConsumer", bodys=["prefab:Bodies/Licker", "prefab:Bodies/Swimmer2"],
                                iceCreamBuyDuration=1, moneyAmount=3)], tag="Consumer")
    p["Group"] = obj("Group", None, [comp("Mission"), comp("ConsumerGroup")])
    # Workers: each carries its own stack on its back; each kind is told apart by its clothes: the
    # pumper in orange overalls and a hard hat, the carrier in a green vest with a cap and a
    # satchel, the cashier in a red shirt, a white apron and a visor.
    def worker(name, kind_comp, stats_type, looks):
        return obj(name, None, [
            comp("WalkAgent", speed=4.0, stoppingDistance=0.2, radius=0.4, avoidancePriority=30),
            comp("Animator"),
            comp("PlayerInventory", maxItem=2, item="Anchor", itemPos=[0, 0, 0]),
            kind_comp,
            comp("ServerStats", inventory=".", type=stats_type, maxLevel=10)], [
            obj("Body", (0, 0, 0), None, looks),
            obj("Anchor", (0, 1.0, -0.5))])
    hard_hat = [obj("HardHat", (0, 0.22, 0), [lathe([(0.5, -0.5), (0.5, -0.3), (0.36, -0.2), (0.32, 0.3), (0.0, 0.5)],
                                                   (0.72, 0.36, 0.72), "#ffd23b")])]
    pumper = person("#ffd9b3", "#e8620c", "#f39c12", shoes="#333a44", sleeves="#f39c12", hat=hard_hat, extra=[
        obj("Bib", (0, 1.16, 0.19), [rbox((0.4, 0.42, 0.06), "#e8620c", 0.04)]),
        obj("Belt", (0, 0.98, 0), [blob((0.6, 0.09, 0.44), "#3d4450", (0.5, 0.8))])])
    carrier = person("#c68642", "#0e5c4d", "#ffffff", shoes="#333a44", sleeves="#ffffff", hat=cap("#16a085"),
                     hair="#1e1e1e", extra=[
        obj("Vest", (0, 1.2, 0), [blob((0.6, 0.6, 0.44), "#16a085", (0.6, 0.8))]),
        obj("Strap", (0, 1.22, 0), [rbox((0.62, 0.08, 0.46), "#0e5c4d", 0.03)], rotation=[0, 0, 40])])
    cashier = person("#f1c27d", "#2c3e50", "#c0392b", shoes="#222222", sleeves="#c0392b", style="bun",
                     hair="#3b2314", hat=[obj("Visor", (0, 0.06, 0.16), [rbox((0.5, 0.05, 0.32), "#c0392b", 0.02)]),
                                          obj("VisorBand", (0, 0.08, 0), [visual("cylinder", (0.6, 0.08, 0.58), "#ffffff")])],
                     extra=[obj("Apron", (0, 1.0, 0.21), [rbox((0.46, 0.62, 0.04), "#ffffff", 0.02)])])
    p["Workers/Pumper"] = worker("Pumper", comp("PumperServer"), 1, pumper)
    p["Workers/Carrier"] = worker("Carrier", comp("CarrierServer"), 0, carrier)
    p["Workers/Cashier"] = obj("Cashier", None, [
        comp("WalkAgent", speed=4.0, stoppingDistance=0.0, radius=0.4, avoidancePriority=20),
        comp("Animator"), comp("CashierServer")], [obj("Body", (0, 0, 0), None, cashier)])
    return p


# ---- effects, pool, loader ---------------------------------------------------------------------

def effect_prefabs():
    p = {}
    p["Effects/RingSplash"] = obj("RingSplash", None, [comp("Effect", style="splash", duration=1.0, color="#bfe9ff", clip="slide")])
    p["Effects/Landing"] = obj("Landing", None, [comp("Effect", style="splash", duration=2.0, color="#ffffff", clip="splash")])
    p["Effects/Sold"] = obj("Sold", None, [comp("Effect", style="sparkle", duration=1.0, color="#fff27a", clip="sparkle")])
    p["Effects/Sparkle"] = obj("Sparkle", None, [comp("Effect", style="sparkle", duration=0.8, color="#ffe9a8", playOnEnable=False)])
    p["LevelLoader"] = obj("LevelLoader", None, [comp("LevelLoader")])
    # Template indexes: 0 customer, 1 ring effect, 2 landing effect, 3 thrown note, 5 purchase
    # note, 6 sold effect, 7 ice-cream customer, 8 register note, 9 box, 10 VIP customer.
    p["ObjectPool"] = obj("ObjectPool", None, [comp("ObjectPool", objects=[
        "prefab:Customer", "prefab:Effects/RingSplash", "prefab:Effects/Landing", "prefab:ThrownNote", None,
        "prefab:PurchaseNote", "prefab:Effects/Sold", "prefab:IceCreamCustomer", "prefab:RegisterNote",
        "prefab:Box", "prefab:VipCustomer"],
        amountPool=[24, 6, 6, 60, 0, 20, 2, 3, 60, 20, 2], maxVisibleMoney=150)])
    return p


# ---- zones and machines -------------------------------------------------------------------------

def purchase_zone():
    # A pad on the floor with its price; an action component is added by each instance.
    return obj("PurchaseZone", None, [
        trigger_box((2.4, 2, 2.4), (0, 1, 0)),
        comp("Purchase", price=50, priceText="Price", bubbleText="Bubble", buySound="buy"),
        visual("box", (2.4, 0.06, 2.4), "#ffffff", offset=[0, 0.03, 0])], [
        # The rim lies on the tile, its face 2 cm above the tile's (never at one depth with it).
        obj("Rim", (0, 0.07, 0), [visual("roundbox", (2.0, 0.02, 2.0), "#3aa0ff", round=0.01)]),
        label("Price", "50", 3.5, "#ffffff", (0, 0.6, 0)),
        obj("Bubble", (0, 2.6, 0), [comp("Canvas"), comp("Label", text="", fontSize=2.0, color="#fff27a")]),
        # Runs down over the second after a sale while the zone waits for the player to step out.
        obj("Cooldown", (1.7, 1.0, 0), [comp("Canvas"), comp("Image", sprite="cooldown", radial=True, fillAmount=0.0,
                                                           color="#ffb300")], scale=[0.8, 0.8, 0.8]),
    ], tag="Purchase")


def upgrade_zone(kind, **fields):
    # An upgrade pad: a purchase zone marked as an upgrade, with its level and max labels. Its
    # "Coin" is only the mark the upgrade hides at its top level: the price's coin is drawn by
    # the screen beside the price, so the mark has no shape of its own (two coins otherwise).
    z = {"prefab": "PurchaseZone", "name": "Upgrade", "components": [comp(kind, moneyImage="./Coin", maxText="./Max",
                                                                              levelText="./Level", **fields)],
         "children": [
             obj("Coin", (-0.9, 0.6, 0)),
             label("Max", "MAX", 3.0, "#ff5252", (0, 1.2, 0), active=False),
             label("Level", "LV 1", 2.5, "#1b3a5c", (0, 1.6, 0))],
         "overrides": {".": {"Purchase.isUpgrade": True}, "Rim": {"Visual.color": "#ffb300"}}}
    return z


PUMP_DRUM = [(0, -0.5), (0.42, -0.5), (0.42, -0.5), (0.5, -0.38), (0.5, 0.38), (0.42, 0.5), (0.42, 0.5), (0.12, 0.5),
             (0.12, 0.5), (0, 0.5)]
# Bellows: an accordion of folds, wide and narrow by turns.
PUMP_BELLOWS = [(0, -0.5), (0.44, -0.5), (0.5, -0.4)] + [(0.5 if i % 2 else 0.38, -0.4 + 0.8 * i / 6) for i in range(1, 6)] + [
    (0.5, 0.4), (0.44, 0.5), (0.12, 0.5), (0, 0.5)]
UMBRELLA = [(0.5, -0.5), (0.5, -0.3), (0.0, 0.5)]


def pump(kind, product, name, deflated):
    c = KIND_COLOURS[kind]
    return obj(name, None, [
        comp("Producer", deflatedObject="prefab:Deflated/" + deflated, product="prefab:" + product,
             pumpEffect="PumpEffect", boxDisolveEffect="BoxEffect", productionTime=3.5, inputCapacity=3,
             outputCapacity=3, maxLevel=5, inputType="BOX", inputArea="InputArea", outputArea="OutputArea",
             inputPos="InputPile", outputPos="OutputSlot", transformPos="Opener", pumpTransform="PumpPoint",
             singleRing="prefab:DeflatedRing", multipleRing="prefab:DeflatedRing",
             isBanana=(kind == "QUADROLING")),
        comp("PumpObject", conveyer="Belt", pumpRing="Body/Drum", pumpHandle="Body/Handle", speed=0.45),
        comp("SoundSource")], [
        # The machine: an air compressor in the kind's colour on a dark skid with wheels: its
        # tank lying at the back, the motor with its vents, a gauge, the bellows on top (they
        # squash with each stroke) under the plunger's grip and rod (they go down and up), the
        # air hose coiling from the tank up to the nozzle where the ring inflates, and the hose
        # to the output.
        obj("Body", (0, 0, 0), [rbox((2.2, 1.0, 1.8), "#3d4450", 0.18, offset=[0, 0.5, 0], solid=True)], [
            obj("Drum", (0, 1.5, 0), [lathe(PUMP_BELLOWS, (1.3, 1.0, 1.3), c, stripes=-1.2, stripeColor="#ffffff")]),
            obj("Handle", (0, 2.3, 0), [rbox((1.2, 0.16, 0.22), "#3d4450", 0.07)], [
                obj("Rod", (0, -0.45, 0), [visual("cylinder", (0.14, 0.9, 0.14), "#c9d3de")])]),
            obj("Stripe", (0, 1.0, 0.91), [rbox((2.2, 0.25, 0.04), c, 0.02)]),
            obj("Tank", (0, 1.3, -0.62), [visual("capsule", (0.62, 2.0, 0.62), c)], rotation=[0, 0, 90], children=[
                obj("BandA", (0, 0.55, 0), [visual("cylinder", (0.66, 0.08, 0.66), "#ffffff")]),
                obj("BandB", (0, -0.55, 0), [visual("cylinder", (0.66, 0.08, 0.66), "#ffffff")])]),
            obj("Motor", (-0.72, 1.22, 0.4), [rbox((0.62, 0.48, 0.62), "#2a2f38", 0.1)], [
                obj(f"Vent{i + 1}", (0, 0.05 - 0.12 * i, 0.32), [rbox((0.46, 0.05, 0.02), "#9aa5b1", 0.01)]) for i in range(3)]),
            obj("Gauge", (0.65, 0.55, 0.92), [visual("cylinder", (0.42, 0.05, 0.42), "#ffffff")], rotation=[90, 0, 0],
                children=[obj("Needle", (0, 0.03, 0.05), [visual("box", (0.04, 0.02, 0.17), "#ff3b3b")])]),
            *[obj(f"Wheel{i + 1}", (x, 0.22, z), [visual("cylinder", (0.44, 0.14, 0.44), "#1d1d2b")], rotation=[90, 0, 0],
                  children=[obj("Hub", (0, 0.02, 0), [visual("cylinder", (0.18, 0.14, 0.18), "#c9d3de")])])
              for i, (x, z) in enumerate([(-0.75, 0.95), (0.75, 0.95), (-0.75, -0.95), (0.75, -0.95)])],
            obj("AirHose", (0, 0, 0), [sweep([(0.9, 1.3, -0.62), (1.35, 1.5, -0.2), (1.2, 2.1, 0.45), (0.55, 2.35, 0.55),
                                               (0.3, 2.1, 0.35)], 0.13, 0.13, "#1d1d2b", section="pipe")],
                children=[obj("Nozzle", (0.3, 2.08, 0.35), [visual("cylinder", (0.16, 0.16, 0.16), "#ffd23b")])]),
            obj("Hose", (0, 0, 0), [sweep([(0.55, 1.25, 0.4), (1.25, 1.0, 0.55), (1.6, 0.6, 0.2)], 0.14, 0.14, "#3d4450",
                                          section="pipe")])]),
        # The belt's bands move while it runs.
        obj("Belt", (-2.1, 0.35, 0), [visual("box", (2.0, 0.15, 1.0), "#555c66", textureOffset=[0.25, 0])], [
            obj("Frame", (0, -0.14, 0), [rbox((2.2, 0.14, 1.12), "#9aa5b1", 0.05)]),
            obj("RollerA", (-1.0, 0, 0), [visual("cylinder", (0.2, 1.08, 0.2), "#c9d3de")], rotation=[90, 0, 0]),
            obj("RollerB", (1.0, 0, 0), [visual("cylinder", (0.2, 1.08, 0.2), "#c9d3de")], rotation=[90, 0, 0]),
            obj("LegA", (-0.8, -0.2, 0), [visual("box", (0.12, 0.3, 0.9), "#9aa5b1")]),
            obj("LegB", (0.8, -0.2, 0), [visual("box", (0.12, 0.3, 0.9), "#9aa5b1")])]),
        obj("InputArea", (-3.4, 0, 0), [trigger_box((2.0, 2, 2.0), (0, 1, 0)),
                                       visual("box", (2.0, 0.06, 2.0), "#9bd1ff")], tag="InputArea"),
        obj("InputPile", (-3.4, 0.1, 0)),
        obj("Opener", (-1.4, 0.5, 0)),
        # The ring inflates on top of the drum, under the handle's stroke, where the player sees it.
        obj("PumpPoint", (0, 2.05, 0)),
        obj("OutputSlot", (2.0, 0.5, 0)),
        obj("OutputArea", (3.2, 0.05, 0), [trigger_box((2.0, 2, 2.0), (0, 1, 0)),
                                          visual("box", (2.0, 0.06, 2.0), "#bff5c8")], tag="OutputArea"),
        obj("PumpEffect", (0, 2.0, 0), [comp("Effect", duration=0.8, color=c, playOnEnable=False, clip="pump")]),
        obj("BoxEffect", (-1.4, 0.8, 0), [comp("Effect", duration=0.5, color="#c98b4a", playOnEnable=False)]),
        dict(upgrade_zone("ProducerUpgrade", producer="..", renderers=["../Body", "../Body/Drum", "../Body/Stripe"],
                          cost="100,150,200,250,300"),
             position=[3.2, 0, -2.6]),
    ])


# A slide's ride, in the slide's space: up onto the platform, across it, down the curving chute
# to the splash in the pool (the last ridden point) and out at the pool's far edge.
SLIDE_CHUTE = [(0, 4.15, 1.2), (1.2, 3.6, 2.9), (2.4, 2.8, 4.6), (1.4, 1.9, 6.3), (-0.6, 1.1, 7.8), (-0.4, 0.5, 9.4),
               (0, 0.26, 10.6)]
SLIDE_RIDE = [(0, 4.15, -0.9)] + SLIDE_CHUTE[:-1] + [(0, 0.24, 11.0), (0, 0.0, 13.9)]


def tower(height, width, posts, deck, canopy=False, name="Tower", stairs_x=0.85, at=(0, 0, 0)):
    """A slide tower: four posts, a platform with rails on two sides, a staircase at the back
    climbing to it, and a striped canopy on top."""
    h, w = height, width
    c = w / 2 - 0.25
    kids = [obj(f"Post{i + 1}", (x, 0, z), [visual("cylinder", (0.26, h + (1.0 if canopy else 0.7), 0.26), posts,
                                                   offset=[0, (h + (1.0 if canopy else 0.7)) / 2, 0])])
            for i, (x, z) in enumerate([(-c, -c), (c, -c), (-c, c), (c, c)])]
    kids.append(obj("Deck", (0, h, 0), [rbox((w, 0.24, w), deck, 0.08)]))
    kids += [obj(f"Rail{i + 1}", (x, h + 0.62, 0), [rbox((0.1, 0.1, w - 0.2), posts, 0.04)]) for i, x in enumerate((-c, c))]
    # Open stairs: treads between two rails, climbing from the back to the platform.
    steps = int(round(h / 0.5))
    run = 0.42
    for i in range(steps):
        kids.append(obj(f"Step{i + 1}", (stairs_x, h - 0.5 * (i + 1) + 0.44, -w / 2 - 0.1 - run * (i + 0.5)),
                        [rbox((0.9, 0.1, 0.4), "#ffd23b" if i % 2 else "#ffb300", 0.04)]))
    for i, dx in enumerate((-0.5, 0.5)):
        kids.append(obj(f"StairRail{i + 1}", (stairs_x + dx, 0, 0), [
            sweep([(0, h + 0.9, -w / 2 + 0.1), (0, 0.9, -w / 2 - 0.1 - run * steps)], 0.08, 0.08, posts, section="pipe")]))
        kids.append(obj(f"Stringer{i + 1}", (stairs_x + dx, 0, 0), [
            sweep([(0, h - 0.1, -w / 2 - 0.05), (0, -0.05, -w / 2 - 0.1 - run * steps)], 0.12, 0.12, posts, section="pipe")]))
    if canopy:
        kids.append(obj("Canopy", (0, h + 1.35, 0), [lathe([(0.5, -0.5), (0.5, -0.3), (0.0, 0.5)], (w + 0.8, 0.7, w + 0.8),
                                                          "#ff4f6d", stripes=8, stripeColor="#ffffff")]))
    return obj(name, at, None, kids)


def splash_pool(at, width, depth, name="Water", flow=(0, 0.05)):
    """A raised basin with its water surface 36 cm above the ground; the water object is named
    `name`, the basin `name` + "Basin"."""
    x, _, z = at
    return [obj(name, (x, 0.33, z), [rbox((width, 0.06, depth), "#29b6f6", 0.02, water=True, textureOffset=list(flow))]),
            obj(name + "Basin", (x, 0.175, z), [rbox((width + 0.6, 0.35, depth + 0.6), "#e3f4ff", 0.12)])]


def slide_prefab():
    # The slide's children by position: 0 the tower, 1 the ring input (its child 0 is the delivery
    # volume), 2 the chute (its child 0 is the tube the slide upgrade tints).
    def sprite(name, kind):
        return obj(name, (0, 0, 0), [visual("torus", (0.7, 0.22, 0.7), KIND_COLOURS[kind])], active=False)
    rows = []
    for k in range(3):
        rows.append(obj(f"Bubble{k + 1}", (0, 6.2 + 0.5 * k, 0),
                        [visual("box", (2.4, 1.0 + 0.9 * k, 0.1), "#ffffff")], active=False))
    counts = [obj(f"Count{k + 1}", (0.6, 6.0 + 0.9 * k, -0.1), [comp("Canvas"), comp("Label", text="", fontSize=3,
                                                                                       color="#1b3a5c")])
              for k in range(3)]
    icons = [obj(f"Icon{k + 1}", (-0.5, 6.0 + 0.9 * k, -0.1)) for k in range(3)]
    return obj("Slide", None, [
        comp("Mission"),
        comp("SlideController", topPos="Top", inputFloatRingArea="Input/CarrierSpot", ringPos1="RingPile",
             slidePos=[f"Path/P{i}" for i in range(len(SLIDE_RIDE))],
             singleSprite="Sprites/Single", multiSprite="Sprites/Double", waterMelonSprite="Sprites/Watermelon",
             bananaSprite="Sprites/Banana", unicornSprite="Sprites/Unicorn",
             bubbles=["Bubbles/Bubble1", "Bubbles/Bubble2", "Bubbles/Bubble3"],
             tasksText=["Counts/Count1", "Counts/Count2", "Counts/Count3"],
             spritePos=["Icons/Icon1", "Icons/Icon2", "Icons/Icon3"], maxLevel=5)], [
        # The tower stands in the customers' way only as a picture: walkers coming round a solid
        # corner from both sides could wedge each other there for good.
        tower(4.0, 3.0, "#ffffff", "#3aa0ff"),
        obj("Input", (-3.4, 0, 0.6), None, [
            obj("InputFloatRing", (0, 0, 0), [trigger_box((2.2, 2, 2.2), (0, 1, 0)),
                                              rbox((2.2, 0.06, 2.2), "#ffe08a", 0.02)], tag="InputFloatRing"),
            obj("CarrierSpot", (0, 0, 0))]),
        # The chute (tinted by the slide's upgrades) curves from the platform down into its
        # splash pool, water running down it; the ride's path lies on its floor.
        obj("Chute", (0, 0, 0), None, [
            obj("Tube", (0, 0, 0), [sweep([(x, y - 0.02, z) for x, y, z in SLIDE_CHUTE], 1.7, 0.9, "#ff8fb1",
                                          stripes=-0.35, stripeColor="#ffffff")]),
            obj("Pool", (0, 0.33, 11.0), [rbox((6.0, 0.06, 5.0), "#29b6f6", 0.02, water=True, textureOffset=[0, 0.05])]),
            obj("Flow", (0, 0, 0), [sweep([(x, y + 0.04, z) for x, y, z in SLIDE_CHUTE], 1.3, 0.2, "#4fc3f7",
                                          section="water", water=True, textureOffset=[0, 1])]),
            obj("Basin", (0, 0.175, 11.0), [rbox((6.6, 0.35, 5.6), "#e3f4ff", 0.12)]),
        ] + [obj(f"Leg{i + 1}", (x, 0, z), [visual("cylinder", (0.22, y, 0.22), "#ffffff", offset=[0, y / 2, 0])])
             for i, (x, y, z) in enumerate([SLIDE_CHUTE[1], SLIDE_CHUTE[3], SLIDE_CHUTE[5]])]),
        obj("Top", (0.0, 0, -2.2)),
        obj("RingPile", (-2.0, 0.1, 1.2)),
        obj("Path", None, None, [obj(f"P{i}", at) for i, at in enumerate(SLIDE_RIDE)]),
        obj("Sprites", None, None, [sprite("Single", "SINGLERING"), sprite("Double", "MULTIPLERING"),
                                    sprite("Watermelon", "TRIPLERING"), sprite("Banana", "QUADROLING"),
                                    sprite("Unicorn", "UNICORN")]),
        obj("Bubbles", None, None, rows),
        obj("Counts", None, None, counts),
        obj("Icons", None, None, icons),
        dict(upgrade_zone("SlideUpgrade", slide="..", colors=["#ff8fb1", "#ff6f91", "#c86bfa", "#6c8cff",
                                                              "#2ec4b6", "#ffd23b"]),
             position=[3.4, 0, -1.2]),
    ])


def zone_prefabs():
    p = {"PurchaseZone": purchase_zone(), "Slide": slide_prefab()}
    p["Pumps/SinglePump"] = pump("SINGLERING", "RingSingle", "SinglePump", "Single")
    p["Pumps/DoublePump"] = pump("MULTIPLERING", "RingDouble", "DoublePump", "Double")
    p["Pumps/WatermelonPump"] = pump("TRIPLERING", "RingWatermelon", "WatermelonPump", "Watermelon")
    p["Pumps/BananaPump"] = pump("QUADROLING", "RingBanana", "BananaPump", "Banana")
    # The raw-ring pile: deflated rings heaped beside the box area (nothing draws from it).
    p["RawPile"] = obj("RawPile", None, [
        comp("RawManager", inputCapacity=8, singleDeflatedRing="prefab:Deflated/Single",
             multiDeflatedRing="prefab:Deflated/Double", ringType="DEFLATED_pink")], [
        obj("Crate", (0, 0, 0), [visual("box", (1.6, 0.25, 1.6), "#a86f35", offset=[0, 0.125, 0])]),
        label("Sign", "泳圈", 2.5, "#1b3a5c", (0, 2.6, 0))])
    # The park's entrance gate: two leaves on their hinges that swing open while customers pass
    # through the box between them (the gate feels the figures by their place in it).
    p["Gate"] = obj("Gate", None, [
        comp("Volume", shape="box", size=[7.0, 2.0, 3.0], center=[0, 1, 0], isTrigger=True),
        comp("GateController", leftGate="LeftGate", rightGate="RightGate")], [
        obj("PostL", (-3.6, 0, 0), [visual("box", (0.4, 3.2, 0.4), "#8e5b3a", offset=[0, 1.6, 0])]),
        obj("PostR", (3.6, 0, 0), [visual("box", (0.4, 3.2, 0.4), "#8e5b3a", offset=[0, 1.6, 0])]),
        obj("Arch", (0, 3.3, 0), [visual("box", (7.6, 0.35, 0.5), "#2e7dd7")]),
        label("Sign", "入口", 3, "#ffffff", (0, 4.1, 0)),
        obj("LeftGate", (-3.4, 0, 0), None, [
            obj("Leaf", (1.7, 0, 0), [visual("box", (3.3, 1.4, 0.12), "#f5b041", offset=[0, 0.9, 0])])]),
        obj("RightGate", (3.4, 0, 0), None, [
            obj("Leaf", (-1.7, 0, 0), [visual("box", (3.3, 1.4, 0.12), "#f5b041", offset=[0, 0.9, 0])])])])
    p["BoxArea"] = obj("BoxArea", None, [
        trigger_box((2.6, 2, 2.6), (0, 1, 0)),
        comp("BoxzoneManager", gettinObjectDelay=1.5, maxLevel=4, coolDownImage="Cooldown"),
        visual("box", (2.6, 0.05, 2.6), "#c98b4a", offset=[0, 0.025, 0])], [
        # A stack of cardboard crates (the block inside keeps walkers out of it).
        obj("Crates", (-2.1, 0, 0), [visual("box", (1.0, 1.2, 2.4), "#a86f35", offset=[0, 0.6, 0], solid=True)], [
            obj(f"Crate{i + 1}", (0.0, 0.3 + 0.6 * (i // 2), -0.6 + 1.2 * (i % 2)),
                [rbox((1.06, 0.6, 1.16), "#c98b4a" if i % 3 else "#b97a3e", 0.05)], [
                    obj("Tape", (0, 0.305, 0), [visual("box", (0.16, 0.02, 1.17), "#e8d2a6")])])
            for i in range(4)] + [
            obj("Crate5", (0.05, 1.5, 0.1), [rbox((0.9, 0.6, 0.9), "#d9a066", 0.05)], rotation=[0, 20, 0]),
            obj("Pallet", (0, 0.05, 0), [rbox((1.1, 0.1, 2.6), "#8e5b3a", 0.02)])]),
        obj("Cooldown", (0, 2.4, 0), [comp("Canvas"), comp("Image", sprite="cooldown", radial=True,
                                                             fillAmount=0.0, color="#ffb300")], scale=[0.8, 0.8, 0.8]),
    ], tag="BoxArea")
    p["Register"] = obj("Register", None, [
        trigger_box((3.0, 2, 4.0), (0, 1, -0.8)),
        comp("CashRegister", maxVisibleMoney=60, playerArea="ServingZone", moneySpawnPos="NoteStack",
             queueLoc="QueueHead", coinEffect="Desk/Till/Coins")], [
        # The register desk: a counter with a wooden top, the till with its screen and a
        # striped sunshade over it.
        obj("Desk", (0, 0, 1.4), [rbox((2.4, 1.1, 1.0), "#ffcf5c", 0.12, offset=[0, 0.55, 0], solid=True)], [
            obj("Top", (0, 1.14, 0), [rbox((2.6, 0.08, 1.15), "#c98b4a", 0.03)]),
            obj("Till", (0, 1.38, 0), [rbox((0.8, 0.4, 0.6), "#3d4450", 0.08)], [
                obj("Screen", (0, 0.3, -0.12), [rbox((0.5, 0.28, 0.06), "#7ef0a0", 0.03)], rotation=[-20, 0, 0]),
                obj("Drawer", (0, -0.12, -0.31), [rbox((0.6, 0.1, 0.04), "#ffd23b", 0.02)]),
                # Pops out over the till as a group pays and as the player collects.
                obj("Coins", (0, 0.35, 0), [comp("Effect", style="coins", duration=0.7, color="#ffd23b",
                                                 playOnEnable=False)], scale=[2.2, 2.2, 2.2])]),
            obj("Pole", (1.05, 0, 0.35), [visual("cylinder", (0.09, 2.6, 0.09), "#ffffff", offset=[0, 1.3, 0])]),
            obj("Shade", (1.05, 2.65, 0.35), [lathe(UMBRELLA, (2.2, 0.55, 2.2), "#3aa0ff", stripes=8,
                                                    stripeColor="#ffffff")])]),
        obj("NoteStack", (0.8, 0.1, 0)),
        obj("QueueHead", (0, 0, 3.0), rotation=[0, 180, 0]),
        obj("ServingZone", (0, 0, -1.4), [trigger_box((1.8, 2, 1.6), (0, 1, 0)),
                                           comp("CashierColliderArea", mainCash=".."),
                                           visual("box", (1.8, 0.06, 1.6), "#ffffff")]),
    ], tag="CashRegister")
    p["Trash"] = obj("Trash", None, [
        trigger_box((2.0, 2, 2.0), (0, 1, 0)), comp("Trash", trashEffect="Puff")], [
        obj("Bin", (0, 0, 0), [lathe([(0, -0.5), (0.4, -0.5), (0.4, -0.5), (0.5, 0.45), (0.46, 0.5), (0.46, 0.5), (0, 0.5)],
                                     (1.2, 1.3, 1.2), "#2e9e6a", offset=[0, 0.65, 0], stripes=-2.5,
                                     stripeColor="#38b77a")], [
            obj("Lid", (0, 1.33, 0), [lathe([(0, -0.5), (0.5, -0.5), (0.5, -0.5), (0.46, 0.0), (0.2, 0.45), (0, 0.5)],
                                           (1.3, 0.3, 1.3), "#1f7a50")], [
                obj("Knob", (0, 0.2, 0), [blob((0.2, 0.14, 0.2), "#ffffff")])]),
            obj("Sign", (0, 0.7, 0.6), [rbox((0.5, 0.5, 0.04), "#ffffff", 0.1)], [
                obj("Mark", (0, 0, 0.025), [rbox((0.26, 0.3, 0.02), "#2e9e6a", 0.04)])])]),
        obj("Puff", (0, 1.5, 0), [comp("Effect", duration=0.5, color="#aab7b8", playOnEnable=False)])],
        tag="Trash")
    p["VipPump"] = obj("VipPump", None, [
        trigger_box((2.0, 2, 2.0), (0, 1, 0)),
        comp("VipFloatProducer", pumpWaitPos="Stand", pumpPos="Pump", pumpHandle="Pump/Handle",
             inputObject="Flat", outputObject="prefab:Unicorn", isActive=True, particleEffect="Sparkle",
             spawnPos="Out"),
        comp("SoundSource"), visual("box", (2.0, 0.06, 2.0), "#ffd1f0")], [
        obj("Stand", (0, 0, -0.6)),
        obj("Pump", (0, 0, 1.4), [visual("cylinder", (0.5, 1.2, 0.5), "#b57bff", offset=[0, 0.6, 0], solid=True)], [
            obj("Foot", (0, 0.06, 0), [rbox((0.9, 0.12, 0.6), "#8e5bd6", 0.05)]),
            obj("Handle", (0, 1.4, 0), [rbox((0.9, 0.12, 0.2), "#3d4450", 0.05)], [
                obj("Rod", (0, -0.3, 0), [visual("cylinder", (0.08, 0.6, 0.08), "#c9d3de")])]),
            obj("Hose", (0, 0, 0), [sweep([(0.2, 0.3, 0), (0.9, 0.15, -0.3), (1.4, 0.1, -0.7)], 0.1, 0.1, "#3d4450",
                                          section="pipe")])]),
        obj("Flat", (1.6, 0.05, 0.6), [visual("torus", (1.6, 0.12, 1.6), "#f7e1ff", stripes=6, stripeColor="#e0c6ff")]),
        obj("Out", (1.6, 0.4, 0.6)),
        obj("Sparkle", (1.6, 1.0, 0.6), [comp("Effect", style="sparkle", duration=0.8, color="#ff7ac8", playOnEnable=False, clip="sparkle")]),
        label("Sign", "VIP", 3, "#ff7ac8", (0, 2.6, 1.4))], tag="VipPumpArea")
    p["PlayerPool"] = obj("PlayerPool", None, [
        trigger_box((2.0, 2, 2.0), (0, 1, 0)),
        comp("PlayerPool", slidePos=["Path/P0", "Path/P1", "Path/P2", "Path/P3"], wallCollider="Wall")], [
        # The ride starts when the character bumps into the entrance: a solid block on a body
        # that floats in place (a bump needs a moving body on one side).
        obj("Entrance", (0, 0, 0.9), [comp("Volume", shape="box", size=[1.6, 1.6, 0.4], center=[0, 0.9, 0]),
                                      comp("Body", mass=500.0, useGravity=False, drag=20.0, angularDrag=20.0,
                                           freezeRotation=True),
                                      visual("box", (1.6, 0.3, 0.4), "#00bcd4", offset=[0, 0.15, 0])],
            tag="PlayerPool", layer=3),
        tower(3.0, 2.4, "#ffffff", "#00bcd4", stairs_x=1.6, at=(0, 0, 2.0)),
        obj("Tube", (0, 0, 0), [sweep([(0, 3.08, 2.9), (0.8, 1.98, 5.5), (-0.6, 0.48, 9.0), (0, 0.3, 10.2)], 1.5, 0.8,
                                      "#00bcd4", stripes=-0.35, stripeColor="#ffffff")]),
        obj("Flow", (0, 0, 0), [sweep([(0, 3.12, 2.9), (0.8, 2.02, 5.5), (-0.6, 0.52, 9.0), (0, 0.34, 10.2)], 1.2, 0.2,
                                      "#4fc3f7", section="water", water=True, textureOffset=[0, 1])]),
    ] + splash_pool((0, 0, 10.5), 5.0, 3.6) + [
        # The pool wall keeps the character out of the water on foot; the ride switches it off.
        obj("Wall", (0, 0, 10.3), [comp("Volume", shape="box", size=[5.4, 1.2, 3.2], center=[0, 0.6, 0])], [
            obj("RailL", (-2.7, 0, 0.2), [visual("box", (0.2, 0.6, 4.2), "#ffffff", offset=[0, 0.3, 0])]),
            obj("RailR", (2.7, 0, 0.2), [visual("box", (0.2, 0.6, 4.2), "#ffffff", offset=[0, 0.3, 0])]),
            obj("RailNear", (0, 0, -1.9), [visual("box", (5.6, 0.6, 0.2), "#ffffff", offset=[0, 0.3, 0])])],
            layer=2),
        obj("Path", None, None, [obj("P0", (0, 3.1, 2.0)), obj("P1", (0.8, 2.0, 5.5)), obj("P2", (-0.6, 0.5, 9.0)),
                                 obj("P3", (0, 0.0, 12.8))]),
        label("Sign", "滑梯", 3, "#006064", (0, 3.8, 2.0))], tag="PlayerPool")
    p["IceCreamStand"] = obj("IceCreamStand", None, [
        trigger_box((2.4, 2, 2.4), (0, 1, -1.6)),
        comp("IceCreamStand", maxMoney=30, moneySpawnPos="NoteStack", buyIceCreamPos="Counter",
             maxActiveCustomer=2, customerDelay=3.0, stackFullPopUp="Full")], [
        # A cart with a striped awning on four posts and a big cone on the roof.
        obj("Body", (0, 0, 0), [rbox((3.0, 1.2, 1.6), "#ffb3d9", 0.15, offset=[0, 0.6, 0], solid=True)], [
            obj("Counter", (0, 1.24, 0), [rbox((3.2, 0.1, 1.8), "#ffffff", 0.04)]),
            obj("Roof", (0, 2.6, 0), [rbox((3.4, 0.22, 2.0), "#ff6fa8", 0.08, stripes=7, stripeColor="#ffffff")]),
            obj("Valance", (0, 2.42, 0.98), [rbox((3.4, 0.3, 0.06), "#ff6fa8", 0.03, stripes=7, stripeColor="#ffffff")]),
            obj("Cone", (0, 3.2, 0), [blob((0.9, 0.9, 0.9), "#fff3e0")], [
                obj("Wafer", (0, -0.75, 0), [lathe([(0, -0.5), (0.5, 0.5), (0, 0.5)], (0.8, 1.0, 0.8), "#e0a060",
                                                   stripes=6, stripeColor="#c98040")]),
                obj("Top", (0.05, 0.35, 0), [blob((0.6, 0.5, 0.6), "#ff9fcf")]),
                obj("Cherry", (0, 0.65, 0), [visual("sphere", (0.2, 0.2, 0.2), "#ff2d55")])])] + [
            obj(f"Post{i + 1}", (x, 1.25, z), [visual("cylinder", (0.1, 1.3, 0.1), "#ffffff", offset=[0, 0.65, 0])])
            for i, (x, z) in enumerate([(-1.5, -0.8), (1.5, -0.8), (-1.5, 0.8), (1.5, 0.8)])]),
        obj("NoteStack", (1.0, 0.1, -1.6)),
        obj("Face", (0, 1.0, 0)),
        obj("Counter", (0, 0, 1.8)),
        label("Full", "满了", 3, "#ff5252", (0, 3.6, 0), active=False)], tag="Stand")
    return p


# The ending's ride in the door's space: from the ring on the platform down the chute; the ring
# is let go in the pool (the last point but one) and the rider steps out at the far edge.
DOOR_RIDE = [(0, 2.8, 6.0), (0, 2.3, 9.0), (2.2, 1.4, 12.0), (0.6, 0.6, 15.0), (0, 0.4, 17.6), (0, 0.0, 20.9)]
DOOR_CHUTE = [(0, 2.8, 6.9)] + DOOR_RIDE[1:4] + [(0, 0.5, 16.6)]


def door_prefab():
    # The final door: a purchase zone with the ending's lock, gates, balloons, ring and ride path.
    balloons = [obj(f"Balloon{i + 1}", (-2 + i, 3.5, 0.5), [visual("sphere", (0.6, 0.75, 0.6), c)])
                for i, c in enumerate(["#ff5252", "#ffd23b", "#3a8cff", "#3fc35a", "#ff7ac8"])]
    return obj("FinalDoor", None, [], [
        obj("Frame", (0, 0, 2.0), [visual("box", (6.0, 0.3, 0.6), "#8e5b3a", offset=[0, 4.2, 0])], [
            obj("PostL", (-2.9, 0, 0), [visual("box", (0.4, 4.2, 0.6), "#8e5b3a", offset=[0, 2.1, 0], solid=True)]),
            obj("PostR", (2.9, 0, 0), [visual("box", (0.4, 4.2, 0.6), "#8e5b3a", offset=[0, 2.1, 0], solid=True)]),
            label("Title", "下一关", 4, "#ffffff", (0, 4.9, 0))]),
        obj("LeftGate", (-2.7, 0, 2.0), None, [
            obj("Leaf", (1.35, 0, 0), [visual("box", (2.7, 3.6, 0.2), "#f5b041", offset=[0, 1.8, 0])])]),
        obj("RightGate", (2.7, 0, 2.0), None, [
            obj("Leaf", (-1.35, 0, 0), [visual("box", (2.7, 3.6, 0.2), "#f5b041", offset=[0, 1.8, 0])])]),
        obj("LockTorus", (0, 2.0, 1.8), [visual("torus", (0.6, 0.15, 0.6), "#bdc3c7")], rotation=[90, 0, 0]),
        obj("LockBody", (0, 1.6, 1.8), [visual("box", (0.7, 0.6, 0.3), "#f1c40f")]),
        obj("Confetti", (0, 4.0, 2.0), [comp("Effect", duration=3.0, color="#ff7ac8")], active=False),
        obj("Balloons", None, None, balloons),
        # The ending's ride: a small tower behind the gate, the ring waiting on its platform, a
        # chute curving down into a splash pool.
        obj("SlideTop", (0, 0, 6.0), None, [tower(2.6, 2.2, "#ffffff", "#ff5252", stairs_x=0.0)]),
        obj("Ring", DOOR_RIDE[0], [visual("torus", (1.3, 0.35, 1.3), "#ff4f6d", stripes=8, stripeColor="#ffffff")]),
        obj("RidePath", None, None, [obj(f"R{i}", at) for i, at in enumerate(DOOR_RIDE)]),
        obj("Chute", (0, 0, 0), [sweep([(x, y - 0.18, z) for x, y, z in DOOR_CHUTE], 1.7, 0.9, "#ffd23b", stripes=-0.35,
                                       stripeColor="#ffffff")]),
        obj("Flow", (0, 0, 0), [sweep([(x, y - 0.14, z) for x, y, z in DOOR_CHUTE], 1.3, 0.2, "#4fc3f7", section="water",
                                      water=True, textureOffset=[0, 1])]),
    ] + splash_pool((0, 0, 17.8), 7.0, 5.6) + [
        {"prefab": "PurchaseZone", "name": "Zone",
         "components": [comp("BuyLevel", levelLoader="prefab:LevelLoader", lockBody="LockBody",
                             lockTorus="LockTorus", leftGate="LeftGate", rightGate="RightGate",
                             confettis="Confetti", ringObject="Ring", sliderTop="SlideTop",
                             baloons=[f"Balloons/Balloon{i + 1}" for i in range(5)],
                             slidePos=[f"RidePath/R{i}" for i in range(len(DOOR_RIDE))])],
         "overrides": {".": {"Purchase.price": 250}, "Rim": {"Visual.color": "#ff5252"}}},
    ])


def all_prefabs():
    p = {}
    for part in (carried_prefabs(), figure_prefabs(), effect_prefabs(), zone_prefabs()):
        p.update(part)
    p["FinalDoor"] = door_prefab()
    return p
