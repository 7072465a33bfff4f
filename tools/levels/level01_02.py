# Edges the roads of Level01 (a long straight with a gentle bend) and Level02 (a village road with
# three bends, its houses, square and church laid out along it) with snow banks and marker poles,
# keeps the plow zone on the road and puts the guide arrow prefab over the vehicle.
# Writes both scenes back, keeping their other objects.
# Run: python3 tools/levels/level01_02.py [--src DIR] [--out DIR]
import json, math, os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from roadkit import *

args = scene_dirs()
W = 11.0  # road width, metres
path = Path()
path.line((0, -8), (0, 288))
path.line((-0.4, 287), (-104, 545))
# Level01's parking zone: a drive down the straight and round the bend first (the controls are learnt
# on a clear road), then the plow zone opens behind it and covers the rest of the road.
PARK_AFTER_BEND = 65.0   # metres down the road after the bend to the parking zone's middle
LEVEL01_GROUND = (-300, 300, -200, 640)   # x0, x1, z0, z1 of the snowfield, metres

# Level02's village road: right, a wide left round the square, a jog right and left between the
# houses, then the parking stretch, so the player learns the Tructor through the village's bends
# before plowing; the zone is the road after it (right again, left) out past the last houses.
VILLAGE, _, _ = drive((0, -8), 90, [('S', 25), ('S', 70), ('R', 40, 50), ('S', 55), ('L', 40, 85), ('S', 45),
                                    ('R', 35, 45), ('S', 30), ('L', 35, 45), ('S', 30),
                                    ('S', 30), ('R', 45, 50), ('S', 90), ('L', 40, 50), ('S', 80)])
VILLAGE_PARK = 9       # the piece the parking zone stands on; the plow zone is every piece after it
HOUSE_SET = 17.0       # metres from the centre line to a house's middle
HOUSE_STEP = 26.0      # metres between house plots along each side
HOUSE_CLEAR = 10.0     # metres from the centre line that every house corner keeps
SQUARE_OUT = 30.0      # metres from the wide left bend's apex out to the middle of the village square
SQUARE_SIZE = 24.0     # metres along each side of the square's paving


def apex_of_left_bend(path):
    """The wide left bend's apex and the unit vector from it outwards."""
    bend = next(p for p in path.pieces if p[0] == 'arc' and p[4] > p[3])
    (cx, cz), r = bend[1], bend[2]
    a = math.radians((bend[3] + bend[4]) / 2)
    return (cx + r * math.cos(a), cz + r * math.sin(a)), (math.cos(a), math.sin(a))


# The square lies outside the wide left bend, so the road heads straight at the church before it turns.
APEX, OUT = apex_of_left_bend(VILLAGE)
SQUARE = (r2(APEX[0] + OUT[0] * SQUARE_OUT), r2(APEX[1] + OUT[1] * SQUARE_OUT))


def facing(x, z, road):
    """Yaw that turns a prefab's -z front from (x, z) towards the point `road`."""
    return r2(yaw_of(x - road[0], z - road[1]))


def corners(x, z, yaw, hx, hz):
    c, s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
    return [(x + a * c + b * s, z - a * s + b * c) for a in (-hx, hx) for b in (-hz, hz)]


def houses(path):
    """Houses on both sides of the straights, fronts to the road, clear of it and of the square."""
    out, placed = [], []
    for side in (1, -1):
        for (x, z), (hx, hz), p in path.samples(HOUSE_STEP, side * HOUSE_SET, start=6 + (side < 0) * HOUSE_STEP / 2):
            if math.dist((x, z), SQUARE) < SQUARE_SIZE + 6:
                continue
            road = (x + hz * side * HOUSE_SET, z - hx * side * HOUSE_SET)
            yaw = facing(x, z, road)
            if min(path.distance(*q) for q in corners(x, z, yaw, 4, 3.5)) < HOUSE_CLEAR:
                continue
            if any(math.dist((x, z), q) < 13 for q in placed):
                continue
            placed.append((x, z))
            out.append({"prefab": "House", "position": [r2(x), 0, r2(z)], "rotation": [0, yaw, 0]})
    return out


def part(name, pos, size, color=None, texture=None, mesh="box", yaw=0):
    mr = {"class": "MeshRenderer", "mesh": mesh, "size": size}
    if color: mr["color"] = color
    if texture: mr["texture"] = texture
    o = {"name": name, "position": pos, "components": [mr]}
    if yaw: o["rotation"] = [0, yaw, 0]
    return o


def church(x, z, yaw):
    """A stone church of boxes, tower and door to the front (-z), as the houses face."""
    kids = [part("Nave", [0, 3, 4], [9, 6, 16], color="#c9c2b3"),
            part("Nave Roof Front", [0, 7.0, 0], [9.6, 2, 8], color="#eef3f8", mesh="wedge", yaw=180),
            part("Nave Roof Back", [0, 7.0, 8], [9.6, 2, 8], color="#e4ebf2", mesh="wedge"),
            part("Tower", [0, 7, -5.5], [4.6, 14, 4.6], color="#bdb6a6"),
            part("Spire Front", [0, 16, -6.65], [5, 4, 2.3], color="#5d6b78", mesh="wedge", yaw=180),
            part("Spire Back", [0, 16, -4.35], [5, 4, 2.3], color="#54606c", mesh="wedge"),
            part("Cross Post", [0, 19.0, -5.5], [0.2, 2.0, 0.2], color="#d4b24c"),
            part("Cross Arm", [0, 19.4, -5.5], [1.0, 0.2, 0.2], color="#d4b24c"),
            part("Door", [0, 1.4, -7.85], [1.8, 2.8, 0.1], texture="wood"),
            part("Clock", [0, 11, -7.85], [1.6, 1.6, 0.1], color="#f4e9c8")]
    for i, wz in enumerate((0, 4, 8)):
        for side in (-1, 1):
            kids.append(part("Window %d %s" % (i + 1, "Left" if side < 0 else "Right"), [side * 4.52, 3.4, wz],
                             [0.1, 2.4, 1.1], color="#ffd27a"))
    for k in kids:
        if k["name"].startswith("Window"): k["components"][0]["unlit"] = True
    return {"name": "Church", "position": [r2(x), 0, r2(z)], "rotation": [0, r2(yaw), 0],
            "components": [{"class": "BoxCollider", "size": [9, 8, 20], "center": [0, 4, 2], "friction": 0.1}],
            "children": kids}


def square(path):
    """The paved square outside the wide left bend, its tree and benches, the church at its back
    looking across it at the bend."""
    sx, sz = SQUARE
    ux, uz = -OUT[0], -OUT[1]          # from the square towards the apex
    chx, chz = sx - ux * 9, sz - uz * 9
    out = [part("Square", [sx, 0.01, sz], [SQUARE_SIZE, 0.04, SQUARE_SIZE], texture="paving"),
           church(chx, chz, facing(chx, chz, APEX)),
           {"prefab": "PineTree", "name": "Square Tree", "position": [r2(sx + ux * 6), 0, r2(sz + uz * 6)], "scale": 2.2}]
    for i, off in enumerate((-5, 5)):
        bx, bz = sx + ux * 2 - uz * off, sz + uz * 2 + ux * off
        out.append(part("Bench %d" % (i + 1), [r2(bx), 0.45, r2(bz)], [3, 0.12, 0.8], color="#7a5632",
                        yaw=r2(yaw_of(ux, uz) + 90)))
    for x, z in corners(sx, sz, 0, SQUARE_SIZE / 2, SQUARE_SIZE / 2):
        assert path.distance(x, z) > W / 2 + 4, "the square reaches the road at %.1f, %.1f" % (x, z)
    return out


def village_scenery(path, scene_by):
    """Solid banks (walls tall enough for a driver's eye to meet at the bends), poles, chevrons, the houses
    along the road, the square and pines out past the houses."""
    built = houses(path) + square(path)
    spots = [(o["position"][0], o["position"][2]) for o in built if o.get("prefab") == "House" or o["name"] == "Church"]
    away = lambda x, z: all(math.dist((x, z), q) > 11 for q in spots) and math.dist((x, z), SQUARE) > SQUARE_SIZE
    return banks(path, W) + chevrons(path, W, y=0.4) + built + trees(path, clear=W / 2 + 8, reach=55, area=path_box(path, 55),
                                                              count=70, seed=2, spacing=9, extra_ok=away)

# Main camera distance and height (m): high enough to see the blade past the cab.
CAMERA = {"01": (13, 7.5), "02": (12, 7)}

LEVELS = {
    "01": ("Plow Truck", 3.7, "Level01: a straight country road with a gentle bend, between snow banks and marker poles. "
           "The player drives the plow truck down the 300 m straight and round the bend to the parking zone, which opens the plow zone "
           "over the rest of the road; plowing forward inside it fills the task bar (step 10: 21 productive seconds)."),
    "02": ("Tructor", 3.1, "Level02: a village road that winds right, left round the square and its church, jogs "
           "right and left between houses, then right again and left out of the village, edged with snow banks and "
           "marker poles. The Tructor drives through the first four bends to the parking zone past the square, which opens the plow zone over "
           "the road after it (about 290 m); step 10 needs 21 productive seconds of plowing. Laid out by a script from the road's centre line."),
}

def zone_after(zone, path, first):
    """Trigger boxes over the road from piece `first` on, to a few metres short of its end."""
    rest = Path()
    rest.pieces = path.pieces[first:-1]
    (x0, z0), (x1, z1) = path.pieces[-1][1], path.pieces[-1][2]
    L = math.dist((x0, z0), (x1, z1))
    rest.line((x0, z0), (r2(x0 + (x1 - x0) * (L - 6) / L), r2(z0 + (z1 - z0) * (L - 6) / L)))
    bx0, bx1, bz0, bz1 = path_box(rest, 0)
    origin = (r2((bx0 + bx1) / 2), r2((bz0 + bz1) / 2))
    zone["position"] = [origin[0], 1.5, origin[1]]
    zone["components"] = zone_colliders(rest, W, origin) + [c for c in zone["components"] if c["class"] != "BoxCollider"]


for level, (vehicle, arrow_height, comment) in LEVELS.items():
    scene, by = load_scene(args.src, "Level" + level)
    objs = scene["objects"]
    village = level == "02"
    # The parking zone in the right-hand lane after a drive from the start, the plow zone
    # right after it and on down the road: more than ten times what step 10 needs.
    park = by["Parking Zone"]
    park.pop("rotation", None)
    parking_hint(park)
    zone = by["Plow Zone"]
    if village:
        check_apart(VILLAGE, W)
        (px, pz), (hx, hz) = VILLAGE.at(VILLAGE.pieces[VILLAGE_PARK], 0.5)
        park["position"] = [r2(px + hz * 2.5), 1.5, r2(pz - hx * 2.5)]
        park["rotation"] = [0, r2(yaw_of(hx, hz)), 0]
        by["Road"] = {"name": "Road", "children": road_surface(VILLAGE, W)}
        by["Scenery"] = {"name": "Scenery", "children": village_scenery(VILLAGE, by)}
        zone_after(zone, VILLAGE, VILLAGE_PARK + 1)
        by["Autopilot Route"]["children"] = route_points(route(VILLAGE, lane=2.5, step=8, start=14))
        x0, x1, z0, z1 = path_box(VILLAGE, 60)
        ground_and_bounds(by, (x0, max(x1, SQUARE[0] + 70), z0, z1))
    else:
        # The straight and the long run out of the bend, each one piece of road.
        bend = next(c for c in by["Road"]["children"] if c["name"] == "Bend")
        (bx0, bz0), (bx1, bz1) = path.pieces[1][1], path.pieces[1][2]
        bend["position"] = [r2((bx0 + bx1) / 2), -0.005, r2((bz0 + bz1) / 2)]
        bend["components"][0]["size"][2] = r2(math.dist((bx0, bz0), (bx1, bz1)) + 2)
        by["Road"]["children"] = [c for c in by["Road"]["children"] if not c["name"].startswith("Edge")]
        scenery = by["Scenery"]
        kept = [c for c in scenery["children"] if c.get("prefab") not in ("SnowBank", "FencePost")]
        scenery["children"] = edges(path, W) + chevrons(path, W) + kept
        after = path.pieces[1]
        L = math.dist(after[1], after[2])
        (px, pz), (hx, hz) = path.at(after, PARK_AFTER_BEND / L)
        park["position"] = [r2(px + hz * 2.5), 1.5, r2(pz - hx * 2.5)]
        park["rotation"] = [0, r2(yaw_of(hx, hz)), 0]
        (zx, zz), _ = path.at(after, (PARK_AFTER_BEND + 5) / L)
        rest = Path()
        rest.line((r2(zx), r2(zz)), after[2])
        zone_after(zone, rest, 0)
        ground_and_bounds(by, LEVEL01_GROUND)
        by["Autopilot Route"]["children"] = route_points(route(path, lane=2.5, step=25, start=33))
    car = by[vehicle]
    kids = car["overrides"][""]["children"]
    kids = [k for k in kids if k.get("name") != "Guide Arrow"]
    car["overrides"][""]["children"] = [
        {"prefab": "GuideArrow", "name": "Guide Arrow", "position": [0, arrow_height, 0],
         "overrides": {"": {"LookAtTarget": {"Target": "Parking Zone"}}}}] + kids
    lead_along_road(car, ["Parking Zone", "Plow Zone"])
    cam = next(c for c in by["Cameras"]["children"] if c["name"] == "Main Camera")
    distance, height = CAMERA[level]
    cam["position"] = [2.5, height + 0.6, 4 - distance]
    for comp in cam["components"]:
        if comp["class"] == "SmoothFollow":
            comp["distance"], comp["height"] = distance, height
    put_level_edge(scene, by, int(level))
    save_scene(args.out, "Level" + level, dump_scene(comment, in_order(scene, by)))
    print("Level%s:" % level, len(by["Scenery"]["children"]), "scenery")
