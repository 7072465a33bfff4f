# Road kit for level scenes: a centre line of lines and arcs, the road surface boxes along it,
# snow banks and marker poles on both edges, trees kept clear of the road, and a compact JSON writer.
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
