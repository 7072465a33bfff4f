"""tools/levels/garden_terrain.py against the garden levels as they are and a small made-up one."""
import copy
import json
import math
import os
import sys
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "levels"))
import garden_terrain as g  # noqa: E402


def level(name):
    with open(os.path.join(ROOT, "content", "snow", "scenes", name + ".json")) as f:
        return json.load(f)


def component(obj, cls):
    return next(c for c in obj["components"] if c["class"] == cls)


class GardenTerrainTest(unittest.TestCase):
    def test_garden_levels_get_a_closed_ring_inside_a_terrain_that_covers_their_bounds(self):
        for name in ("Level06", "Level12", "Level15", "Level18"):
            with self.subTest(name):
                lv = level(name)
                # A level already on its terrain is checked as shipped.
                t = next((o for o in lv["objects"] if o.get("name") == "Garden Terrain"), None) or g.garden_terrain(lv)
                terrain = component(t, "Terrain")
                path = component(t, "GardenPath")
                self.assertTrue(path["closed"])
                x0, _, z0 = t["position"]
                side = terrain["size"][0]
                self.assertAlmostEqual(side / terrain["alphamap_resolution"], g.CELL)
                for x, _, z in path["points"]:
                    self.assertTrue(x0 < x < x0 + side and z0 < z < z0 + side, (x, z))
                bounds = next(o for o in lv["objects"] if o.get("name") == "Level Bounds")
                bx, _, bz = bounds["position"]
                sx, _, sz = component(bounds, "LevelBounds")["size"]
                self.assertLessEqual(x0, bx - sx / 2)
                self.assertGreaterEqual(x0 + side, bx + sx / 2)
                self.assertLessEqual(z0, bz - sz / 2)
                self.assertGreaterEqual(z0 + side, bz + sz / 2)
                self.assertEqual(component(t, "TerrainDeformer")["terrainDeformationTextureNum"], g.CLEARED_LAYER)
                self.assertLess(len(json.dumps(t)), 4000, "a few numbers, not maps")

    def test_the_centre_line_follows_the_road_segments(self):
        lv = level("Level06")
        points, width, _ = g.road_centre_line(lv)
        road = next(o for o in lv["objects"] if o.get("name") == "Road")
        for seg in road["children"]:
            x, _, z = seg["position"]
            # Each segment's centre lies on the line through the points (within a short chord's sag).
            gaps = [self._segment_distance((x, z), points[i], points[(i + 1) % len(points)]) for i in range(len(points))]
            self.assertLess(min(gaps), width * 0.25, seg["name"])

    def test_adding_keeps_the_blade_overrides_turns_the_road_renderers_off_and_gives_the_same_level_again(self):
        lv = copy.deepcopy(level("Level06"))
        atv = next(o for o in lv["objects"] if o.get("name") == "ATV")
        blade_children = copy.deepcopy(atv["overrides"]["Blade"]["children"])
        g.add_garden_terrain(lv, vehicle="ATV")
        self.assertEqual(atv["overrides"]["Blade"]["children"], blade_children)
        self.assertEqual(atv["overrides"]["Blade"]["components"], [{"class": "PlowPainter"}])
        names = [o.get("name") for o in lv["objects"]]
        self.assertEqual(names.index("Garden Terrain"), names.index("Ground") + 1)
        road = next(o for o in lv["objects"] if o.get("name") == "Road")
        renderers = [c for s in road["children"] for c in s["components"] if c["class"] == "MeshRenderer"]
        self.assertTrue(renderers and all(c["enabled"] is False for c in renderers))
        once = copy.deepcopy(lv)
        g.add_garden_terrain(lv, vehicle="ATV")
        self.assertEqual(lv, once)

    def test_a_given_centre_line_and_a_level_without_bounds(self):
        lv = {"objects": [{"name": "Ground", "position": [0, -0.5, 0],
                           "components": [{"class": "BoxCollider", "size": [30, 1, 20]}]}]}
        t = g.garden_terrain(lv, centre_line=[(-5, 0), (5, 0)], width=4, closed=False)
        self.assertAlmostEqual(t["position"][1], g.LIFT)
        self.assertFalse(component(t, "GardenPath")["closed"])
        with self.assertRaises(ValueError):
            g.garden_terrain(lv)  # no Road to follow
        with self.assertRaises(ValueError):
            g.garden_terrain(lv, centre_line=[(0, 0), (1, 0)], width=0)

    @staticmethod
    def _segment_distance(p, a, b):
        ax, az = a
        bx, bz = b
        dx, dz = bx - ax, bz - az
        t = max(0.0, min(1.0, ((p[0] - ax) * dx + (p[1] - az) * dz) / max(dx * dx + dz * dz, 1e-9)))
        return math.dist(p, (ax + dx * t, az + dz * t))


if __name__ == "__main__":
    unittest.main()
