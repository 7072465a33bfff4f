# Banked roads for the ambulance levels: solid snow banks that follow a centre line (long boxes on
# straights, short chords round bends so no corner of a bank reaches into the road), marker poles,
# trigger boxes over the road only, and autopilot points in the right-hand lane.
import math
from roadkit import Path, yaw_of, r2, road_surface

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
