# Lays out Level14 from the road's centre line: the plow's straight out of the village, where lines of
# drifts lie across the road up to the handover and the ambulance waits just beyond them, then the
# ambulance's road with its bends to the hospital. Other objects are kept.
# Run: python3 tools/levels/level14.py [--src DIR] [--out DIR]
import copy, math, os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from roadkit import (drive, road_surface, banks, chevrons, route, length, trees, dump_scene, scene_dirs, load_scene,
                     save_scene, in_order, lead_along_road, r2, path_box, ground_and_bounds, route_points, check_apart, put_level_edge)

args = scene_dirs()
old, by = load_scene(args.src, 'Level14')

W = 11.0                          # road width, metres
HANDOVER_Z = 176.0                # where the plow hands over (the Plow Spot), metres along z
DRIFTS = [62, 88, 112, 134, 154]  # z of each line of drifts across the road
ZONE_END = 181.0                  # the drift zones reach past the handover, so the plow never leaves them
path, end, _ = drive((0, -12), 90, [('S', 250), ('R', 45, 40), ('S', 45), ('L', 45, 80), ('S', 40), ('R', 45, 40),
                                    ('S', 95)])
check_apart(path, W)
ex, ez = end

by['Road'] = {"name": "Road", "children": road_surface(path, W)}
by['Snow Banks'] = {"name": "Snow Banks", "comment": by['Snow Banks'].get('comment', ''),
                    "children": banks(path, W) + chevrons(path, W, y=0.4)}
village = []
for i, (x, z, yaw) in enumerate([(-19, -2, 90), (19, 10, -90), (-19, 26, 90), (19, 40, -90)]):
    village.append({"prefab": "House", "position": [x, 0, z], "rotation": [0, yaw, 0]})
by['Scenery'] = {"name": "Scenery", "children": village + trees(
    path, clear=W / 2 + 6, reach=45, area=path_box(path, 60), count=150, seed=14,
    extra_ok=lambda x, z: not (abs(x) < 28 and z < 50))}

# Each line of drifts is what its own zone hides while the plow is inside it: the blade reaches the
# line, the snow goes, and it stays gone because every zone runs on past the handover, where the plow
# is parked for good.
first = by['Plow Zone']
zones, drifts = [], []
for k, z in enumerate(DRIFTS):
    name = "Drift %d" % (k + 1)
    drifts.append({"name": name, "position": [0, 0.25, z], "components": [
        {"class": "MeshRenderer", "mesh": "sphere", "size": [W + 1.5, 1.9, 6.0], "texture": "snow"}],
        "children": [{"name": "Crest", "position": [1.2, 0.6, 0.8], "components": [
            {"class": "MeshRenderer", "mesh": "sphere", "size": [W * 0.6, 1.2, 3.5], "texture": "snow"}]}]})
    zone = copy.deepcopy(first) if k else first
    zone['name'] = "Plow Zone" if k == 0 else "Plow Zone %d" % (k + 1)
    start = z - 3.5
    zone['position'] = [0.0, 1.5, r2((start + ZONE_END) / 2)]
    for c in zone['components']:
        if c['class'] == 'BoxCollider':
            c['size'] = [W + 1.0, 3.0, r2(ZONE_END - start)]
        if c['class'] == 'TriggerForTrail':
            c['Arrow'] = "Snow Drifts/" + name
    zones.append(zone)
by['Snow Drifts'] = {"name": "Snow Drifts", "comment": "Thick snow across the road: each line goes when the plow's blade reaches it.",
                     "children": drifts}

by['Hospital']['position'] = [r2(ex), 0, r2(ez + 43)]
by['Arrival Zone']['position'] = [r2(ex), 1.5, r2(ez - 12)]
ground_and_bounds(by, path_box(path, 60))

pts = route(path, lane=2.6, step=8, start=15)
plow = [p for p in pts if p[1] <= HANDOVER_Z + 3 and abs(p[0] - 2.6) < 0.05]
amb = [p for p in pts if p[1] >= 208 and p[1] < ez - 14] + [(r2(ex + 2.6), r2(ez - 10))]
by['Autopilot Route']['children'] = route_points(plow) + route_points(amb, prefix="A")
lead_along_road(by['Plow Truck'], ['Handover Zone'])
lead_along_road(by['Ambulance'], ['Arrival Zone'])

put_level_edge(old, by, 14)

# The zones and the drifts go where the first plow zone stood, whether or not an earlier run made them.
objs = []
for o in old['objects']:
    n = o.get('name') or o.get('prefab')
    if n == 'Snow Drifts' or (n.startswith('Plow Zone ') and n[10:].isdigit()):
        continue
    objs += zones + [by['Snow Drifts']] if n == 'Plow Zone' else [by[n]]
comment = ("Level14: thick snow blocks the road out of the village. Plow through the lines of drifts to the handover "
           "spot, where the ambulance waits just beyond them; then drive the ambulance round the bends to the "
           "hospital. Each drift line has its own zone that hides it once the blade reaches it. Laid out by a script "
           "from the road's centre line.")
save_scene(args.out, 'Level14', dump_scene(comment, objs))
print("%.0f m of road, %d + %d route points" % (length(path), len(plow), len(amb)))
