#!/usr/bin/env python3
"""Writes assets/stress.json: the sixth level's park grown to the worst a long session reaches.

Four slide managers with four slides each (16 slide zones, ids 1 to 16, from the level's own slide
zone), each taking 20 groups into its waiting line (80 groups, about 250 figures), the spawner
switched on with a short delay, and the level's start money (150 notes) thrown where nobody walks,
so that the notes stay on the ground. The player stands at the register, where every payment is
thrown to it. The stress benchmark seeds the store so that every slide, pump, the stand, the
cashier and six pumpers and six carriers are bought and upgraded when the scene starts.
Usage: benchmarks/make_stress_scene.py [assets-dir]
"""
import copy
import json
import pathlib
import sys

assets = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "assets")
scene = json.loads((assets / "level6.json").read_text())
park = next(o for o in scene["objects"] if o["name"] == "Park")
kids = park["children"]

registry = next(o for o in scene["objects"] if o["name"] == "Registry")
for c in registry["components"]:
    if c["type"] == "ConsumerManager":
        c["enabled"] = True
        c["fields"]["spawnDelay"] = 0.5

GROUPS_PER_MANAGER = 10
# The player at the register (inside its volume and its serving zone); the start notes far away.
player = next(o for o in scene["objects"] if o["name"] == "Player")
player["position"] = [8, 0, -4]
start_money = next(o for o in scene["objects"] if o["name"] == "StartMoney")
start_money["position"] = [-30, 0.5, -20]

template_zone = next(o for o in kids if o.get("name") == "Slide1Zone")
template_manager = next(o for o in kids if o.get("name") == "SlidesA")
kids[:] = [o for o in kids if not (o.get("name", "").startswith("Slide") and
                                   (o["name"].endswith("Zone") or o["name"].startswith("Slides")))]

layout = {  # manager: (position, slide zone positions)
    "SlidesA": ([16, 0, -6], [[4, 0, 5], [12, 0, 5], [20, 0, 5], [28, 0, 5]]),
    "SlidesB": ([36, 0, -6], [[36, 0, 5], [44, 0, 5], [36, 0, 17], [44, 0, 17]]),
    "SlidesC": ([-16, 0, -6], [[-4, 0, 5], [-12, 0, 5], [-20, 0, 5], [-28, 0, 5]]),
    "SlidesD": ([-36, 0, -6], [[-4, 0, 17], [-12, 0, 17], [-20, 0, 17], [-28, 0, 17]]),
}
slide_id = 0
for manager, (mpos, zones) in layout.items():
    m = copy.deepcopy(template_manager)
    m["name"] = manager
    m["position"] = mpos
    fields = next(c for c in m["components"] if c["type"] == "SlideManager")["fields"]
    fields["waitPos"] = f"Park/{manager}/WaitPos"
    fields["slides"] = []
    fields["consumerInputCapacity"] = GROUPS_PER_MANAGER
    names = []
    for pos in zones:
        slide_id += 1
        z = copy.deepcopy(template_zone)
        z["name"] = f"Slide{slide_id}Zone"
        z["position"] = pos
        slide = z["children"][0]
        slide["name"] = f"Slide{slide_id}"
        buy = next(c for c in z["components"] if c["type"] == "BuySlide")["fields"]
        buy["slideObj"] = buy["slideController"] = f"Park/{z['name']}/{slide['name']}"
        buy["slideManager"] = f"Park/{manager}"
        buy["id"] = slide_id
        names.append(z["name"])
        kids.append(z)
    fields["lockedSlides"] = [f"Park/{n}" for n in names[1:]]
    kids.append(m)

(assets / "stress.json").write_text(json.dumps(scene, indent=1) + "\n")
print(f"{assets / 'stress.json'}: {slide_id} slides under {len(layout)} managers")
