"""Selection: picking units with the mouse, and what selected units show.

A UnitSelector, a component over a UnitManager, projects every unit to the
screen each frame (`unit.screenRect`, in window pixels, y down). Scripts pass
it points and rectangles from their event listeners; it never reads the mouse
itself. Only units with `canBeSelected` set take part, and only once a frame
has projected them (not behind or right in front of the camera).

- `getSelectableUnit(point, maxDistance)`: the unit whose rectangle lies
  nearest to the point, within maxDistance pixels (ties: the one nearer the
  camera), or None.
- `select(rect, add[, filter])`: the units overlapping a rectangle, which may
  be dragged in any direction.
- `addToSelection`, `removeFromSelection`, `clearSelection`, `selection`.
- `moveSelection(point)`: every selected unit walks to a terrain point.
- `goBackToSelection(camera)`: aims a HeightmapCamera at the selection.

Each selected unit shows a gauge (`displayablePercentageValue` in the colour
`displayableValueColor`, unless `shouldDisplayGauge` is false) and its
`displayableText`, which needs a UIManager_ on the window.

Here a script clicks, drags and commands in turn, one action a second; it
prints what it did.

    ./scripts/run examples/selection.py
"""
import zirvengine as z
from camera import orbit_camera
from common import CloseOnEscape, arguments


def main():
    args = arguments(__doc__)
    ctx = z.Context()
    window = z.Window_(z.iVec2(800, 600))
    terrain = window.create(z.Heightmap, z.iVec2(24, 24))
    units = window.create(z.UnitManager, terrain)
    units.baseUnitSizeFactor = 0.1
    colours = {"red": (230, 50, 50), "blue": (50, 100, 230)}
    # A plain 20 x 30 sprite per team.
    assets = {team: z.UnitAsset(z.Color(*rgb, 255), z.iVec2(20, 30)) for team, rgb in colours.items()}
    soldiers = []
    for i in range(6):
        team = "red" if i % 2 else "blue"
        u = units.create(z.Unit, assets[team], z.Vec2(8 + 2 * i, 12))
        u.canBeSelected = True
        u.displayableText = f"{team} {i}"
        u.displayablePercentageValue = 100 - 12 * i   # e.g. health
        u.displayableValueColor = z.Vec4(*(c / 255 for c in colours[team]), 1.0)
        soldiers.append(u)

    # Created after the units, so that it projects them after they moved.
    selector = window.create(z.UnitSelector, units)
    selector.displayUnitSelectionHitboxes = True   # blue outlines around the selected sprites
    window.create(z.UIManager_)                     # shows the selected units' texts
    events = window.create(z.EventManager_)
    events.create(CloseOnEscape)
    timers = window.create(z.TimerManager)
    camera = orbit_camera(window, terrain, events, timers)
    camera.aim2DPosition = z.Vec2(13, 12)
    camera.radius = 18.0

    def click():
        # What a listener does with an EVENT_CLICK: pick near its position.
        r = soldiers[0].screenRect
        unit = selector.getSelectableUnit(z.iVec2(r.x + r.z // 2, r.y + r.w // 2), 5.0)
        selector.clearSelection()
        if unit is not None:
            selector.addToSelection(unit)
        print("click selects", [u.displayableText for u in selector.selection])

    def drag():
        # A drag from the bottom right of the screen to the top left, keeping
        # only the red team.
        size = window.windowSize
        selector.selectionRectangle = z.iVec4(size.x, size.y, -size.x, -size.y)
        selector.displaySelectionRectangle = True
        selector.select(selector.selectionRectangle, False, lambda u: u.displayableText.startswith("red"))
        print("drag selects", [u.displayableText for u in selector.selection])

    def command():
        selector.displaySelectionRectangle = False
        selector.moveSelection(z.Vec2(12, 4))
        selector.goBackToSelection(camera)
        print("sent to (12, 4); camera aimed at", camera.aim2DPosition)

    actions = [click, drag, command]
    timers.addAbsoluteTimer(lambda: actions and actions.pop(0)(), 1.0, True)
    window.run(args.steps)
    del selector, units, terrain, window, ctx


if __name__ == "__main__":
    main()
