# Lengthens Level04's ambulance road: the straight diagonal from the handover to the barrier road
# becomes three S-bends between banks and poles, and everything beyond it (barrier road, barrier,
# patient's house, loading spot, trees) moves north to make room. On a scene that has its bends
# already, only the bends' road, banks, poles and route points are laid out again.
# Run: python3 tools/levels/level04.py [--src DIR] [--out DIR]
import math, os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from roadkit import (drive, road_surface, banks, chevrons, route, length, dump_scene, r2, scene_dirs, load_scene,
                     save_scene, in_order, put_level_edge, loading_spot_marker)

args = scene_dirs()
old, by = load_scene(args.src, 'Level04')

W = 11.0
D = 60.0                    # metres the far end of the level moves north
Z0, Z1 = 200.0, 300.0       # where the old diagonal left the first road and met the barrier road
a = math.degrees(math.acos(1 - 14 / 60))   # each S-bend of radius 30 moves 14 m sideways
sb = 2 * 30 * math.sin(math.radians(a))
rest = (Z1 + D - Z0) - 3 * sb
path, end, _ = drive((0, Z0), 90, [
    ('S', rest * 0.25), ('L', 30, a), ('R', 30, a), ('S', rest * 0.25), ('R', 30, a), ('L', 30, a),
    ('S', rest * 0.25), ('L', 30, a), ('R', 30, a), ('S', rest * 0.25)])
assert abs(end[0] + 14) < 0.05 and abs(end[1] - Z1 - D) < 0.05, end

def shift(o):
    o['position'][2] = r2(o['position'][2] + D)

def make_room():
    """The one-off move from the straight diagonal: the far end goes north, the diagonal's own pieces go."""
    for c in by['Road']['children']:
        if c['position'][2] > Z1: shift(c)
    by['Road']['children'] = [c for c in by['Road']['children'] if c['name'] != 'Road 2']
    kept = []
    for c in by['Snow Banks']['children']:
        z = c['position'][2]
        if c.get('name', '').startswith('Road 2') or (not c.get('name') and Z0 < z < Z1): continue
        if z > Z1: shift(c)
        kept.append(c)
    by['Snow Banks']['children'] = kept
    for c in by['Scenery']['children']:
        if c['position'][2] > Z1: shift(c)
    for key in ('Barrier', 'Barrier Zone', 'Stretcher', 'Loading Spot'):
        shift(by[key])
    pts = by['Autopilot Route']['children']
    tail = [p for p in pts if p['position'][2] >= Z1 - 0.5]
    for p in tail: shift(p)
    by['Autopilot Route']['children'] = [p for p in pts if p['position'][2] <= 200.5] + tail
    g = by['Ground']
    g['position'][2] = r2(g['position'][2] + D / 2)
    for comp in g['components']:
        comp['size'][2] = r2(comp['size'][2] + D)
        if 'tiling' in comp: comp['tiling'][1] = r2(comp['size'][2] / 10)
    by['Level Bounds']['position'][2] = g['position'][2]
    by['Level Bounds']['components'][0]['size'][2] = r2(by['Level Bounds']['components'][0]['size'][2] + D)

def owned_from(children, first):
    """Index where the bends' own pieces start (they come last), or the end when there are none."""
    return next((i for i, c in enumerate(children) if c.get('name') == first), len(children))

if not any(c.get('name', '').startswith('Bends ') for c in by['Road']['children']):
    make_room()

road = [c for c in by['Road']['children'] if not c.get('name', '').startswith('Bends ')]
surface = road_surface(path, W)
for i, c in enumerate(surface): c['name'] = 'Bends %d' % (i + 1)
by['Road']['children'] = road + surface

edge = by['Snow Banks']['children']
by['Snow Banks']['children'] = edge[:owned_from(edge, 'Bank 1 Left')] + banks(path, W) + chevrons(path, W, y=0.4)

by['Scenery']['children'] = [c for c in by['Scenery']['children']
                             if c.get('prefab') != 'PineTree' or path.distance(c['position'][0], c['position'][2]) > W / 2 + 5]

pts = [p for p in by['Autopilot Route']['children'] if not p['name'].startswith('B')]
head = [p for p in pts if p['position'][2] <= 200.5]
tail = [p for p in pts if p['position'][2] >= Z1 - 0.5]
mid = [{"name": "B%d" % (i + 1), "position": [x, 0.0, z]} for i, (x, z) in enumerate(route(path, start=8))
       if z < Z1 + D - 4]
by['Autopilot Route']['children'] = head + mid + tail

# STOP on the road and tall flags at the loading spot, so the ambulance's stop cannot be missed.
if 'Loading Spot Marker' not in by:
    old['objects'].insert(old['objects'].index(by['Loading Spot']) + 1, {"name": "Loading Spot Marker"})
by['Loading Spot Marker'] = loading_spot_marker(by['Loading Spot'])
put_level_edge(old, by, 4)

save_scene(args.out, 'Level04', dump_scene(old['comment'], in_order(old, by)))
print("%.0f m of bends, %d route points" % (length(path), len(by['Autopilot Route']['children'])))
