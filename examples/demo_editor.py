"""Terrain editing: E toggles an editing mode in which a HeightmapSelector marks
the cells under the mouse; the mouse wheel raises or lowers the terrain there,
a left click raises it, a left click with Shift held lowers it.

The selector follows the mouse by itself (its `autoUpdatePointedPos`), reading
the depth of the last frame through the camera; `getHeights` and `setHeights`
read and write the terrain under it. It is placed right after the terrain in
the window's components, so that it is drawn over the terrain and under
anything drawn later (the user interface).

    ./scripts/run examples/demo_editor.py
"""
import zirvengine as z
from common import arguments, field

SDL_KEYDOWN, SDL_KEYUP, SDL_MOUSEBUTTONDOWN, SDL_MOUSEWHEEL = 0x300, 0x301, 0x401, 0x403
LEFT_BUTTON = 1
SHIFT_KEYS = (0x400000E1, 0x400000E5)
TOGGLE_KEY = ord("e")
STEP = 0.5          # height change per wheel notch or click
BRUSH = z.iVec2(3, 3)


class TerrainEditor(z.EventListener_):
    """Editing mode on and off, and the edits while it is on."""

    def __init__(self, manager, terrain):
        z.EventListener_.__init__(self, manager)
        self.terrain = terrain
        self.selector = None
        self.shift = False

    @property
    def editing(self):
        return self.selector is not None

    def toggle(self):
        if self.selector is None:
            after = self.window.getElements().index(self.terrain) + 1
            self.selector = self.window.createAt(z.HeightmapSelector, after, self.terrain, BRUSH)
            self.selector.color = z.Color(255, 230, 90, 110)
        else:
            self.selector.delete()
            self.selector = None
        print("terrain editing", "on" if self.editing else "off", flush=True)

    def raise_terrain(self, amount):
        self.selector.setHeights([h + amount for h in self.selector.getHeights()])

    def handleEvent_(self, window, event):
        kind = field(event, 0, signed=False)
        if kind in (SDL_KEYDOWN, SDL_KEYUP) and field(event, 20) in SHIFT_KEYS:
            self.shift = kind == SDL_KEYDOWN
            return False
        if kind == SDL_KEYDOWN and field(event, 20) == TOGGLE_KEY:
            self.toggle()
            return True
        if not self.editing:
            return False
        if kind == SDL_MOUSEWHEEL:
            self.raise_terrain(STEP * field(event, 20))
            return True
        if kind == SDL_MOUSEBUTTONDOWN and memoryview(event)[16] == LEFT_BUTTON:
            self.raise_terrain(-STEP if self.shift else STEP)
            return True
        return False


def terrain_editor(window, terrain, events):
    """Adds the editing mode to a scene; returns the listener (its `toggle` switches the mode)."""
    return events.create(TerrainEditor, terrain)


def main():
    from camera import orbit_scene

    args = arguments(__doc__)
    ctx, window, terrain, events = orbit_scene()
    editor = terrain_editor(window, terrain, events)
    editor.toggle()
    window.run(args.steps)
    del editor, terrain, events, window, ctx


if __name__ == "__main__":
    main()
