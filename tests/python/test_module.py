"""The module as a whole: import, version refusal, namespace, class layout."""
import glob
import os
import shutil
import subprocess

import pytest

import zirvengine as z

FUNCTIONS = ["length", "length2", "distance", "distance2", "dot", "orientedAngle"]
CONSTANTS = ["EVENT_CLICK", "EVENT_LONG_CLICK_BEGIN", "EVENT_LONG_CLICK_MOTION", "EVENT_LONG_CLICK_END",
             "EVENT_DRAG_BEGIN", "EVENT_DRAG_MOTION", "EVENT_DRAG_END"]
IMAGE_FUNCTIONS = ["image", "image_button", "image_button_fixed_ratio"]
# Everything the module registers so far, in registration order.
NAMESPACE = FUNCTIONS + [
    "Vec2", "Vec3", "Vec4", "iVec2", "iVec3", "iVec4", "uVec2", "uVec3", "uVec4",
    "ManagedElement", "Manager", "TestManagedElement", "TestManager", "Camera", "Component", "Context",
    "Window_", "Clock", "Chrono", "Color", "Delegate", "Timer", "TimerManager", "SDL_Event",
    "EventListener_", "EventManager_"] + CONSTANTS + ["Heightmap", "HeightmapCamera", "HeightmapSelector", "Unit",
    "UnitVector", "UnitAsset", "AnimatedUnitAsset", "UnitManager", "UnitSelector", "UIElement", "Plot", "InGameText", "DebugFPS",
    "UIManager_"] + IMAGE_FUNCTIONS + ["Texture"]
CLASSES = [n for n in NAMESPACE if n not in FUNCTIONS + CONSTANTS + IMAGE_FUNCTIONS]


def pyenv_python(minor):
    """A pyenv-held interpreter of 3.<minor>, or None."""
    root = os.path.expanduser("~/.pyenv/versions")
    for path in sorted(glob.glob(os.path.join(root, f"3.{minor}.*", "bin", f"python3.{minor}")), reverse=True):
        if os.access(path, os.X_OK):
            return path
    return shutil.which(f"python3.{minor}")


def test_module_attributes():
    assert z.__doc__ is None
    assert [n for n in vars(z) if not n.startswith("__")] == NAMESPACE
    for name in CLASSES:
        cls = getattr(z, name)
        assert isinstance(cls, type)
        assert cls.__doc__ is None
        assert hasattr(cls, "_pybind11_conduit_v1_")


@pytest.mark.parametrize("minor", [11, 13])
def test_other_interpreter_refused(tmp_path, minor):
    python = pyenv_python(minor)
    if python is None:
        pytest.skip(f"no Python 3.{minor} on this machine")
    shutil.copy(z.__file__, tmp_path / "zirvengine.so")
    code = (
        "import sys\n"
        "try:\n"
        "    import zirvengine\n"
        "except ImportError as e:\n"
        "    print('ImportError:', e)\n"
        "    print('left:', 'zirvengine' in sys.modules)\n"
        "    print('version:', sys.version)\n"
    )
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "PYTHONHOME")}
    out = subprocess.run([python, "-c", code], cwd=tmp_path, env=env, capture_output=True, text=True, timeout=60)
    assert out.returncode == 0, out.stderr
    lines = out.stdout.splitlines()
    assert lines[0].startswith("ImportError:")
    assert lines[1] == "left: False"
    if minor == 11:
        version = lines[2][len("version: "):]
        assert lines[0] == ("ImportError: Python version mismatch: module was compiled for Python 3.12, "
                            f"but the interpreter version is incompatible: {version}.")


# Python bases of every class; the rest have only the library's object base.
BASES = {
    "TestManagedElement": ("ManagedElement",), "TestManager": ("Manager",), "Component": ("ManagedElement",),
    "Window_": ("Manager",), "TimerManager": ("Component",), "EventListener_": ("ManagedElement",),
    "EventManager_": ("Component", "Manager"), "Heightmap": ("Component",), "HeightmapCamera": ("Camera",),
    "HeightmapSelector": ("Component",),
    "Unit": ("ManagedElement",), "AnimatedUnitAsset": ("UnitAsset",), "UnitManager": ("Component", "Manager"),
    "UIElement": ("ManagedElement",), "Plot": ("UIElement",), "InGameText": ("UIElement",),
    "DebugFPS": ("InGameText",), "UIManager_": ("Component", "Manager"), "UnitSelector": ("Component",),
}


@pytest.mark.parametrize("cls", CLASSES)
def test_bases(cls):
    assert tuple(b.__name__ for b in getattr(z, cls).__bases__) == BASES.get(cls, ("pybind11_object",))


@pytest.mark.parametrize("cls, mro", [
    ("EventManager_", ("EventManager_", "Component", "ManagedElement", "Manager", "pybind11_object", "object")),
    ("Window_", ("Window_", "Manager", "pybind11_object", "object")),
    ("Heightmap", ("Heightmap", "Component", "ManagedElement", "pybind11_object", "object")),
    ("UnitManager", ("UnitManager", "Component", "ManagedElement", "Manager", "pybind11_object", "object")),
    ("UIManager_", ("UIManager_", "Component", "ManagedElement", "Manager", "pybind11_object", "object")),
])
def test_mro(cls, mro):
    assert tuple(b.__name__ for b in getattr(z, cls).__mro__) == mro


@pytest.mark.parametrize("cls", ["ManagedElement", "Manager", "Component", "Clock", "SDL_Event"])
def test_no_constructor(cls):
    with pytest.raises(TypeError) as e:
        getattr(z, cls)()
    assert str(e.value) == f"zirvengine.{cls}: No constructor defined!"


def test_forgotten_init():
    class Forgetful(z.TestManagedElement):
        def __init__(self, manager):
            pass

    m = z.TestManager()
    with pytest.raises(TypeError) as e:
        m.create(Forgetful)
    assert str(e.value) == "zirvengine.TestManagedElement.__init__() must be called when overriding __init__"
    assert m.getElements() == []


def test_instances_take_no_attributes():
    with pytest.raises(AttributeError):
        z.TestManager().extra = 1


def test_only_the_entry_is_exported():
    nm = shutil.which("nm")
    if nm is None:
        pytest.skip("nm is not installed")
    out = subprocess.run([nm, "-D", "--defined-only", z.__file__], capture_output=True, text=True, check=True)
    names = {line.split()[-1] for line in out.stdout.splitlines() if line.strip()}
    assert names - {"__bss_start", "_edata", "_end"} == {"PyInit_zirvengine"}
