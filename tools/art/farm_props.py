#!/usr/bin/env python3
"""Writes the farm vehicles and props (content/farm/prefabs/): the livestock truck the
animals walk into, the parked tractor, and the barn, house, silo, fences, pen, bales,
trough, crop field and a summer tree. Props carry static colliders with low friction
where a vehicle meets them, so it slides along and backs away. +z forward."""
import math

from farm_kit import box_collider, obj, part, renderer, solid, write_prefab

WOOD = '#8A6240'
TRUCK_RED = '#B3261E'

# ---- the transport truck ------------------------------------------------------

GROUND = -0.6   # truck y of the ground at rest (the origin rides 0.6 m up, as the plow truck's)
BED = 0.7       # truck y of the bed's top: 1.3 m above the ground
BED_FRONT, BED_BACK = 1.9, -3.9  # truck z of the livestock box's ends
WHEEL_GUARD_WIDTH = 2.9  # metres: the wheels' outer faces are 2.75 apart
WHEEL_GUARD_CLEAR = 0.45  # metres above the ground: the guard never scrapes a ramp, bridge or bump
RAMP_RUN = 3.0  # metres the ramp reaches back from the bed: 1.3 m up over 3 m is 23 degrees


def wheel(name, x, z, tyre_width):
    spin = {'class': 'WheelMesh', 'wheel': {'object': '~/' + name, 'component': 'WheelCollider'}}
    mesh = obj('Mesh', components=[spin], children=[
        part('Tyre', 'cylinder', (0, 0, 0), (1.2, tyre_width, 1.2), '#262626', rot=(0, 0, 90), segments=20),
        part('Hub', 'cylinder', (0, 0, 0), (0.63, tyre_width + 0.011, 0.63), '#C9CDD1', rot=(0, 0, 90), segments=16),
        part('Spoke', 'box', (0, 0, 0), (tyre_width + 0.022, 0.132, 0.9), '#8C8C8C'),
        part('Spoke Cross', 'box', (0, 0, 0), (tyre_width + 0.022, 0.9, 0.132), '#8C8C8C')])
    collider = {'class': 'WheelCollider', 'radius': 0.6, 'suspension_distance': 0.3, 'target_position': 0.15, 'mass': 80}
    return obj(name, (x, 0.149, z), components=[collider], children=[mesh])


def slatted_side(name, x):
    length = BED_FRONT - BED_BACK
    mid = (BED_FRONT + BED_BACK) / 2
    kids = [part('Slat %d' % (i + 1), 'box', (0, BED + 0.3 + 0.45 * i, mid), (0.06, 0.2, length), '#9C7650', texture='wood_planks')
            for i in range(4)]
    for i, z in enumerate((BED_FRONT - 0.05, 0.45, -1.0, -2.45, BED_BACK + 0.05)):
        kids.append(part('Post %d' % (i + 1), 'box', (0, BED + 0.9, z), (0.1, 1.8, 0.1), '#5B5F63'))
    kids.append(part('Top Rail', 'box', (0, BED + 1.82, mid), (0.12, 0.08, length), '#5B5F63'))
    return obj(name, (x, 0, 0), children=kids)


def ramp():
    rise = BED - GROUND
    length = math.hypot(rise, RAMP_RUN)
    angle = math.degrees(math.atan2(rise, RAMP_RUN))
    deck = [part('Deck', 'box', (0, 0, 0), (1.9, 0.08, length), '#7A7F84', texture='metal')]
    for i in range(int(length / 0.35)):
        deck.append(part('Cleat %d' % (i + 1), 'box', (0, 0.05, -length / 2 + 0.2 + 0.35 * i), (1.8, 0.03, 0.05), '#5B5F63'))
    for side, x in (('Left', -1.0), ('Right', 1.0)):
        deck.append(obj('Rail ' + side, (x, 0, 0), components=[
            box_collider((0.1, 1.1, length), center=(0, 0.55, 0), friction=0.1)], children=[
            part('Bar', 'box', (0, 0.95, 0), (0.06, 0.08, length), '#5B5F63'),
            part('Bar Low', 'box', (0, 0.5, 0), (0.05, 0.06, length), '#5B5F63'),
            part('Post Top', 'box', (0, 0.5, length / 2 - 0.05), (0.07, 1.0, 0.07), '#5B5F63'),
            part('Post Foot', 'box', (0, 0.5, -length / 2 + 0.1), (0.07, 1.0, 0.07), '#5B5F63')]))
    # The deck's collider is thicker than its look, its top flush with the deck, so a
    # walker's sweeps never slip through it.
    return obj('Ramp', (0, -rise / 2 - 0.04, -RAMP_RUN / 2), (-angle, 0, 0),
               components=[box_collider((1.9, 0.24, length), center=(0, -0.08, 0))], children=deck,
               comment='%.1f m long at %.0f degrees: from the bed\'s back edge down to the ground behind the truck, '
                       'side rails 1 m high and 1.9 m apart. It goes with the back door, so the truck drives off '
                       'without it.' % (length, angle))


def back_door():
    gates = []
    for side, x, yaw, sign in (('Left', -1.27, 270, 1), ('Right', 1.27, 90, -1)):
        panel = [part('Panel %d' % (i + 1), 'box', (sign * 0.62, 0.3 + 0.45 * i, 0), (1.24, 0.2, 0.06), '#9C7650', texture='wood_planks')
                 for i in range(4)]
        panel += [part('Frame', 'box', (sign * 0.62, 1.82, 0), (1.26, 0.08, 0.08), '#5B5F63'),
                  part('Stile', 'box', (sign * 1.2, 0.9, 0), (0.08, 1.8, 0.08), '#5B5F63')]
        gates.append(obj('Gate ' + side, (x, 0, 0), (0, yaw, 0), children=panel,
                         comment='swung right round against the side, open for loading'))
    return obj('Back Door', (0, BED, BED_BACK), children=gates + [ramp()],
               comment='The tailgate, open, with the loading ramp: the loading removes both.')


def transport_truck():
    length_mid = (BED_FRONT + BED_BACK) / 2
    body = [
        part('Chassis', 'box', (0, 0.25, -0.4), (1.6, 0.3, 7.8), '#2E3035'),
        part('Cab', 'box', (0, 1.3, 2.95), (2.4, 1.7, 1.9), TRUCK_RED),
        part('Cab Roof', 'box', (0, 2.2, 2.95), (2.5, 0.12, 2.0), '#8E1D17'),
        part('Windscreen', 'box', (0, 1.6, 3.91), (2.1, 0.75, 0.06), '#22323F'),
        part('Side Windows', 'box', (0, 1.62, 3.1), (2.42, 0.6, 1.1), '#22323F'),
        part('Grille', 'box', (0, 0.75, 3.91), (1.6, 0.45, 0.04), '#2E3035'),
        part('Bumper', 'box', (0, 0.3, 3.98), (2.4, 0.3, 0.2), '#5B5F63'),
        part('Headlight Left', 'box', (-0.85, 0.75, 3.92), (0.3, 0.18, 0.05), '#FFF4C4', unlit=True),
        part('Headlight Right', 'box', (0.85, 0.75, 3.92), (0.3, 0.18, 0.05), '#FFF4C4', unlit=True),
        part('Step Left', 'box', (-1.22, 0.15, 2.7), (0.1, 0.08, 0.6), '#5B5F63'),
        part('Step Right', 'box', (1.22, 0.15, 2.7), (0.1, 0.08, 0.6), '#5B5F63'),
        part('Bed', 'box', (0, BED - 0.06, length_mid), (2.5, 0.12, BED_FRONT - BED_BACK), '#6B5035', texture='wood_planks'),
        part('Straw', 'box', (0, BED + 0.01, length_mid), (2.3, 0.02, BED_FRONT - BED_BACK - 0.2), '#D8BE7A', texture='hay'),
        part('Front Wall', 'box', (0, BED + 0.9, BED_FRONT - 0.05), (2.5, 1.8, 0.1), '#9C7650', texture='wood_planks'),
        slatted_side('Side Left', -1.2),
        slatted_side('Side Right', 1.2),
        part('Mudguard Left', 'box', (-1.05, 0.85, -2.2), (0.62, 0.06, 1.5), '#2E3035'),
        part('Mudguard Right', 'box', (1.05, 0.85, -2.2), (0.62, 0.06, 1.5), '#2E3035'),
        part('Tail Light Left', 'box', (-1.1, 0.35, BED_BACK - 0.02), (0.25, 0.14, 0.05), '#FF2A1A', unlit=True),
        part('Tail Light Right', 'box', (1.1, 0.35, BED_BACK - 0.02), (0.25, 0.14, 0.05), '#FF2A1A', unlit=True),
    ]
    engine = obj('Engine', (0, 0.6, 2.9), components=[
        {'class': 'AudioSource', 'clip': 'engine', 'loop': True, 'play_on_awake': True, 'volume': 0.5,
         'spatial': True, 'min_distance': 4, 'max_distance': 80},
        {'class': 'EngineSound', '// top_speed': 'm/s at which the pitch tops out', 'top_speed': 15}])
    shadow = obj('Shadow', (0, -0.58, -0.3), comment='a soft dark blob on the road under the vehicle', components=[
        dict(renderer('plane', (3.6, 0, 10.4), texture='shadow', unlit=True), color=[1, 1, 1, 0.85], transparent=True)])
    cab_camera = obj('Cab Camera', (0, 1.8, 3.4), active=False, comment='The inside view.', components=[
        {'class': 'Camera', 'field_of_view': 70, 'near_clip': 0.1, 'far_clip': 700, 'background': [0.62, 0.74, 0.86]},
        {'class': 'AudioListener'}])
    hull = [
        box_collider((2.4, 1.9, 2.1), center=(0, 1.2, 2.95), friction=0.1),
        box_collider((1.6, 0.5, 5.8), center=(0, 0.35, -0.9), friction=0.1),
        box_collider((2.5, 0.3, BED_FRONT - BED_BACK), center=(0, BED - 0.15, length_mid)),
        box_collider((0.14, 1.9, BED_FRONT - BED_BACK), center=(-1.2, BED + 0.95, length_mid), friction=0.1),
        box_collider((0.14, 1.9, BED_FRONT - BED_BACK), center=(1.2, BED + 0.95, length_mid), friction=0.1),
        box_collider((2.5, 1.9, 0.14), center=(0, BED + 0.95, BED_FRONT - 0.05), friction=0.1),
        # Over the wheels, which stick out past the bed: a thin fence wall met the bed first and the
        # tyres rode through the rails. Its bottom stays WHEEL_GUARD_CLEAR above the ground.
        box_collider((WHEEL_GUARD_WIDTH, 0.5, 6.4), center=(0, GROUND + WHEEL_GUARD_CLEAR + 0.25, 0.2), friction=0.05),
    ]
    return {
        'name': 'Transport Truck', 'tag': 'HeavyTruck',
        'comment': 'A livestock truck: a red cab over the front axle and a slatted box 5.8 m long behind it, open at the '
                   'back, with its tailgate and loading ramp ("Back Door"). 8.4 m long without the ramp, 11.2 m with it. '
                   'Origin on the centre line, 0.6 m above the ground at rest (place it at ground + 0.6); +z forward. '
                   'Kinematic until the loading releases it. The CarController\'s preset gives mass, engine, gears, '
                   'grip, spring and damper (overrides follow it); the wheels give radius (m), travel (m), rest point '
                   '(0 extended .. 1 compressed) and spin mass (kg).',
        'components': [
            {'class': 'RigidBody', 'mass': 6500, 'is_kinematic': True},
            *hull,
            {'class': 'CarController', 'preset': 'plow',
             '// steering_lock': 'degrees at full lock standing still; a long wheelbase wants a little less than the plow',
             'steering_lock': 38, 'steering_rate': 2.6, 'cornering_limit': 4.2,
             '// max_speed': 'km/h; a loaded stock truck on a farm road', 'max_speed': 55,
             '// reverse_ratio': 'gearbox ratio backwards, > 0: a crawler gear, so it pulls itself off a wall it is pressed against',
             'reverse_ratio': 8, 'max_reverse_speed': 12, 'brake_torque': 6500, 'suspension_damper': 20000},
            {'class': 'CarSettings'},
            {'class': 'CarCameras', 'look_at_point': 'Look Point'},
        ],
        'children': [
            obj('Body', children=body),
            wheel('Wheel FL', -1.05, 2.6, 0.55), wheel('Wheel FR', 1.05, 2.6, 0.55),
            wheel('Wheel RL', -1.0, -2.2, 0.75), wheel('Wheel RR', 1.0, -2.2, 0.75),
            back_door(),
            obj('Cargo', (0, BED, -1.0), comment='Where the loaded animals stand: the middle of the bed, on its top; '
                'two animals at z +1.3 and -1.3 in this frame, facing +z.'),
            obj('Load Point', (0, GROUND, BED_BACK - RAMP_RUN - 0.4),
                comment='On the ground just behind the foot of the ramp; the ramp climbs from z -6.9 to -3.9.'),
            engine, shadow, obj('Look Point', (0, 1.8, -0.5)), cab_camera,
        ],
    }

# ---- the tractor -------------------------------------------------------------------


def farm_tractor():
    green, yellow = '#2E7D32', '#F2C21A'
    kids = [
        part('Frame', 'box', (0, 0.65, 0.4), (0.8, 0.4, 3.0), '#2A2A2E'),
        part('Hood', 'box', (0, 1.2, 1.0), (0.95, 0.8, 1.8), green),
        part('Grille', 'box', (0, 1.15, 1.91), (0.8, 0.6, 0.04), '#2A2A2E'),
        part('Exhaust', 'cylinder', (0.3, 2.0, 1.5), (0.1, 0.9, 0.1), '#2A2A2E', segments=8),
        part('Seat', 'box', (0, 1.45, -0.7), (0.6, 0.5, 0.5), '#1E1E1E'),
        part('Wheel Guard Left', 'box', (-0.9, 1.55, -0.8), (0.55, 0.08, 1.5), green),
        part('Wheel Guard Right', 'box', (0.9, 1.55, -0.8), (0.55, 0.08, 1.5), green),
        part('Cab Roof', 'box', (0, 2.6, -0.55), (1.5, 0.1, 1.5), green),
        part('Steering Wheel', 'cylinder', (0, 1.85, -0.2), (0.4, 0.04, 0.4), '#1E1E1E', rot=(-50, 0, 0), segments=12),
    ]
    for i, (x, z) in enumerate(((-0.7, 0.15), (0.7, 0.15), (-0.7, -1.25), (0.7, -1.25))):
        kids.append(part('Cab Post %d' % (i + 1), 'box', (x, 1.95, z), (0.06, 1.3, 0.06), '#2A2A2E'))
    for side, x in (('Left', -1), ('Right', 1)):
        kids += [part('Rear Tyre ' + side, 'cylinder', (0.9 * x, 0.75, -0.8), (1.5, 0.45, 1.5), '#262626', rot=(0, 0, 90), segments=20),
                 part('Rear Rim ' + side, 'cylinder', (0.9 * x, 0.75, -0.8), (0.8, 0.47, 0.8), yellow, rot=(0, 0, 90), segments=16),
                 part('Front Tyre ' + side, 'cylinder', (0.72 * x, 0.4, 1.35), (0.8, 0.3, 0.8), '#262626', rot=(0, 0, 90), segments=16),
                 part('Front Rim ' + side, 'cylinder', (0.72 * x, 0.4, 1.35), (0.45, 0.32, 0.45), yellow, rot=(0, 0, 90), segments=12)]
    return {
        'name': 'Farm Tractor',
        'comment': 'A parked green tractor, 3.7 m long and 2.6 m tall: a RigidBody that starts kinematic (the loading '
                   'releases it) and box colliders down to the ground, so it stands where it falls and holds a vehicle. '
                   'Origin on the ground; +z forward.',
        'components': [
            {'class': 'RigidBody', 'mass': 2600, 'is_kinematic': True},
            box_collider((1.0, 1.4, 3.2), center=(0, 1.15, 0.4), friction=0.1),
            box_collider((2.25, 1.5, 1.5), center=(0, 0.75, -0.8), friction=0.6),
            box_collider((1.75, 0.8, 0.8), center=(0, 0.4, 1.35), friction=0.6),
        ],
        'children': kids + [obj('Shadow', (0, 0.02, 0.2), components=[
            dict(renderer('plane', (2.8, 0, 4.4), texture='shadow', unlit=True), color=[1, 1, 1, 0.8], transparent=True)])],
    }

# ---- props ---------------------------------------------------------------------------


def fence_pieces(length, x0=0.0, posts=True, prefix=''):
    """Posts every 3 m (the next section brings the last) and three rails along x, centred on x0."""
    kids = []
    if posts:
        n = max(1, int(round(length / 3)))
        for i in range(n):
            x = x0 - length / 2 + i * length / n
            kids.append(part(prefix + 'Post %d' % (i + 1), 'box', (x, 0.65, 0), (0.16, 1.3, 0.16), '#6B4A2E'))
    for i, y in enumerate((0.35, 0.75, 1.15)):
        kids.append(part(prefix + 'Rail %d' % (i + 1), 'box', (x0, y, -0.1), (length - 0.05, 0.14, 0.05), WOOD))
    return kids


def farm_fence():
    return {'name': 'Farm Fence',
            'comment': 'A 6 m section of post-and-rail fence along local x (posts at x -3 and 0; the next section '
                       'brings the third). A slippery wall 2.4 m tall stands along it, so a vehicle slides along the '
                       'fence and never passes through.',
            'components': [box_collider((6.2, 2.4, 0.4), center=(0, 0.8, 0), friction=0.1)],
            'children': fence_pieces(6.0)}


def barn():
    red, white = '#A8322A', '#F2EEE6'
    kids = [
        part('Walls', 'box', (0, 2.75, 0), (10, 5.5, 12), red, texture='wood_planks', tiling=(3, 3)),
        part('Roof Left', 'wedge', (-2.6, 6.75, 0), (12.6, 2.5, 5.4), '#4A4F55', rot=(0, 90, 0)),
        part('Roof Right', 'wedge', (2.6, 6.75, 0), (12.6, 2.5, 5.4), '#555B61', rot=(0, -90, 0)),
        part('Door', 'box', (0, 2.0, -6.03), (3.6, 4.0, 0.08), '#7E231D', texture='wood_planks'),
        part('Door Cross A', 'box', (0, 2.0, -6.08), (0.18, 5.2, 0.04), white, rot=(0, 0, 42)),
        part('Door Cross B', 'box', (0, 2.0, -6.08), (0.18, 5.2, 0.04), white, rot=(0, 0, -42)),
        part('Door Frame Top', 'box', (0, 4.05, -6.07), (3.9, 0.2, 0.06), white),
        part('Door Frame Left', 'box', (-1.9, 2.0, -6.07), (0.2, 4.1, 0.06), white),
        part('Door Frame Right', 'box', (1.9, 2.0, -6.07), (0.2, 4.1, 0.06), white),
        part('Loft Door', 'box', (0, 5.6, -6.03), (1.6, 1.3, 0.08), '#7E231D'),
        part('Loft Frame', 'box', (0, 5.6, -6.01), (1.9, 1.6, 0.04), white),
        part('Hay In Loft', 'box', (0, 5.4, -5.98), (1.5, 0.6, 0.06), '#D8BE7A', texture='hay'),
    ]
    for i, (x, z) in enumerate(((-5, -6), (5, -6), (-5, 6), (5, 6))):
        kids.append(part('Corner %d' % (i + 1), 'box', (x, 2.75, z), (0.25, 5.5, 0.25), white))
    return {'name': 'Barn', 'comment': 'A red barn 10 m wide, 12 m deep and 9 m to the ridge, its big doors on the front (-z). '
                                       'One slippery collider round the walls.',
            'components': [box_collider((10, 6, 12), center=(0, 3, 0), friction=0.1)], 'children': kids}


def farm_house():
    cream = '#F0E6CF'
    kids = [
        part('Walls', 'box', (0, 2.5, 0), (9, 5, 7), cream, texture='paint'),
        part('Roof Front', 'wedge', (0, 5.9, -1.9), (9.8, 1.8, 3.9), '#6E3B2A', rot=(0, 180, 0)),
        part('Roof Back', 'wedge', (0, 5.9, 1.9), (9.8, 1.8, 3.9), '#7A4431'),
        part('Door', 'box', (0, 1.1, -3.53), (1.2, 2.2, 0.08), '#5B3A24', texture='wood'),
        part('Porch Floor', 'box', (0, 0.15, -4.5), (5, 0.3, 2), '#8A6240', texture='wood_planks'),
        part('Porch Roof', 'box', (0, 3.0, -4.6), (5.4, 0.12, 2.3), '#6E3B2A', rot=(-8, 0, 0)),
        part('Porch Post Left', 'box', (-2.3, 1.6, -5.35), (0.14, 2.8, 0.14), '#F8F4EC'),
        part('Porch Post Right', 'box', (2.3, 1.6, -5.35), (0.14, 2.8, 0.14), '#F8F4EC'),
        part('Chimney', 'box', (3, 6.6, 1.5), (0.8, 2.0, 0.8), None, texture='brick'),
    ]
    for i, (x, y) in enumerate(((-3, 1.6), (3, 1.6), (-3, 3.8), (0, 3.8), (3, 3.8))):
        kids += [part('Window %d' % (i + 1), 'box', (x, y, -3.52), (1.1, 1.1, 0.06), '#9CC3DA'),
                 part('Shutters %d' % (i + 1), 'box', (x, y, -3.51), (1.7, 1.15, 0.04), '#3E6B4A')]
    return {'name': 'Farm House', 'comment': 'A cream two-storey farmhouse 9 x 7 m with a porch on the front (-z).',
            'components': [box_collider((9, 5.5, 7), center=(0, 2.75, 0), friction=0.1),
                           box_collider((5, 1.2, 2), center=(0, 0.6, -4.5), friction=0.1)],
            'children': kids}


def silo():
    kids = [part('Tower', 'cylinder', (0, 6, 0), (4, 12, 4), '#C9CED3', texture='metal', segments=24),
            part('Dome', 'sphere', (0, 12, 0), (4.1, 2.6, 4.1), '#A9B0B7', segments=24)]
    for i, y in enumerate((2, 5, 8, 11)):
        kids.append(part('Band %d' % (i + 1), 'cylinder', (0, y, 0), (4.08, 0.15, 4.08), '#7C838B', segments=24))
    kids += [part('Ladder Left', 'box', (-0.25, 6, -2.05), (0.06, 12, 0.06), '#5B5F63'),
             part('Ladder Right', 'box', (0.25, 6, -2.05), (0.06, 12, 0.06), '#5B5F63')]
    return {'name': 'Silo', 'comment': 'A grain silo 4 m across and 13 m tall, a round collider down to the ground.',
            'components': [{'class': 'CapsuleCollider', 'radius': 2.0, 'height': 16, 'center': [0, 6, 0], 'friction': 0.1}],
            'children': kids}


def hay_bale():
    return {'name': 'Hay Bale', 'comment': 'A round bale 1.5 m across and 1.2 m wide lying on its side (axis along x). '
                                           'Static: it holds a vehicle or an animal that meets it.',
            'components': [box_collider((1.2, 1.4, 1.4), center=(0, 0.7, 0), friction=0.3)],
            'children': [part('Roll', 'cylinder', (0, 0.75, 0), (1.5, 1.2, 1.5), '#E2C77E', texture='hay', rot=(0, 0, 90), segments=20),
                         part('Wrap', 'cylinder', (0, 0.75, 0), (1.52, 0.25, 1.52), '#C9AE62', rot=(0, 0, 90), segments=20)]}


def pen():
    """10 x 10 m, the gate opening 4 m wide in the middle of the front (-z) side."""
    kids = [part('Ground', 'plane', (0, 0.02, 0), (9.8, 0, 9.8), '#FFFFFF', texture='dirt', tiling=(2, 2))]
    walls = []
    sides = (('Back', (0, 0, 5), 0, 10.0), ('Left', (-5, 0, 0), 90, 10.0), ('Right', (5, 0, 0), -90, 10.0),
             ('Front Left', (-3.5, 0, -5), 180, 3.0), ('Front Right', (3.5, 0, -5), 180, 3.0))
    for name, at, yaw, length in sides:
        kids.append(obj('Fence ' + name, at, (0, yaw, 0), children=fence_pieces(length)))
        walls.append(obj('Wall ' + name, at, (0, yaw, 0), components=[
            box_collider((length + 0.2, 2.0, 0.3), center=(0, 0.7, 0), friction=0.1)]))
    kids.append(part('Gate Post Left', 'box', (-2.0, 0.75, -5), (0.2, 1.5, 0.2), '#5B3A24'))
    kids.append(part('Gate Post Right', 'box', (2.0, 0.75, -5), (0.2, 1.5, 0.2), '#5B3A24'))
    kids.append(obj('Gate', (2.0, 0, -5), (0, 100, 0), comment='swung open outwards against the front fence',
                    children=fence_pieces(2.0, x0=-1.0, posts=False)))
    return {'name': 'Pen', 'comment': 'A fenced pen 10 x 10 m on dirt, its gate opening 4 m wide in the middle of the front '
                                      '(-z) side, the gate swung open. Slippery walls along every fence.',
            'children': kids + walls}


def trough():
    return {'name': 'Trough', 'comment': 'A wooden water trough 2.4 x 0.7 m, 0.6 m tall.',
            'components': [box_collider((2.4, 0.8, 0.7), center=(0, 0.4, 0), friction=0.1)],
            'children': [part('Box', 'box', (0, 0.4, 0), (2.4, 0.5, 0.7), WOOD, texture='wood_planks'),
                         part('Water', 'box', (0, 0.6, 0), (2.2, 0.05, 0.5), '#4F86A8'),
                         part('Leg Left', 'box', (-1.0, 0.1, 0), (0.12, 0.2, 0.8), '#5B3A24'),
                         part('Leg Right', 'box', (1.0, 0.1, 0), (0.12, 0.2, 0.8), '#5B3A24')]}


def field_crop():
    kids = [part('Soil', 'plane', (0, 0.02, 0), (20, 0, 30), '#8A6A4A', texture='dirt', tiling=(8, 3))]
    for i in range(16):
        x = -9.4 + i * 1.25
        kids.append(part('Row %d' % (i + 1), 'box', (x, 0.35, 0), (0.5, 0.7, 29), '#4E8A2E'))
        kids.append(part('Row %d Top' % (i + 1), 'box', (x, 0.75, 0), (0.35, 0.12, 28.8), '#C9B452'))
    return {'name': 'Field Crop', 'comment': 'A 20 x 30 m field of sixteen crop rows along z on brown soil. No collider: '
                                             'it is ground to look at; a level that must keep vehicles out fences it.',
            'children': kids}


def green_tree():
    return {'name': 'Green Tree', 'comment': 'A summer broadleaf tree about 7 m tall; a collider for the trunk.',
            'components': [{'class': 'CapsuleCollider', 'radius': 0.4, 'height': 6, 'center': [0, 3, 0], 'friction': 0.1}],
            'children': [part('Trunk', 'cylinder', (0, 1.6, 0), (0.5, 3.2, 0.5), '#5B3A24', segments=8),
                         part('Leaves Low', 'sphere', (0, 3.8, 0), (4.2, 2.8, 4.2), '#3C7A2E', segments=12),
                         part('Leaves Left', 'sphere', (-0.9, 4.8, 0.3), (2.8, 2.4, 2.8), '#4A8C34', segments=12),
                         part('Leaves Right', 'sphere', (0.9, 5.0, -0.4), (2.8, 2.4, 2.8), '#44863A', segments=12),
                         part('Leaves Top', 'sphere', (0, 6.0, 0), (2.4, 2.0, 2.4), '#58A040', segments=12)]}


def main():
    for name, make in (('TransportTruck', transport_truck), ('FarmTractor', farm_tractor), ('FarmFence', farm_fence),
                       ('Barn', barn), ('FarmHouse', farm_house), ('Silo', silo), ('HayBale', hay_bale), ('Pen', pen),
                       ('Trough', trough), ('FieldCrop', field_crop), ('GreenTree', green_tree)):
        write_prefab(name, make())


if __name__ == '__main__':
    main()
