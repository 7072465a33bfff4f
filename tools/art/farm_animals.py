#!/usr/bin/env python3
"""Writes the farm animals (content/farm/prefabs/Cow, Horse, Goat, Zebra) and their clips
(content/farm/anim/<animal>_<clip>.json) from one rig: a "Rig" the whole body hangs from
(it bobs, leaps and pitches about a pair of feet), four legs on hip pivots with a knee
pivot each, a neck pivot carrying the head pivot, and a tail pivot. +z forward, the feet
at the root's origin. Every clip keys every pivot, so a clip never inherits a pose the
last one left behind. Run it again after changing a number here."""
import math

from farm_kit import obj, part, renderer, write_clip, write_prefab

LEGS = ('FL', 'FR', 'RL', 'RR')
FRONT = ('FL', 'FR')
PIVOTS = ['Rig'] + ['Rig/Leg ' + l for l in LEGS] + ['Rig/Leg %s/Knee' % l for l in LEGS] + \
         ['Rig/Neck', 'Rig/Neck/Head', 'Rig/Tail']

HOOF = '#2A2624'

# Sizes in metres, angles in degrees. neck angle: up from level; head pitch: down from level.
ANIMALS = {
    'Cow': dict(
        tag='Cow', comment='A black and white dairy cow, about 2.3 m nose to tail root and 1.5 m to the horn tips.',
        coat=dict(color='#FFFFFF', texture='cow_patches'), legs_color='#F2EFEA', face='#F4F1EC',
        torso=(0.72, 0.68, 1.25), torso_y=1.0, legs=dict(x=0.24, front=0.55, hind=-0.58, hip=0.85, thick=0.17),
        neck=dict(y=1.12, z=0.7, angle=20, length=0.35, size=(0.38, 0.44)), head_pitch=40,
        head=dict(size=(0.34, 0.36, 0.46), muzzle=(0.31, 0.24, 0.16), muzzle_color='#E8A6A0'),
        tail=dict(y=1.28, z=-0.84, rest=12, length=0.8, thick=0.06, tuft='#1E1C1B'),
        cc=dict(radius=0.5, height=1.5), clips='cattle'),
    'Horse': dict(
        tag='horse', comment='A chestnut horse with a dark mane and tail and a white blaze, about 2.4 m long and 1.75 m to the ears.',
        coat=dict(color='#8A4B25'), legs_color='#7A4020', face='#8A4B25',
        torso=(0.58, 0.6, 1.2), torso_y=1.15, legs=dict(x=0.2, front=0.55, hind=-0.55, hip=0.98, thick=0.13),
        neck=dict(y=1.28, z=0.68, angle=40, length=0.55, size=(0.26, 0.36)), head_pitch=55,
        head=dict(size=(0.22, 0.26, 0.56), muzzle=(0.2, 0.2, 0.16), muzzle_color='#3A2418'),
        tail=dict(y=1.36, z=-0.85, rest=22, length=0.8, thick=0.16, color='#2B1A10', full=True),
        mane='#2B1A10', blaze='#F4F0E8', socks='#F4F0E8',
        cc=dict(radius=0.55, height=1.7), clips='horse'),
    'Goat': dict(
        tag='Goat', comment='A white goat with grey legs, swept-back horns and a beard, about 1.2 m long and 0.9 m to the head.',
        coat=dict(color='#EDEBE4'), legs_color='#9A968F', face='#E6E3DB',
        torso=(0.34, 0.34, 0.6), torso_y=0.6, legs=dict(x=0.11, front=0.28, hind=-0.28, hip=0.5, thick=0.08),
        neck=dict(y=0.68, z=0.34, angle=45, length=0.22, size=(0.15, 0.18)), head_pitch=35,
        head=dict(size=(0.15, 0.16, 0.26), muzzle=(0.12, 0.11, 0.1), muzzle_color='#C9B7AE'),
        tail=dict(y=0.74, z=-0.42, rest=135, length=0.13, thick=0.05),
        horns='#6E604E', beard='#CFCBC2',
        cc=dict(radius=0.3, height=0.9), clips='goat'),
    'Zebra': dict(
        tag='Zebra', comment='A striped zebra with an upright black mane, about 2.2 m long and 1.5 m to the ears.',
        coat=dict(color='#FFFFFF', texture='zebra_stripes'), legs_color='#F2F1EC', face='#FFFFFF',
        torso=(0.56, 0.56, 1.1), torso_y=1.0, legs=dict(x=0.19, front=0.5, hind=-0.5, hip=0.85, thick=0.12),
        neck=dict(y=1.12, z=0.64, angle=38, length=0.46, size=(0.25, 0.34)), head_pitch=55,
        head=dict(size=(0.2, 0.24, 0.5), muzzle=(0.19, 0.19, 0.15), muzzle_color='#1E1C1B'),
        tail=dict(y=1.22, z=-0.78, rest=18, length=0.6, thick=0.05, tuft='#1E1C1B'),
        mane='#1E1C1B', rings='#1E1C1B', big_ears=True,
        cc=dict(radius=0.5, height=1.5), clips='zebra'),
}

CLIP_NAMES = {
    'cattle': ['idle1', 'idle2', 'idle3', 'walk', 'trot', 'run', 'Jump', 'attack'],
    'goat': ['idle1', 'idle2', 'idle3', 'walk', 'trot', 'run', 'Jump', 'attack', 'angry1'],
    'zebra': ['idle1', 'idle2', 'idle3', 'walk', 'trot', 'run', 'Jump', 'attack', 'idleLookAround'],
    'horse': ['Idlle', 'Idle01', 'Idle02', 'Tarsus', 'Trot', 'WalkBack', 'Jump', 'attack'],
}

# ---- the body ------------------------------------------------------------------


def rest_pose(a):
    """Rest rotation of each pivot; clips add to these."""
    rest = {p: (0, 0, 0) for p in PIVOTS}
    rest['Rig/Neck'] = (-a['neck']['angle'], 0, 0)
    rest['Rig/Neck/Head'] = (a['neck']['angle'] + a['head_pitch'], 0, 0)
    rest['Rig/Tail'] = (a['tail']['rest'], 0, 0)
    return rest


def leg(a, which):
    L = a['legs']
    x = L['x'] * (-1 if which in ('FL', 'RL') else 1)
    z = L['front'] if which in FRONT else L['hind']
    upper = L['hip'] * 0.5
    lower = L['hip'] - upper
    t = L['thick']
    color = a['legs_color']
    lower_parts = [part('Lower', 'box', (0, -lower / 2, 0), (t * 0.8, lower, t * 0.8), color),
                   part('Hoof', 'box', (0, -lower + 0.045, 0.01), (t * 0.95, 0.09, t * 1.1), HOOF)]
    if a.get('socks') and which in ('FL', 'RR'):
        lower_parts.append(part('Sock', 'box', (0, -lower + 0.16, 0), (t * 0.86, 0.16, t * 0.86), a['socks']))
    upper_parts = [part('Upper', 'box', (0, -upper / 2 + 0.05, 0), (t, upper + 0.1, t * 1.15), color)]
    if a.get('rings'):
        for i, f in enumerate((0.35, 0.7)):
            upper_parts.append(part('Ring Upper %d' % (i + 1), 'box', (0, -upper * f, 0), (t * 1.04, 0.05, t * 1.2), a['rings']))
        for i, f in enumerate((0.2, 0.45, 0.7)):
            lower_parts.append(part('Ring Lower %d' % (i + 1), 'box', (0, -lower * f, 0), (t * 0.86, 0.045, t * 0.86), a['rings']))
    knee = obj('Knee', (0, -upper, 0), children=lower_parts)
    return obj('Leg ' + which, (x, L['hip'], z), children=upper_parts + [knee])


def head(a):
    h = a['head']
    w, ht, ln = h['size']
    face = a['face']
    look = {'texture': a['coat']['texture']} if a['coat'].get('texture') else {}
    parts = [part('Skull', 'box', (0, 0, ln / 2 - 0.04), (w, ht, ln), face, **look),
             part('Muzzle', 'box', (0, -ht * 0.12, ln - 0.02), h['muzzle'], h['muzzle_color']),
             part('Eye Left', 'sphere', (-w / 2, ht * 0.22, ln * 0.3), (0.05, 0.05, 0.05), '#111111', segments=8),
             part('Eye Right', 'sphere', (w / 2, ht * 0.22, ln * 0.3), (0.05, 0.05, 0.05), '#111111', segments=8)]
    if a.get('big_ears'):
        ear = (0.07, 0.2, 0.07)
        parts += [part('Ear Left', 'sphere', (-w * 0.3, ht / 2 + 0.08, 0.02), ear, '#1E1C1B', segments=8),
                  part('Ear Right', 'sphere', (w * 0.3, ht / 2 + 0.08, 0.02), ear, '#1E1C1B', segments=8)]
    elif a['tag'] == 'horse':
        ear = (0.05, 0.14, 0.06)
        parts += [part('Ear Left', 'box', (-w * 0.3, ht / 2 + 0.06, 0.02), ear, a['coat']['color'], rot=(0, 0, -10)),
                  part('Ear Right', 'box', (w * 0.3, ht / 2 + 0.06, 0.02), ear, a['coat']['color'], rot=(0, 0, 10))]
    else:
        ear = (w * 0.55, 0.04, w * 0.3)
        parts += [part('Ear Left', 'box', (-w * 0.62, ht * 0.3, 0.04), ear, face, rot=(0, 0, 20)),
                  part('Ear Right', 'box', (w * 0.62, ht * 0.3, 0.04), ear, face, rot=(0, 0, -20))]
    if a['tag'] == 'Cow':
        parts += [part('Horn Left', 'cylinder', (-0.12, ht / 2 + 0.06, 0.04), (0.06, 0.16, 0.06), '#E9DFC8', rot=(0, 0, 30)),
                  part('Horn Right', 'cylinder', (0.12, ht / 2 + 0.06, 0.04), (0.06, 0.16, 0.06), '#E9DFC8', rot=(0, 0, -30)),
                  part('Nose Band', 'box', (0, ht * 0.05, ln * 0.55), (w * 1.02, ht * 0.5, ln * 0.3), '#1E1C1B')]
    if a.get('horns'):
        parts += [part('Horn Left', 'cylinder', (-0.045, ht / 2 + 0.07, -0.07), (0.045, 0.24, 0.045), a['horns'], rot=(-45, 0, -8)),
                  part('Horn Right', 'cylinder', (0.045, ht / 2 + 0.07, -0.07), (0.045, 0.24, 0.045), a['horns'], rot=(-45, 0, 8))]
    if a.get('beard'):
        parts.append(part('Beard', 'box', (0, -ht / 2 - 0.05, ln * 0.72), (0.05, 0.14, 0.06), a['beard']))
    if a.get('blaze'):
        parts.append(part('Blaze', 'box', (0, ht / 2 + 0.005, ln * 0.55), (0.06, 0.02, ln * 0.7), a['blaze']))
    if a.get('mane'):
        parts.append(part('Forelock', 'box', (0, ht / 2 + 0.03, 0.04), (0.08, 0.06, 0.14), a['mane']))
    return obj('Head', (0, 0, a['neck']['length']), rest_pose(a)['Rig/Neck/Head'], children=parts)


def neck(a):
    n = a['neck']
    w, h = n['size']
    look = {'texture': a['coat']['texture']} if a['coat'].get('texture') else {}
    parts = [part('Neck Mesh', 'box', (0, 0, n['length'] / 2 - 0.02), (w, h, n['length'] + 0.2), a['coat']['color'], **look)]
    if a.get('mane'):
        parts.append(part('Mane', 'box', (0, h / 2 + 0.05, n['length'] / 2 - 0.06), (0.07, 0.14, n['length'] + 0.1), a['mane']))
    return obj('Neck', (0, n['y'], n['z']), rest_pose(a)['Rig/Neck'], children=parts + [head(a)])


def tail(a):
    t = a['tail']
    color = t.get('color', a['coat']['color'])
    if t.get('full'):  # a horse's tail: a long fall of hair, widest at the bottom
        parts = [part('Tail Mesh', 'box', (0, -t['length'] * 0.3, 0), (t['thick'] * 0.6, t['length'] * 0.6, t['thick'] * 0.7), color),
                 part('Tail Hair', 'box', (0, -t['length'] * 0.7, -0.02), (t['thick'], t['length'] * 0.6, t['thick'] * 1.1), color, rot=(8, 0, 0))]
        return obj('Tail', (0, t['y'], t['z']), (t['rest'], 0, 0), children=parts)
    parts = [part('Tail Mesh', 'cylinder', (0, -t['length'] / 2, 0), (t['thick'], t['length'], t['thick']), color, segments=8)]
    if t.get('tuft'):
        parts.append(part('Tuft', 'sphere', (0, -t['length'], 0), (t['thick'] * 2.2, 0.3, t['thick'] * 2.2), t['tuft'], segments=10))
    return obj('Tail', (0, t['y'], t['z']), (t['rest'], 0, 0), children=parts)


def torso(a):
    w, h, ln = a['torso']
    y = a['torso_y']
    coat = a['coat']
    look = {'texture': coat['texture']} if coat.get('texture') else {}
    parts = [part('Torso', 'box', (0, y, 0), (w, h, ln), coat['color'], **look),
             part('Chest', 'sphere', (0, y - 0.01, ln / 2), (w * 1.04, h * 1.05, h * 0.75), coat['color'], segments=16, **look),
             part('Rump', 'sphere', (0, y + 0.01, -ln / 2), (w * 1.06, h * 1.02, h * 0.75), coat['color'], segments=16, **look)]
    if a['tag'] == 'Cow':
        parts.append(part('Udder', 'sphere', (0, y - h / 2 - 0.03, -ln * 0.3), (0.3, 0.18, 0.3), '#E8A6A0', segments=12))
    return parts


def animal_prefab(name, a):
    rig = obj('Rig', children=torso(a) + [leg(a, l) for l in LEGS] + [neck(a), tail(a)])
    length = a['torso'][2] + a['torso'][1] * 0.75 + 0.6
    shadow = obj('Shadow', (0, 0.02, 0), components=[
        dict(renderer('plane', (a['torso'][0] * 2.2, 0, length * 1.1), texture='shadow', unlit=True),
             color=[1, 1, 1, 0.7], transparent=True)])
    cc = a['cc']
    files = ['anim/%s_%s.json' % (name.lower(), c) for c in CLIP_NAMES[a['clips']]]
    return {
        'name': name, 'tag': a['tag'],
        'comment': a['comment'] + ' +z forward, the feet at the origin. The character controller is what trigger '
                   'zones see; the clips move the Rig and its pivots, never the root, which the walking code moves.',
        'components': [
            {'class': 'CharacterController', '// radius': 'metres: the body\'s width and a little, so it fits the truck ramp',
             'radius': cc['radius'], 'height': cc['height'], 'center': [0, cc['height'] / 2, 0],
             '// slope_limit': 'degrees: the loading ramp climbs under 30', 'slope_limit': 40, 'step_offset': 0.3},
            {'class': 'Animation', 'clip_files': files},
        ],
        'children': [rig, shadow],
    }

# ---- the clips -----------------------------------------------------------------

TAU = 2 * math.pi


def smooth(e0, e1, x):
    t = min(1.0, max(0.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


def pitch_about(theta, z):
    """Rig position that turns the body by theta (degrees about x) about the feet at depth z."""
    th = math.radians(theta)
    return (0, z * math.sin(th), z * (1 - math.cos(th)))


def pose_rig(p, theta, pivot_z, lift=0.0, forward=0.0):
    x, y, z = pitch_about(theta, pivot_z)
    p['Rig.pos'] = (x, y + lift, z + forward)
    p['Rig'] = (theta, 0, 0)


def gait(a, phases, swing, knee, bob, nod, tail_swing, bobs=2, speed_sign=1, pitch=0.0, neck_bias=0.0, tail_lift=0.0):
    """A leg cycle: each leg swings sinusoidally from its phase; the knee folds while the
    leg travels forward (backwards, when walking back)."""
    def pose(p):
        out = {}
        for l in LEGS:
            th = TAU * (p + phases[l]) * speed_sign
            hip = swing * math.sin(th)
            travel = -math.cos(th)  # > 0 while the foot moves forward relative to the body
            out['Rig/Leg ' + l] = (hip, 0, 0)
            out['Rig/Leg %s/Knee' % l] = (knee * max(0.0, travel), 0, 0)
        lift = bob * 0.5 * (math.cos(bobs * TAU * p) - 1)  # dips as the legs spread: twice a cycle at a walk or trot, once at a gallop
        theta = pitch * math.sin(TAU * p)
        pose_rig(out, theta, 0.0, lift)
        out['Rig/Neck'] = (neck_bias + nod * math.sin(2 * TAU * p), 0, 0)
        out['Rig/Neck/Head'] = (nod * 0.5 * math.sin(2 * TAU * p + 1), 0, 0)
        out['Rig/Tail'] = (tail_lift, 0, tail_swing * math.sin(TAU * p))
        return out
    return pose


WALK = {'RL': 0.0, 'FL': 0.25, 'RR': 0.5, 'FR': 0.75}
TROT = {'FL': 0.0, 'RR': 0.0, 'FR': 0.5, 'RL': 0.5}
GALLOP = {'FL': 0.0, 'FR': 0.12, 'RL': 0.5, 'RR': 0.62}


def breathe(p):
    return {'Rig.pos': (0, 0.008 * math.sin(TAU * p), 0), 'Rig/Neck': (3 * math.sin(2 * TAU * p), 0, 0),
            'Rig/Tail': (0, 0, 22 * math.sin(TAU * p))}


def graze(p):
    down = smooth(0.0, 0.22, p) * (1 - smooth(0.78, 1.0, p))
    chew = 2.5 * math.sin(8 * TAU * p) * down
    return {'Rig/Neck': (48 * down, 0, 0), 'Rig/Neck/Head': (12 * down + chew, 0, 0),
            'Rig/Tail': (0, 0, 15 * math.sin(2 * TAU * p))}


def look(p, reach=35, up=0):
    return {'Rig/Neck': (-up * math.sin(math.pi * p) ** 2, reach * math.sin(TAU * p), 0),
            'Rig/Neck/Head': (0, 0.4 * reach * math.sin(TAU * p), 6 * math.sin(TAU * p)),
            'Rig/Tail': (0, 0, 10 * math.sin(3 * TAU * p))}


def look_around(p):
    # left, hold, right, hold: a wary look over both shoulders with the head up
    yaw = 50 * (smooth(0.05, 0.2, p) - 2 * smooth(0.4, 0.6, p) + smooth(0.8, 0.95, p))
    return {'Rig/Neck': (-12 * math.sin(math.pi * p), yaw, 0), 'Rig/Neck/Head': (-8 * math.sin(math.pi * p), yaw * 0.4, yaw * 0.15),
            'Rig/Tail': (0, 0, 18 * math.sin(2 * TAU * p))}


def head_toss(p):
    # the horse tosses its head and paws the ground with a foreleg
    toss = math.sin(TAU * p)
    paw = max(0.0, math.sin(2 * TAU * p)) if p < 0.5 else 0.0
    return {'Rig/Neck': (-14 * max(0.0, toss) + 10 * max(0.0, -toss), 0, 0),
            'Rig/Neck/Head': (0, 0, 10 * math.sin(3 * TAU * p)),
            'Rig/Leg FR': (-35 * paw, 0, 0), 'Rig/Leg FR/Knee': (80 * paw, 0, 0),
            'Rig/Tail': (-10 * max(0.0, toss), 0, 15 * math.sin(TAU * p))}


def angry(a):
    hind = a['legs']['hind']

    def pose(p):
        scrape = math.sin(2 * TAU * p)
        out = {'Rig/Neck': (32, 0, 0), 'Rig/Neck/Head': (12, 16 * math.sin(4 * TAU * p), 0),
               'Rig/Leg FR': (-30 * max(0.0, scrape) + 18 * max(0.0, -scrape), 0, 0),
               'Rig/Leg FR/Knee': (70 * max(0.0, scrape), 0, 0),
               'Rig/Tail': (-25, 0, 12 * math.sin(6 * TAU * p))}
        pose_rig(out, 4, hind, -0.02)  # weight forward, rump up
        return out
    return pose


def jump(a):
    """Crouch, leap with the forelegs tucked, land on the forelegs, settle: 0.8 s. The
    walking code lifts the animal itself; this is the body's share of the leap."""
    h = a['legs']['hip']
    k = h / 1.0  # lift scales with the animal's size

    def key(lift, theta, front_hip, front_knee, hind_hip, hind_knee, neck=0, tail=0):
        out = {}
        pose_rig(out, theta, 0.0, lift * k)
        for l in LEGS:
            fr = l in FRONT
            out['Rig/Leg ' + l] = (front_hip if fr else hind_hip, 0, 0)
            out['Rig/Leg %s/Knee' % l] = (front_knee if fr else hind_knee, 0, 0)
        out['Rig/Neck'] = (neck, 0, 0)
        out['Rig/Tail'] = (tail, 0, 0)
        return out
    return [(0.0, key(0, 0, 0, 0, 0, 0)),
            (0.12, key(-0.09, 0, 12, 25, -14, 30, 8)),
            (0.28, key(0.25, -14, -48, 95, 38, 10, -12, -20)),
            (0.45, key(0.5, 0, -42, 105, -28, 85, -6, -30)),
            (0.62, key(0.22, 9, -16, 10, 18, 45, 6, -15)),
            (0.72, key(-0.06, 0, 6, 18, 6, 22, 4, 0)),
            (0.8, key(0, 0, 0, 0, 0, 0))]


def rear(a):
    """The horse rears on its hind legs, strikes out with its forelegs and comes down: 1 s."""
    hind = a['legs']['hind']

    def key(theta, front_hip, front_knee, neck, tail=-20, hind_hip=-10):
        out = {}
        pose_rig(out, theta, hind)
        for l in LEGS:
            fr = l in FRONT
            out['Rig/Leg ' + l] = ((front_hip if fr else hind_hip), 0, 0)
            out['Rig/Leg %s/Knee' % l] = ((front_knee if fr else 6), 0, 0)
        out['Rig/Leg FR'] = (front_hip * 0.8, 0, 0)  # the forelegs strike out of step
        out['Rig/Neck'] = (neck, 0, 0)
        out['Rig/Neck/Head'] = (-neck * 0.4, 0, 0)
        out['Rig/Tail'] = (tail, 0, 0)
        return out
    rest = {l: (0, 0, 0) for l in PIVOTS}
    return [(0.0, dict(rest)),
            (0.25, key(-38, -75, 105, -25)),
            (0.42, key(-40, -30, 40, -30)),
            (0.58, key(-38, -80, 110, -22)),
            (0.74, key(-30, -28, 35, -25)),
            (0.9, key(-4, -12, 25, -5, -5, 0)),
            (1.0, dict(rest))]


def buck(a):
    """Head down, rump up and a double kick backwards with the hind legs: 1 s."""
    front = a['legs']['front']

    def key(theta, hind_hip, hind_knee, neck, tail=0):
        out = {}
        pose_rig(out, theta, front)
        for l in LEGS:
            fr = l in FRONT
            out['Rig/Leg ' + l] = ((-theta if fr else hind_hip), 0, 0)
            out['Rig/Leg %s/Knee' % l] = ((0 if fr else hind_knee), 0, 0)
        out['Rig/Neck'] = (neck, 0, 0)
        out['Rig/Tail'] = (tail, 0, 0)
        return out
    return [(0.0, key(0, 0, 0, 0)),
            (0.18, key(-3, -8, 30, 28)),
            (0.36, key(20, 65, 0, 20, -40)),
            (0.5, key(16, 25, 50, 18, -30)),
            (0.62, key(20, 70, 0, 20, -40)),
            (0.82, key(3, 10, 30, 12, -10)),
            (1.0, key(0, 0, 0, 0))]


def butt(a):
    """The goat draws back, lowers its horns and lunges forward: 1 s."""
    legs = a['legs']

    def key(forward, theta, neck, head, front_hip, hind_hip, hind_knee):
        out = {}
        pose_rig(out, theta, legs['front'] if theta > 0 else legs['hind'], 0.0, forward)
        for l in LEGS:
            fr = l in FRONT
            out['Rig/Leg ' + l] = ((front_hip - theta if fr else hind_hip - theta), 0, 0)
            out['Rig/Leg %s/Knee' % l] = ((10 if fr else hind_knee), 0, 0)
        out['Rig/Neck'] = (neck, 0, 0)
        out['Rig/Neck/Head'] = (head, 0, 0)
        out['Rig/Tail'] = (-20 * (neck > 10), 0, 0)
        return out
    return [(0.0, key(0, 0, 0, 0, 0, 0, 0)),
            (0.25, key(-0.08, -6, 35, 15, 12, -10, 30)),
            (0.42, key(0.22, 8, 42, 28, -22, 32, 0)),
            (0.55, key(0.25, 6, 40, 24, -18, 28, 0)),
            (0.8, key(0.06, 0, 12, 6, -4, 6, 10)),
            (1.0, key(0, 0, 0, 0, 0, 0, 0))]


def sampled(length, fn, n):
    return [(length * i / n, fn(i / n)) for i in range(n + 1)]


def clip_data(a, clip):
    """(length in seconds, loops, [(time, pose)]) of one clip."""
    kind = a['clips']
    big = a['tag'] in ('horse', 'Zebra')
    if clip in ('idle1', 'Idlle'):
        return 2.4, True, sampled(2.4, breathe, 24)
    if clip in ('idle2', 'Idle01'):
        return 3.2, True, sampled(3.2, graze, 32)
    if clip == 'idle3':
        return 3.0, True, sampled(3.0, look, 30)
    if clip == 'Idle02':
        return 2.4, True, sampled(2.4, head_toss, 32)
    if clip == 'idleLookAround':
        return 4.0, True, sampled(4.0, look_around, 40)
    if clip == 'angry1':
        return 1.4, True, sampled(1.4, angry(a), 28)
    if clip in ('walk', 'Tarsus'):
        T = 1.3 if big or kind == 'cattle' else 0.9
        return T, True, sampled(T, gait(a, WALK, 22, 38, 0.015, 4, 10), 16)
    if clip == 'WalkBack':
        return 1.5, True, sampled(1.5, gait(a, WALK, 16, 30, 0.012, 3, 8, speed_sign=-1), 16)
    if clip in ('trot', 'Trot'):
        T = 0.72 if big or kind == 'cattle' else 0.5
        return T, True, sampled(T, gait(a, TROT, 30, 62, 0.05, 3, 6, tail_lift=-12), 16)
    if clip == 'run':
        T = 0.56 if big or kind == 'cattle' else 0.42
        return T, True, sampled(T, gait(a, GALLOP, 40, 75, 0.09, 6, 4, bobs=1, pitch=6, neck_bias=-6, tail_lift=-30), 16)
    if clip == 'Jump':
        return 0.8, False, jump(a)
    if clip == 'attack':
        maker = {'horse': rear, 'goat': butt}.get(kind, buck)
        return 1.0, False, maker(a)
    raise KeyError(clip)


def clip_json(a, clip):
    length, loops, keys = clip_data(a, clip)
    rest = rest_pose(a)
    tracks = [{'path': 'Rig', 'property': 'local_position',
               'keys': [(t, p.get('Rig.pos', (0, 0, 0))) for t, p in keys]}]
    for pivot in PIVOTS:
        base = rest[pivot]
        tracks.append({'path': pivot, 'property': 'local_euler',
                       'keys': [(t, tuple(b + d for b, d in zip(base, p.get(pivot, (0, 0, 0))))) for t, p in keys]})
    return {'name': clip, 'length': length, 'loop': loops, 'tracks': tracks}


def main():
    for name, a in ANIMALS.items():
        write_prefab(name, animal_prefab(name, a))
        for clip in CLIP_NAMES[a['clips']]:
            write_clip('%s_%s.json' % (name.lower(), clip), clip_json(a, clip))


if __name__ == '__main__':
    main()
