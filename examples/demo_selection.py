"""Selecting and commanding the demo's walkers.

A left click selects the walker under the mouse (or clears the selection), a
left drag selects the walkers inside the dragged rectangle (drawn while
dragging), a right click sends the
selection to the terrain point under the mouse, and Space brings the camera
back to the selection. Selected walkers show a gauge (their stamina) and
their name.

add_selection(window, walkers, camera, controls) wires it up; `show` starts
with a rectangle selection in progress and the walkers in it selected (for
screenshots, which cannot drive the mouse).
"""
import zirvengine as z
from camera import OrbitControls
from common import field

SDL_KEYDOWN = 0x300
SDLK_SPACE = 0x20
PICK_DISTANCE = 8.0   # pixels around a walker's sprite that still pick it


def position(event):
    return field(event, 20), field(event, 24)


class SelectionControls(z.EventListener_):
    def __init__(self, manager, selector, camera, editor=None):
        z.EventListener_.__init__(self, manager)
        self.selector = selector
        self.camera = camera
        self.editor = editor
        self.start = None

    def handleEvent_(self, window, event):
        if self.editor is not None and self.editor.editing:
            return False   # the mouse edits the terrain
        kind = field(event, 0, signed=False)
        sel = self.selector
        if kind == z.EVENT_CLICK:
            unit = sel.getSelectableUnit(z.iVec2(*position(event)), PICK_DISTANCE)
            sel.clearSelection()
            if unit is not None:
                sel.addToSelection(unit)
            return True
        if kind == z.EVENT_DRAG_BEGIN:
            x, y = position(event)
            # The drag begins some pixels away from the press.
            self.start = (x - field(event, 28), y - field(event, 32))
            self.drag_to(x, y)
            sel.displaySelectionRectangle = True
            return True
        if kind == z.EVENT_DRAG_MOTION and self.start:
            self.drag_to(*position(event))
            return True
        if kind == z.EVENT_DRAG_END and self.start:
            self.drag_to(*position(event))
            sel.select(sel.selectionRectangle, False)
            sel.displaySelectionRectangle = False
            self.start = None
            return True
        if kind == SDL_KEYDOWN and field(event, 20) == SDLK_SPACE:
            sel.goBackToSelection(self.camera)
            return True
        return False

    def drag_to(self, x, y):
        self.selector.selectionRectangle = z.iVec4(self.start[0], self.start[1], x - self.start[0],
                                                   y - self.start[1])

    def command(self, x, y):
        """A right click: the selection walks to the terrain point under (x, y) and stays there."""
        if self.editor is not None and self.editor.editing:
            return
        selection = self.selector.selection
        if not selection:
            return
        target = self.camera.screenToWorldPos(z.iVec2(x, y))
        for walker in selection:
            walker.held = True
        self.selector.moveSelection(target)


def add_selection(window, walkers, camera, events, timers, editor=None, show=False):
    """A UnitSelector over the walkers, its mouse and key controls (idle while
    the terrain `editor` edits), and the right click of the camera's
    OrbitControls as the move command."""
    selector = window.create(z.UnitSelector, walkers.units)
    for i, walker in enumerate(walkers.walkers):
        walker.canBeSelected = True
        walker.displayableText = f"Walker {i + 1}"
        walker.displayablePercentageValue = walkers.random.uniform(35.0, 100.0)
        walker.displayableValueColor = z.Vec4(0.2, 0.85, 0.3, 1.0)
    mouse = events.create(SelectionControls, selector, camera, editor)
    controls = next(e for e in events.getElements() if isinstance(e, OrbitControls))
    controls.on_click = mouse.command
    if show:
        start_shown(window, selector, timers)
    return selector


def start_shown(window, selector, timers):
    """A rectangle being dragged over the middle of the screen, the walkers in
    it selected once a frame has projected them."""
    size = window.windowSize
    rect = z.iVec4(size.x // 3, size.y // 3, size.x // 3, size.y // 3)
    selector.selectionRectangle = rect
    selector.displaySelectionRectangle = True
    frames = [0]

    def select_once():
        frames[0] += 1
        if frames[0] == 3:
            selector.select(rect, False)

    timers.addAbsoluteTimer(select_once, 0.0, True)
