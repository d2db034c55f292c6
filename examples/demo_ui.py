"""The demo's user-interface overlay, drawn with Dear ImGui over the scene:
the window's frame statistics, averaged over a fifth of a second, at its right.

add_overlay(window) creates the window's UIManager_ and its elements. Create
the window's EventManager_ first: it hands each event to the overlay before
the scene's listeners, and a click on an overlay window then never reaches
the scene.
"""
import zirvengine as z


def add_overlay(window):
    """The window's overlay, showing its frame statistics."""
    ui = window.create(z.UIManager_)
    ui.create(z.DebugFPS)
    return ui
