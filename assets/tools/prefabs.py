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


# Physics layers of the gate and of the customers' trigger, which touch only each other.
GATE_LAYER = 13
CUSTOMER_LAYER = 12


def visual(shape, size, color, **extra):
    fields = {"shape": shape, "size": list(size), "color": color}
    fields.update(extra)
    return {"type": "Visual", "fields": fields}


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

def ring(kind, size, height, extra_children=None, **fields):
    c = KIND_COLOURS[kind]
    children = [obj("Model", (0, height / 2, 0), [visual("torus", size, c)])]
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
    p["Box"] = obj("Box", None, [comp("ObjectType", type="BOX", objectHeight=0.55)], [
        obj("Model", (0, 0.25, 0), [visual("box", (0.7, 0.5, 0.7), "#c98b4a")], [
            obj("Body", (0, 0, 0), [visual("box", (0.72, 0.06, 0.72), "#a86f35")]),
            obj("FlapA", (-0.18, 0.27, 0), [visual("box", (0.36, 0.04, 0.7), "#d9a066")]),
            obj("FlapB", (0.18, 0.27, 0), [visual("box", (0.36, 0.04, 0.7), "#d9a066")]),
        ])])
    p["DeflatedRing"] = obj("DeflatedRing", None, [comp("ObjectType", type="DEFLATED_pink", objectHeight=0.15)],
                            [obj("Model", (0, 0.05, 0), [visual("torus", (0.9, 0.1, 0.9), "#d8a7b8")])])
    for name, kind in DEFLATED_KINDS.items():
        p["Deflated/" + name] = rigged_ring(name, kind)
    p["RingSingle"] = ring("SINGLERING", (1.0, 0.32, 1.0), 0.34)
    p["RingDouble"] = ring("MULTIPLERING", (1.3, 0.32, 1.3), 0.34, [
        obj("Second", (0, 0.17, 0.9), [visual("torus", (1.3, 0.32, 1.3), "#7fb6ff")])])
    p["RingWatermelon"] = ring("TRIPLERING", (1.5, 0.42, 1.5), 0.44, [
        obj("Rind", (0, 0.22, 0), [visual("torus", (1.62, 0.2, 1.62), "#1f7a34")]),
        obj("Flesh", (0, 0.3, 0), [visual("torus", (1.3, 0.12, 1.3), "#ff5a6e")])])
    p["RingBanana"] = obj("RingBanana", None, [comp("ObjectType", type="QUADROLING", objectHeight=0.6), comp("Animator")], [
        obj("Model", (0, 0.3, 0), [visual("capsule", (0.6, 2.2, 0.6), KIND_COLOURS["QUADROLING"])],
            rotation=[0, 0, 90]),
        obj("Tip", (1.15, 0.3, 0), [visual("sphere", (0.25, 0.25, 0.25), "#6b4a1f")])])
    p["Unicorn"] = obj("Unicorn", None, [comp("ObjectType", type="UNICORN", objectHeight=0.8), comp("Animator")], [
        obj("Model", (0, 0.25, 0), [visual("torus", (1.8, 0.5, 1.8), "#ffffff")]),
        obj("Neck", (0, 0.8, 0.8), [visual("capsule", (0.35, 1.2, 0.35), "#ffffff")]),
        obj("Head", (0, 1.4, 1.0), [visual("sphere", (0.5, 0.45, 0.7), "#ffffff")]),
        obj("Horn", (0, 1.8, 1.05), [visual("capsule", (0.1, 0.55, 0.1), "#ffd23b")]),
        obj("Mane", (0, 1.3, 0.65), [visual("box", (0.12, 0.7, 0.3), "#ff7ac8")]),
        obj("Tail", (0, 0.5, -0.9), [visual("sphere", (0.35, 0.35, 0.5), "#b57bff")])])
    # Money notes: 3 thrown (physics, picked up by touch), 5 flying into a purchase zone,
    # 8 paid at the register or the stand (picked up by the trigger).
    note_visual = visual("box", (0.55, 0.06, 0.3), "#52c46b")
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

def body(name, shirt, skin="#ffd9b3", extra=None):
    children = [
        obj("Legs", (0, 0.4, 0), [visual("capsule", (0.45, 0.8, 0.35), "#2f4a7a")]),
        obj("Torso", (0, 1.05, 0), [visual("capsule", (0.6, 0.8, 0.45), shirt)]),
        obj("Head", (0, 1.65, 0), [visual("sphere", (0.45, 0.45, 0.45), skin)]),
    ]
    if extra:
        children += extra
    return obj(name, None, [comp("Animator")], children)


def figure_prefabs():
    p = {}
    p["Bodies/Swimmer1"] = body("Swimmer1", "#ff9f1a")
    p["Bodies/Swimmer2"] = body("Swimmer2", "#2ec4b6", "#e8b48a")
    p["Bodies/Swimmer3"] = body("Swimmer3", "#e84393", "#c68642")
    p["Bodies/Vip"] = body("Vip", "#ffd700", extra=[
        obj("Crown", (0, 2.0, 0), [visual("cylinder", (0.35, 0.2, 0.35), "#ffb300")]),
        obj("Cape", (0, 1.0, -0.3), [visual("box", (0.7, 1.1, 0.08), "#8e44ad")])])
    p["Bodies/Licker"] = body("Licker", "#a3e635", extra=[
        obj("Cone", (0.3, 1.1, 0.25), [visual("capsule", (0.15, 0.35, 0.15), "#f5c16c")])])
    agent = lambda speed, stop: comp("WalkAgent", speed=speed, stoppingDistance=stop, radius=0.35)
    # What the entrance gate notices; on a layer of its own that touches nothing but the gate.
    feel = comp("Volume", shape="sphere", radius=0.35, center=[0, 0.9, 0], isTrigger=True)
    bodies = ["prefab:Bodies/Swimmer1", "prefab:Bodies/Swimmer2", "prefab:Bodies/Swimmer3"]
    p["Customer"] = obj("Customer", None, [agent(3.5, 0.5), comp("Mission"), comp("SoundSource"),
                                           comp("Consumer", bodys=bodies), feel], tag="Consumer",
                        layer=CUSTOMER_LAYER)
    p["VipCustomer"] = obj("VipCustomer", None, [agent(3.5, 0.5), comp("Mission"), comp("SoundSource"),
                                                 comp("Consumer", bodys=["prefab:Bodies/Vip"]), feel],
                           tag="Consumer", layer=CUSTOMER_LAYER)
    p["IceCreamCustomer"] = obj("IceCreamCustomer", None, [
        agent(3.5, 0.3), comp("IceCreamConsumer", bodys=["prefab:Bodies/Licker", "prefab:Bodies/Swimmer2"],
                                iceCreamBuyDuration=1, moneyAmount=3)], tag="Consumer")
    p["Group"] = obj("Group", None, [comp("Mission"), comp("ConsumerGroup")])
    # Workers: each carries its own stack on its back.
    def worker(name, kind_comp, shirt, stats_type):
        return obj(name, None, [
            comp("WalkAgent", speed=4.0, stoppingDistance=0.2, radius=0.4, avoidancePriority=30),
            comp("Animator"),
            comp("PlayerInventory", maxItem=2, item="Anchor", itemPos=[0, 0, 0]),
            kind_comp,
            comp("ServerStats", inventory=".", type=stats_type, maxLevel=10)], [
            obj("Body", (0, 0, 0), [comp("Animator")], [
                obj("Legs", (0, 0.4, 0), [visual("capsule", (0.45, 0.8, 0.35), "#34495e")]),
                obj("Torso", (0, 1.05, 0), [visual("capsule", (0.65, 0.85, 0.5), shirt)]),
                obj("Head", (0, 1.65, 0), [visual("sphere", (0.45, 0.45, 0.45), "#ffd9b3")]),
                obj("Cap", (0, 1.88, 0.05), [visual("cylinder", (0.5, 0.12, 0.55), shirt)])]),
            obj("Anchor", (0, 1.0, -0.5))])
    p["Workers/Pumper"] = worker("Pumper", comp("PumperServer"), "#f39c12", 1)
    p["Workers/Carrier"] = worker("Carrier", comp("CarrierServer"), "#16a085", 0)
    p["Workers/Cashier"] = obj("Cashier", None, [
        comp("WalkAgent", speed=4.0, stoppingDistance=0.0, radius=0.4, avoidancePriority=20),
        comp("Animator"), comp("CashierServer")], [
        obj("Body", (0, 0, 0), [comp("Animator")], [
            obj("Legs", (0, 0.4, 0), [visual("capsule", (0.45, 0.8, 0.35), "#2c3e50")]),
            obj("Torso", (0, 1.05, 0), [visual("capsule", (0.65, 0.85, 0.5), "#c0392b")]),
            obj("Head", (0, 1.65, 0), [visual("sphere", (0.45, 0.45, 0.45), "#f1c27d")])])])
    return p


# ---- effects, pool, loader ---------------------------------------------------------------------

def effect_prefabs():
    p = {}
    p["Effects/RingSplash"] = obj("RingSplash", None, [comp("Effect", duration=1.0, color="#bfe9ff", clip="slide")])
    p["Effects/Landing"] = obj("Landing", None, [comp("Effect", duration=2.0, color="#ffffff", clip="splash")])
    p["Effects/Sold"] = obj("Sold", None, [comp("Effect", duration=1.0, color="#fff27a", clip="sparkle")])
    p["Effects/Sparkle"] = obj("Sparkle", None, [comp("Effect", duration=0.8, color="#ffe9a8", playOnEnable=False)])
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
    # An upgrade pad: a purchase zone marked as an upgrade, with its level and max labels.
    z = {"prefab": "PurchaseZone", "name": "Upgrade", "components": [comp(kind, moneyImage="./Coin", maxText="./Max",
                                                                              levelText="./Level", **fields)],
         "children": [
             obj("Coin", (-0.9, 0.6, 0), [visual("cylinder", (0.35, 0.06, 0.35), "#ffc83d")]),
             label("Max", "MAX", 3.0, "#ff5252", (0, 1.2, 0), active=False),
             label("Level", "LV 1", 2.5, "#1b3a5c", (0, 1.6, 0))],
         "overrides": {".": {"Purchase.isUpgrade": True}, "Rim": {"Visual.color": "#ffb300"}}}
    return z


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
        obj("Body", (0, 0, 0), [visual("box", (2.2, 1.0, 1.8), "#e8eef5", offset=[0, 0.5, 0], solid=True)], [
            obj("Drum", (0, 1.5, 0), [visual("cylinder", (1.3, 1.0, 1.3), c)]),
            obj("Handle", (0, 2.3, 0), [visual("box", (1.2, 0.15, 0.2), "#555c66")]),
            obj("Stripe", (0, 1.0, 0.91), [visual("box", (2.2, 0.25, 0.02), c)])]),
        obj("Belt", (-2.1, 0.35, 0), [visual("box", (2.0, 0.15, 1.0), "#555c66", textureOffset=[0.25, 0])]),
        obj("InputArea", (-3.4, 0, 0), [trigger_box((2.0, 2, 2.0), (0, 1, 0)),
                                       visual("box", (2.0, 0.04, 2.0), "#9bd1ff")], tag="InputArea"),
        obj("InputPile", (-3.4, 0.1, 0)),
        obj("Opener", (-1.4, 0.5, 0)),
        # The ring inflates on top of the drum, under the handle's stroke, where the player sees it.
        obj("PumpPoint", (0, 2.05, 0)),
        obj("OutputSlot", (2.0, 0.5, 0)),
        obj("OutputArea", (3.2, 0.05, 0), [trigger_box((2.0, 2, 2.0), (0, 1, 0)),
                                          visual("box", (2.0, 0.04, 2.0), "#bff5c8")], tag="OutputArea"),
        obj("PumpEffect", (0, 2.0, 0), [comp("Effect", duration=0.8, color=c, playOnEnable=False, clip="pump")]),
        obj("BoxEffect", (-1.4, 0.8, 0), [comp("Effect", duration=0.5, color="#c98b4a", playOnEnable=False)]),
        dict(upgrade_zone("ProducerUpgrade", producer="..", renderers=["../Body", "../Body/Drum", "../Body/Stripe"],
                          cost="100,150,200,250,300"),
             position=[3.2, 0, -2.6]),
    ])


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
             slidePos=["Path/P0", "Path/P1", "Path/P2", "Path/P3", "Path/P4"],
             singleSprite="Sprites/Single", multiSprite="Sprites/Double", waterMelonSprite="Sprites/Watermelon",
             bananaSprite="Sprites/Banana", unicornSprite="Sprites/Unicorn",
             bubbles=["Bubbles/Bubble1", "Bubbles/Bubble2", "Bubbles/Bubble3"],
             tasksText=["Counts/Count1", "Counts/Count2", "Counts/Count3"],
             spritePos=["Icons/Icon1", "Icons/Icon2", "Icons/Icon3"], maxLevel=5)], [
        # The tower stands in the customers' way only as a picture: walkers coming round a solid
        # corner from both sides could wedge each other there for good.
        obj("Tower", (0, 0, 0), [visual("box", (3.0, 4.0, 3.0), "#f2dcb0", offset=[0, 2, 0])], [
            obj("Deck", (0, 4.05, 0), [visual("box", (3.2, 0.1, 3.2), "#ffffff")]),
            obj("Stairs", (-2.2, 2.0, 0), [visual("ramp", (1.4, 4.0, 3.0), "#e2c48f")], rotation=[0, -90, 0])]),
        obj("Input", (-3.4, 0, 0.6), None, [
            obj("InputFloatRing", (0, 0, 0), [trigger_box((2.2, 2, 2.2), (0, 1, 0)),
                                              visual("box", (2.2, 0.04, 2.2), "#ffe08a")], tag="InputFloatRing"),
            obj("CarrierSpot", (0, 0, 0))]),
        obj("Chute", (0, 0, 0), None, [
            obj("Tube", (0, 2.2, 5.5), [visual("ramp", (1.8, 3.6, 7.0), "#ff8fb1")], rotation=[0, 180, 0]),
            obj("Pool", (0, 0.05, 11.0), [visual("box", (6.0, 0.1, 5.0), "#3aa8e8", textureOffset=[0, 0.3])])]),
        obj("Top", (0.0, 0, -2.2)),
        obj("RingPile", (-2.0, 0.1, 1.2)),
        obj("Path", None, None, [
            obj("P0", (0, 4.0, 2.0)), obj("P1", (0, 3.2, 4.0)), obj("P2", (0, 1.8, 7.0)),
            obj("P3", (0, 0.6, 9.5)), obj("P4", (0, 0.1, 11.0))]),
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
    # through the volume between them.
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
            obj("Leaf", (-1.7, 0, 0), [visual("box", (3.3, 1.4, 0.12), "#f5b041", offset=[0, 0.9, 0])])])],
        layer=GATE_LAYER)
    p["BoxArea"] = obj("BoxArea", None, [
        trigger_box((2.6, 2, 2.6), (0, 1, 0)),
        comp("BoxzoneManager", gettinObjectDelay=1.5, maxLevel=4, coolDownImage="Cooldown"),
        visual("box", (2.6, 0.05, 2.6), "#c98b4a", offset=[0, 0.025, 0])], [
        obj("Crates", (-2.1, 0, 0), [visual("box", (1.0, 1.2, 2.4), "#a86f35", offset=[0, 0.6, 0], solid=True)]),
        obj("Cooldown", (0, 2.4, 0), [comp("Canvas"), comp("Image", sprite="cooldown", radial=True,
                                                             fillAmount=0.0, color="#ffb300")], scale=[0.8, 0.8, 0.8]),
    ], tag="BoxArea")
    p["Register"] = obj("Register", None, [
        trigger_box((3.0, 2, 4.0), (0, 1, -0.8)),
        comp("CashRegister", maxVisibleMoney=60, playerArea="ServingZone", moneySpawnPos="NoteStack",
             queueLoc="QueueHead")], [
        obj("Desk", (0, 0, 1.4), [visual("box", (2.4, 1.1, 1.0), "#ffcf5c", offset=[0, 0.55, 0], solid=True)], [
            obj("Till", (0, 1.3, 0), [visual("box", (0.8, 0.4, 0.6), "#555c66")])]),
        obj("NoteStack", (0.8, 0.1, 0)),
        obj("QueueHead", (0, 0, 3.0), rotation=[0, 180, 0]),
        obj("ServingZone", (0, 0, -1.4), [trigger_box((1.8, 2, 1.6), (0, 1, 0)),
                                           comp("CashierColliderArea", mainCash=".."),
                                           visual("box", (1.8, 0.04, 1.6), "#ffffff")]),
    ], tag="CashRegister")
    p["Trash"] = obj("Trash", None, [
        trigger_box((2.0, 2, 2.0), (0, 1, 0)), comp("Trash", trashEffect="Puff")], [
        obj("Bin", (0, 0, 0), [visual("cylinder", (1.2, 1.3, 1.2), "#5d6d7e", offset=[0, 0.65, 0])], [
            obj("Lid", (0, 1.35, 0), [visual("cylinder", (1.3, 0.1, 1.3), "#34495e")])]),
        obj("Puff", (0, 1.5, 0), [comp("Effect", duration=0.5, color="#aab7b8", playOnEnable=False)])],
        tag="Trash")
    p["VipPump"] = obj("VipPump", None, [
        trigger_box((2.0, 2, 2.0), (0, 1, 0)),
        comp("VipFloatProducer", pumpWaitPos="Stand", pumpPos="Pump", pumpHandle="Pump/Handle",
             inputObject="Flat", outputObject="prefab:Unicorn", isActive=True, particleEffect="Sparkle",
             spawnPos="Out"),
        comp("SoundSource"), visual("box", (2.0, 0.04, 2.0), "#ffd1f0")], [
        obj("Stand", (0, 0, -0.6)),
        obj("Pump", (0, 0, 1.4), [visual("cylinder", (0.5, 1.2, 0.5), "#b57bff", offset=[0, 0.6, 0], solid=True)], [
            obj("Handle", (0, 1.4, 0), [visual("box", (0.9, 0.12, 0.2), "#555c66")])]),
        obj("Flat", (1.6, 0.05, 0.6), [visual("torus", (1.6, 0.12, 1.6), "#f7e1ff")]),
        obj("Out", (1.6, 0.4, 0.6)),
        obj("Sparkle", (1.6, 1.0, 0.6), [comp("Effect", duration=0.8, color="#ff7ac8", playOnEnable=False, clip="sparkle")]),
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
        obj("Tower", (0, 0, 2.0), [visual("box", (2.4, 3.0, 2.4), "#b2ebf2", offset=[0, 1.5, 0])]),
        obj("Tube", (0, 1.6, 6.0), [visual("ramp", (1.6, 3.0, 6.0), "#00bcd4")], rotation=[0, 180, 0]),
        obj("Water", (0, 0.05, 10.5), [visual("box", (5.0, 0.1, 4.0), "#3aa8e8", textureOffset=[0, 0.3])]),
        # The pool wall keeps the character out of the water on foot; the ride switches it off.
        obj("Wall", (0, 0, 10.3), [comp("Volume", shape="box", size=[5.4, 1.2, 3.2], center=[0, 0.6, 0])], [
            obj("RailL", (-2.7, 0, 0.2), [visual("box", (0.2, 0.6, 4.2), "#ffffff", offset=[0, 0.3, 0])]),
            obj("RailR", (2.7, 0, 0.2), [visual("box", (0.2, 0.6, 4.2), "#ffffff", offset=[0, 0.3, 0])]),
            obj("RailNear", (0, 0, -1.9), [visual("box", (5.6, 0.6, 0.2), "#ffffff", offset=[0, 0.3, 0])])],
            layer=2),
        obj("Path", None, None, [obj("P0", (0, 3.1, 2.0)), obj("P1", (0, 2.0, 5.5)), obj("P2", (0, 0.5, 9.0)),
                                 obj("P3", (0, 0.0, 12.8))]),
        label("Sign", "滑梯", 3, "#006064", (0, 3.8, 2.0))], tag="PlayerPool")
    p["IceCreamStand"] = obj("IceCreamStand", None, [
        trigger_box((2.4, 2, 2.4), (0, 1, -1.6)),
        comp("IceCreamStand", maxMoney=30, moneySpawnPos="NoteStack", buyIceCreamPos="Counter",
             maxActiveCustomer=2, customerDelay=3.0, stackFullPopUp="Full")], [
        obj("Body", (0, 0, 0), [visual("box", (3.0, 1.2, 1.6), "#ffb3d9", offset=[0, 0.6, 0], solid=True)], [
            obj("Roof", (0, 2.6, 0), [visual("box", (3.4, 0.2, 2.0), "#ff6fa8")]),
            obj("Cone", (0, 3.2, 0), [visual("sphere", (0.9, 0.9, 0.9), "#fff3e0")])]),
        obj("NoteStack", (1.0, 0.1, -1.6)),
        obj("Face", (0, 1.0, 0)),
        obj("Counter", (0, 0, 1.8)),
        label("Full", "满了", 3, "#ff5252", (0, 3.6, 0), active=False)], tag="Stand")
    return p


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
        obj("SlideTop", (0, 0, 6.0), [visual("box", (2.0, 0.2, 2.0), "#ffffff")]),
        obj("Ring", (0, 0.2, 6.0), [visual("torus", (1.3, 0.35, 1.3), "#ff4f6d")]),
        obj("RidePath", None, None, [obj("R0", (0, 0.2, 6.0)), obj("R1", (0, 0.2, 10.0)),
                                     obj("R2", (3, 0.2, 14.0)), obj("R3", (0, 0.2, 18.0)),
                                     obj("R4", (0, 0, 19.5))]),
        obj("Water", (0, 0.05, 14.0), [visual("box", (8.0, 0.1, 10.0), "#3aa8e8", textureOffset=[0, 0.3])]),
        {"prefab": "PurchaseZone", "name": "Zone",
         "components": [comp("BuyLevel", levelLoader="prefab:LevelLoader", lockBody="LockBody",
                             lockTorus="LockTorus", leftGate="LeftGate", rightGate="RightGate",
                             confettis="Confetti", ringObject="Ring", sliderTop="SlideTop",
                             baloons=[f"Balloons/Balloon{i + 1}" for i in range(5)],
                             slidePos=[f"RidePath/R{i}" for i in range(5)])],
         "overrides": {".": {"Purchase.price": 250}, "Rim": {"Visual.color": "#ff5252"}}},
    ])


def all_prefabs():
    p = {}
    for part in (carried_prefabs(), figure_prefabs(), effect_prefabs(), zone_prefabs()):
        p.update(part)
    p["FinalDoor"] = door_prefab()
    return p
