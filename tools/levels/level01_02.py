# Edges the road of Level01 and Level02 (a long straight with a bend) with snow banks and marker
# poles, keeps the plow zone on the road and puts the guide arrow prefab over the vehicle.
# Writes both scenes back, keeping their other objects.
# Run: python3 tools/levels/level01_02.py [--src DIR] [--out DIR]
import json, os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from roadkit import *

args = scene_dirs()
W = 11.0  # road width, metres
path = Path()
path.line((0, -8), (0, 288))
path.line((-0.4, 287), (-41.6, 389))

# Main camera distance and height (m): high enough to see the blade past the cab.
CAMERA = {"01": (13, 7.5), "02": (12, 7)}

LEVELS = {
    "01": ("Plow Truck", 3.7, "Level01: a straight country road with a gentle bend, between snow banks and marker poles. "
           "The player drives the plow truck to the parking zone, which opens the plow zone down the road; plowing "
           "forward inside it fills the task bar (step 10: 21 productive seconds)."),
    "02": ("Tructor", 3.1, "Level02: a village road between houses, edged with snow banks and marker poles. The Tructor "
           "opens the plow zone at the parking zone; step 10: 21 productive seconds of plowing."),
}

for level, (vehicle, arrow_height, comment) in LEVELS.items():
    scene, by = load_scene(args.src, "Level" + level)
    objs = scene["objects"]
    road = by["Road"]
    road["children"] = [c for c in road["children"] if not c["name"].startswith("Edge")]
    scenery = by["Scenery"]
    kept = [c for c in scenery["children"] if c.get("prefab") not in ("SnowBank", "FencePost")]
    scenery["children"] = edges(path, W) + chevrons(path, W) + kept
    # The parking zone a short drive from the start, the plow zone right after it
    # and on down the straight: 220 m of road, ten times what step 10 needs.
    park = by["Parking Zone"]
    park["position"] = [2.5, 1.5, 13]
    zone = by["Plow Zone"]
    zone["position"] = [0, 1.5, 127]
    for c in zone["components"]:
        if c["class"] == "BoxCollider":
            c["size"] = [W + 1, 3, 220]
    by["Autopilot Route"]["children"] = [
        {"name": "P%d" % (i + 1), "position": [x, 0, z]}
        for i, (x, z) in enumerate([(2.5, 13), (2.5, 60), (2.5, 110), (2.5, 160), (2.5, 210), (2.5, 260),
                                    (1.5, 285), (-6.5, 310), (-16, 335), (-26, 360), (-36, 385)])]
    car = by[vehicle]
    kids = car["overrides"][""]["children"]
    kids = [k for k in kids if k.get("name") != "Guide Arrow"]
    car["overrides"][""]["children"] = [
        {"prefab": "GuideArrow", "name": "Guide Arrow", "position": [0, arrow_height, 0],
         "overrides": {"": {"LookAtTarget": {"Target": "Parking Zone"}}}}] + kids
    lead_along_road(car, ["Plow Zone"])
    cam = next(c for c in by["Cameras"]["children"] if c["name"] == "Main Camera")
    distance, height = CAMERA[level]
    cam["position"] = [2.5, height + 0.6, 4 - distance]
    for comp in cam["components"]:
        if comp["class"] == "SmoothFollow":
            comp["distance"], comp["height"] = distance, height
    put_level_edge(scene, by, int(level))
    save_scene(args.out, "Level" + level, dump_scene(comment, in_order(scene, by)))
    print("Level%s:" % level, len(scenery["children"]), "scenery")
