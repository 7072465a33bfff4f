"""Shared pieces of the farm prefab generators: scene objects built from primitives and
a writer that keeps one object a line, as the hand-written prefabs read."""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), '..', '..'))
FARM = os.path.join(ROOT, 'content', 'farm')


def r3(v):
    if isinstance(v, (list, tuple)):
        return [r3(x) for x in v]
    if isinstance(v, float):
        v = round(v, 3)
        return 0 if v == 0 else (int(v) if v == int(v) else v)
    return v


def obj(name, pos=None, rot=None, components=None, children=None, **extra):
    o = {'name': name}
    o.update(extra)
    if pos is not None and any(abs(x) > 1e-9 for x in pos):
        o['position'] = r3(list(pos))
    if rot is not None and any(abs(x) > 1e-9 for x in rot):
        o['rotation'] = r3(list(rot))
    if components:
        o['components'] = components
    if children:
        o['children'] = children
    return o


def renderer(kind, size, color=None, texture=None, tiling=None, segments=None, unlit=False):
    c = {'class': 'MeshRenderer', 'mesh': kind, 'size': r3(list(size))}
    if segments:
        c['segments'] = segments
    if color:
        c['color'] = color
    if texture:
        c['texture'] = texture
    if tiling:
        c['tiling'] = r3(list(tiling))
    if unlit:
        c['unlit'] = True
    return c


def part(name, kind, pos, size, color=None, rot=None, **look):
    return obj(name, pos, rot, [renderer(kind, size, color, **look)])


def box_collider(size, center=(0, 0, 0), friction=None, trigger=False):
    c = {'class': 'BoxCollider', 'size': r3(list(size))}
    if any(abs(x) > 1e-9 for x in center):
        c['center'] = r3(list(center))
    if friction is not None:
        c['friction'] = friction
    if trigger:
        c['is_trigger'] = True
    return c


def solid(name, pos, size, friction=0.1, rot=None):
    """An invisible wall: what holds a vehicle where it meets the prop."""
    return obj(name, pos, rot, [box_collider(size, friction=friction)])


def _dump(o, indent):
    pad = ' ' * indent
    if 'children' not in o:
        return pad + json.dumps(o, ensure_ascii=False)
    head = {k: v for k, v in o.items() if k != 'children'}
    text = json.dumps(head, ensure_ascii=False)[:-1] + ', "children": [\n'
    text = pad + text
    text += ',\n'.join(_dump(c, indent + 2) for c in o['children'])
    return text + ']}'


def write_prefab(name, root):
    path = os.path.join(FARM, 'prefabs', name + '.json')
    head = {k: v for k, v in root.items() if k != 'children'}
    lines = ['{']
    items = list(head.items())
    for k, v in items:
        lines.append('  %s: %s,' % (json.dumps(k), json.dumps(v, ensure_ascii=False)))
    lines.append('  "children": [')
    lines.append(',\n'.join(_dump(c, 4) for c in root.get('children', [])))
    lines.append('  ]')
    lines.append('}')
    with open(path, 'w') as f:
        f.write('\n'.join(lines) + '\n')
    return path


def write_clip(file_name, clip):
    path = os.path.join(FARM, 'anim', file_name)
    with open(path, 'w') as f:
        f.write('{"name": %s, "length": %s, "loop": %s,\n "tracks": [\n' % (
            json.dumps(clip['name']), json.dumps(r3(clip['length'])), json.dumps(clip['loop'])))
        tracks = []
        for t in clip['tracks']:
            keys = ', '.join('[%s, %s]' % (json.dumps(r3(k[0])), json.dumps(r3(list(k[1])))) for k in t['keys'])
            tracks.append('  {"path": %s, "property": %s, "keys": [%s]}' % (
                json.dumps(t['path']), json.dumps(t['property']), keys))
        f.write(',\n'.join(tracks) + '\n ]}\n')
    return path
