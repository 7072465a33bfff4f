#!/usr/bin/env python3
# Runs every level generator over a copy of the shipped scenes, twice, and names each scene the
# generators would change: a generator that no longer matches the shipped scene, or one that keeps
# changing its own output, fails here rather than on the next hand-tuned level.
# Usage: regenerate.py REPO_ROOT SCRATCH_DIR
import filecmp, glob, os, shutil, subprocess, sys

root, work = sys.argv[1], sys.argv[2]
scenes = os.path.join(root, 'content', 'snow', 'scenes')
generators = sorted(glob.glob(os.path.join(root, 'tools', 'levels', 'level*.py')))
if not generators:
    sys.exit('no generators in tools/levels')

shutil.rmtree(work, ignore_errors=True)
shutil.copytree(scenes, work)
failed = False
for run in ('first', 'second'):
    for g in generators:
        r = subprocess.run([sys.executable, g, '--src', work, '--out', work], capture_output=True, text=True)
        if r.returncode != 0:
            print('%s failed on the %s run:\n%s%s' % (os.path.basename(g), run, r.stdout, r.stderr))
            failed = True
    names = sorted(os.path.basename(p) for p in glob.glob(os.path.join(scenes, '*.json')))
    differ = [n for n in names if not filecmp.cmp(os.path.join(scenes, n), os.path.join(work, n), shallow=False)]
    extra = sorted(set(os.listdir(work)) - set(names))
    for n in differ:
        print('%s differs from the shipped scene after the %s run' % (n, run))
    for n in extra:
        print('%s written, but no such scene is shipped' % n)
    if differ or extra:
        failed = True
        break
# The farm levels and their HUD are written whole from their tables: one run must give the shipped files.
farm = os.path.join(root, 'content', 'farm')
farm_work = work.rstrip('/') + '-farm'
shutil.rmtree(farm_work, ignore_errors=True)
for tool, shipped, patterns in (('farm_levels.py', 'scenes', ['Level[0-9][0-9].json']),
                                ('farm_hud.py', 'prefabs', ['FarmHud.json', 'FarmSounds.json'])):
    out = os.path.join(farm_work, shipped)
    r = subprocess.run([sys.executable, os.path.join(root, 'tools', 'levels', tool), '--out', out],
                       capture_output=True, text=True)
    if r.returncode != 0:
        print('%s failed:\n%s%s' % (tool, r.stdout, r.stderr))
        failed = True
        continue
    names = sorted(os.path.basename(p) for g in patterns for p in glob.glob(os.path.join(farm, shipped, g)))
    made = sorted(os.path.basename(p) for g in patterns for p in glob.glob(os.path.join(out, g)))
    for n in sorted(set(names) | set(made)):
        if n not in made or n not in names or \
                not filecmp.cmp(os.path.join(farm, shipped, n), os.path.join(out, n), shallow=False):
            print('farm %s/%s differs from what %s writes' % (shipped, n, tool))
            failed = True
sys.exit(1 if failed else 0)
