# Lays out the "Level Edge" (fence and pines at the bounds, pines where the ground ends, pines and
# drifts on the open snowfield) of the levels that have no generator of their own, and Level13's
# loading spot marker, and the gardens' drawn terrain. Each scene is written back in its own JSON layout.
# Run: python3 tools/levels/level_edges.py [--src DIR] [--out DIR]
import json, os, re, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from roadkit import scene_dirs, put_level_edge, loading_spot_marker, save_scene, parking_hint
import garden_terrain

LEVELS = {"FreeDrive": 40, "Level06": 6, "Level07": 7, "Level08": 8, "Level09": 9, "Level11": 11,
          "Level12": 12, "Level13": 13, "Level16": 16, "Level17": 17}
GARDENS = {"Level06": "ATV", "Level12": "ATV"}   # gardens on a drawn terrain, the blade's vehicle
FAR_PARKING = {"Level12"}   # a drive to the parking zone half way round: a hint line says where to go
ONE_LINE = '"class": "CarMain", "reverseRequiresStop"'   # a hand-joined line some scenes carry

def layout(text):
    """Indent of the file (json.dumps(indent=1 or 2)) and whether it joins CarMain's first two fields."""
    indent = len(text.split("\n")[1]) - len(text.split("\n")[1].lstrip())
    return indent, ONE_LINE in text

def dump(scene, indent, joined):
    text = json.dumps(scene, indent=indent) + "\n"
    if joined:
        text = re.sub(r'"class": "CarMain",\n *"reverseRequiresStop"', ONE_LINE, text)
    return text

def put_snow_hint(scene):
    """The thick-snow zone says what to do as the plow nears it (the sudden stop read as a crash)."""
    for o in scene["objects"]:
        comps = o.get("components", [])
        if any(c.get("class") == "EnableSnowScript" for c in comps) and not any(c.get("class") == "ApproachHint" for c in comps):
            comps.append({"class": "ApproachHint"})

def put_marker(scene):
    objs = scene["objects"]
    objs[:] = [o for o in objs if o.get("name") != "Loading Spot Marker"]
    i = next(i for i, o in enumerate(objs) if o.get("name") == "Loading Spot")
    objs.insert(i + 1, loading_spot_marker(objs[i]))

args = scene_dirs()
for name, seed in LEVELS.items():
    text = open(os.path.join(args.src, name + ".json")).read()
    indent, joined = layout(text)
    scene = json.loads(text)
    if name == "Level13":
        put_marker(scene)
    put_snow_hint(scene)
    if name in FAR_PARKING:
        parking_hint(next(o for o in scene["objects"] if o.get("name") == "Parking Zone"))
    if name in GARDENS:
        garden_terrain.add_garden_terrain(scene, vehicle=GARDENS[name])
    by = {(o.get("name") or o.get("prefab")): o for o in scene["objects"]}
    put_level_edge(scene, by, seed)
    scene["objects"] = [by["Level Edge"] if o.get("name") == "Level Edge" else o for o in scene["objects"]]
    save_scene(args.out, name, dump(scene, indent, joined))
    print("%s: %d edge pieces" % (name, len(by["Level Edge"]["children"])))
