# Lays out Level19's downtown (streets, banks, poles, buildings, autopilot route) from the centre line:
# an avenue east, a corner north, a boulevard that swings right and back, a block east along a
# cross street, and the patient's street north to the loading spot and the hospital. The loading spot gets a tall blue flag post beside it
# and STOP painted across the lane. Other objects are kept.
# Run: python3 tools/levels/level19.py [--src DIR] [--out DIR]
import math, os, random, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from roadkit import (drive, road_surface, banks, chevrons, route, length, dump_scene, scene_dirs, load_scene, save_scene,
                     in_order, lead_along_road, r2, yaw_of, path_box, ground_and_bounds, route_points, check_apart, BANK_W,
                     put_level_edge)

args = scene_dirs()
old, by = load_scene(args.src, 'Level19')

W = 11.0            # street width, metres
SPOT_BACK = 24.0    # metres from the street's end back to the loading spot's centre
LANE = 2.6          # right-hand lane, metres from the centre line
path, end, _ = drive((0, 0), 0, [('S', 110), ('L', 14, 90), ('S', 70), ('R', 60, 55), ('L', 60, 55), ('S', 70),
                            ('R', 16, 90), ('S', 100), ('L', 16, 90), ('S', 120)])
check_apart(path, W)
ex, ez = end
spot = (r2(ex), r2(ez - SPOT_BACK))

by['Road'] = {"name": "Road", "children": road_surface(path, W)}
by['Snow Banks'] = {"name": "Snow Banks", "comment": by['Snow Banks'].get('comment', ''),
                    "children": banks(path, W) + chevrons(path, W, y=0.4)}

def block(n, x, z, yaw, rnd):
    """An office or shop block: brick or glass, with a lit shop front on the street side."""
    h = r2(rnd.uniform(9, 30))
    glass = rnd.random() < 0.35
    body = {"class": "MeshRenderer", "mesh": "box", "size": [14.0, h, 14.0]}
    if glass:
        body["color"] = rnd.choice(["#7f9fb5", "#6d8ca3", "#93a9b8"])
    else:
        body["texture"] = "brick"; body["color"] = rnd.choice(["#b98a74", "#a7a08c", "#8f7f86", "#c2b49a"])
    return {"name": "Building %d" % n, "position": [r2(x), r2(h / 2), r2(z)], "rotation": [0, r2(yaw), 0],
            "components": [body],
            "children": [{"name": "Shop Front", "position": [0, r2(1.6 - h / 2), -7.05], "components": [
                {"class": "MeshRenderer", "mesh": "box", "size": [11.0, 2.6, 0.1],
                 "color": rnd.choice(["#f2d98c", "#e9b872", "#cfe3f0"]), "unlit": True}]},
                         {"name": "Roof Snow", "position": [0, r2(h / 2 + 0.1), 0], "components": [
                {"class": "MeshRenderer", "mesh": "box", "size": [14.2, 0.3, 14.2], "color": "#f4f8fc"}]}]}

rnd = random.Random(19)
city, placed = [], []
clear = W / 2 + BANK_W + 2.0 + 7.0     # road edge, bank, pavement, then half a block
for side in (1, -1):
    for (x, z), (hx, hz), p in path.samples(17, side * (W / 2 + BANK_W + 2.5 + 7.0), start=8):
        if path.distance(x, z) < clear - 0.5 or math.dist((x, z), spot) < 22:
            continue
        if any(math.dist((x, z), q) < 16 for q in placed):
            continue
        placed.append((x, z))
        # the shop front (local -z) faces the street
        city.append(block(len(city) + 1, x, z, yaw_of(side * hz, -side * hx), rnd))

def stroke(name, x, z, sx, sz):
    return {"name": name, "position": [r2(x), 0.015, r2(z)], "components": [
        {"class": "MeshRenderer", "mesh": "box", "size": [r2(sx), 0.02, r2(sz)], "color": "#ffd21f", "unlit": True}]}

# STOP across the lane in the spot's near half, read from the driver's seat (+x is the driver's right).
GLYPH_W, GLYPH_L, INK = 1.25, 3.6, 0.4     # letter width and length on the road, stroke width, metres
GLYPHS = {"S": ["top", "mid", "bot", "ul", "lr"], "T": ["top", "cv"], "O": ["top", "bot", "l", "r"],
          "P": ["top", "mid", "l", "ur"]}
def letter(ch, x0, z0, tag):
    out = []
    for s in GLYPHS[ch]:
        cx, cz, sx, sz = {"top": (0.5, 1, 1, 0), "mid": (0.5, 0.5, 1, 0), "bot": (0.5, 0, 1, 0),
                          "l": (0, 0.5, 0, 1), "r": (1, 0.5, 0, 1), "ul": (0, 0.75, 0, 0.5), "ur": (1, 0.75, 0, 0.5),
                          "lr": (1, 0.25, 0, 0.5), "cv": (0.5, 0.5, 0, 1)}[s]
        x = x0 + INK / 2 + cx * (GLYPH_W - INK)
        z = z0 + INK / 2 + cz * (GLYPH_L - INK)
        out.append(stroke("%s %s" % (tag, s), x, z, INK + sx * (GLYPH_W - INK), INK + sz * (GLYPH_L - INK)))
    return out
word = []
x0 = spot[0] + LANE - (4 * GLYPH_W + 3 * 0.4) / 2
for i, ch in enumerate("STOP"):
    word += letter(ch, x0 + i * (GLYPH_W + 0.4), spot[1] - 6.5, "Stop %d" % (i + 1))

post_x = spot[0] + W / 2 + BANK_W + 1.2
marker = {"name": "Loading Post", "comment": "Seen from far down the street: the ambulance stops beside it.",
          "position": [r2(post_x), 0, spot[1]], "children": [
    {"name": "Pole", "position": [0, 8, 0], "components": [
        {"class": "MeshRenderer", "mesh": "cylinder", "size": [0.35, 16, 0.35], "color": "#e8e8e8"}]},
    {"name": "Flag", "position": [-2.6, 14.4, 0], "components": [
        {"class": "MeshRenderer", "mesh": "box", "size": [5.0, 3.0, 0.08], "color": "#1f6fe0", "unlit": True}]},
    {"name": "Board", "position": [0, 7.4, -0.3], "components": [
        {"class": "MeshRenderer", "mesh": "box", "size": [2.4, 2.4, 0.12], "color": "#1f6fe0", "unlit": True}]},
    {"name": "Board Cross Bar", "position": [0, 7.4, -0.38], "components": [
        {"class": "MeshRenderer", "mesh": "box", "size": [1.5, 0.42, 0.04], "color": "#ffffff", "unlit": True}]},
    {"name": "Board Cross Post", "position": [0, 7.4, -0.38], "components": [
        {"class": "MeshRenderer", "mesh": "box", "size": [0.42, 1.5, 0.04], "color": "#ffffff", "unlit": True}]}]}
by['Scenery'] = {"name": "Scenery", "children": city + [marker] + word}

amb = by['Ambulance']
start = (8.0, -LANE)
amb['position'] = [start[0], 0.42, start[1]]
amb['rotation'] = [0, 90, 0]
for c, (d, h) in zip(by['Cameras']['children'], [(13, 6.5), (24, 14), (7, 3.2)]):
    c['position'] = [r2(start[0] - d), h, start[1]]
    c['rotation'] = [0, 90, 0]
door = next(c for c in by['Cameras']['children'] if c['name'] == 'Door Camera')
door['position'] = [r2(spot[0] + 6.6), 3.2, r2(spot[1] - 20)]
by['Loading Spot']['position'] = [spot[0], 1.5, spot[1]]
by['Stretcher']['position'] = [r2(spot[0] - 4.2), 0.0, r2(spot[1] - 6)]
by['Hospital']['position'] = [spot[0], 0, r2(spot[1] + 62)]
ground_and_bounds(by, (lambda b: (b[0], b[1], b[2], max(b[3], spot[1] + 110)))(path_box(path, 60)))

# The route ends on a stop point in the loading spot: the van brakes to rest there and waits.
pts = [p for p in route(path, lane=LANE, start=13) if not (abs(p[0] - spot[0] - LANE) < 0.05 and p[1] > spot[1] - 8)]
by['Autopilot Route']['children'] = route_points(pts) + [{"name": "Stop", "position": [r2(spot[0] + LANE), 0.0, spot[1]]}]
lead_along_road(amb, ['Loading Spot'])

put_level_edge(old, by, 19)

comment = ("Level19: the last run. Drive the ambulance along the avenue, round the corner, down the boulevard and "
           "along the cross street to the patient's street, and stop on the blue loading spot under the tall blue flag, where STOP is painted "
           "across the lane; the stretcher rolls in, the view moves behind the doors, and three seconds later the "
           "level is won. Laid out by a script from the streets' centre line.")
save_scene(args.out, 'Level19', dump_scene(comment, in_order(old, by)))
print("%.0f m of road, %d route points, %d buildings" % (length(path), len(pts), len(city)))
