# The farm levels' HUD and sound prefabs, taken from the snow game's level HUD: the driving buttons
# (camera and horn with them) wait in one group, "GP1/Vehicle Controls", that the loading zone shows
# once the animal is in the truck; "GP2" holds the level's joystick until then. The snow bar, the
# life box, pinch zoom and the cab view go; the hint line becomes the traffic warning panel.
# Run: python3 tools/levels/farm_hud.py [--out DIR]  (DIR: the farm prefabs folder)
import argparse, copy, json, os

HERE = os.path.dirname(os.path.abspath(__file__))
SNOW_HUD = os.path.normpath(os.path.join(HERE, '../../content/snow/prefabs/LevelHud.json'))
PREFABS = os.path.normpath(os.path.join(HERE, '../../content/farm/prefabs'))

WARNING = "Careful! Watch the traffic."
TIP = "Walk the animal up the ramp, then drive the truck to the marked spot."
BOX_COLOUR = "#8a5a2b"   # the loading picture's truck box: wooden slats

def child(o, name):
    return next(c for c in o["children"] if c.get("name") == name)

def farm_hud(snow):
    hud = copy.deepcopy(snow)
    hud["comment"] = ("The farm level HUD. The level controller shows and hides GP1..GP3 and the panels; the loading "
                      "zone shows GP1/Vehicle Controls (the driving buttons, camera and horn) once the animal is in "
                      "the truck; the level puts its joystick in GP2. Warning Panel is the traffic warning.")
    drop = {"Task Bar", "Life Box", "Pinch Zoom", "View Switch"}
    kids = [c for c in hud["children"] if c.get("name") not in drop]
    gp1, gp2 = child(hud, "GP1"), child(hud, "GP2")
    driving = [c for c in gp1["children"]] + [c for c in gp2["children"] if c["name"] in ("Camera", "Horn")]
    gp1["children"] = [{"name": "Vehicle Controls", "active": False,
                        "comment": "Shown by the loading zone when the animal is in the truck.",
                        "components": [{"class": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]}],
                        "children": driving}]
    gp2["comment"] = "The level's joystick goes here: shown with the play buttons, hidden once the truck is loaded."
    gp2["children"] = []
    for i, c in enumerate(list(kids)):
        if c.get("name") == "Stop Hint":
            # the hint line stays (the parking spot's approach hint); the warning is a copy of it
            c["comment"] = "A short hint line: the approach to the parking spot."
            w = copy.deepcopy(c)
            w["name"] = "Warning Panel"
            w["comment"] = ("The traffic warning: shown for five seconds after the truck runs into farm traffic; the "
                            "second time it reads \"You crashed again !!!\" and the level fails.")
            w["components"][0].update({"anchor_min": [0.5, 1], "anchor_max": [0.5, 1], "pivot": [0.5, 1],
                                       "position": [0, -96], "size": [360, 62]})
            child(w, "Text")["components"][1]["text"] = WARNING
            kids.insert(kids.index(c) + 1, w)
    hud["children"] = kids
    farm_words(hud)
    loading = child(hud, "Loading Panel")
    frame = loading["children"][0]
    child(frame, "Tip")["components"][1]["text"] = TIP
    truck = child(frame, "Plow Truck")
    truck["name"] = "Truck"
    truck["children"] = [c for c in truck["children"] if c["name"] not in ("Blade", "Arm")]
    for part in truck["children"]:
        if part["name"] == "Box":
            for c in part["children"]:
                if c["name"] == "Round":
                    c["components"][1]["color"] = BOX_COLOUR
    return hud

# The snow HUD's own words that a farm level must not show.
FARM_WORDS = {
    "The road is still blocked.\nTry again!": "The animals are still waiting.\nTry again!",
    "Clear the snow from the road.": "Walk the animal into the truck.",
}

def farm_words(o):
    for c in o.get("components", []):
        if c.get("class") == "UiText" and c.get("text") in FARM_WORDS:
            c["text"] = FARM_WORDS[c["text"]]
    for k in o.get("children", []):
        farm_words(k)

SYNTH = os.path.normpath(os.path.join(HERE, '../sound/synth.cpp'))

def sound(name, fallback):
    """A generated sound by name, or `fallback` while the generator has none of that name."""
    return name if ('"%s"' % name) in open(SYNTH).read() else fallback

def farm_sounds():
    return {"name": "Level Sounds", "children": [
    {"name": "GP", "comment": "The farm's background under the music the splash started.",
     "components": [{"class": "AudioSource", "clip": sound("farm_ambience", "wind"), "loop": True, "volume": 0.3,
                     "play_on_awake": True}]},
    {"name": "Button", "components": [{"class": "AudioSource", "clip": "click", "play_on_awake": False}]},
    {"name": "Level_complete", "components": [{"class": "AudioSource", "clip": "level_complete", "play_on_awake": False}]},
    {"name": "Level_fail", "components": [{"class": "AudioSource", "clip": "level_fail", "play_on_awake": False}]},
    {"name": "Dog_woof", "comment": "The joystick's jump and attack sound.",
     "components": [{"class": "AudioSource", "clip": sound("dog_woof", "click"), "play_on_awake": False}]}]}

def dump(o):
    """One line per top-level child, as the snow prefabs read."""
    head = json.dumps({k: v for k, v in o.items() if k != "children"})[:-1]
    kids = ",\n".join("  " + json.dumps(c) for c in o.get("children", []))
    return head + ', "children": [\n' + kids + "\n]}\n"

if __name__ == "__main__":
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument('--out', default=PREFABS)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    with open(os.path.join(args.out, 'FarmHud.json'), 'w') as f:
        f.write(dump(farm_hud(json.load(open(SNOW_HUD)))))
    with open(os.path.join(args.out, 'FarmSounds.json'), 'w') as f:
        f.write(dump(farm_sounds()))
