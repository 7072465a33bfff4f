# Lays out the farm game's twelve levels: a farmyard where the animal is walked with the joystick up
# the ramp into the truck, then a dirt road between fences to the parking spot (Level06: a walk into
# a pen). Each level is a table entry below: the road's centre line, the walk, what stands in the way.
# The scenes are written whole; nothing in them is hand-tuned.
# Run: python3 tools/levels/farm_levels.py [--out DIR]
import argparse, json, math, os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from roadkit import (Path, drive, road_surface, route, length, dump_scene, r2, yaw_of, path_box, fence_run,
                     fence_line, road_fences, leafy_tree, crop_field, hay_bale, free_spots, chevrons, check_apart)
from farm_levels_table import LEVELS

HERE = os.path.dirname(os.path.abspath(__file__))
FARM = os.path.normpath(os.path.join(HERE, '../../content/farm'))
TEXTURES = os.path.normpath(os.path.join(HERE, '../art/textures.cpp'))

W = 9.0              # road width, metres: two lanes of a farm track
LANE = 2.2           # metres right of the centre line the autopilot drives
BEND_CLEAR = 2.5     # metres the fence on a bend's inside stands further out
TRUCK_Y = 0.6        # metres: the truck's root above the ground at rest
SKY = [0.62, 0.78, 0.93]
GATEWAY = 5.0        # metres: the opening cut in a paddock fence where a walk passes (the animal turns in ~4 m)
WALK_CLEAR = 1.5     # metres at least between a walk's line and a fence wall outside a gateway
OBSTACLE_REACH = 0.5  # metres a gate's or bale stack's zone reaches past its solid
CORNER_CLEAR = 3.0   # metres at least from a walk's turning point to a fence wall or a gateway
WALK_MOST_TURN = 100  # degrees at most at one point: the arrow, leading ahead, cuts a sharper turn into a fence

ANIMAL_ARROW_Y = 3.0       # metres above the animal's feet: the pivot of its arrow, clear over a horse's head
ANIMAL_ARROW_PITCH = -34   # degrees, nose down

ANIMALS = {  # prefab: (tag, idle clips, walk clips)
    "Cow": ("Cow", ["idle1", "idle2", "idle3"], ["walk", "trot", "walk"]),
    "Horse": ("horse", ["Idlle", "Idle01", "Idle02"], ["Tarsus", "Trot", "WalkBack"]),
    "Goat": ("Goat", ["idle1", "angry1", "idle2"], ["walk", "trot", "walk"]),
    "Zebra": ("Zebra", ["idle1", "idleLookAround", "idle2"], ["walk", "trot", "walk"]),
}

def texture(name, fallback):
    """A generated texture by name, or `fallback` while the art tools make none of that name."""
    return name if ('"%s"' % name) in open(TEXTURES).read() else fallback

def have_prefab(name):
    return os.path.exists(os.path.join(FARM, 'prefabs', name + '.json'))

def prefab_has(prefab, child):
    p = os.path.join(FARM, 'prefabs', prefab + '.json')
    return os.path.exists(p) and ('"name": "%s"' % child) in open(p).read()

def truck_points():
    """Where the truck prefab puts its loading point and cargo (truck coordinates), with defaults
    for a truck not yet drawn."""
    lp, cargo = (0.0, 0.0, -6.5), (0.0, 1.3, -1.5)
    p = os.path.join(FARM, 'prefabs', 'TransportTruck.json')
    if os.path.exists(p):
        doc = json.load(open(p))
        def find(o, name):
            for c in o.get("children", []):
                if c.get("name") == name: return c
                f = find(c, name)
                if f: return f
        for name in ("Load Point", "Cargo"):
            o = find(doc, name)
            if o and o.get("position"):
                if name == "Load Point": lp = tuple(o["position"])
                else: cargo = tuple(o["position"])
    return lp, cargo

class Frame:
    """The farmyard's frame: origin at the ramp's foot, v towards the truck, u to its right."""
    def __init__(self, origin, heading):
        self.o = origin
        h = math.radians(heading)
        self.f = (math.cos(h), math.sin(h))
        self.r = (math.sin(h), -math.cos(h))
        self.yaw = yaw_of(*self.f)
    def at(self, u, v):
        return (self.o[0] + self.r[0] * u + self.f[0] * v, self.o[1] + self.r[1] * u + self.f[1] * v)
    def back(self, x, z):
        dx, dz = x - self.o[0], z - self.o[1]
        return dx * self.r[0] + dz * self.r[1], dx * self.f[0] + dz * self.f[1]

def pos(p, y=0.0):
    return [r2(p[0]), r2(y), r2(p[1])]

def point_along(path, d, lane=0.0):
    """(x, z), heading (hx, hz) at `d` metres along the centre line, `lane` metres to its right."""
    run = 0.0
    for p in path.pieces:
        L = path.length(p)
        if run + L >= d:
            (x, z), (hx, hz) = path.at(p, (d - run) / L)
            return (x + hz * lane, z - hx * lane), (hx, hz)
        run += L
    (x, z), (hx, hz) = path.at(path.pieces[-1], 1.0)
    return (x + hz * lane, z - hx * lane), (hx, hz)

# ---------------------------------------------------------------------------------------------
# Walks and the fences they pass

def _crossing(a, b, c, d):
    """Where segment a-b crosses segment c-d: the fraction along c-d and the sine of the angle, or None."""
    rx, rz, sx, sz = b[0] - a[0], b[1] - a[1], d[0] - c[0], d[1] - c[1]
    den = rx * sz - rz * sx
    if abs(den) < 1e-9: return None
    t = ((c[0] - a[0]) * sz - (c[1] - a[1]) * sx) / den
    s = ((c[0] - a[0]) * rz - (c[1] - a[1]) * rx) / den
    if 0 <= t <= 1 and 0 <= s <= 1:
        return s, abs(den) / (math.hypot(rx, rz) * math.hypot(sx, sz))
    return None

def _to_segment(p, a, b):
    dx, dz = b[0] - a[0], b[1] - a[1]
    t = max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dz) / (dx * dx + dz * dz or 1)))
    return math.dist(p, (a[0] + dx * t, a[1] + dz * t))

def _segments_apart(a, b, c, d):
    if _crossing(a, b, c, d): return 0.0
    return min(_to_segment(a, c, d), _to_segment(b, c, d), _to_segment(c, a, b), _to_segment(d, a, b))

def gated_fence(name, pts, walks):
    """A paddock fence along `pts` with a gateway wherever a walk crosses it, wide enough across the
    walk for the animal to pass without touching a post."""
    pieces = []
    for a, b in zip(pts, pts[1:]):
        L = math.dist(a, b)
        cuts = []
        for w in walks:
            for p, q in zip(w, w[1:]):
                x = _crossing(p, q, a, b)
                if x:
                    half = GATEWAY / 2 / max(x[1], 0.5)
                    cuts.append((x[0] * L - half, x[0] * L + half))
        at = lambda s: (a[0] + (b[0] - a[0]) * s / L, a[1] + (b[1] - a[1]) * s / L)
        s0 = 0.0
        for lo, hi in sorted(cuts):
            if lo > s0 + 0.5: pieces.append((at(s0), at(lo)))
            s0 = max(s0, hi)
        if L > s0 + 0.5: pieces.append((at(s0), b))
    runs = []
    for p, q in pieces:
        for r in fence_line(name, [p, q]):
            r["name"] = "%s %d" % (name, len(runs) + 1)
            runs.append(r)
    return runs

def wall_of(run):
    """The two ends (x, z) of a fence run's wall."""
    (x, _, z), yaw = run["position"], math.radians(run["rotation"][1])
    half = run["components"][0]["size"][2] / 2
    return (x - math.sin(yaw) * half, z - math.cos(yaw) * half), (x + math.sin(yaw) * half, z + math.cos(yaw) * half)

def check_walk(level, walk, walls):
    """A walk the joystick can follow: its line keeps off the fence walls (but where it passes a gateway),
    and every turn has room round it, clear of the walls and the gateways' posts (the walls' ends)."""
    for i, (p, q) in enumerate(zip(walk, walk[1:])):
        for a, b in walls:
            d = _segments_apart(p, q, a, b)
            if d < WALK_CLEAR:
                raise SystemExit("%s: the walk from P%d to P%d passes %.2f m from a fence at %s" %
                                 (level, i + 1, i + 2, d, tuple(r2(c) for c in a)))
    for i in range(1, len(walk) - 1):
        p, q, n = walk[i - 1], walk[i], walk[i + 1]
        turn = abs((math.degrees(math.atan2(n[1] - q[1], n[0] - q[0]) - math.atan2(q[1] - p[1], q[0] - p[0])) + 180)
                   % 360 - 180)
        if turn > WALK_MOST_TURN:
            raise SystemExit("%s: the walk doubles back %.0f degrees at P%d" % (level, turn, i + 1))
        if turn < 20: continue
        near = min([_to_segment(q, a, b) for a, b in walls] + [99])
        if near < CORNER_CLEAR:
            raise SystemExit("%s: the walk turns %.0f degrees at P%d, %.2f m from a fence" % (level, turn, i + 1, near))

# ---------------------------------------------------------------------------------------------
# Pieces of a level

def environment():
    return [{"name": "Environment", "components": [{"class": "RenderSettings", "ambient_light": [0.5, 0.5, 0.46],
             "fog": True, "fog_color": [0.74, 0.83, 0.9], "fog_mode": "exp2", "fog_density": 0.006}]},
            {"name": "Sun", "rotation": [50, -30, 0],
             "components": [{"class": "Light", "color": [1, 0.95, 0.85], "intensity": 0.95}]}]

def ground(box):
    x0, x1, z0, z1 = box
    cx, cz, sx, sz = r2((x0 + x1) / 2), r2((z0 + z1) / 2), r2(x1 - x0), r2(z1 - z0)
    grass = texture("farm_grass", "grass")
    return [{"name": "Ground", "position": [cx, -0.5, cz],
             "components": [{"class": "BoxCollider", "size": [sx, 1.0, sz]},
                            {"class": "MeshRenderer", "mesh": "box", "size": [sx, 1.0, sz], "texture": grass,
                             "tiling": [r2(sx / 8), r2(sz / 8)]}]},
            {"name": "Level Bounds", "position": [cx, 0.0, cz],
             "components": [{"class": "LevelBounds", "size": [r2(sx - 60), 0.0, r2(sz - 60)]}]}]

def level_edge(box, seed):
    """A fence along the bounds and two staggered rows of trees behind it: the farm ends in woodland."""
    x0, x1, z0, z1 = box
    bx0, bx1, bz0, bz1 = x0 + 30, x1 - 30, z0 + 30, z1 - 30
    kids = fence_line("Edge Fence", [(bx0 + 0.8, bz0 + 0.8), (bx1 - 0.8, bz0 + 0.8), (bx1 - 0.8, bz1 - 0.8),
                                     (bx0 + 0.8, bz1 - 0.8), (bx0 + 0.8, bz0 + 0.8)], wall=False)
    import random
    rnd = random.Random(seed)
    for k, off in enumerate((5.0, 11.0, 18.0)):
        ax0, ax1, az0, az1 = bx0 - off, bx1 + off, bz0 - off, bz1 + off
        step = 7.0
        for (sx, sz, ex, ez) in ((ax0, az0, ax1, az0), (ax1, az0, ax1, az1), (ax1, az1, ax0, az1), (ax0, az1, ax0, az0)):
            L = math.dist((sx, sz), (ex, ez))
            n = int(L / step)
            for i in range(n):
                t = (i + 0.5 * (k % 2)) / n
                kids.append(leafy_tree(sx + (ex - sx) * t + rnd.uniform(-1.5, 1.5),
                                       sz + (ez - sz) * t + rnd.uniform(-1.5, 1.5),
                                       rnd.uniform(1.3, 1.9), rnd.randrange(4)))
    return {"name": "Level Edge", "comment": "A fence just inside the bounds walls and woodland behind it; laid out "
            "by tools/levels.", "children": kids}

STAND_IN = {"Barn": ([10, 7, 14], "#a63a2a"), "FarmHouse": ([9, 6, 8], "#e8dcc0"),
            "Silo": ([4, 12, 4], "#b8bcc0"), "MarketStall": ([5, 3, 4], "#d98b3a")}
CAMERA_CLEAR = 0.5   # metres at least between a follow camera's start and a building or fence wall

def footprint(kind):
    """(width, depth) of a building on the ground: its prefab's first box collider, else the stand-in's."""
    if have_prefab(kind):
        o = json.load(open(os.path.join(FARM, 'prefabs', kind + '.json')))
        box = next((c for c in o.get("components", []) if c.get("class") == "BoxCollider"), None)
        if box: return box["size"][0], box["size"][2]
        cap = next((c for c in o.get("components", []) if c.get("class") == "CapsuleCollider"), None)
        if cap: return 2 * cap["radius"], 2 * cap["radius"]
    size = STAND_IN.get(kind, ([6, 4, 6], None))[0]
    return size[0], size[2]

def check_camera(level, cam, buildings, walls):
    """A follow camera starts in the open: not inside a building (a screen of wall until the animal
    walks away) nor in a fence."""
    x, z = cam["position"][0], cam["position"][2]
    for kind, (bx, bz), yaw in buildings:
        w, d = footprint(kind)
        c, s_ = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
        u, v = (x - bx) * c - (z - bz) * s_, (x - bx) * s_ + (z - bz) * c
        if abs(u) < w / 2 + CAMERA_CLEAR and abs(v) < d / 2 + CAMERA_CLEAR:
            raise SystemExit("%s: %s starts inside the %s at %s" % (level, cam["name"], kind, (r2(bx), r2(bz))))
    for a, b in walls:
        if _to_segment((x, z), a, b) < CAMERA_CLEAR:
            raise SystemExit("%s: %s starts in a fence at %s" % (level, cam["name"], tuple(r2(q) for q in a)))

def building(kind, p, yaw, name=None):
    """A farm building: the art prefab when there is one, else a plain stand-in of its size."""
    if have_prefab(kind):
        o = {"prefab": kind, "position": pos(p), "rotation": [0, r2(yaw), 0]}
        if name: o["name"] = name
        return o
    size, colour = STAND_IN.get(kind, ([6, 4, 6], "#999999"))
    roof = "#5b3a2a" if kind != "Silo" else "#8a8f94"
    mesh = "cylinder" if kind == "Silo" else "box"
    return {"name": name or kind, "position": pos(p), "rotation": [0, r2(yaw), 0],
            "components": [{"class": "BoxCollider", "size": size, "center": [0, size[1] / 2, 0], "friction": 0.05}],
            "children": [{"name": "Walls", "position": [0, size[1] / 2, 0],
                          "components": [{"class": "MeshRenderer", "mesh": mesh, "size": size, "color": colour}]},
                         {"name": "Roof", "position": [0, size[1] + 0.4, 0],
                          "components": [{"class": "MeshRenderer", "mesh": "sphere" if kind == "Silo" else "box",
                                          "size": [size[0] + 0.6, 0.8 if kind != "Silo" else 2.0, size[2] + 0.6],
                                          "color": roof}]}]}

def arrow(name, target, road, y, scale):
    o = {"prefab": "GuideArrow", "name": name, "position": [0, y, 0],
         "overrides": {"": {"LookAtTarget": {"Target": target, "Road": road, "RoadGoals": [target]}}}}
    if scale != 1: o["scale"] = scale
    return o

def walking_animal(kind, name, p, yaw, walk_route, goal, points, active=True):
    a = arrow("Animal Arrow", goal, walk_route, ANIMAL_ARROW_Y, 0.55)
    a["overrides"][""]["LookAtTarget"].update({"roadLead": 4, "roadReach": 2.5})
    # Nose down steeper than on a truck: from the follow camera 7 m behind and 3.4 m up, the vehicle
    # arrow's pitch showed this small one edge-on, a flat bar.
    a["overrides"]["Arrow"] = {"rotation": [ANIMAL_ARROW_PITCH, 0, 0]}
    # Switched on, the walker takes the animal along its route without the joystick (tests, demos).
    walker = {"class": "PathFollower", "enabled": False, "speed": 3, "turn_speed": 240,
              "waypoints": ["%s/P%d" % (walk_route, i + 1) for i in range(points)]}
    o = {"prefab": kind, "name": name, "position": pos(p), "rotation": [0, r2(yaw), 0],
         "overrides": {"": {"children": [a], "components": [walker]}}}
    if not active: o["active"] = False
    return o

def resting_copy(kind, name, position, yaw=0.0):
    """The same animal standing still (in the truck or the pen): no controller, no tag."""
    return {"prefab": kind, "name": name, "active": False, "tag": "Untagged", "position": position,
            "rotation": [0, r2(yaw), 0], "overrides": {"": {"CharacterController": {"enabled": False}}}}

def joystick(name, player, kind, forced, active=True):
    """The joystick prefab for one animal; the scene gives it the animal and its clip names."""
    _, idle, walk = ANIMALS[kind]
    comp = {"player": player}
    if not forced:
        comp.update({"AnimationClipsIdle": idle, "AnimationClipsWalk": walk})
    if kind == "Horse" and forced == "keep":
        comp.update({"movehorse": True, "AnimationClipsIdle": idle, "AnimationClipsWalk": walk})
    o = {"prefab": "Joystick", "name": name, "overrides": {"Joystick": {"PlayerJoyStickMouse": comp}}}
    if not active: o["active"] = False
    return o

def follow_camera(name, target, distance, height, enabled=True, active=True, depth=0, fov=55, listener=True,
                  behind=None):
    """A follow camera; `behind` ((x, z), yaw) starts it behind its target, not swinging in from afar."""
    cam = {"class": "Camera", "field_of_view": fov, "far_clip": 650, "background": SKY, "depth": depth}
    if not enabled: cam["enabled"] = False
    comps = [cam] + ([{"class": "AudioListener"}] if listener else []) + [
        {"class": "SmoothFollow", "target": target, "distance": distance, "height": height, "rotationDamping": 5}]
    # The truck cameras keep out of buildings; over an animal walking in the open yard the camera
    # collision put the view straight down on a horse.
    if target == "Truck": comps.append({"class": "CameraCollision"})
    o = {"name": name, "tag": "MainCamera", "position": [0, height, -distance], "components": comps}
    if behind:
        (x, z), yaw = behind
        o["position"] = [r2(x - math.sin(math.radians(yaw)) * distance), height,
                         r2(z - math.cos(math.radians(yaw)) * distance)]
        o["rotation"] = [r2(math.degrees(math.atan2(height - 1, distance))), r2(yaw), 0]
    if not active: o["active"] = False
    return o

def marker(name, size, colour=(0.25, 0.95, 0.35, 0.45), y=-1.45, active=True):
    o = {"name": name, "position": [0, y, 0],
         "components": [{"class": "MeshRenderer", "mesh": "box", "size": size, "color": list(colour),
                         "transparent": True, "unlit": True}]}
    if not active: o["active"] = False
    return o

PARK_HINT = "Drive onto the green spot and stop to park"
PARK_HINT_NEAR = 35  # metres: the line shows this far out, so the camera's cut on arrival reads as the parking

def parking_glow():
    """The parking spot's marker, with the hint line while the truck nears it (it goes with the marker)."""
    o = marker("Glow", [W - 1.5, 0.04, 9.5])
    o["components"].append({"class": "ApproachHint", "near_distance": PARK_HINT_NEAR, "text": PARK_HINT,
                            "vehicle_tag": "HeavyTruck"})
    return o

def route_object(name, pts, comment=None):
    o = {"name": name, "children": [{"name": "P%d" % (i + 1), "position": pos(p)} for i, p in enumerate(pts)]}
    if comment: o["comment"] = comment
    return o

def crossing_track(path, d, half, name):
    """A dirt track across the road at `d` metres: its surface and its two ends (x, z)."""
    (x, z), (hx, hz) = point_along(path, d)
    a, b = (x - hz * half, z + hx * half), (x + hz * half, z - hx * half)
    surf = {"name": name, "position": [r2(x), -0.004, r2(z)], "rotation": [0, r2(yaw_of(hx, hz) + 90), 0],
            "components": [{"class": "MeshRenderer", "mesh": "box", "size": [5, 0.03, r2(2 * half)],
                            "texture": texture("dirt", "garden_path"), "tiling": [1, r2(half / 5)]}]}
    return surf, a, b, (x, z), yaw_of(hx, hz)

# ---------------------------------------------------------------------------------------------
# The level

def build(L):
    name = "Level%02d" % L["n"]
    lp_local, cargo_local = truck_points()
    start, heading = L["start"], L["heading"]
    path, end, end_heading = drive(start, heading, L["road"])
    road_len = length(path)
    check_apart(path, W, gap=24)
    # The truck stands on the road's first metres, its ramp foot 5.5 m in.
    fr0 = Frame(start, heading)
    lp = fr0.at(0, 5.5)
    truck_pos = fr0.at(0, 5.5 - lp_local[2])
    fr = Frame(lp, heading)
    yard_u, yard_v = L["yard"]            # half width and depth behind the ramp foot, metres
    # room for the follow camera behind each animal's start, inside the yard fence
    yard_v = max(yard_v, max(-a["walk"][0][1] for a in L["animals"]) + 10)
    yard_u = max(yard_u, max(abs(a["walk"][0][0]) for a in L["animals"]) + 5)
    yard_front = -lp_local[2] + 10
    def in_yard(x, z, margin=1.5):
        u, v = fr.back(x, z)
        return abs(u) < yard_u + margin and -yard_v - margin < v < yard_front + margin

    objs = environment()
    box = path_box(path, 70)
    for p in (fr.at(-yard_u, -yard_v), fr.at(yard_u, -yard_v), fr.at(-yard_u, yard_front), fr.at(yard_u, yard_front)):
        box = (min(box[0], p[0] - 60), max(box[1], p[0] + 60), min(box[2], p[1] - 60), max(box[3], p[1] + 60))
    objs += ground(box)

    # Road, its fences with gaps where tracks cross, the dead end at the destination.
    crossings = [c["at"] for c in L.get("crossings", [])] + [t["at"] for t in L.get("traffic", [])]
    cross_pts = [point_along(path, d)[0] for d in crossings]
    def fence_gap(x, z):
        return in_yard(x, z) or any(math.dist((x, z), c) < 6.5 for c in cross_pts)
    dirt = texture("dirt", "garden_path")
    road = {"name": "Road", "children": road_surface(path, W, texture=dirt)}
    extra = []
    fences = road_fences(path, W, skip=fence_gap, bend_clear=BEND_CLEAR)
    ef = Frame(end, end_heading)
    fences.append(fence_run("End Fence", ef.at(-W / 2 - 1, 1.5), ef.at(W / 2 + 1, 1.5)))
    road["children"] += [{"name": "Yard Ground", "position": pos(fr.at(0, (yard_front - yard_v) / 2), -0.006),
                          "rotation": [0, r2(fr.yaw), 0],
                          "components": [{"class": "MeshRenderer", "mesh": "box",
                                          "size": [2 * yard_u, 0.03, r2(yard_front + yard_v)], "texture": dirt,
                                          "tiling": [r2(yard_u / 5), r2((yard_front + yard_v) / 10)],
                                          "color": "#c8b08a"}]}]

    # The farmyard: a fenced square with the road leaving through its front, the walk's own fences.
    yard = fence_line("Yard Fence", [fr.at(-W / 2 - 1, yard_front), fr.at(-yard_u, yard_front), fr.at(-yard_u, -yard_v),
                                     fr.at(yard_u, -yard_v), fr.at(yard_u, yard_front), fr.at(W / 2 + 1, yard_front)])
    # The walks (the ramp's last metres added), so the paddock fences open where they pass.
    animals = L["animals"]
    pen = name == "Level06"
    walks = []
    for a in animals:
        pts = [fr.at(*q) for q in a["walk"]]
        if not pen:
            pts += [fr.at(0, -2.0), fr.at(0, 0.0), fr.at(0, 1.8)]
        walks.append(pts)
    for i, seg in enumerate(L.get("yard_fences", [])):
        yard += gated_fence("Paddock Fence %d" % (i + 1), [fr.at(*q) for q in seg], walks)
    yard_props = [building(k, fr.at(u, v), fr.yaw + a) for k, (u, v), a in L.get("yard_buildings", [])]
    yard_props += [hay_bale(*fr.at(u, v), yaw=fr.yaw + 90) for (u, v) in L.get("yard_bales", [])]

    scenery = {"name": "Scenery", "children": []}
    taken = [(x, z, r) for (x, z), r in
             [(fr.at(0, (yard_front - yard_v) / 2), max(yard_u, (yard_front + yard_v) / 2) + 8)]]
    for k, (d, side, kind) in enumerate(L.get("buildings", [])):
        (x, z), (hx, hz) = point_along(path, d, lane=side * (W / 2 + 14))
        yaw = yaw_of(hx, hz) + (90 if side > 0 else -90)
        scenery["children"].append(building(kind, (x, z), yaw))
        taken.append((x, z, 14))
    if L.get("river"):
        road["children"], river = river_crossing(path, L["river"], box, road["children"])
        fences = [f for f in fences if not near_river(path, L["river"], f["position"])]
        fences += river["fences"]
        scenery["children"] += river["objects"]
        rx, rz = point_along(path, L["river"]["at"])[0]
    if L.get("orchard"):
        scenery["children"] += orchard(path, box, taken, L["n"])
    hills, hrnd = free_spots(path, W / 2 + 45, 140, box, L.get("hills", 0), L["n"] * 17, 40, taken)
    for x, z in hills:
        s_ = hrnd.uniform(30, 55)
        scenery["children"].append({"name": "Hill", "position": [r2(x), -s_ * 0.18, r2(z)],
            "components": [{"class": "MeshRenderer", "mesh": "sphere", "size": [r2(s_), r2(s_ * 0.45), r2(s_ * 1.2)],
                            "color": "#6f9a45"}]})
        taken.append((x, z, s_ * 0.6))
    # Fields of crops, then trees, kept off the road, the buildings and the river.
    fields, _ = free_spots(path, W / 2 + 22, 70, box, L.get("fields", 8), L["n"] * 7, 34, taken)
    for i, (x, z) in enumerate(fields):
        crop = ["#7fa83a", "#c9b23c", "#5f9a37", "#a8c24a"][i % 4]
        scenery["children"].append(crop_field("Field %d" % (i + 1), x, z, [0, 90, 30, -30][i % 4], 18, 26, crop=crop))
        taken.append((x, z, 18))
    spots, rnd = free_spots(path, W / 2 + 5, 90, box, L.get("trees", 90), L["n"] * 11, 7, taken)
    scenery["children"] += [leafy_tree(x, z, rnd.uniform(0.9, 1.5), rnd.randrange(4)) for x, z in spots]
    bales, _ = free_spots(path, W / 2 + 4, 30, box, 10, L["n"] * 13, 12, taken + [(x, z, 4) for x, z in spots])
    scenery["children"] += [hay_bale(x, z, yaw=rnd.uniform(0, 180)) for x, z in bales]

    if L.get("river"):
        (qx, qz), (hx, hz) = point_along(path, L["river"]["at"])
        dry = lambda o: o["name"] in ("River", "Bridge") or \
            abs((o["position"][0] - qx) * hx + (o["position"][2] - qz) * hz) > L["river"]["width"] / 2 + 14
        scenery["children"] = [o for o in scenery["children"] if dry(o)]
    objs += [level_edge(box, L["n"]), road,
             {"name": "Fences", "comment": "Post-and-rail fences along the road with a slippery wall behind the rails.",
              "children": fences + yard}, scenery]
    if yard_props: objs.append({"name": "Farmyard", "children": yard_props})

    # Animals and their walks.
    two_in_truck = name == "Level05"
    goal_zone = "Pen Zone" if pen else "Loading Zone"
    for i, (a, pts) in enumerate(zip(animals, walks)):
        kind = a["kind"]
        yaw = yaw_of(pts[1][0] - pts[0][0], pts[1][1] - pts[0][1])
        objs.append(walking_animal(kind, kind, pts[0], yaw, "Animal Route" if i == 0 else "Animal Route 2", goal_zone,
                                   len(pts)))
    walk_lengths = [sum(math.dist(p, q) for p, q in zip(w, w[1:])) for w in walks]

    # The truck: guide arrow, the animals' places in the cargo, the front zone that watches the road.
    hazards = bool(L.get("crossings") or L.get("traffic"))
    truck_kids = [arrow("Guide Arrow", "Pen Zone" if pen else "Parking Zone", "Autopilot Route", 4.4, 1)]
    if pen: truck_kids[0]["active"] = False   # the truck stays parked: nothing to lead it to
    if hazards:
        truck_kids.append({"name": "Front Watch", "position": [0, 1.2, 4.6],
                           "comment": "Runs with the truck: an animal it meets fails the level, traffic warns first.",
                           "components": [{"class": "BoxCollider", "is_trigger": True, "size": [2.8, 1.8, 1.6]},
                                          {"class": "Animalcollision", "gameplayscript": "Gameplay Script",
                                           "text": "HUD/Warning Panel",
                                           "waring_text": {"object": "HUD/Warning Panel/Text", "component": "UiText"}}]})
    cargo = []
    if not pen:
        for i, a in enumerate(animals):
            off = 0.0 if len(animals) == 1 else (1.3 if i == 0 else -1.3)
            cargo.append(resting_copy(a["kind"], a["kind"] + " In Truck", [0, 0, off]))
    if not prefab_has("TransportTruck", "Back Light"):
        truck_kids.append({"name": "Back Light", "active": False, "position": [0, 1.2, -4.2],
                           "components": [{"class": "MeshRenderer", "mesh": "box", "size": [1.8, 0.2, 0.1],
                                           "color": "#ff2a1a", "unlit": True}]})
    truck_over = {"": {"children": truck_kids}}
    if cargo:
        truck_over["Cargo"] = {"children": cargo}
    truck = {"prefab": "TransportTruck", "name": "Truck", "position": pos(truck_pos, TRUCK_Y),
             "rotation": [0, r2(fr.yaw), 0], "overrides": truck_over}
    tractor_at = fr.at(*L.get("tractor", (yard_u - 5, yard_front - 8)))
    # No driving in the pen level: a parked truck and its ramp there read as the way to go.
    if not pen:
        objs += [truck, {"prefab": "FarmTractor", "name": "Tractor", "position": pos(tractor_at, 0.4),
                         "rotation": [0, r2(fr.yaw + 180), 0]}]

    # Zones: loading (or the pen), parking.
    walls = [wall_of(f) for f in yard if f.get("components")]
    if pen:
        pc = fr.at(*L["pen"]["centre"])
        pen_fr = Frame(pc, heading)
        objs.append(pen_object(pen_fr, L["pen"]))
        walls += [wall_of(f) for f in objs[-1]["children"] if f["name"].startswith("Pen Fence")]
        objs.append({"name": "Pen Zone", "position": pos(pc, 1.5), "rotation": [0, r2(fr.yaw), 0],
                     "components": [{"class": "BoxCollider", "is_trigger": True, "size": [6, 3, 6]},
                                    {"class": "Parking_Trigger", "Gameplay_Script": "Gameplay Script",
                                     "Maincamera": "Cameras/Main Camera", "HorseCamera": "Cameras/Horse Camera",
                                     "Glow": "Pen Zone/Glow", "Glow2": "Pen Zone/Glow2",
                                     "Animal": animals[0]["kind"], "Horse": animals[1]["kind"],
                                     "Animal_infence": animals[0]["kind"] + " In Pen",
                                     "Horse_infence": animals[1]["kind"] + " In Pen",
                                     "cowjoystick": "HUD/GP2/Cow Joystick", "horsejoystick": "HUD/GP2/Horse Joystick"}],
                     "children": [marker("Glow", [5.5, 0.04, 5.5]), marker("Glow2", [5.5, 0.04, 5.5], active=False)]})
        for i, a in enumerate(animals):
            p = pen_fr.at(-1.5 + 3 * i, 0.5)
            objs.append(resting_copy(a["kind"], a["kind"] + " In Pen", pos(p), fr.yaw))
    else:
        trig = {"class": "AnimalTrigger", "Truck_Back_door": "Truck/Back Door", "Truck": "Truck", "Tructor": "Tractor",
                "Vehical_Controls": "HUD/GP1/Vehicle Controls", "truckCamera": "Cameras/Truck Camera",
                "maincamera": "Cameras/Main Camera", "glow": "Loading Zone/Glow",
                "Horse": animals[0]["kind"], "horse_in_truck": "Truck/Cargo/%s In Truck" % animals[0]["kind"]}
        if two_in_truck:
            trig.update({"glow2": "Loading Zone/Glow2", "Horse_Joystick": "HUD/GP2/Horse Joystick",
                         "Hero_Horse": animals[1]["kind"], "HorseCamera": "Cameras/Horse Camera",
                         "SecondAnimalInTruck": "Truck/Cargo/%s In Truck" % animals[1]["kind"],
                         "Gui_joystick": "HUD/GP2/Cow Joystick"})
        else:
            trig.update({"joystick_Controls": "HUD/GP2/Joystick Controls",
                         "joystickbg_Controls": "HUD/GP2/Joystick Controls/Joystick BG",
                         "Animal_arrow": "%s/Animal Arrow" % animals[0]["kind"]})
        kids = [marker("Glow", [2.6, 0.04, 3.4])]
        if two_in_truck: kids.append(marker("Glow2", [2.6, 0.04, 3.4], active=False))
        objs.append({"name": "Loading Zone", "position": pos(fr.at(0, 1.0), 1.5), "rotation": [0, r2(fr.yaw), 0],
                     "comment": "At the ramp's foot: the animal walking in is loaded and the truck is let go.",
                     "components": [{"class": "BoxCollider", "is_trigger": True, "size": [2.6, 3, 2.4]}, trig],
                     "children": kids})
    for w in walks:
        check_walk(name, w, walls)
    park_c = ef.at(0, -9)
    if not pen: objs.append({"name": "Parking Zone", "position": pos(park_c, 1.5), "rotation": [0, r2(ef.yaw), 0],
                 "comment": "The destination: the truck driving in completes the level three seconds later.",
                 "components": [{"class": "BoxCollider", "is_trigger": True, "size": [W - 1, 3, 10]},
                                {"class": "Parking_Trigger", "Truck": "Truck", "Gameplay_Script": "Gameplay Script",
                                 "TruckSecond_camera": "Cameras/Closing Camera", "Maincamera": "Cameras/Truck Camera",
                                 "Glow": "Parking Zone/Glow"}],
                 "children": [parking_glow()]})
    objs.append(building(L.get("destination", "Barn"), ef.at(0, 13), ef.yaw + 180, name="Destination"))

    # What stands in the way: gates and bale stacks that give way, animals crossing, traffic.
    hazards_objs, traffic_objs = [], []
    for i, g in enumerate(L.get("gates", [])):
        (x, z), (hx, hz) = point_along(path, g["at"])
        hazards_objs.append(road_obstacle(g.get("kind", "gate"), "Obstacle %d" % (i + 1), (x, z), yaw_of(hx, hz)))
    for i, g in enumerate(L.get("walk_gates", [])):
        hazards_objs.append(obstacle("gate", "Yard Gate %d" % (i + 1), fr.at(*g["at"]), fr.yaw + g.get("turn", 0),
                                     width=g.get("width", 4.0)))
    for i, c in enumerate(L.get("crossings", [])):
        surf, a, b, mid, yaw = crossing_track(path, c["at"], 16, "Crossing Track %d" % (i + 1))
        road["children"].append(surf)
        kind = c["kind"]
        hazards_objs.append({"prefab": kind, "name": "Crossing %s %d" % (kind, i + 1), "tag": "Animal",
                             "position": pos(a), "rotation": [0, r2(yaw + 90), 0],
                             "comment": "Walks across the road and back: running into it fails the level.",
                             "overrides": {"": {"CharacterController": {"enabled": False}, "components": [
                                 {"class": "RigidBody", "is_kinematic": True},
                                 {"class": "BoxCollider", "size": [1.0, 1.4, 2.0], "center": [0, 0.8, 0]},
                                 {"class": "PathFollower", "speed": c.get("speed", 1.6), "loop": True,
                                  "turn_speed": 120, "points": [pos(b), pos(a), pos(lane_spot(a, b, mid, path, c["at"]))]}]}}})
        hazards_objs += crossing_signs(path, c["at"], "Animal Crossing Sign %d" % (i + 1))
    for i, t in enumerate(L.get("traffic", [])):
        surf, a, b, mid, yaw = crossing_track(path, t["at"], 24, "Farm Track %d" % (i + 1))
        road["children"].append(surf)
        # a root object: the watch reads the tag of the root of what it meets
        traffic_objs.append(pickup("Traffic Tractor %d" % (i + 1), a, yaw + 90, i, {
            "class": "PathFollower", "speed": t.get("speed", 3.5), "loop": True, "turn_speed": 90,
            "points": [pos(b), pos(a), pos(lane_spot(a, b, mid, path, t["at"]))]}))
        hazards_objs += crossing_signs(path, t["at"], "Track Sign %d" % (i + 1))
    if hazards_objs:
        objs.append({"name": "On The Way", "children": hazards_objs})
    objs += traffic_objs

    # Routes: the truck's (right lane, to the parking spot), each animal's walk.
    pts = [p for p in route(path, lane=LANE, step=8, start=18)]
    stop = path.length(path.pieces[-1])
    pts = [p for p in pts if math.dist(p, end) > 9.5]
    pts.append(tuple(r2(c) for c in ef.at(LANE * 0.5, -9)))
    if not pen:
        objs.append(route_object("Autopilot Route", pts, "The truck's way along the right lane to the parking spot."))
    for i, w in enumerate(walks):
        objs.append(route_object("Animal Route" if i == 0 else "Animal Route 2", w,
                                 "The walk from the yard%s." % ("" if pen else " up the ramp")))

    # Cameras.
    def facing(w):
        return w[0], yaw_of(w[1][0] - w[0][0], w[1][1] - w[0][1])
    cams = [follow_camera("Main Camera", animals[0]["kind"], 7, 3.4, behind=facing(walks[0]))]
    if len(animals) > 1:
        cams.append(follow_camera("Horse Camera", animals[1]["kind"], 7, 3.4, enabled=False, listener=False,
                                  behind=facing(walks[1])))
    placed = [(k, fr.at(u, v), fr.yaw + a) for k, (u, v), a in L.get("yard_buildings", [])]
    for c in cams:
        check_camera(name, c, placed, walls)
    at_truck = (truck_pos, fr.yaw)
    if not pen: cams += [follow_camera("Truck Camera", "Truck", 13, 6, enabled=False, depth=1, listener=False, behind=at_truck),
             follow_camera("Truck Camera High", "Truck", 24, 14, depth=1, active=False, listener=False, behind=at_truck),
             follow_camera("Truck Camera Close", "Truck", 7.5, 3.2, depth=1, active=False, listener=False, fov=65,
                           behind=at_truck)]
    close_from = ef.at(14, -22)
    if not pen: cams.append({"name": "Closing Camera", "position": pos(close_from, 7),
                 "rotation": [18, r2(yaw_of(park_c[0] - close_from[0], park_c[1] - close_from[1])), 0],
                 "comment": "Looks at the truck in the parking spot while the level closes.",
                 "components": [{"class": "Camera", "enabled": False, "field_of_view": 50, "far_clip": 650,
                                 "background": SKY, "depth": 2}]})
    objs.append({"name": "Cameras", "children": cams})

    # HUD, joysticks, sounds, controllers.
    forced = name in ("Level02", "Level03", "Level05", "Level06", "Level11")
    if len(animals) == 1:
        sticks = [joystick("Joystick Controls", animals[0]["kind"], animals[0]["kind"], forced)]
    else:
        sticks = [joystick("Cow Joystick", animals[0]["kind"], animals[0]["kind"], forced),
                  joystick("Horse Joystick", animals[1]["kind"], animals[1]["kind"], "keep", active=False)]
    hud_over = {"GP2": {"children": sticks}}
    if L.get("timer"): hud_over["Timer"] = {"active": True}
    objs.append({"prefab": "FarmHud", "name": "HUD", "overrides": hud_over})
    objs.append({"prefab": "FarmSounds"})
    if not pen:
        objs.append({"name": "Horn", "components": [{"class": "AudioSource", "clip": "horn", "play_on_awake": False}]})
    play = {"class": "GamePlay_Script",
        "objective_dailoug": "HUD/Objective Panel", "gp_1": "HUD/GP1", "gp_2": "HUD/GP2", "gp_3": "HUD/GP3",
        "main_camera": "Cameras/Truck Camera", "second_camera": "Cameras/Truck Camera High",
        "third_camera": "Cameras/Truck Camera Close", "loading_screen": "HUD/Loading Panel",
        "pause_dailoug": "HUD/Pause Panel", "level_fail": "HUD/Fail Panel", "level_complete": "HUD/Complete Panel"}
    if pen:
        for k in ("main_camera", "second_camera", "third_camera"): del play[k]
    objs.append({"name": "Gameplay Script", "components": [play]})
    if L.get("timer"):
        objs.append({"name": "Level Timer", "components": [{"class": "Timerscript", "min": L["timer"], "timeleft": 0,
                                                            "timer": "HUD/Timer/Text", "Gameplay_script": "Gameplay Script"}]})
    if pen:  # the HUD's driving buttons name it; hidden all level, they drive nothing here
        objs.append({"name": "CarMain", "comment": "Nothing to drive in this level."})
    else: objs.append({"name": "CarMain", "components": [{"class": "CarMain", "reverseRequiresStop": False,
        "Cars": [{"object": "Truck", "component": "CarController"}], "startupCar": 0, "MainLight": "Sun",
        "backLight": "Truck/Back Light", "horn": "Horn"}]})

    comment = "%s: %s. %s Laid out by tools/levels/farm_levels.py." % (name, L["map"], L["story"])
    stats = {"walk": [round(w) for w in walk_lengths], "drive": 0 if pen else round(road_len)}
    return name, dump_scene(comment, objs), stats

def pickup(name, p, yaw, k, follower):
    """Farm traffic: a small tractor with a trailer of bales, in one box collider, since the watch on the
    truck counts every collider that enters it as a bump of its own."""
    paint = ["#2e7d32", "#c62828", "#1565c0"][k % 3]
    def box(n, at, size, colour):
        return {"name": n, "position": at,
                "components": [{"class": "MeshRenderer", "mesh": "box", "size": size, "color": colour}]}
    def wheel(n, at, d, w):
        return {"name": n, "position": at, "rotation": [0, 0, 90],
                "components": [{"class": "MeshRenderer", "mesh": "cylinder", "size": [d, w, d], "color": "#222222"}]}
    kids = [box("Body", [0, 0.9, 1.0], [1.6, 0.9, 2.4], paint), box("Cab", [0, 1.9, 0.6], [1.4, 1.1, 1.2], "#d9e6ee"),
            box("Roof", [0, 2.5, 0.6], [1.6, 0.12, 1.4], paint), box("Trailer", [0, 0.9, -2.0], [2.0, 0.3, 3.0], "#7a5632"),
            wheel("Wheel RL", [-0.95, 0.75, 0.2], 1.5, 0.45), wheel("Wheel RR", [0.95, 0.75, 0.2], 1.5, 0.45),
            wheel("Wheel FL", [-0.75, 0.4, 1.9], 0.8, 0.3), wheel("Wheel FR", [0.75, 0.4, 1.9], 0.8, 0.3),
            wheel("Trailer Wheel L", [-1.05, 0.4, -2.0], 0.8, 0.3), wheel("Trailer Wheel R", [1.05, 0.4, -2.0], 0.8, 0.3)]
    kids += [hay_bale(x, z, name="Bale") for x, z in ((-0.45, -1.4), (0.45, -2.6))]
    for b in kids[-2:]:
        b["position"] = [b["position"][0], 1.8, b["position"][2]]
    return {"name": name, "tag": "Vehical", "position": pos(p), "rotation": [0, r2(yaw), 0],
            "comment": "Farm traffic on the track across the road: the first bump warns, a later one fails.",
            "components": [{"class": "RigidBody", "is_kinematic": True},
                           {"class": "BoxCollider", "size": [2.1, 2.6, 6.4], "center": [0, 1.3, -0.3]}, follower],
            "children": kids}

def lane_spot(a, b, mid, path, d):
    """The point of the crossing line in the truck's lane. The last point of the back-and-forth walk,
    so a walker told to stop looping stops in the truck's way."""
    return point_along(path, d, lane=LANE)[0]

def near_river(path, spec, p):
    (x, z), _ = point_along(path, spec["at"])
    return math.dist((x, z), (p[0], p[2])) < spec["width"] / 2 + 4

def river_crossing(path, spec, box, road_pieces):
    """A river across the whole map at right angles to the road, a wooden bridge with rails where the
    road crosses it, and fences along both banks that keep the truck out of the water."""
    (x, z), (hx, hz) = point_along(path, spec["at"])
    yaw = yaw_of(hx, hz)
    half = spec["width"] / 2
    span = 2 * max(box[1] - box[0], box[3] - box[2])
    rx, rz = -hz, hx                      # across the road
    objects = [{"name": "River", "position": [r2(x), 0.02, r2(z)], "rotation": [0, r2(yaw), 0],
                "components": [{"class": "MeshRenderer", "mesh": "box", "size": [r2(span), 0.03, r2(2 * half)],
                                "color": "#3f7fb5"}]},
               {"name": "Bridge", "position": [r2(x), 0.06, r2(z)], "rotation": [0, r2(yaw), 0],
                "children": [{"name": "Deck", "components": [{"class": "MeshRenderer", "mesh": "box",
                              "size": [W + 1, 0.12, r2(2 * half + 6)], "color": "#7a5632"}]}] +
                [{"name": "Rail", "position": [r2(sd * (W / 2 + 0.6)), 0.5, 0],
                  "components": [{"class": "BoxCollider", "size": [0.4, 2.5, r2(2 * half + 6)], "center": [0, 0.8, 0],
                                  "friction": 0.05},
                                 {"class": "MeshRenderer", "mesh": "box", "size": [0.25, 1.0, r2(2 * half + 6)],
                                  "color": "#5a3d22"}]} for sd in (-1, 1)]}]
    fences = []
    for bank in (-1, 1):
        bx, bz = x + hx * bank * (half + 1.5), z + hz * bank * (half + 1.5)
        for sd in (-1, 1):
            a = (bx + rx * sd * (W / 2 + 1.0), bz + rz * sd * (W / 2 + 1.0))
            b = (bx + rx * sd * span / 2, bz + rz * sd * span / 2)
            fences += fence_line("Bank Fence %d %d" % (bank, sd), [a, b])
    # the road stops at the banks; the deck carries it over
    keep = [rp for rp in road_pieces if math.dist((rp["position"][0], rp["position"][2]), (x, z)) > half + 3
            or rp["name"].startswith("Yard")]
    return keep + [], {"objects": objects, "fences": fences}

def orchard(path, box, taken, seed):
    """Rows of small fruit trees on both sides of the road."""
    import random
    rnd = random.Random(seed)
    out = []
    for (x, z), (hx, hz), _ in path.samples(6, 0, start=30):
        for sd in (-1, 1):
            for k in range(1, 5):
                off = sd * (W / 2 + 3 + 6 * k)
                px, pz = x - hz * off, z + hx * off
                if path.distance(px, pz) < W / 2 + 3 or any(math.dist((px, pz), (tx, tz)) < tr for tx, tz, tr in taken):
                    continue
                t = leafy_tree(px, pz, rnd.uniform(0.65, 0.8), 1)
                t["children"].append({"name": "Fruit", "position": [0.9, 3.6, 1.2], "components": [
                    {"class": "MeshRenderer", "mesh": "sphere", "size": [0.5, 0.5, 0.5], "color": "#d8402a"}]})
                out.append(t)
    return out

def crossing_signs(path, d, name):
    """A yellow warning board on each side, 25 m before the crossing for the driver coming to it."""
    out = []
    (x, z), (hx, hz) = point_along(path, max(2, d - 25), lane=W / 2 + 2.2)
    out.append({"name": name, "position": [r2(x), 0, r2(z)], "rotation": [0, r2(yaw_of(hx, hz) + 180), 0], "children": [
        {"name": "Post", "position": [0, 1.1, 0],
         "components": [{"class": "MeshRenderer", "mesh": "box", "size": [0.12, 2.2, 0.12], "color": "#6b6b6b"}]},
        {"name": "Board", "position": [0, 2.3, 0], "rotation": [0, 0, 45],
         "components": [{"class": "MeshRenderer", "mesh": "box", "size": [1.0, 1.0, 0.06], "color": "#f2c200"}]},
        {"name": "Mark", "position": [0, 2.3, -0.05],
         "components": [{"class": "MeshRenderer", "mesh": "box", "size": [0.18, 0.55, 0.04], "color": "#1a1a1a",
                         "unlit": True}]}]})
    return out

OBSTACLE_HINTS = {  # players stuck at a closed gate took it for a wall
    "gate": "Nudge the gate and wait: it opens in a moment",
    "bales": "Nudge the bales and wait: they are cleared in a moment",
}
OBSTACLE_HINT_NEAR = 18  # metres from the obstacle where the line shows

def road_obstacle(kind, name, p, yaw):
    """An obstacle on the road, with a hint line while the truck nears it (gone with the obstacle)."""
    o = obstacle(kind, name, p, yaw)
    o["components"].append({"class": "ApproachHint", "near_distance": OBSTACLE_HINT_NEAR,
                            "text": OBSTACLE_HINTS.get(kind, OBSTACLE_HINTS["gate"]), "vehicle_tag": "HeavyTruck"})
    return o

def obstacle(kind, name, p, yaw, width=W):
    """A farm gate or a stack of bales across the way: touched by the truck or the animal it goes away
    three seconds later and comes back seven seconds after that."""
    if kind == "gate":
        kids = [{"name": "Bar", "position": [0, y, 0],
                 "components": [{"class": "MeshRenderer", "mesh": "box", "size": [r2(width), 0.14, 0.1],
                                 "color": "#e9e4d8"}]} for y in (0.4, 0.8, 1.2)]
        kids += [{"name": "Brace", "position": [0, 0.8, 0], "rotation": [0, 0, r2(math.degrees(math.atan2(0.8, width)))],
                  "components": [{"class": "MeshRenderer", "mesh": "box", "size": [r2(width), 0.12, 0.08],
                                  "color": "#e9e4d8"}]}]
        solid = [r2(width), 1.5, 0.3]
    else:
        kids = []
        n = max(2, int(width / 1.6))
        for i in range(n):
            kids.append(hay_bale(-width / 2 + 0.8 + i * (width - 1.6) / (n - 1), 0, yaw=0, name="Bale"))
            kids[-1]["position"] = [r2(-width / 2 + 0.8 + i * (width - 1.6) / (n - 1)), 0.75, 0]
            kids[-1]["rotation"] = [0, 0, 90]
        for i in range(n - 1):
            kids.append({"name": "Bale", "position": [r2(-width / 2 + 1.6 + i * (width - 1.6) / (n - 1)), 2.1, 0],
                         "rotation": [0, 0, 90],
                         "components": [{"class": "MeshRenderer", "mesh": "cylinder", "size": [1.5, 1.2, 1.5],
                                         "color": "#d6b04c"}]})
        solid = [r2(width), 2.8, 1.4]
    # Local x runs across the way (the bar, the row of bales), z along it. The zone reaches past the solid
    # on every side, so whatever presses against the solid is inside it.
    zone = [r2(solid[0] + 2 * OBSTACLE_REACH), max(3.0, r2(solid[1] + OBSTACLE_REACH)),
            max(4.0, r2(solid[2] + 2 * OBSTACLE_REACH))]
    return {"name": name, "position": pos(p), "rotation": [0, r2(yaw), 0],
            "components": [{"class": "BoxCollider", "size": solid, "center": [0, solid[1] / 2, 0]},
                           {"class": "BoxCollider", "is_trigger": True, "size": zone, "center": [0, r2(zone[1] / 2), 0]},
                           {"class": "collison"}],
            "children": kids}

def pen_object(fr, spec):
    """The fenced pen the animals are walked into, its gate towards the yard (v < 0)."""
    hu, hv = spec["half"]
    gate = spec.get("gate", 2.5)
    pts = [(-gate, -hv), (-hu, -hv), (-hu, hv), (hu, hv), (hu, -hv), (gate, -hv)]
    kids = fence_line("Pen Fence", [fr.at(*p) for p in pts])
    # The gateway stands out from the yard: tall white posts and a red board across the top, high
    # over the animals and the follow camera. Meshes only: the fence ends hold the animals.
    for side in (-1, 1):
        kids.append({"name": "Gate Post %s" % ("L" if side < 0 else "R"), "position": pos(fr.at(side * (gate + 0.25), -hv), 1.9),
                     "rotation": [0, r2(fr.yaw), 0],
                     "components": [{"class": "MeshRenderer", "mesh": "box", "size": [0.35, 3.8, 0.35], "color": "#f2efe6"}]})
    kids.append({"name": "Gate Board", "position": pos(fr.at(0, -hv), 4.1), "rotation": [0, r2(fr.yaw), 0],
                 "components": [{"class": "MeshRenderer", "mesh": "box", "size": [r2(2 * gate + 1.2), 0.7, 0.15],
                                 "color": "#c62828"}]})
    return {"name": "Pen", "children": kids}

if __name__ == "__main__":
    ap = argparse.ArgumentParser(description="Lays out the farm levels.")
    ap.add_argument('--out', default=os.path.join(FARM, 'scenes'))
    ap.add_argument('--only', help='one level, such as Level03')
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for L in LEVELS:
        name, text, stats = build(L)
        if args.only and name != args.only: continue
        with open(os.path.join(args.out, name + '.json'), 'w') as f:
            f.write(text)
        print(name, "walk", stats["walk"], "m, drive", stats["drive"], "m")
