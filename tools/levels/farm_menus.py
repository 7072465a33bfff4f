# The farm game's splash, main menu and level selection, made from the snow game's: the same
# layout and buttons under a summer sky, green hills instead of drifts and snowfall, the farm
# game's title and texts, a livestock truck for the plow in the logo, and twelve level buttons.
import json, os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '../..'))
SNOW = os.path.join(ROOT, 'content/snow/scenes')
FARM = os.path.join(ROOT, 'content/farm/scenes')
LEVELS = 12

TEXTS = {
    'SNOW PLOW': 'FARM TRANSPORT',
    'Clear the roads. Save the day.': 'Load them up. Drive them home.',
    'Tip: keep the blade down and drive slowly through deep snow.':
        'Tip: push the joystick only a little to walk slowly up the ramp.',
    'Enjoying Snow Plow?': 'Enjoying Farm Transport?',
    'Tell us how the roads are treating you. Your feedback keeps the plows running!':
        'Tell us how the farm roads are treating you. Your feedback keeps the trucks rolling!',
}
# Button faces and edges: the snow game's blues become barn-door greens.
COLOURS = {'#215f9c': '#2f6b22', '#3b8fd9': '#4f9a3a'}
# The logo's plow truck loses its blade, arm and beacon and gets a red livestock box.
LOGO_DROPS = {'Arm', 'Blade', 'Beacon'}
HILLS = {  # soft shapes of the back drop: far ridges, near hills, the field below
    'Far Ridge L': [0.56, 0.74, 0.5, 1], 'Far Ridge R': [0.52, 0.71, 0.47, 1],
    'Drift L': [0.42, 0.66, 0.3, 1], 'Drift M': [0.47, 0.7, 0.33, 1], 'Drift R': [0.4, 0.63, 0.28, 1],
    'Snowfield': [0.45, 0.68, 0.3, 1], 'Ground': [0.5, 0.38, 0.24, 1],
}

def child(o, name):
    return next((c for c in o.get('children', []) if c.get('name') == name), None)

def image(o):
    return next((c for c in o.get('components', []) if c['class'] == 'UiImage'), None)

def recolour(v):
    if isinstance(v, dict):
        return {k: recolour(x) for k, x in v.items()}
    if isinstance(v, list):
        return [recolour(x) for x in v]
    if isinstance(v, str):
        return COLOURS.get(v, TEXTS.get(v, v))
    return v

def farm_backdrop(canvas):
    canvas['children'] = [c for c in canvas['children'] if c.get('name') != 'Snowfall']
    hills = child(canvas, 'Hills')
    for h in hills.get('children', []) if hills else []:
        if h['name'] in HILLS:
            image(h)['color'] = HILLS[h['name']]
            if h['name'] == 'Snowfield':
                h['name'] = 'Field'
                h.pop('comment', None)

def livestock_truck(truck):
    truck['children'] = [c for c in truck['children'] if c['name'] not in LOGO_DROPS]
    box = child(truck, 'Box')
    if box:
        image(box)['color'] = '#b8432f'

def twelve_levels(canvas):
    grid = child(canvas, 'Grid')
    grid['children'] = grid['children'][:LEVELS]
    for i, button in enumerate(grid['children']):  # three rows of four
        rect = next(c for c in button['components'] if c['class'] == 'UiRect')
        rect['position'] = [-198 + 132 * (i % 4), 120 - 100 * (i // 4)]
    chooser = next(c for c in canvas['components'] if c['class'] == 'SnowLevelSelection')
    chooser['level_buttons'] = chooser['level_buttons'][:LEVELS]

def walk(o, visit):
    visit(o)
    for c in o.get('children', []):
        walk(c, visit)

def make(name):
    scene = recolour(json.load(open(os.path.join(SNOW, name + '.json'))))
    scene['comment'] = ('The farm game\'s ' + name + ', made by tools/levels/farm_menus.py from the snow game\'s.')
    for root in scene['objects']:
        if any(c['class'] == 'Canvas' for c in root.get('components', [])):
            farm_backdrop(root)
            walk(root, lambda o: livestock_truck(o) if o.get('name') in ('Plow Truck', 'Plow Icon') else None)
            if name == 'LevelSelection':
                twelve_levels(root)
    with open(os.path.join(FARM, name + '.json'), 'w') as f:
        json.dump(scene, f, indent=1)
        f.write('\n')

if __name__ == '__main__':
    for n in ('SplashScreen', 'MainMenu', 'LevelSelection'):
        make(n)
