#!/usr/bin/env python3
"""Play a level by keyboard, finger or mouse, one move at a time, and look at the screen after
each: how a first-time player's run is tried without real-time hands (needs a build and xvfb-run).

  play.py [--game farm] LEVEL MOVES_FILE [SHOT.png]

LEVEL is a number (1..19 in the snow game, 1..12 in the farm game). MOVES_FILE holds one move a line:
  ok                      tap the OK button of the objective card (as a finger would)
  keys up right 1.5       hold exactly these keys (up, down, left, right, space, d) for 1.5 s
  keys none 2             hold nothing for 2 s
  esc                     press Escape once
  camera                  tap the camera button (the next view)
  finger X Y 1.5          put a finger on the screen at X, Y (fractions of the picture, 0 0 its
                          top-left corner, 1 1 its bottom-right), or slide the finger already
                          down there as a thumb does, and hold it there, 1.5 s in all
  lift                    take the finger off the screen
  tap X Y                 a quick tap with a second finger (a button while the thumb holds on)
  mouse X Y 1.5           the same as finger, with the left mouse button held down
  release                 let go of the mouse button
The whole game is replayed from the start every time (it is deterministic), then a picture of
the last moment is saved (default $TMPDIR/playtest/LevelNN.png) and the result so far is
printed: the game time and whether the level was completed or failed.
"""
import json, os, shutil, subprocess, sys, tempfile

# The checkout whose build/snowplow plays: this one unless PLAY_ROOT names another.
ROOT = os.environ.get('PLAY_ROOT', os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..')))
args = sys.argv[1:]
game = 'snow'
if args[:1] == ['--game']:
    game, args = args[1], args[2:]
level, moves_path = int(args[0]), args[1]
name = 'Level%02d' % level
shot = args[2] if len(args) > 2 else os.path.join(tempfile.gettempdir(), 'playtest', '%s.png' % name)
os.makedirs(os.path.dirname(os.path.abspath(shot)), exist_ok=True)
lines = ['# game: %s' % game, 'pref int "unlockLevel" 19', 'pref int "already_level_unlocked" 19',
         'start %s' % name]
held = set()
total = 0.0
CAMERA = {'snow': 'HUD/GP2/Camera', 'farm': 'HUD/GP1/Vehicle Controls/Camera'}
SLIDE = 0.01  # screen fractions a frame: a thumb slides, it does not jump
pointer = {'finger': None, 'mouse': None}  # where each is down, in scenario fractions (y up)

def press_and_hold(kind, x, y, seconds):
    """Puts the finger (or mouse) down at x, y, or slides it there, then holds for the rest."""
    global total
    target = (x, 1 - y)
    start = pointer[kind]
    if start is None:
        lines.append('touch down 1 %.4f %.4f' % target if kind == 'finger' else 'mouse move %.4f %.4f' % target)
        if kind == 'mouse': lines.append('mouse down')
        lines.append('frames 1')
        used = 1
    else:
        steps = max(1, int(max(abs(target[0] - start[0]), abs(target[1] - start[1])) / SLIDE + 0.999))
        for i in range(1, steps + 1):
            px = start[0] + (target[0] - start[0]) * i / steps
            py = start[1] + (target[1] - start[1]) * i / steps
            lines.append(('touch move 1 %.4f %.4f' if kind == 'finger' else 'mouse move %.4f %.4f') % (px, py))
            lines.append('frames 1')
        used = steps
    pointer[kind] = target
    rest = seconds - used / 60.0
    if rest > 0: lines.append('run %.3f' % rest)
    total += max(seconds, used / 60.0)
for raw in open(moves_path):
    w = raw.split('#')[0].split()
    if not w: continue
    if w[0] == 'ok':
        lines.append('click "HUD/Objective Panel/OK Button"')
        lines.append('frames 1')
    elif w[0] == 'camera':
        lines.append('click "%s"' % CAMERA[game]); lines.append('frames 1')
    elif w[0] in ('finger', 'mouse'):
        press_and_hold(w[0], float(w[1]), float(w[2]), float(w[3]))
    elif w[0] == 'lift':
        if pointer['finger'] is not None: lines.append('touch up 1'); lines.append('frames 1')
        pointer['finger'] = None
    elif w[0] == 'release':
        if pointer['mouse'] is not None: lines.append('mouse up'); lines.append('frames 1')
        pointer['mouse'] = None
    elif w[0] == 'tap':
        lines.append('touch down 2 %.4f %.4f' % (float(w[1]), 1 - float(w[2])))
        lines.append('frames 2')
        lines.append('touch up 2'); lines.append('frames 1')
    elif w[0] == 'esc':
        lines.append('key escape'); lines.append('frames 1')
    elif w[0] == 'keys':
        want = set(k for k in w[1:-1] if k != 'none')
        for k in sorted(held - want): lines.append('keyup %s' % k)
        for k in sorted(want - held): lines.append('keydown %s' % k)
        held = want
        lines.append('run %s' % w[-1]); total += float(w[-1])
    else:
        sys.exit('bad move: ' + raw)
work = tempfile.mkdtemp(prefix='play-')
lines.append('screenshot last')
scn = os.path.join(work, 'play.scn')
open(scn, 'w').write('\n'.join(lines) + '\n')
trace = os.path.join(work, 'trace.jsonl')
r = subprocess.run(['xvfb-run', '-a', '-s', '-screen 0 1280x720x24', ROOT + '/build/snowplow', '--scenario', scn,
                    '--screenshot', work, '--data-dir', os.path.join(work, 'data'), '--trace', trace],
                   capture_output=True, text=True)
result = None
t = 0
for l in open(trace):
    e = json.loads(l)
    t = max(t, e.get('time', 0))
    if e.get('event') == 'result': result = '%s at %.1f s' % (e['details'], e['time'])
src = os.path.join(work, 'last.png') if os.path.exists(os.path.join(work, 'last.png')) else os.path.join(work, 'last')
if os.path.exists(src): os.replace(src, shot)
print('game time %.1f s; result: %s; picture: %s' % (total, result or 'none yet', shot))
if r.returncode not in (0, 1): print(r.stderr[-800:])
shutil.rmtree(work, ignore_errors=True)
