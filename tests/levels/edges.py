#!/usr/bin/env python3
# Checks every level's edge as a player meets it: the fence closes the bounds with no gap a vehicle
# could reach the invisible wall through, pines stand behind it on every side, nothing the edge
# scatters stands on a road or in a zone, and the ambulance levels mark their loading spot.
# Usage: edges.py REPO_ROOT
import json, math, os, sys

root = sys.argv[1]
scenes = os.path.join(root, 'content', 'snow', 'scenes')
sys.path.insert(0, os.path.join(root, 'tools', 'levels'))
from roadkit import _footprints, _inside, EDGE_FENCE_IN

LEVELS = ['FreeDrive'] + ['Level%02d' % n for n in list(range(1, 14)) + [16, 17]]
FENCE_HALF = 3.1      # metres: half a WoodFence collider's length (WoodFence.json)
faults = []

def fault(level, text):
    faults.append('%s: %s' % (level, text))

def fence_gaps(level, fences, cx, cz, hx, hz):
    """Walks the fence line half a metre at a time; every point must lie on some section's collider."""
    ix, iz = hx - EDGE_FENCE_IN, hz - EDGE_FENCE_IN
    corners = [(cx - ix, cz + iz), (cx + ix, cz + iz), (cx + ix, cz - iz), (cx - ix, cz - iz)]
    for (x0, z0), (x1, z1) in zip(corners, corners[1:] + corners[:1]):
        n = int(2 * math.dist((x0, z0), (x1, z1)))   # every half metre: no gap a wheel fits through
        for k in range(n + 1):
            x, z = x0 + (x1 - x0) * k / n, z0 + (z1 - z0) * k / n
            if not any(_inside((f[0], f[1], FENCE_HALF, 0.3, f[2]), x, z) for f in fences):
                return fault(level, 'the fence leaves a gap at (%.1f, %.1f)' % (x, z))

def edge_stands(objs, kids):
    """Where pines and houses stand: together they make the line behind the fence."""
    out = [(k['position'][0], k['position'][2]) for k in kids if k['prefab'] == 'EdgePine']
    def walk(os_, px, pz):
        for o in os_:
            x, z = px + (o.get('position') or [0, 0, 0])[0], pz + (o.get('position') or [0, 0, 0])[2]
            if o.get('prefab') in ('House', 'Hospital'):
                out.extend([(x - 6, z - 6), (x + 6, z + 6), (x - 6, z + 6), (x + 6, z - 6), (x, z)])
            walk(o.get('children', []), x, z)
    walk([o for o in objs if o.get('name') != 'Level Edge'], 0, 0)
    return out

def tree_line(level, trees, cx, cz, hx, hz):
    """Behind each side of the fence, pines (or houses) every few metres along it."""
    sides = {'north': lambda x, z: (z - cz - hz, x - cx, hx), 'south': lambda x, z: (cz - hz - z, x - cx, hx),
             'east': lambda x, z: (x - cx - hx, z - cz, hz), 'west': lambda x, z: (cx - hx - x, z - cz, hz)}
    for side, frame in sides.items():
        along = sorted(a for out, a, h in (frame(x, z) for x, z in trees) if 0 < out < 14 and abs(a) < h)
        gaps = [b - a for a, b in zip(along, along[1:])]
        if len(along) < 3 or max(gaps) > 30:
            at = along[gaps.index(max(gaps))] if gaps else 0
            fault(level, 'no tree line behind the %s fence (%d pines, widest gap %.0f m from %.0f along it)'
                  % (side, len(along), max(gaps or [0]), at))

for level in LEVELS:
    scene = json.load(open(os.path.join(scenes, level + '.json')))
    objs = scene['objects']
    by = {o.get('name'): o for o in objs if o.get('name')}
    if 'Level Edge' not in by:
        fault(level, 'no Level Edge'); continue
    b = by['Level Bounds']
    size = next(c['size'] for c in b['components'] if c['class'] == 'LevelBounds')
    cx, cz, hx, hz = b['position'][0], b['position'][2], size[0] / 2, size[2] / 2
    kids = by['Level Edge']['children']
    fences = [(k['position'][0], k['position'][2], k['rotation'][1]) for k in kids if k['prefab'] == 'WoodFence']
    fence_gaps(level, fences, cx, cz, hx, hz)
    tree_line(level, edge_stands(objs, kids), cx, cz, hx, hz)
    # Nothing scattered stands on a road, a bank, a zone or a route point.
    rest = [o for o in objs if o.get('name') != 'Level Edge']
    taken = _footprints(rest, 1.0)
    for k in kids:
        x, z = k['position'][0], k['position'][2]
        if k['prefab'] != 'WoodFence' and any(_inside(f, x, z) for f in taken):
            fault(level, '%s at (%.1f, %.1f) stands on the level' % (k['prefab'], x, z))
            break
    # The ambulance stops where STOP and the flags are.
    if 'Loading Spot' in by and level in ('Level04', 'Level13'):
        m = by.get('Loading Spot Marker')
        spot = by['Loading Spot']['position']
        if not m or m.get('prefab') != 'LoadingSpotMarker' or math.dist((m['position'][0], m['position'][2]),
                                                                         (spot[0], spot[2])) > 0.5:
            fault(level, 'the loading spot has no LoadingSpotMarker on it')
        if not any(c.get('name') == 'Marker' for c in by['Loading Spot'].get('children', [])):
            fault(level, "the loading spot lost its own Marker")

print('\n'.join(faults) or 'every level edge holds')
sys.exit(1 if faults else 0)
