# Lays out Level15 (a farm lane loop with the traffic road meeting it) and Level18 (a peanut-shaped
# park path round a pond and a playground) from their corner points, keeping the scenes' other objects.
# Run: python3 tools/levels/level15_18.py [--src DIR] [--out DIR]
import math, os, random, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from roadkit import *
import garden_terrain

def rotate_to(pts, near):
    """The loop's route points, starting with the one nearest `near`."""
    i = min(range(len(pts)), key=lambda k: math.dist(pts[k], near))
    return pts[i:] + pts[:i]

def follow_cameras(by, start, heading, views):
    """Cameras behind the vehicle's start, looking the way it faces."""
    hx, hz = math.sin(math.radians(heading)), math.cos(math.radians(heading))
    for c, (d, h) in zip(by['Cameras']['children'], views):
        c['position'] = [r2(start[0] - hx * d), h, r2(start[1] - hz * d)]
        c['rotation'] = [0, heading, 0]
        for comp in c['components']:
            if comp['class'] == 'SmoothFollow':
                comp['distance'] = d; comp['height'] = h

def place_vehicle(v, pos, y, heading):
    v['position'] = [pos[0], y, pos[1]]
    v['rotation'] = [0, heading, 0]

def parking(by, pos, heading, width):
    park = by['Parking Zone']
    park['position'] = [pos[0], 1.5, pos[1]]
    park['rotation'] = [0, heading, 0]
    park['components'][0]['size'] = [width, 3, 8]
    park['children'][0]['components'][0]['size'] = [width - 0.5, 0.04, 7.5]

def plow_zone(by, path, width, origin):
    zone = by['Plow Zone']
    zone['position'] = [r2(origin[0]), 1.5, r2(origin[1])]
    zone['components'] = zone_colliders(path, width, origin) + [c for c in zone['components'] if c['class'] != 'BoxCollider']

def box(name, pos, size, color=None, texture=None, yaw=0, solid=False):
    mr = {"class": "MeshRenderer", "mesh": "box", "size": size}
    if color: mr["color"] = color
    if texture: mr["texture"] = texture
    comps = [mr] + ([{"class": "BoxCollider", "size": size}] if solid else [])
    return {"name": name, "position": pos, "rotation": [0, yaw, 0], "components": comps}

def disc(name, pos, size, color):
    return {"name": name, "position": pos, "components": [{"class": "MeshRenderer", "mesh": "cylinder", "size": size,
                                                           "color": color}]}

# Level15: the Tructor plows a farm lane that runs round the fields (step 3: 64 productive seconds,
# about a round); the county road comes in from the east and its traffic queues at the drift where
# it meets the lane, in plain sight from the lane's long straight.
L15_W = 9.0                  # lane width, metres
L15_R = 14.0                 # corner radius of the centre line, metres
L15_JUNCTION = 62.0          # z where the county road meets the lane's east side
L15_QUEUE = 90.0             # metres from the drift to where the cars appear

def level15():
    old, by = load_scene(args.src, 'Level15')
    W = L15_W
    path = rounded_loop([(0, -10), (0, 110), (-30, 140), (-95, 128), (-105, 48), (-62, 28), (-48, -22)], L15_R)
    check_apart(path, W)
    # its banks begin a bank's half length (6.6 m) past the lane's edge, so none reaches into the lane
    east = Path(); east.line((13.5, L15_JUNCTION), (L15_QUEUE + 40, L15_JUNCTION))
    jz = L15_JUNCTION
    by['Road'] = {"name": "Road", "children": road_surface(path, W)}
    farm = [{"prefab": "House", "name": "Farmhouse", "position": [-55, 0, 95], "rotation": [0, 80, 0]},
            {"prefab": "House", "name": "Barn", "position": [-70, 0, 62], "rotation": [0, 10, 0], "scale": 1.3}]
    for i, (x, z) in enumerate([(-40, 70), (-43, 74), (-37, 76), (-30, 100), (-78, 100)]):
        farm.append({"name": "Hay Bale %d" % (i + 1), "position": [x, 0.7, z], "rotation": [90, 30 * i, 0],
                     "components": [{"class": "MeshRenderer", "mesh": "cylinder", "size": [1.4, 1.4, 1.4], "color": "#cfb26a"}],
                     "children": [{"name": "Snow", "position": [0, 0, -0.72], "components": [
                         {"class": "MeshRenderer", "mesh": "box", "size": [1.3, 0.04, 1.3], "color": "#f4f8fc"}]}]})
    near_farm = lambda x, z: all(math.dist((x, z), q) > 16 for q in [(-55, 95), (-70, 62), (-40, 73)])
    off_county = lambda x, z: not (x > -2 and abs(z - jz) < 14)
    by['Scenery'] = {"name": "Scenery", "children": edges(path, W) + chevrons(path, W) + farm +
                     trees(path, clear=W / 2 + 6, reach=45, area=(-150, 40, -60, 175), count=120, seed=15,
                           extra_ok=lambda x, z: near_farm(x, z) and off_county(x, z))}
    # The county road: the cars drive west along it and stop at the first thing tagged Collider.
    lane = by['Traffic Road']['children'][0]
    lane['position'] = [r2((6 + L15_QUEUE + 40) / 2), -0.005, jz]
    lane['components'][0]['size'][2] = r2(L15_QUEUE + 34)
    lane['components'][0]['tiling'] = [1, r2((L15_QUEUE + 34) / 10)]
    by['Traffic Banks']['children'] = edges(east, W)
    by['Snow Across The Road']['position'] = [14, 0, jz]
    by['Traffic Spawn']['position'] = [14 + L15_QUEUE, 0, jz]
    by['Main Camera']['position'] = [34 + L15_QUEUE, 0, jz]
    start, park_at = (0.0, 6.0), (0.0, 22.0)
    place_vehicle(by['Tructor'], start, 0.6, 0)
    parking(by, park_at, 0, W)
    plow_zone(by, path, W, (-50, 60))
    pts = rotate_to(route(path, lane=0, step=8, start=4), park_at)
    by['Autopilot Route']['children'] = route_points(pts)
    follow_cameras(by, start, 0, [(12, 7), (24, 14), (7, 3.2)])
    ground_and_bounds(by, (-160, 170, -70, 185))
    comment = ("Level15: a farm lane runs round the fields, the farmhouse and the barn; the Tructor plows it "
               "(step 3: 64 productive seconds, about one round) while traffic on the county road from the east waits "
               "behind the drift where it meets the lane, in sight from the lane's long straight. The spawner (\"Main "
               "Camera\") sends cars west; the first to see the drift (tagged Collider) stops the spawner and the rest "
               "queue behind. Laid out by a script from the lane's corner points.")
    put_level_edge(old, by, 15)
    save_scene(args.out, 'Level15', dump_scene(comment, in_order(old, by)))
    return length(path), len(pts)

# Level18: the second park garden, a peanut-shaped path between clipped hedges round two lawns, the
# frozen pond in the west one and the playground in the east one (step 3: 64 productive seconds).
L18_W = 8.0                  # path width, metres
L18_R = 14.0                 # corner radius of the centre line, metres

def level18():
    old, by = load_scene(args.src, 'Level18')
    W = L18_W
    corners = [(20, 0), (62, -12), (84, 25), (62, 62), (20, 50), (-20, 50), (-62, 62), (-84, 25), (-62, -12), (-20, 0)]
    path = rounded_loop(corners, L18_R)
    check_apart(path, W)
    by['Road'] = {"name": "Road", "children": road_surface(path, W, texture="packed_snow")}
    rnd = random.Random(18)
    park = [disc("Pond", [-50, 0.02, 25], [30, 0.04, 24], "#9fc3d8"),
            disc("Pond Rim", [-50, 0.01, 25], [33, 0.03, 27], "#6f7d86")]
    for i, (x, z, yaw) in enumerate([(-50, 42, 0), (-50, 8, 180), (-68, 25, 90)]):
        park.append(box("Bench %d" % (i + 1), [x, 0.45, z], [3, 0.12, 0.8], color="#7a5632", yaw=yaw))
    # the playground: a slide, swings and a sandbox under snow
    park += [box("Slide Ladder", [48, 1.4, 22], [1.2, 2.8, 0.3], color="#c0392b"),
             {"name": "Slide", "position": [48, 1.4, 26], "rotation": [-35, 0, 0], "components": [
                 {"class": "MeshRenderer", "mesh": "box", "size": [1.1, 0.1, 6], "color": "#f1c40f"}]},
             box("Swing Post West", [58, 1.5, 32], [0.2, 3, 0.2], color="#2e6da4"),
             box("Swing Post East", [64, 1.5, 32], [0.2, 3, 0.2], color="#2e6da4"),
             box("Swing Beam", [61, 3.0, 32], [6.2, 0.2, 0.2], color="#2e6da4"),
             box("Swing 1", [59.5, 0.7, 32], [0.8, 0.08, 0.4], color="#333333"),
             box("Swing 2", [62.5, 0.7, 32], [0.8, 0.08, 0.4], color="#333333"),
             box("Sandbox", [56, 0.25, 16], [5, 0.5, 5], color="#a0785a")]
    lamps = []
    for (x, z), _, _ in path.samples(36, L18_W / 2 + 3.0, start=10):
        lamps.append({"name": "Lamp %d" % (len(lamps) + 1), "position": [r2(x), 2.0, r2(z)], "components": [
            {"class": "MeshRenderer", "mesh": "cylinder", "size": [0.16, 4, 0.16], "color": "#2b2b2b"}],
            "children": [{"name": "Light", "position": [0, 2.1, 0], "components": [
                {"class": "MeshRenderer", "mesh": "sphere", "size": [0.5, 0.5, 0.5], "color": "#fff3c0", "unlit": True}]}]})
    lamps = [l for l in lamps if path.distance(l['position'][0], l['position'][2]) > W / 2 + 2.5]
    birches = []
    for i in range(14):
        for _ in range(50):
            x, z = rnd.uniform(-110, 110), rnd.uniform(-40, 90)
            if path.distance(x, z) > W / 2 + 6 and abs(z - 25) > 20 or abs(x) > 100:
                break
        birches.append({"name": "Birch %d" % (i + 1), "position": [r2(x), 3.0, r2(z)], "components": [
            {"class": "MeshRenderer", "mesh": "cylinder", "size": [0.35, 6, 0.35], "color": "#e8e4da"}],
            "children": [{"name": "Crown", "position": [0, 3.2, 0], "components": [
                {"class": "MeshRenderer", "mesh": "sphere", "size": [3.2, 3.8, 3.2], "color": "#8a8f7a"}]}]})
    keep_out = lambda x, z: not (-70 < x < -30 and 8 < z < 42) and not (40 < x < 70 and 10 < z < 38)
    by['Scenery'] = {"name": "Scenery", "children": hedges(path, W) + chevrons(path, W) + park + lamps +
                     trees(path, clear=W / 2 + 5, reach=40, area=(-130, 130, -60, 110), count=60, seed=18,
                           spacing=8, extra_ok=keep_out) +
                     [b for b in birches if path.distance(b['position'][0], b['position'][2]) > W / 2 + 5]}
    start, park_at = (-12.0, 0.0), (4.0, 0.0)
    place_vehicle(by['ATV'], start, 0.35, 90)
    parking(by, park_at, 90, W)
    plow_zone(by, path, W, (0, 25))
    pts = rotate_to(route(path, lane=0, step=8, start=4), park_at)
    by['Autopilot Route']['children'] = route_points(pts)
    follow_cameras(by, start, 90, [(7.5, 3.4), (15, 8), (4.5, 2.2)])
    ground_and_bounds(by, (-150, 150, -75, 125))
    comment = ("Level18: the second park garden, wide and low: a peanut-shaped path between clipped hedges runs round "
               "two lawns, the frozen pond with its benches in the west and the playground in the east, with lamps and "
               "birches along it. The ATV plows the path (step 3: 64 productive seconds, about one round). Laid out by "
               "a script from the path's corner points. The park stands on a drawn terrain: the path is a texture "
               "layer of its own and the ATV's blade paints the plowed ground as it passes.")
    put_level_edge(old, by, 18)
    save_scene(args.out, 'Level18', dump_scene(comment, on_garden_terrain(old, by, 'ATV')))
    return length(path), len(pts)

def on_garden_terrain(old, by, vehicle):
    """The level's objects on a drawn terrain, the painter on the vehicle's blade."""
    level = {'objects': in_order(old, by)}
    garden_terrain.add_garden_terrain(level, vehicle=vehicle)
    return level['objects']

if __name__ == '__main__':
    args = scene_dirs()
    for name, f in (('Level15', level15), ('Level18', level18)):
        L, n = f()
        print("%s: %.0f m of road, %d route points" % (name, L, n))
