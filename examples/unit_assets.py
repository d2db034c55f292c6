"""Unit assets: the sprite material of each kind of unit.

An asset-path entry is an SLP sprite file ("walker.slp"), an image with a
frame list ("sheet.png:frames.txt"), a plain image ("house.png") or empty (a
one-colour placeholder); each entry becomes one layer of the asset's texture
array. An AnimatedUnitAsset takes each layer as one animation: sprites stored
for five directions (front, front-left, left, back-left, back) are mirrored
into eight when the asset loads.

The demo's sprites are the project's own, drawn by tools/make_sprites.cpp into
res/sprites/ at set-up (or here, on first run).

    ./scripts/run examples/unit_assets.py
"""
import os
import subprocess

import zirvengine as z

SPRITES = ("walker.slp", "house.slp", "tree.slp")


def sprite_folder():
    return os.path.join(os.environ.get("ZIRV_SOURCE_PATH", "."), "res", "sprites")


def ensure_sprites():
    """The folder of the demo's sprite files, drawn now when they are missing."""
    folder = sprite_folder()
    if all(os.path.exists(os.path.join(folder, name)) for name in SPRITES):
        return folder
    # The generator is built next to the module's folder (build/python).
    tool = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(z.__file__))), "make_sprites")
    if not os.access(tool, os.X_OK):
        raise RuntimeError(f"the demo's sprites are missing from {folder} and {tool} is not built: run ./scripts/setup")
    os.makedirs(folder, exist_ok=True)
    subprocess.run([tool, folder], check=True)
    return folder


def load_unit_assets():
    """The demo's unit kinds, loaded (a window must exist): a walker with its
    eight-direction walk cycle, and the static house and tree."""
    folder = ensure_sprites()
    walker = z.AnimatedUnitAsset([os.path.join(folder, "walker.slp")], [0.8], [0.0])
    house = z.UnitAsset(os.path.join(folder, "house.slp"))
    tree = z.UnitAsset(os.path.join(folder, "tree.slp"))
    for asset in (walker, house, tree):
        asset.load()
    return {"walker": walker, "house": house, "tree": tree}


def main():
    from common import arguments

    args = arguments(__doc__, default_headless_steps=1)
    ctx = z.Context()
    window = z.Window_(z.iVec2(320, 240))
    assets = load_unit_assets()
    walker = assets["walker"]
    print(f"walker: {walker.getNbSteps(0)} steps per direction, {walker.getFrameDurationMs(0)} ms a frame")
    print("loaded:", ", ".join(name for name, a in assets.items() if a.isLoaded()))
    window.run(args.steps)
    del window, ctx


if __name__ == "__main__":
    main()
