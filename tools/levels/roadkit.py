# Road kit for level scenes: a centre line of lines and arcs, the road surface boxes along it,
# snow banks (heaps or solid banked edges) and marker poles on both edges, chevron signs round the
# sharp bends, trees kept clear of the road, and a compact JSON writer.
import argparse, json, math, os, random

SCENES = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '../../content/snow/scenes'))

def scene_dirs():
    """--src and --out folders (both default to the shipped scenes), so a run can go to a scratch folder."""
    ap = argparse.ArgumentParser(description='Lays out level scenes from their road centre lines.')
    ap.add_argument('--src', default=SCENES, help='folder the scenes are read from')
    ap.add_argument('--out', default=SCENES, help='folder the scenes are written to')
    return ap.parse_args()

def load_scene(folder, name):
    """The scene and its top-level objects by name (or prefab)."""
    scene = json.load(open(os.path.join(folder, name + '.json')))
    return scene, {(o.get('name') or o.get('prefab')): o for o in scene['objects']}

def save_scene(folder, name, text):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name + '.json'), 'w') as f:
        f.write(text)

def in_order(scene, by):
    """Every object, in the scene's order, taking replacements from `by`."""
    return [by[(o.get('name') or o.get('prefab'))] for o in scene['objects']]

def yaw_of(dx, dz):
    return math.degrees(math.atan2(dx, dz))

def r2(v): return round(v, 2)

class Path:
    """Centre line as pieces: ('line', (x0,z0), (x1,z1)) or ('arc', (cx,cz), r, a0, a1) with
    angles in degrees measured from +x towards +z."""
    def __init__(self): self.pieces = []
    def line(self, a, b): self.pieces.append(('line', a, b))
    def arc(self, c, r, a0, a1): self.pieces.append(('arc', c, r, a0, a1))
    def length(self, p):
        if p[0] == 'line': return math.dist(p[1], p[2])
        return abs(math.radians(p[4] - p[3])) * p[2]
    def at(self, p, t):
        """point and unit heading at fraction t of piece p"""
        if p[0] == 'line':
            (x0, z0), (x1, z1) = p[1], p[2]
            L = math.dist(p[1], p[2])
            return (x0 + (x1 - x0) * t, z0 + (z1 - z0) * t), ((x1 - x0) / L, (z1 - z0) / L)
        (cx, cz), r, a0, a1 = p[1], p[2], p[3], p[4]
        a = math.radians(a0 + (a1 - a0) * t)
        s = 1 if a1 > a0 else -1
        return (cx + r * math.cos(a), cz + r * math.sin(a)), (-math.sin(a) * s, math.cos(a) * s)
    def samples(self, step, offset=0.0, start=0.0):
        """points every `step` metres along the whole path, shifted `offset` to the left"""
        out = []
        for p in self.pieces:
            L = self.length(p)
            if p[0] == 'arc':  # measured along the shifted curve
                L = abs(math.radians(p[4] - p[3])) * (p[2] - offset * (1 if p[4] > p[3] else -1))
            d = start
            while d < L - 1e-6:
                (x, z), (hx, hz) = self.at(p, d / L)
                # left of heading (hx, hz) in x-z with y up: (-hz, hx)
                out.append(((x - hz * offset, z + hx * offset), (hx, hz), p))
                d += step
            start = d - L
        return out
    def distance(self, x, z):
        best = 1e9
        for p in self.pieces:
            if p[0] == 'line':
                (x0, z0), (x1, z1) = p[1], p[2]
                dx, dz = x1 - x0, z1 - z0
                t = max(0, min(1, ((x - x0) * dx + (z - z0) * dz) / (dx * dx + dz * dz)))
                best = min(best, math.dist((x, z), (x0 + dx * t, z0 + dz * t)))
            else:
                (cx, cz), r, a0, a1 = p[1], p[2], p[3], p[4]
                a = math.degrees(math.atan2(z - cz, x - cx))
                lo, hi = min(a0, a1), max(a0, a1)
                for k in (-360, 0, 360):
                    if lo <= a + k <= hi:
                        best = min(best, abs(math.dist((x, z), (cx, cz)) - r))
                for e in (a0, a1):
                    ex, ez = cx + r * math.cos(math.radians(e)), cz + r * math.sin(math.radians(e))
                    best = min(best, math.dist((x, z), (ex, ez)))
        return best

def drive(start, heading, steps):
    """Centre line from a start point and heading (degrees from +x towards +z), following
    ('S', metres), ('L', radius, degrees) and ('R', radius, degrees)."""
    path = Path()
    x, z = start
    h = heading
    for s in steps:
        hr = math.radians(h)
        if s[0] == 'S':
            nx, nz = x + math.cos(hr) * s[1], z + math.sin(hr) * s[1]
            path.line((r2(x), r2(z)), (r2(nx), r2(nz)))
            x, z = nx, nz
            continue
        r, deg = s[1], s[2]
        side = 1 if s[0] == 'L' else -1            # left of the heading is (-sin h, cos h)
        cx, cz = x - math.sin(hr) * r * side, z + math.cos(hr) * r * side
        a0 = h - 90 * side
        a1 = a0 + deg * side
        path.arc((cx, cz), r, a0, a1)
        x, z = cx + r * math.cos(math.radians(a1)), cz + r * math.sin(math.radians(a1))
        h += deg * side
    return path, (x, z), h

def road_surface(path, width, texture="packed_snow", arc_step_deg=15):
    out = []
    n = 0
    for p in path.pieces:
        if p[0] == 'line':
            (x0, z0), (x1, z1) = p[1], p[2]
            L = math.dist(p[1], p[2])
            out.append({"name": "Road %d" % n, "position": [r2((x0 + x1) / 2), -0.005, r2((z0 + z1) / 2)],
                        "rotation": [0, r2(yaw_of(x1 - x0, z1 - z0)), 0],
                        "components": [{"class": "MeshRenderer", "mesh": "box", "size": [width, 0.03, r2(L + 0.2)],
                                        "texture": texture, "tiling": [1, max(1, round(L / 10))]}]})
            n += 1
        else:
            (cx, cz), r, a0, a1 = p[1], p[2], p[3], p[4]
            k = max(1, round(abs(a1 - a0) / arc_step_deg))
            da = (a1 - a0) / k
            outer = r + width / 2
            seg = 2 * outer * math.tan(math.radians(abs(da) / 2)) + 0.3
            for i in range(k):
                (x, z), (hx, hz) = path.at(p, (i + 0.5) / k)
                out.append({"name": "Road %d" % n, "position": [r2(x), -0.003 - 0.001 * (i % 2), r2(z)],
                            "rotation": [0, r2(yaw_of(hx, hz)), 0],
                            "components": [{"class": "MeshRenderer", "mesh": "box", "size": [width, 0.03, r2(seg)],
                                            "texture": texture, "tiling": [1, 1]}]})
                n += 1
    return out

def edges(path, width, bank_step=9, pole_step=18, banks=True, poles=True, skip=lambda x, z: False):
    out = []
    half = width / 2
    for side in (1, -1):
        if banks:
            for (x, z), (hx, hz), p in path.samples(bank_step, side * (half + 1.4)):
                if p[0] == 'arc':
                    continue
                if skip(x, z): continue
                o = {"prefab": "SnowBank", "position": [r2(x), 0.2, r2(z)], "rotation": [0, r2(yaw_of(hx, hz)), 0]}
                if p[0] == 'arc': o["scale"] = [1, 1, 0.6]
                out.append(o)
            for (x, z), (hx, hz), p in path.samples(bank_step * 0.55, side * (half + 1.4)):
                if p[0] != 'arc' or skip(x, z):
                    continue
                out.append({"prefab": "SnowBank", "position": [r2(x), 0.2, r2(z)],
                            "rotation": [0, r2(yaw_of(hx, hz)), 0], "scale": [1, 1, 0.6]})
        if poles:
            for (x, z), (hx, hz), p in path.samples(pole_step, side * (half + 0.45), start=pole_step / 2):
                if skip(x, z): continue
                out.append({"prefab": "FencePost", "position": [r2(x), 0, r2(z)]})
    return out

# Banked roads for the ambulance levels: solid snow banks that follow a centre line (long boxes on
# straights, short chords round bends so no corner of a bank reaches into the road), marker poles,
# trigger boxes over the road only, and autopilot points in the right-hand lane.
BANK_W = 1.8      # bank width, metres
BANK_GAP = 0.3    # bank overlap past a piece's ends on straights, metres
ARC_STEP = 10     # degrees of bend per short bank piece

def bank(name, x, z, yaw, length):
    L = r2(length)
    return {"name": name, "position": [r2(x), 0.55, r2(z)], "rotation": [0, r2(yaw), 0],
            "components": [{"class": "BoxCollider", "size": [BANK_W, 3.0, L], "center": [0, 0.7, 0]},
                           {"class": "MeshRenderer", "mesh": "box", "size": [BANK_W, 1.1, L], "texture": "snow",
                            "tiling": [1.0, r2(max(1, L / 6))]}],
            "children": [{"name": "Crest", "position": [0, 0.55, 0],
                          "components": [{"class": "MeshRenderer", "mesh": "sphere", "size": [BANK_W, 0.7, L],
                                          "texture": "snow"}]}]}

def banks(path, width, open_ends=(), pole_step=18):
    """Banks and poles on both edges. open_ends: piece indices whose start stays open (a side road)."""
    out, n = [], 0
    off = width / 2 + BANK_W / 2
    for i, p in enumerate(path.pieces):
        for side, tag in ((1, "Left"), (-1, "Right")):
            n += 1
            if p[0] == 'line':
                (x0, z0), (x1, z1) = p[1], p[2]
                L = math.dist(p[1], p[2])
                hx, hz = (x1 - x0) / L, (z1 - z0) / L
                # the bank's inner face runs along the road edge; it stops flush with the piece
                cx, cz = (x0 + x1) / 2 - hz * side * off, (z0 + z1) / 2 + hx * side * off
                out.append(bank("Bank %d %s" % (i + 1, tag), cx, cz, yaw_of(hx, hz), L))
            else:
                (cx, cz), r, a0, a1 = p[1], p[2], p[3], p[4]
                s = 1 if a1 > a0 else -1
                rr = r - side * s * off           # radius of this bank's centre line
                k = max(1, round(abs(a1 - a0) / ARC_STEP))
                da = (a1 - a0) / k
                for j in range(k):
                    a = math.radians(a0 + da * (j + 0.5))
                    chord = 2 * rr * math.sin(math.radians(abs(da)) / 2)
                    # inner banks shorten so their road-side corners stay off the road
                    L = chord + (0.4 if rr > r else -0.1)
                    mx, mz = cx + rr * math.cos(math.radians(abs(da)) / 2) * math.cos(a), \
                             cz + rr * math.cos(math.radians(abs(da)) / 2) * math.sin(a)
                    out.append(bank("Bank %d %s %d" % (i + 1, tag, j + 1), mx, mz,
                                    yaw_of(-math.sin(a) * s, math.cos(a) * s), L))
    for side in (1, -1):
        for (x, z), _, _ in path.samples(pole_step, side * (width / 2 + 0.05), start=pole_step / 2):
            out.append({"prefab": "FencePost", "position": [r2(x), 0.4, r2(z)]})
    return out

def zone_boxes(path, width, margin=1.0):
    """Axis-aligned trigger boxes over the road: one per straight, one per 15 degrees of bend."""
    Z = width + 2 * margin
    boxes = []
    for p in path.pieces:
        if p[0] == 'line':
            (x0, z0), (x1, z1) = p[1], p[2]
            boxes.append((((x0 + x1) / 2, (z0 + z1) / 2), (abs(x1 - x0) + Z, abs(z1 - z0) + Z)))
        else:
            k = max(1, round(abs(p[4] - p[3]) / 15))
            for j in range(k):
                xs, zs = [], []
                for t in (j / k, (j + 1) / k):
                    (x, z), (hx, hz) = path.at(p, t)
                    for o in (Z / 2, -Z / 2):
                        xs.append(x - hz * o); zs.append(z + hx * o)
                boxes.append((((min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2),
                              (max(xs) - min(xs), max(zs) - min(zs))))
    return boxes

def route(path, lane=2.6, step=8, start=6):
    """Autopilot points every `step` metres in the right-hand lane."""
    return [(r2(x), r2(z)) for (x, z), _, _ in path.samples(step, -lane, start=start)]

def length(path):
    return sum(path.length(p) for p in path.pieces)

CHEVRON_TURN = 60     # degrees: a bend turning more than this gets chevrons
CHEVRON_RADIUS = 25   # metres: a bend tighter than this gets them whatever its angle
CHEVRON_BOARD = 1.2   # board width, metres (ChevronSign.json)

def sharp(p):
    return p[0] == 'arc' and (abs(p[4] - p[3]) > CHEVRON_TURN or p[2] < CHEVRON_RADIUS)

def chevrons(path, width, clear=0.9, y=0.0):
    """A row of ChevronSign prefabs on the outside of every sharp bend, `clear` metres past the road
    edge (post to edge), three on a bend up to 80 degrees and four beyond. Each board faces a driver
    entering the bend (square to the line from the bend's start) and points the way the road turns."""
    out = []
    for p in path.pieces:
        if not sharp(p):
            continue
        (cx, cz), r, a0, a1 = p[1], p[2], p[3], p[4]
        turn = 1 if a1 > a0 else -1          # +1 turns left (centre on the left of the heading)
        n = 3 if abs(a1 - a0) <= 80 else 4
        (sx, sz), _ = path.at(p, 0)
        for i in range(n):
            a = math.radians(a0 + (a1 - a0) * (i + 0.5) / n)
            ro = r + width / 2 + clear
            x, z = cx + ro * math.cos(a), cz + ro * math.sin(a)
            yaw = yaw_of(x - sx, z - sz)
            # the -z face points to +x: right turns show it, left turns turn the board round
            if turn > 0:
                yaw += 180
            yaw = (yaw + 180) % 360 - 180
            # the board's ends must stay off the road
            ux, uz = math.cos(math.radians(yaw)), -math.sin(math.radians(yaw))
            for e in (CHEVRON_BOARD / 2, -CHEVRON_BOARD / 2):
                d = path.distance(x + ux * e, z + uz * e)
                assert d > width / 2 + 0.1, "a chevron board at %.1f, %.1f reaches the road" % (x, z)
            out.append({"prefab": "ChevronSign", "position": [r2(x), y, r2(z)], "rotation": [0, r2(yaw), 0]})
    return out

def trees(path, clear, reach, area, count, seed, spacing=6, extra_ok=lambda x, z: True):
    rnd = random.Random(seed)
    out, placed = [], []
    tries = 0
    while len(placed) < count and tries < count * 200:
        tries += 1
        x = rnd.uniform(area[0], area[1]); z = rnd.uniform(area[2], area[3])
        d = path.distance(x, z)
        if d < clear or d > reach or not extra_ok(x, z): continue
        if any(math.dist((x, z), q) < spacing for q in placed): continue
        placed.append((x, z))
        out.append({"prefab": "PineTree", "position": [r2(x), 0, r2(z)], "scale": r2(rnd.uniform(1.0, 1.7))})
    return out

def lead_along_road(vehicle, goals, road="Autopilot Route"):
    """The vehicle's guide arrow leads along `road` while it aims at one of `goals`, never across a bank."""
    arrow = next(c for c in vehicle["overrides"][""]["children"] if c.get("name") == "Guide Arrow")
    look = arrow.setdefault("overrides", {}).setdefault("", {}).setdefault("LookAtTarget", {})
    look["Road"] = road
    look["RoadGoals"] = list(goals)

PARKING_TEXT = "Drive on: plowing starts at the orange spot"

def parking_hint(park, zone="Plow Zone"):
    """A hint line from the parking zone until the plow zone it opens is shown (a long drive to it
    read as plowing that did nothing). Idempotent."""
    comps = [c for c in park["components"] if c.get("class") != "ApproachHint"]
    comps.append({"class": "ApproachHint", "near_distance": 1000, "text": PARKING_TEXT, "done_when_active": zone})
    park["components"] = comps

def dump_scene(comment, objects):
    lines = ['{', '  "comment": %s,' % json.dumps(comment), '  "objects": [']
    body = []
    for o in objects:
        if isinstance(o, str):  # raw JSON text
            body.append(o)
        elif o.get("children") and len(json.dumps(o)) > 200:
            kids = ",\n".join("      " + json.dumps(c) for c in o["children"])
            head = {k: v for k, v in o.items() if k != "children"}
            h = json.dumps(head)[:-1]
            body.append("    " + h + ', "children": [\n' + kids + "\n    ]}")
        else:
            body.append("    " + json.dumps(o))
    lines.append(",\n".join(body))
    lines.append('  ]')
    lines.append('}')
    return "\n".join(lines) + "\n"

# --- Loops, hedges and ground for the Level14/15/18/19 layouts ---

def rounded_loop(corners, radius):
    """Closed centre line through `corners` (x, z), each corner rounded with `radius` metres (or a
    list, one per corner). The line starts halfway along the side from the last corner to the first."""
    n = len(corners)
    radii = radius if isinstance(radius, (list, tuple)) else [radius] * n
    turns = []
    for i in range(n):
        p, v, q = corners[i - 1], corners[i], corners[(i + 1) % n]
        d1 = ((v[0] - p[0]) / math.dist(p, v), (v[1] - p[1]) / math.dist(p, v))
        d2 = ((q[0] - v[0]) / math.dist(v, q), (q[1] - v[1]) / math.dist(v, q))
        th = math.atan2(d1[0] * d2[1] - d1[1] * d2[0], d1[0] * d2[0] + d1[1] * d2[1])
        r = radii[i]
        t = r * math.tan(abs(th) / 2)
        a = (v[0] - d1[0] * t, v[1] - d1[1] * t)
        b = (v[0] + d2[0] * t, v[1] + d2[1] * t)
        side = 1 if th > 0 else -1                      # left turns have the centre on the left
        c = (a[0] - d1[1] * r * side, a[1] + d1[0] * r * side)
        a0 = math.degrees(math.atan2(a[1] - c[1], a[0] - c[0]))
        turns.append((a, b, c, r, a0, a0 + math.degrees(th)))
    path = Path()
    last = turns[-1][1]
    first = turns[0][0]
    mid = ((last[0] + first[0]) / 2, (last[1] + first[1]) / 2)
    path.line((r2(mid[0]), r2(mid[1])), (r2(first[0]), r2(first[1])))
    for i, (a, b, c, r, a0, a1) in enumerate(turns):
        path.arc((r2(c[0]), r2(c[1])), r, r2(a0), r2(a1))
        nxt = turns[(i + 1) % n][0] if i + 1 < n else mid
        path.line((r2(b[0]), r2(b[1])), (r2(nxt[0]), r2(nxt[1])))
    return path

def split_lines(path, most=12.0):
    """The same centre line with straights cut into pieces no longer than `most` metres, so
    axis-aligned zone boxes over a slanted straight stay on the road."""
    out = Path()
    for p in path.pieces:
        if p[0] != 'line':
            out.pieces.append(p); continue
        k = max(1, math.ceil(path.length(p) / most))
        (x0, z0), (x1, z1) = p[1], p[2]
        for i in range(k):
            out.line((x0 + (x1 - x0) * i / k, z0 + (z1 - z0) * i / k),
                     (x0 + (x1 - x0) * (i + 1) / k, z0 + (z1 - z0) * (i + 1) / k))
    return out

def check_apart(path, width, gap=14):
    """Parts of the road far apart along it keep a field of `gap` metres between their edges."""
    pts = [q for q, _, _ in path.samples(4)]
    for i, a in enumerate(pts):
        for j in range(i + 20, len(pts)):
            d = math.dist(a, pts[j])
            along = min(j - i, len(pts) - (j - i)) * 4
            if d < width + gap and along > max(2.5 * d, 40):
                raise SystemExit("the road comes back within %.1f m of itself at %s" % (d, a))

def hedges(path, width, color="#35573c"):
    """Clipped hedges with snow on top on both edges: the solid banks' walls, dressed green."""
    out = banks(path, width, pole_step=1e6)
    for h in out:
        if h.get("prefab"):
            continue
        h["name"] = h["name"].replace("Bank", "Hedge")
        h["components"][1] = {"class": "MeshRenderer", "mesh": "box", "size": [1.2, 1.3, h["components"][1]["size"][2]],
                              "color": color}
        h["children"][0]["components"][0]["size"][0] = 1.3
        h["children"][0]["position"] = [0, 0.7, 0]
        h["children"][0]["components"][0]["size"][1] = 0.35
    return [h for h in out if not h.get("prefab")]

def zone_colliders(path, width, origin, margin=1.0):
    """Trigger boxes over the road only, relative to the zone's origin."""
    return [{"class": "BoxCollider", "is_trigger": True, "center": [r2(x - origin[0]), 0, r2(z - origin[1])],
             "size": [r2(sx), 3, r2(sz)]} for (x, z), (sx, sz) in zone_boxes(split_lines(path), width, margin)]

def path_box(path, margin):
    xs, zs = [], []
    for p in path.pieces:
        for t in range(11):
            (x, z), _ = path.at(p, t / 10)
            xs.append(x); zs.append(z)
    return min(xs) - margin, max(xs) + margin, min(zs) - margin, max(zs) + margin

def ground_and_bounds(by, box, inset=20):
    """Ground over `box` (x0, x1, z0, z1) and level bounds `inset` metres inside its edge."""
    x0, x1, z0, z1 = box
    cx, cz, sx, sz = r2((x0 + x1) / 2), r2((z0 + z1) / 2), r2(x1 - x0), r2(z1 - z0)
    g = by['Ground']
    g['position'] = [cx, -0.5, cz]
    g['components'][0]['size'] = [sx, 1.0, sz]
    g['components'][1]['size'] = [sx, 1.0, sz]
    g['components'][1]['tiling'] = [r2(sx / 10), r2(sz / 10)]
    by['Level Bounds']['position'] = [cx, 0.0, cz]
    by['Level Bounds']['components'][0]['size'] = [r2(sx - 2 * inset), 0.0, r2(sz - 2 * inset)]

def route_points(pts, prefix="P"):
    return [{"name": "%s%d" % (prefix, i + 1), "position": [r2(x), 0.0, r2(z)]} for i, (x, z) in enumerate(pts)]

# ---- Level edges: a fence and a tree line where the bounds walls stand, a tree row where the ground
# ends, drifts and trees on the open snowfield, and the loading spot's marker. Everything is placed
# from the scene's own Ground, Level Bounds and road objects, so any level can take it.
EDGE_FENCE_IN = 0.6    # metres from the bounds wall's inner face to the fence rails
EDGE_FENCE_LEN = 6.0   # metres per WoodFence section
EDGE_TREE_ROWS = (4.5, 10.0)   # metres past the bounds of the two tree rows behind the fence
EDGE_TREE_STEP = 7.0   # metres between trees along a row (the rows are staggered)
FIELD_CLEAR = 16.0     # metres kept free round every road, zone, building and route point

def _size_of(comp):
    s = comp.get("size")
    return s if isinstance(s, list) and len(s) == 3 else None

def _footprints(objects, keep_out, px=0.0, pz=0.0, pyaw=0.0, depth=0):
    """Ground rectangles (centre, half sizes, yaw) of what stands in the level, inflated by keep_out."""
    out = []
    for o in objects:
        if o.get("name") in ("Ground", "Level Edge", "Level Bounds", "Environment", "Sun") or \
                any(k.get("class") == "Canvas" for k in o.get("components", [])):
            continue
        lx, _, lz = (o.get("position") or [0, 0, 0])
        c, s = math.cos(math.radians(pyaw)), math.sin(math.radians(pyaw))
        x, z = px + lx * c + lz * s, pz - lx * s + lz * c
        yaw = pyaw + (o.get("rotation") or [0, 0, 0])[1]
        sc = o.get("scale", 1)
        sx, sz = (sc, sc) if not isinstance(sc, list) else (sc[0], sc[2])
        boxes = [(_size_of(k), k.get("center") or [0, 0, 0]) for k in o.get("components", [])
                 if k.get("class") in ("MeshRenderer", "BoxCollider") and _size_of(k)]
        for size, centre in boxes:
            cx = x + centre[0] * math.cos(math.radians(yaw)) + centre[2] * math.sin(math.radians(yaw))
            cz = z - centre[0] * math.sin(math.radians(yaw)) + centre[2] * math.cos(math.radians(yaw))
            out.append((cx, cz, size[0] * sx / 2 + keep_out, size[2] * sz / 2 + keep_out, yaw))
        if o.get("prefab") or (not boxes and depth > 0):
            r = keep_out + (10 if o.get("prefab") in ("House", "Hospital") else 2)
            out.append((x, z, r, r, 0))
        out += _footprints(o.get("children", []), keep_out, x, z, yaw, depth + 1)
    return out

def _inside(fp, x, z):
    cx, cz, hx, hz, yaw = fp
    c, s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
    dx, dz = x - cx, z - cz
    return abs(dx * c - dz * s) <= hx and abs(dx * s + dz * c) <= hz

def _rect(obj, key="size"):
    comp = next(c for c in obj["components"] if _size_of(c) or c.get("class") == "LevelBounds")
    return obj["position"][0], obj["position"][2], comp["size"][0] / 2, comp["size"][2] / 2

def _ring(cx, cz, hx, hz, step, phase=0.0):
    """Points every `step` metres round a rectangle, with the outward normal's yaw."""
    out = []
    for (x0, z0, x1, z1, yaw) in ((cx - hx, cz + hz, cx + hx, cz + hz, 0), (cx + hx, cz + hz, cx + hx, cz - hz, 90),
                                  (cx + hx, cz - hz, cx - hx, cz - hz, 180), (cx - hx, cz - hz, cx - hx, cz + hz, -90)):
        L = math.dist((x0, z0), (x1, z1))
        n = max(1, math.ceil(L / step - 1e-9))   # never further apart than `step`: fence sections leave no gap
        for i in range(n):
            t = (i + 0.5 + phase) / n
            if t >= 1: continue
            out.append((x0 + (x1 - x0) * t, z0 + (z1 - z0) * t, yaw))
    return out

def level_edge(objects, seed, field_trees=1.5, field_drifts=4.0):
    """The "Level Edge" object for a scene's top-level objects. field_trees and field_drifts: how many
    per hectare of open snowfield inside the bounds (kept FIELD_CLEAR from everything that stands)."""
    by = {o.get("name"): o for o in objects if o.get("name")}
    bx, bz, bhx, bhz = _rect(by["Level Bounds"])
    gx, gz, ghx, ghz = _rect(by["Ground"])
    rnd = random.Random(seed)
    kids = []
    # The fence just inside the walls, its rails facing in and its slippery wall behind them.
    for x, z, yaw in _ring(bx, bz, bhx - EDGE_FENCE_IN, bhz - EDGE_FENCE_IN, EDGE_FENCE_LEN):
        kids.append({"prefab": "WoodFence", "position": [r2(x), 0, r2(z)], "rotation": [0, yaw, 0]})
    taken = _footprints(objects, 4.0)
    def tree(x, z, lo, hi):
        kids.append({"prefab": "EdgePine", "position": [r2(x), 0, r2(z)], "scale": r2(rnd.uniform(lo, hi))})
    def on_ground(x, z, margin):
        return abs(x - gx) < ghx - margin and abs(z - gz) < ghz - margin
    # Two staggered rows of tall pines behind the fence: a wall of trees where the world ends.
    for k, off in enumerate(EDGE_TREE_ROWS):
        for x, z, _ in _ring(bx, bz, bhx + off, bhz + off, EDGE_TREE_STEP, phase=0.5 * k):
            x += rnd.uniform(-1, 1); z += rnd.uniform(-1, 1)
            if on_ground(x, z, 2) and not any(_inside(f, x, z) for f in taken):
                tree(x, z, 1.4, 2.0)
    # A sparser row along the ground's own edge where it lies well past the tree line.
    for x, z, _ in _ring(gx, gz, ghx - 4, ghz - 4, 9.0):
        if abs(x - bx) > bhx + 25 or abs(z - bz) > bhz + 25:
            if not any(_inside(f, x, z) for f in taken):
                tree(x, z, 1.5, 2.1)
    # The open snowfield inside the bounds: a few pines and low drifts away from everything.
    clear = _footprints(objects, FIELD_CLEAR)
    inner = (bhx - 8, bhz - 8)
    hectares = 4 * inner[0] * inner[1] / 10000
    placed = []
    for what, per_ha in (("EdgePine", field_trees), ("SnowDrift", field_drifts)):
        want, tries = round(per_ha * hectares), 0
        got = 0
        while got < want and tries < want * 60:
            tries += 1
            x, z = bx + rnd.uniform(-inner[0], inner[0]), bz + rnd.uniform(-inner[1], inner[1])
            if any(_inside(f, x, z) for f in clear) or any(math.dist((x, z), q) < 10 for q in placed):
                continue
            placed.append((x, z)); got += 1
            if what == "EdgePine":
                tree(x, z, 1.0, 1.6)
            else:
                kids.append({"prefab": "SnowDrift", "position": [r2(x), 0, r2(z)],
                             "rotation": [0, r2(rnd.uniform(-180, 180)), 0], "scale": r2(rnd.uniform(0.8, 1.6))})
    return {"name": "Level Edge", "comment": "A wooden fence just inside the bounds walls with pines behind it, pines "
            "where the ground ends, and pines and drifts on the open snowfield; laid out by tools/levels.",
            "children": kids}

def put_level_edge(scene, by, seed, **field):
    """Adds (or lays out again) the scene's "Level Edge" object, right after its Level Bounds."""
    objs = scene["objects"]
    if "Level Edge" not in by:
        i = next(i for i, o in enumerate(objs) if o.get("name") == "Level Bounds")
        objs.insert(i + 1, {"name": "Level Edge"})
    rest = [by.get(o.get("name") or o.get("prefab"), o) for o in objs if o.get("name") != "Level Edge"]
    by["Level Edge"] = level_edge(rest, seed, **field)

def loading_spot_marker(spot, yaw=0.0):
    """The LoadingSpotMarker prefab on the ground under a Loading Spot, STOP read from a driver heading `yaw`."""
    x, _, z = spot["position"]
    return {"prefab": "LoadingSpotMarker", "name": "Loading Spot Marker", "position": [x, 0, z], "rotation": [0, yaw, 0]}

# ---- Farm pieces: post-and-rail fences that hold a vehicle (a slippery wall behind the rails, so a
# truck slides along and reverses away), leafy trees, crop fields and hay bales, all plain meshes.
FARM_FENCE_H = 1.3      # metres, rail height
FARM_POST_STEP = 3.0    # metres between posts
FARM_RUN = 12.0         # metres: longest fence run, so gaps can be cut where a track crosses
FARM_WOOD = "#8b6a43"

def fence_run(name, a, b, wall=True, colour=FARM_WOOD):
    """A straight fence from a to b (x, z): posts, two rails and, with `wall`, a tall low-friction collider."""
    L = math.dist(a, b)
    yaw = yaw_of(b[0] - a[0], b[1] - a[1])
    kids = [{"name": "Rail", "position": [0, y, 0],
             "components": [{"class": "MeshRenderer", "mesh": "box", "size": [0.1, 0.16, r2(L + 0.1)], "color": colour}]}
            for y in (0.55, 1.1)]
    n = max(1, round(L / FARM_POST_STEP))
    for i in range(n + 1):
        kids.append({"name": "Post", "position": [0, 0.65, r2(-L / 2 + L * i / n)],
                     "components": [{"class": "MeshRenderer", "mesh": "box", "size": [0.18, FARM_FENCE_H, 0.18],
                                     "color": colour}]})
    comps = [{"class": "BoxCollider", "size": [0.4, 3.0, r2(L)], "center": [0, 1.2, 0], "friction": 0.05}] if wall else []
    return {"name": name, "position": [r2((a[0] + b[0]) / 2), 0, r2((a[1] + b[1]) / 2)], "rotation": [0, r2(yaw), 0],
            "components": comps, "children": kids}

def fence_line(name, pts, skip=lambda x, z: False, wall=True):
    """Fence runs along a polyline of (x, z) points, each at most FARM_RUN long; runs whose middle
    `skip` accepts are left open."""
    out = []
    for a, b in zip(pts, pts[1:]):
        k = max(1, math.ceil(math.dist(a, b) / FARM_RUN))
        for i in range(k):
            p = (a[0] + (b[0] - a[0]) * i / k, a[1] + (b[1] - a[1]) * i / k)
            q = (a[0] + (b[0] - a[0]) * (i + 1) / k, a[1] + (b[1] - a[1]) * (i + 1) / k)
            if skip((p[0] + q[0]) / 2, (p[1] + q[1]) / 2):
                continue
            out.append(fence_run("%s %d" % (name, len(out) + 1), p, q, wall))
    return out

def road_fences(path, width, clear=1.0, skip=lambda x, z: False, arc_step=10, bend_clear=0.0):
    """Fences on both edges of the road, `clear` metres past its edge, following the bends in chords;
    on the inside of a bend `bend_clear` metres further out, past its ends (a driver aiming along the
    lane ahead cuts the corner)."""
    out = []
    for side, tag in ((1, "Left"), (-1, "Right")):
        for i, p in enumerate(path.pieces):
            inside = p[0] == 'arc' and (p[4] > p[3]) == (side > 0)
            if p[0] == 'line':
                ts = [0.0, 1.0]
            else:
                k = max(1, round(abs(p[4] - p[3]) / arc_step))
                ts = [j / k for j in range(k + 1)]
            pts = []
            for t in ts:
                (x, z), (hx, hz) = path.at(p, t)
                off = side * (width / 2 + clear + (bend_clear if inside and 0 < t < 1 else 0.0))
                pts.append((x - hz * off, z + hx * off))
            out += fence_line("Fence %s %d" % (tag, i + 1), pts, skip)
    return out

def leafy_tree(x, z, scale, shade=0):
    """A broadleaf tree: trunk and a two-ball crown, four greens by `shade`."""
    green = ["#4f7d32", "#5a8a3a", "#3f6e2c", "#6b9440"][shade % 4]
    return {"name": "Tree", "position": [r2(x), 0, r2(z)], "scale": r2(scale), "children": [
        {"name": "Trunk", "position": [0, 1.4, 0],
         "components": [{"class": "MeshRenderer", "mesh": "cylinder", "size": [0.45, 2.8, 0.45], "color": "#6b4a2b"}]},
        {"name": "Crown", "position": [0, 3.9, 0],
         "components": [{"class": "MeshRenderer", "mesh": "sphere", "size": [3.8, 3.2, 3.8], "color": green}]},
        {"name": "Top", "position": [0.4, 5.1, -0.3],
         "components": [{"class": "MeshRenderer", "mesh": "sphere", "size": [2.6, 2.2, 2.6], "color": green}]}]}

def crop_field(name, x, z, yaw, w, l, crop="#7fa83a", soil="#6e5234", row=1.6):
    """A ploughed patch with rows of a crop along its length."""
    kids = []
    n = max(1, int(w / row))
    for i in range(n):
        kids.append({"name": "Row", "position": [r2(-w / 2 + row * (i + 0.5)), 0.25, 0],
                     "components": [{"class": "MeshRenderer", "mesh": "box", "size": [0.7, 0.5, r2(l - 1.5)],
                                     "color": crop}]})
    return {"name": name, "position": [r2(x), 0.01, r2(z)], "rotation": [0, r2(yaw), 0],
            "components": [{"class": "MeshRenderer", "mesh": "box", "size": [r2(w), 0.02, r2(l)], "color": soil}],
            "children": kids}

def hay_bale(x, z, yaw=0.0, y=0.0, name="Hay Bale"):
    """A round bale lying on its side, 1.5 m across."""
    return {"name": name, "position": [r2(x), r2(y + 0.75), r2(z)], "rotation": [0, r2(yaw), 90],
            "components": [{"class": "MeshRenderer", "mesh": "cylinder", "size": [1.5, 1.2, 1.5], "color": "#d6b04c"}]}

def free_spots(path, clear, reach, area, count, seed, spacing, taken=()):
    """Up to `count` points in `area` between `clear` and `reach` metres from the road, `spacing` apart
    and outside every (x, z, radius) of `taken`."""
    rnd = random.Random(seed)
    placed, tries = [], 0
    while len(placed) < count and tries < count * 200:
        tries += 1
        x = rnd.uniform(area[0], area[1]); z = rnd.uniform(area[2], area[3])
        d = path.distance(x, z)
        if d < clear or d > reach: continue
        if any(math.dist((x, z), q) < spacing for q in placed): continue
        if any(math.dist((x, z), (tx, tz)) < tr for tx, tz, tr in taken): continue
        placed.append((x, z))
    return placed, rnd
