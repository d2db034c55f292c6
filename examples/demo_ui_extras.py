"""The demo's overlay extras: DejaVu fonts, a help window written in
markdown, and a plot of the frame times."""
import os

import zirvengine as z

DEJAVU = "/usr/share/fonts/truetype/dejavu/"

HELP = """# Zirv Engine demo
A generated terrain under an orbiting camera.
## Keys
  * **Escape** closes the window
  * the window's *close button* does too
## Overlay
The plot shows the last frame times in milliseconds; it starts again every few hundred frames.
Written in markdown, with [links](https://example.org) that do nothing when clicked.
"""


class Help(z.UIElement):
    """Draws the help text into the interface's window for Python elements."""

    def buildFrame(self):
        self.manager.markdown(HELP)


def load_fonts(ui):
    """Regular, italic, bold and heading fonts; needs fonts-dejavu-core."""
    sans = DEJAVU + "DejaVuSans.ttf"
    if not os.path.exists(sans):
        return
    ui.setDefaultFont(sans, 15, DEJAVU + "DejaVuSans-Oblique.ttf", DEJAVU + "DejaVuSans-Bold.ttf")
    ui.setH1Font(DEJAVU + "DejaVuSans-Bold.ttf", 22)
    ui.setH2Font(DEJAVU + "DejaVuSans-Bold.ttf", 18, False)


def add_ui_extras(window, ui, timers, points=300):
    """Fonts, the help window and a frame-time plot fed once per frame."""
    load_fonts(ui)
    help_window = ui.create(Help)
    help_window.position = z.Vec2(10, 10)
    plot = ui.create(z.Plot, "Frame times")
    size = window.windowSize
    plot.position = z.Vec2(size.x - 360, size.y - 260)
    plot.yAxisTitle = "ms"
    plot.annotateLastValue = True
    frame = [0]

    def sample():
        if frame[0] == points:
            plot.clear()
            frame[0] = 0
        plot.addPoints("frame", float(frame[0]), float(window.frameTime))
        frame[0] += 1

    timers.addAbsoluteTimer(sample, 0.0, True)
    return help_window, plot
