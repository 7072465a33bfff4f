#!/usr/bin/env python3
"""The drawn ground of a garden or park level: a Terrain object whose maps are
painted when it wakes, from a few numbers (no height or texture arrays).

    garden_terrain(level)             -> the object to add to level["objects"]
    painter_overrides()               -> prefab overrides that put the PlowPainter on the vehicle's blade
    add_garden_terrain(level, ...)    -> both applied to a level dict in place

Layers of the texture map: 0 the snowfield ("snow"), 1 cleared ground
("paving", what the plow paints: TerrainDeformer.terrainDeformationTextureNum),
2 the path under trodden snow ("garden_path"). Soft mounds of snow rise beside
the path; they are drawn only (the level's colliders stay as they are).

The texture map has 1.5 m cells: the PlowPainter and TerrainDeformer rely on
it for a continuous painted path at 6 to 9 m/s (see plow_painter.cpp).

Command line: garden_terrain.py LEVEL.json prints the object as JSON.
"""
import json
import math
import sys

CELL = 1.5             # metres per texture-map cell; the plow painter is tuned for it
HEIGHT_SPACING = 1.0   # metres between height samples
TERRAIN_HEIGHT = 2.0   # metres: the height map's 0..1 range
LIFT = 0.02            # metres above the ground's top, clear of it in the depth buffer
MARGIN = 16.0          # metres of terrain past the level bounds on each side
LAYERS = [
    {"texture": "snow", "tile_size": [8, 8]},
    {"texture": "paving", "tile_size": [5, 5]},
    {"texture": "garden_path", "tile_size": [6, 6]},
]
CLEARED_LAYER, PATH_LAYER = 1, 2


def _objects(level):
    return {o.get("name"): o for o in level.get("objects", []) if isinstance(o, dict)}


def _component(obj, cls):
    for c in obj.get("components", []):
        if c.get("class") == cls:
            return c
    return None


def _footprint(level):
    """(centre x, centre z, size x, size z, ground top y) of the playing area."""
    objs = _objects(level)
    ground = objs.get("Ground")
    top = 0.0
    if ground:
        box = _component(ground, "BoxCollider") or {}
        top = ground.get("position", [0, 0, 0])[1] + box.get("size", [0, 0, 0])[1] * 0.5
    bounds = objs.get("Level Bounds")
    if bounds and _component(bounds, "LevelBounds"):
        p = bounds.get("position", [0, 0, 0])
        s = _component(bounds, "LevelBounds")["size"]
        return p[0], p[2], s[0], s[2], top
    if ground:
        p = ground.get("position", [0, 0, 0])
        s = (_component(ground, "BoxCollider") or {}).get("size", [100, 1, 100])
        return p[0], p[2], s[0], s[2], top
    raise ValueError("the level has neither 'Level Bounds' nor 'Ground' to size the terrain by")


def road_centre_line(level):
    """Centre line (x, z points), width and whether it closes, from the boxes under "Road".
    Segments overlap at the bends, so a short one gives its centre and a long one its two ends
    drawn in by half a width."""
    road = _objects(level).get("Road")
    if not road or not road.get("children"):
        raise ValueError("the level has no 'Road' segments; pass centre_line and width")
    points, width, longest = [], 0.0, 0.0
    for seg in road["children"]:
        size = (_component(seg, "MeshRenderer") or {}).get("size", [4, 0, 4])
        width, longest = max(width, size[0]), max(longest, size[2])
        x, _, z = seg.get("position", [0, 0, 0])
        yaw = math.radians(seg.get("rotation", [0, 0, 0])[1])
        reach = size[2] * 0.5 - size[0] * 0.5
        if reach <= size[0] * 0.5:
            points.append((x, z))
            continue
        a = (x - math.sin(yaw) * reach, z - math.cos(yaw) * reach)
        b = (x + math.sin(yaw) * reach, z + math.cos(yaw) * reach)
        if points and math.dist(points[-1], b) < math.dist(points[-1], a):
            a, b = b, a  # segments may point either way along the path
        points += [a, b]
    closed = len(points) > 2 and math.dist(points[0], points[-1]) <= longest
    return points, width, closed


def garden_terrain(level, centre_line=None, width=None, closed=None, mound_height=0.5, mound_width=3.0,
                   edge=1.5, name="Garden Terrain"):
    """The Terrain object for `level` (a scene dict). centre_line: [(x, z), ...] in world metres,
    default the level's Road segments; width: path width in metres."""
    if centre_line is None:
        centre_line, road_width, road_closed = road_centre_line(level)
        width = road_width if width is None else width
        closed = road_closed if closed is None else closed
    if width is None or width <= 0:
        raise ValueError("width must be above 0 metres")
    cx, cz, sx, sz, top = _footprint(level)
    cells = math.ceil((max(sx, sz) + 2 * MARGIN) / CELL)
    side = cells * CELL
    samples = min(4097, int(round(side / HEIGHT_SPACING)) + 1)
    r = lambda v: round(v, 3)
    return {
        "name": name,
        "comment": "drawn ground: the path and its mounds are painted from GardenPath when the terrain wakes",
        "position": [r(cx - side / 2), r(top + LIFT), r(cz - side / 2)],
        "components": [
            {"class": "Terrain", "size": [r(side), TERRAIN_HEIGHT, r(side)], "heightmap_resolution": samples,
             "alphamap_resolution": cells, "alpha_layers": len(LAYERS), "layers": LAYERS},
            {"class": "GardenPath", "points": [[r(x), 0, r(z)] for x, z in centre_line], "closed": bool(closed),
             "width": r(width), "edge": edge, "layer": PATH_LAYER, "mound_height": mound_height,
             "mound_width": mound_width},
            {"class": "TerrainDeformer", "terrainDeformationTextureNum": CLEARED_LAYER},
            {"class": "TerrainRenderer"},
        ],
    }


def painter_overrides(blade="Blade"):
    """Merge into the plow vehicle's prefab "overrides": the painter rides on the blade."""
    return {blade: {"components": [{"class": "PlowPainter"}]}}


# On a drawn terrain the painted ground shows where the plow has been; the trail's ribbon, which
# follows the blade's tilt, would stand up as grey slabs where the vehicle rocks against a fence.
# Zero width keeps the trail working and draws nothing.
HIDDEN_TRAIL = {"Blade/Trailender": {"Trail": {"widths": [0, 0]}}}
# A garden's path is a few metres wide between fences: the plow vehicle goes at a garden's pace
# there (the bar counts seconds of plowing, not metres, so this costs a player no time).
GARDEN_PACE = {"": {"CarController": {"max_speed": 30}}}


def add_garden_terrain(level, vehicle=None, **kwargs):
    """Adds the terrain after "Ground", the painter to `vehicle` (a prefab use by name), and
    turns off the Road segments' renderers, which the terrain's path layer replaces (they stay
    in the scene, so the path's centre line can be read from them again). What an earlier call
    added is taken off first: calling it again on its own result gives the same level."""
    objs = level["objects"]
    objs[:] = [o for o in objs if o.get("name") != "Garden Terrain"]
    if vehicle:
        blade = _objects(level)[vehicle].get("overrides", {}).get("Blade")
        if blade and "components" in blade:
            blade["components"] = [c for c in blade["components"] if c.get("class") != "PlowPainter"]
            if not blade["components"]:
                del blade["components"]
    at = next((i + 1 for i, o in enumerate(objs) if o.get("name") == "Ground"), 0)
    objs.insert(at, garden_terrain(level, **kwargs))
    road = _objects(level).get("Road")
    for seg in (road or {}).get("children", []):
        for c in seg.get("components", []):
            if c.get("class") == "MeshRenderer":
                c["enabled"] = False
    if vehicle:
        overrides = _objects(level)[vehicle].setdefault("overrides", {})
        for path, spec in painter_overrides().items():
            overrides.setdefault(path, {}).setdefault("components", []).extend(spec["components"])
        for path, fields in list(HIDDEN_TRAIL.items()) + list(GARDEN_PACE.items()):
            overrides.setdefault(path, {}).update(fields)
    return level


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: garden_terrain.py LEVEL.json")
    with open(sys.argv[1]) as f:
        print(json.dumps(garden_terrain(json.load(f)), indent=1))
