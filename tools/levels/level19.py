# Lays out Level19's downtown streets (road, banks, poles, autopilot route) from the centre line and
# writes the scene back, keeping its other objects. The corners are bends banked with short pieces,
# so no bank end stands in a corner.
# Run: python3 tools/levels/level19.py [--src DIR] [--out DIR]
import json, os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from roadkit import Path, road_surface, banks, chevrons, route, length, dump_scene, scene_dirs, load_scene, save_scene, in_order, lead_along_road

args = scene_dirs()
old, by = load_scene(args.src, 'Level19')

W, R = 11.0, 14.0    # road width and corner radius of the centre line, metres
path = Path()
path.line((0, -12), (0, 120 - R))
path.arc((-R, 120 - R), R, 0, 90)
path.line((-R, 120), (-70 + R, 120))
path.arc((-70 + R, 120 + R), R, 270, 180)
path.line((-70, 120 + R), (-70, 240 - R))
path.arc((-70 + R, 240 - R), R, 180, 90)
path.line((-70 + R, 240), (-R, 240))
path.arc((-R, 240 + R), R, 270, 360)
path.line((0, 240 + R), (0, 362))

by['Road'] = {"name": "Road", "children": road_surface(path, W)}
by['Snow Banks'] = {"name": "Snow Banks", "comment": by['Snow Banks'].get('comment', ''), "children": banks(path, W) + chevrons(path, W, y=0.4)}
# The route ends on a stop point in the loading spot: the van brakes to rest there and waits.
pts = [p for p in route(path, start=13) if p[1] < 334]
r = by['Autopilot Route']
r['children'] = [{"name": "P%d" % (i + 1), "position": [x, 0.0, z]} for i, (x, z) in enumerate(pts)] + \
                [{"name": "Stop", "position": [2.6, 0.0, 340.0]}]
lead_along_road(by['Ambulance'], ['Loading Spot'])

save_scene(args.out, 'Level19', dump_scene(old['comment'], in_order(old, by)))
print("%.0f m of road, %d route points" % (length(path), len(pts)))
