#!/usr/bin/env python3
"""Play a level by keyboard, one move at a time, and look at the screen after each: how a
first-time player's run is tried without real-time hands (needs a build and xvfb-run).

  play.py LEVEL MOVES_FILE [SHOT.png]

LEVEL is a number (1..19). MOVES_FILE holds one move a line:
  ok                      tap the OK button of the objective card (as a finger would)
  keys up right 1.5       hold exactly these keys (up, down, left, right, space) for 1.5 s
  keys none 2             hold nothing for 2 s
  esc                     press Escape once
  camera                  tap the camera button (the next view)
The whole game is replayed from the start every time (it is deterministic), then a picture of
the last moment is saved (default $TMPDIR/playtest/LevelNN.png) and the result so far is
printed: the game time and whether the level was completed or failed.
"""
import json, os, shutil, subprocess, sys, tempfile

# The checkout whose build/snowplow plays: this one unless PLAY_ROOT names another.
ROOT = os.environ.get('PLAY_ROOT', os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..')))
level, moves_path = int(sys.argv[1]), sys.argv[2]
name = 'Level%02d' % level
shot = sys.argv[3] if len(sys.argv) > 3 else os.path.join(tempfile.gettempdir(), 'playtest', '%s.png' % name)
os.makedirs(os.path.dirname(os.path.abspath(shot)), exist_ok=True)
lines = ['pref int "unlockLevel" 19', 'pref int "already_level_unlocked" 19', 'start %s' % name]
held = set()
total = 0.0
for raw in open(moves_path):
    w = raw.split('#')[0].split()
    if not w: continue
    if w[0] == 'ok':
        lines.append('click "HUD/Objective Panel/OK Button"')
        lines.append('frames 1')
    elif w[0] == 'camera':
        lines.append('click "HUD/GP2/Camera"'); lines.append('frames 1')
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
