# Lays out the winding valley roads of Level05 and Level10 (road, banks, poles, trees, zone boxes,
# autopilot route, ground and bounds) from a centre line given as straights and bends, and moves the
# hospital end of each scene to the road's end, keeping the other objects.
# Run: python3 tools/levels/level05_10.py [--src DIR] [--out DIR]
import json, math, os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from roadkit import (Path, drive, road_surface, banks, chevrons, zone_boxes, route, length, trees, dump_scene, r2,
                     yaw_of, scene_dirs, load_scene, save_scene, in_order, lead_along_road, put_level_edge,
                     path_box, ground_and_bounds)

def check_clear(path, width):
    """Parts of the road far apart along it keep a field between them."""
    pts = [q for q, _, _ in path.samples(4)]
    for i, a in enumerate(pts):
        for j in range(i + 20, len(pts)):
            d = math.dist(a, pts[j])
            if d < width + 14 and (j - i) * 4 > 2.5 * d:
                sys.exit("the road comes back within %.1f m of itself at %s" % (d, a))

def set_route(by, pts):
    r = by['Autopilot Route']
    r['children'] = [{"name": "P%d" % (i + 1), "position": [x, 0.0, z]} for i, (x, z) in enumerate(pts)]

def centre_dashes(path, step=10, dash=5):
    out = []
    for (x, z), (hx, hz), _ in path.samples(step, 0, start=step / 2):
        out.append({"name": "Centre Line %d" % len(out), "position": [r2(x), 0.012, r2(z)],
                    "rotation": [0, r2(yaw_of(hx, hz)), 0],
                    "components": [{"class": "MeshRenderer", "mesh": "box", "size": [0.18, 0.02, dash],
                                    "color": "#e8c94a", "unlit": true}]})
    return out

true = True

args = None   # the --src and --out folders, set when run as a script

def write(name, comment, objs):
    save_scene(args.out, name, dump_scene(comment, objs))

def load(name):
    return load_scene(args.src, name)

# Level05: a valley road with bends and S-bends to the hospital; the whole road is the plow zone.
SNOWY_STRETCH = 420   # metres of Level05's road inside the plow zone

def level05():
    W = 11.0
    path, end, _ = drive((0, -10), 90, [
        ('S', 150), ('R', 25, 90), ('S', 50), ('L', 25, 90), ('S', 60), ('L', 30, 50), ('R', 30, 50),
        ('S', 40), ('L', 25, 90), ('S', 90), ('R', 25, 90), ('S', 50), ('R', 30, 40), ('L', 30, 40),
        ('S', 40), ('L', 25, 45), ('R', 25, 45), ('S', 170)])
    check_clear(path, W)
    old, by = load('Level05')
    ex, ez = end
    by['Road'] = {"name": "Road", "children": road_surface(path, W)}
    by['Snow Banks'] = {"name": "Snow Banks", "comment": by['Snow Banks']['comment'], "children": banks(path, W) + chevrons(path, W, y=0.4)}
    box = path_box(path, 70)
    keep = [c for c in by['Scenery']['children'] if c.get('prefab') != 'PineTree'
            and path.distance(c['position'][0], c['position'][2]) > W / 2 + 8]
    by['Scenery']['children'] = keep + trees(path, clear=W / 2 + 6, reach=45, area=box, count=160, seed=5)
    by['Hospital']['position'] = [r2(ex), 0.0, r2(ez + 4)]
    az = by['Arrival Zone']
    az['position'] = [r2(ex), 1.5, r2(ez - 21)]
    zone = by['Plow Zone']
    mid = ((box[0] + box[1]) / 2, (box[2] + box[3]) / 2)
    zone['position'] = [r2(mid[0]), 1.5, r2(mid[1])]
    # The deep snow lies on the first stretch only: at step 2 the bar fills after 96 s of rolling in
    # the zone, and the hospital must come first even for a slow driver.
    snowy, run = Path(), 0.0
    for p in path.pieces:
        if run + path.length(p) > SNOWY_STRETCH: break
        snowy.pieces.append(p); run += path.length(p)
    cols = [{"class": "BoxCollider", "is_trigger": True, "center": [r2(x - mid[0]), 0, r2(z - mid[1])],
             "size": [r2(sx), 3, r2(sz)]} for (x, z), (sx, sz) in zone_boxes(snowy, W)]
    zone['components'] = cols + [c for c in zone['components'] if c['class'] != 'BoxCollider']
    ground_and_bounds(by, box)
    pts = [p for p in route(path, start=22) if math.dist(p, (ex + 2.6, ez - 18)) > 4]
    pts = pts[:next(i for i, p in enumerate(pts) if abs(p[0] - ex - 2.6) < 0.05 and p[1] > ez - 18)]
    set_route(by, pts + [(r2(ex + 2.6), r2(ez - 18))])
    lead_along_road(by['Ambulance'], ['Arrival Zone'])
    put_level_edge(old, by, 5)
    comment = ("Level05: the patient is on board; drive the ambulance along the winding valley road to the hospital, "
               "round bends and S-bends between snow banks and marker poles. The road's first stretch is a plow zone "
               "(step 2) of boxes over the road only: the ambulance's tracks show in the snow and the bar grows while "
               "it rolls there, but the hospital comes first. Laid out by a script from the road's centre line.")
    write('Level05', comment, in_order(old, by))
    return length(path), len(pts) + 1

# Level10: bends first, then a long straight into the city where traffic comes the other way; the
# cars only drive straight, so the straight holds all of their run.
def level10():
    W = 12.0
    path, end, _ = drive((0, -30), 90, [
        ('S', 130), ('L', 25, 90), ('S', 60), ('R', 25, 90), ('S', 70), ('R', 30, 50), ('L', 30, 50),
        ('S', 50), ('R', 25, 90), ('S', 80), ('L', 25, 90), ('S', 40), ('L', 30, 40), ('R', 30, 40),
        ('S', 250)])
    check_clear(path, W)
    old, by = load('Level10')
    ex, ez = end
    straight = path.pieces[-1]
    sz0 = straight[1][1]           # where the straight starts
    dz = ez - 562.0                # the old scene's hospital end, moved to the road's end
    by['Road'] = {"name": "Road", "children": road_surface(path, W) + centre_dashes(path)}
    by['Snow Banks'] = {"name": "Snow Banks", "comment": by['Snow Banks']['comment'], "children": banks(path, W) + chevrons(path, W, y=0.4)}
    box = path_box(path, 70)
    box = (box[0], box[1], box[2], max(box[3], ez + 90))
    houses = []
    for k in range(6):
        z = sz0 + 40 + k * 34
        houses.append({"prefab": "House", "position": [r2(ex + 17.5), 0.0, r2(z)], "rotation": [0, -90.0, 0]})
        houses.append({"prefab": "House", "position": [r2(ex - 17.5), 0.0, r2(z + 17)], "rotation": [0, 90.0, 0]})
    by['Scenery']['children'] = houses + trees(
        path, clear=W / 2 + 6, reach=45, area=box, count=160, seed=10,
        extra_ok=lambda x, z: not (abs(x - ex) < 28 and z > sz0 + 20))
    # The spawn point stands clear of the arrival zone: a car born inside a trigger is taken away
    # at once, and the spawner then waits for it for ever.
    for key, (x, z) in {'Hospital': (0, 600), 'Hospital Trolley': (6, 588), 'Main Camera': (-2.6, 560),
                        'Traffic Spawn': (-2.6, 530)}.items():
        p = by[key]['position']
        by[key]['position'] = [r2(ex + x), p[1], r2(z + dz)]
    az = by['Arrival Zone']
    az['position'] = [r2(ex), 1.5, r2(548 + dz)]
    # Cars leave at the straight's start, before the bends they cannot take.
    te = by['Traffic End']
    te['position'] = [r2(ex - 2.6), 1, r2(sz0 + 6)]
    ground_and_bounds(by, box)
    stop = 550 + dz
    pts = [p for p in route(path, start=40) if p[1] < stop - 4 or abs(p[0] - ex - 2.6) > 0.05]
    set_route(by, pts + [(r2(ex + 2.6), r2(stop))])
    lead_along_road(by['Ambulance'], ['Arrival Zone'])
    put_level_edge(old, by, 10)
    comment = ("Level10: the patient is on board; drive the ambulance round the bends of the two-lane road and down "
               "the long straight into the city to the hospital while traffic comes the other way. The spawner "
               "(\"Main Camera\", at the far end) sends a car down the left lane of the straight every few seconds; a "
               "car waits while anything is ahead of it, and the post tagged destroy where the straight begins takes "
               "them away. The arrival zone shows its own dialog with the result. Laid out by a script from the "
               "road's centre line.")
    write('Level10', comment, in_order(old, by))
    return length(path), len(pts) + 1

if __name__ == '__main__':
    args = scene_dirs()
    for name, f in (('Level05', level05), ('Level10', level10)):
        L, n = f()
        print("%s: %.0f m of road, %d route points" % (name, L, n))
