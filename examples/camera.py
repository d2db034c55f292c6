"""Camera: an orbiting camera over the terrain, moved as in strategy games.

A HeightmapCamera aims at a point of the terrain and sits on a sphere around
it: `radius` away, at the azimuth `theta` and the polar angle `phi` (degrees).
Installing it with `window.camera = camera` gives it its frame buffers; the
main loop updates it every frame. OrbitControls moves it with the arrow keys or
WASD, zooms with the mouse wheel and turns it while the right button is held;
a right press and release with little motion between them is a click instead,
handed to `on_click(x, y)` when a script sets it.

    ./scripts/run examples/camera.py
"""
import zirvengine as z
from common import CloseOnEscape, arguments, field
from terrain import make_terrain

SDL_KEYDOWN, SDL_KEYUP = 0x300, 0x301
SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL = 0x400, 0x401, 0x402, 0x403
RIGHT_BUTTON = 3
CLICK_TRAVEL = 5   # pixels of motion a right click may have before it is a turn
# key code -> (dx, dy) in the camera's ground frame: dx right, dy towards the camera
KEYS = {0x4000004F: (1, 0), 0x40000050: (-1, 0), 0x40000051: (0, 1), 0x40000052: (0, -1),
        ord("d"): (1, 0), ord("a"): (-1, 0), ord("s"): (0, 1), ord("w"): (0, -1)}


class OrbitControls(z.EventListener_):
    def __init__(self, manager, camera, timers):
        z.EventListener_.__init__(self, manager)
        self.camera = camera
        self.held = set()
        self.turning = False
        self.travel = 0
        self.on_click = None
        timers.addAbsoluteTimer(self.move, 0.0, True)   # every frame

    def handleEvent_(self, window, event):
        kind = field(event, 0, signed=False)
        if kind in (SDL_KEYDOWN, SDL_KEYUP) and field(event, 20) in KEYS:
            (self.held.add if kind == SDL_KEYDOWN else self.held.discard)(field(event, 20))
            return True
        if kind == SDL_MOUSEWHEEL:
            self.camera.radius = min(max(self.camera.radius * 0.9 ** field(event, 20), 4.0), 150.0)
            return True
        if kind in (SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP) and memoryview(event)[16] == RIGHT_BUTTON:
            self.turning = kind == SDL_MOUSEBUTTONDOWN
            if self.turning:
                self.travel = 0
            elif self.travel <= CLICK_TRAVEL and self.on_click:
                self.on_click(field(event, 20), field(event, 24))
            return True
        if kind == SDL_MOUSEMOTION and self.turning:
            self.travel += abs(field(event, 28)) + abs(field(event, 32))
            self.camera.theta -= 0.3 * field(event, 28)
            self.camera.phi = min(max(self.camera.phi - 0.3 * field(event, 32), 5.0), 85.0)
            return True
        return False

    def move(self):
        # A screen's worth of ground in about two seconds, whatever the zoom.
        step = self.camera.radius * 0.5 * self.window.frameTime / 1000.0
        dx = sum(KEYS[k][0] for k in self.held)
        dy = sum(KEYS[k][1] for k in self.held)
        if dx or dy:
            self.camera.translateInCameraCoordinates(dx * step, dy * step)


def orbit_camera(window, terrain, events, timers):
    """Installs a HeightmapCamera over `terrain` with OrbitControls; returns the camera."""
    camera = z.HeightmapCamera(terrain)
    camera.followTerrainHeight = True
    camera.radius = 0.6 * terrain.maxCoord.x
    camera.phi = 50.0
    window.camera = camera
    events.create(OrbitControls, camera, timers)
    return camera


def orbit_scene():
    """A 1024 x 768 window with the generated terrain under an orbiting camera,
    closing on Escape; returns (context, window, terrain, event manager)."""
    ctx = z.Context()
    window = z.Window_(z.iVec2(1024, 768))
    terrain = make_terrain(window)
    events = window.create(z.EventManager_)
    events.create(CloseOnEscape)
    orbit_camera(window, terrain, events, window.create(z.TimerManager))
    return ctx, window, terrain, events


def main():
    args = arguments(__doc__)
    ctx, window, terrain, events = orbit_scene()
    window.run(args.steps)
    del terrain, events, window, ctx


if __name__ == "__main__":
    main()
