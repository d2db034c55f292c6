"""The demo's user-interface overlay, drawn with Dear ImGui over the scene.

add_overlay(window) creates the window's UIManager_. Create the window's
EventManager_ first: it hands each event to the overlay before the scene's
listeners, and a click on an overlay window then never reaches the scene.
"""
import zirvengine as z


def add_overlay(window):
    """The window's overlay."""
    return window.create(z.UIManager_)
