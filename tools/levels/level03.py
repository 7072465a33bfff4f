# Lays out Level03 (road, banks, poles, trees, plow zone boxes, autopilot route, cameras) from the
# loop's centre line and writes the scene back, keeping its other objects.
# Run: python3 tools/levels/level03.py [--src DIR] [--out DIR]
import json, math, os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from roadkit import *

args = scene_dirs()
old, by = load_scene(args.src, 'Level03')

W = 8.0          # road width, metres
R = 14.0         # corner radius of the centre line
E, N, Wx, S = 0.0, 124.0, -60.0, -14.0   # the loop's east x, north z, west x, south z
path = Path()
path.line((E, 0), (E, N - R))
path.arc((E - R, N - R), R, 0, 90)
path.line((E - R, N), (Wx + R, N))
path.arc((Wx + R, N - R), R, 90, 180)
path.line((Wx, N - R), (Wx, S + R))
path.arc((Wx + R, S + R), R, 180, 270)
path.line((Wx + R, S), (E - R, S))
path.arc((E - R, S + R), R, 270, 360)

road = {"name": "Road", "children": road_surface(path, W)}
scenery = {"name": "Scenery", "children":
    edges(path, W, skip=lambda x, z: abs(x) < 7 and 8 < z < 20 and False) + chevrons(path, W) +
    trees(path, clear=10, reach=48, area=(-110, 50, -60, 170), count=110, seed=3)}

# The zone: boxes over the road only, a margin of 1 m each side.
Z = W + 2
boxes = [((E, (N - R) / 2 + (S + R) / 2), (Z, N - S - 2 * R)),
         ((Wx, (N - R) / 2 + (S + R) / 2), (Z, N - S - 2 * R)),
         (((E + Wx) / 2, N), (E - Wx - 2 * R, Z)),
         (((E + Wx) / 2, S), (E - Wx - 2 * R, Z))]
hi = R + W / 2 + 1   # outer reach of a corner from its centre
for (cx, cz), (su, sv) in [((E - R, N - R), (1, 1)), ((Wx + R, N - R), (-1, 1)),
                           ((Wx + R, S + R), (-1, -1)), ((E - R, S + R), (1, -1))]:
    for (u0, u1), (v0, v1) in [((8, hi), (0, 13)), ((0, 13), (8, hi)), ((6, 15), (6, 15))]:
        cu, cv = (u0 + u1) / 2, (v0 + v1) / 2
        boxes.append(((cx + su * cu, cz + sv * cv), (u1 - u0, v1 - v0)))
# The zone's origin in the middle of the loop: an arrow aimed at it from off the road points
# across the road, the way back to the snow still to clear.
MID = ((E + Wx) / 2, (N + S) / 2)
colliders = [{"class": "BoxCollider", "is_trigger": True, "center": [r2(x - MID[0]), 0, r2(z - MID[1])],
              "size": [r2(sx), 3, r2(sz)]} for (x, z), (sx, sz) in boxes]

zone = by['Plow Zone']
zone['position'] = [MID[0], 1.5, MID[1]]
zone['components'] = colliders + [c for c in zone['components'] if c['class'] != 'BoxCollider']

park = by['Parking Zone']
# Half way round the loop: the player learns the ATV on the forest track before the plow zone opens.
park['position'] = [-60, 1.5, 80]
parking_hint(park)
park['components'][0]['size'] = [W, 3, 6]
park['children'][0]['components'][0]['size'] = [W - 0.5, 0.04, 5.5]

atv = by['ATV']
atv['position'] = [0, 0.35, 3]
atv['overrides'][''] = {"children": [
    {"prefab": "GuideArrow", "name": "Guide Arrow", "position": [0, 2.2, 0], "scale": 0.7,
     "overrides": {"": {"LookAtTarget": {"Target": "Parking Zone", "Road": "Autopilot Route",
                                         "RoadGoals": ["Parking Zone", "Plow Zone"]}}}},
    atv['overrides']['']['children'][1]]}

route = {"name": "Autopilot Route", "children": []}
pts = [((0, 16), None)] + [(p, h) for p, h, _ in path.samples(8, 0, start=24)]
pts = [p for p in pts if not (p[0][0] == 0 and p[0][1] < 16 and p[0][1] > 0)]
for i, ((x, z), _) in enumerate(pts):
    route['children'].append({"name": "P%d" % (i + 1), "position": [r2(x), 0, r2(z)]})

ground = by['Ground']
ground['position'] = [-30, -0.5, 55]
ground['components'][0]['size'] = [320, 1, 320]
ground['components'][1]['size'] = [320, 1, 320]
ground['components'][1]['tiling'] = [32, 32]

cams = by['Cameras']
for c, (d, h) in zip(cams['children'], [(7.5, 3.4), (15, 8), (4.5, 2.2)]):
    c['position'] = [0, h, 3 - d]
    for comp in c['components']:
        if comp['class'] == 'SmoothFollow':
            comp['distance'] = d; comp['height'] = h

# Bounds just inside the ground, so nothing drives off its edge.
if 'Level Bounds' in by:
    by['Level Bounds']['position'] = [ground['position'][0], 0, ground['position'][2]]
    for comp in by['Level Bounds']['components']:
        if comp['class'] == 'LevelBounds':
            comp['size'] = [ground['components'][0]['size'][0] - 20, 0, ground['components'][0]['size'][2] - 20]

by['Road'] = road; by['Scenery'] = scenery; by['Autopilot Route'] = route
put_level_edge(old, by, 3)
objs = in_order(old, by)
comment = ("Level03: a forest track that runs round in a loop, so the ATV (step 5: 39 productive seconds) plows on "
           "without turning back. The road is 8 m wide between snow banks and marker poles; the plow zone is a chain of "
           "boxes over the road only. Laid out by a script from the loop's centre line.")
save_scene(args.out, 'Level03', dump_scene(comment, objs))
print(len(route['children']), "route points;", len(colliders), "zone boxes;", len(scenery['children']), "scenery")
