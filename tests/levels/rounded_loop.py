# The kit's rounded loops close on themselves without a kink, for convex and concave corners alike,
# and cutting their straights keeps the road where it was.
import math, os, sys
sys.path.insert(0, os.path.join(sys.argv[1], 'tools', 'levels'))
from roadkit import rounded_loop, split_lines, length

LOOPS = {
    "square": ([(0, 0), (60, 0), (60, 60), (0, 60)], 12),
    "clockwise, one concave corner": ([(0, 0), (0, 80), (-40, 40), (-80, 80), (-80, 0)], 10),
    "peanut, radius per corner": ([(20, 0), (62, -12), (84, 25), (62, 62), (20, 50), (-20, 50), (-62, 62),
                                   (-84, 25), (-62, -12), (-20, 0)], [14, 14, 14, 14, 30, 30, 14, 14, 14, 30]),
}

def ends(path, p):
    (a, ha), (b, hb) = path.at(p, 0), path.at(p, 1)
    return a, ha, b, hb

failed = []
for name, (corners, r) in LOOPS.items():
    path = rounded_loop(corners, r)
    pieces = path.pieces
    for i, p in enumerate(pieces):
        _, _, b, hb = ends(path, p)
        a, ha, _, _ = ends(path, pieces[(i + 1) % len(pieces)])
        if math.dist(a, b) > 0.05:
            failed.append("%s: a gap of %.2f m after piece %d" % (name, math.dist(a, b), i))
        if math.dist(ha, hb) > 0.01:
            failed.append("%s: a kink after piece %d" % (name, i))
    cut = split_lines(path, 12)
    if abs(length(cut) - length(path)) > 0.05 or max(cut.length(p) for p in cut.pieces if p[0] == 'line') > 12.001:
        failed.append("%s: cutting the straights moved the road" % name)
if failed:
    sys.exit("\n".join(failed))
print("rounded loops close smoothly:", ", ".join(LOOPS))
