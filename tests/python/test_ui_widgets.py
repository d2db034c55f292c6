"""Fonts, markdown, the image functions and Plot through Python, in windows
run by child processes in a fresh working folder."""
import os

import pytest

from conftest import ROOT, run_child, run_for_result

DEJAVU = "/usr/share/fonts/truetype/dejavu/"
needs_fonts = pytest.mark.skipif(not os.path.exists(DEJAVU + "DejaVuSans.ttf"),
                                 reason="fonts-dejavu-core is not installed")

PRELUDE = f"""
import os, struct, sys, tempfile, zlib
os.chdir(tempfile.mkdtemp())
import zirvengine as z
SANS = {DEJAVU + "DejaVuSans.ttf"!r}

def png(name, w, h):
    # an RGB image of w x h pixels
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\\0" + bytes([40, 120, 200] * w) for _ in range(h))
    with open(name, "wb") as f:
        f.write(b"\\x89PNG\\r\\n\\x1a\\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
    return name

def attempt(f):
    try:
        f()
        return "ok"
    except Exception as e:
        return type(e).__name__ + ": " + str(e)

class Builder(z.UIElement):
    # runs `body` inside each frame, recording its outcome
    def __init__(self, manager, body):
        super().__init__(manager)
        self.body, self.out = body, []
    def buildFrame(self):
        self.out.append(attempt(self.body))

ctx = z.Context()
w = z.Window_(z.iVec2(320, 240))
ui = w.create(z.UIManager_)
"""


def child(code):
    value, proc = run_for_result(PRELUDE + code)
    assert value is not None, proc.stdout + proc.stderr
    return value


@needs_fonts
def test_fonts_load_and_their_errors_raise():
    out = child("""
calls = dict(
    default=lambda: ui.setDefaultFont(fontPath=SANS, sizePx=15.95, italicPath="", boldPath=""),
    small=lambda: ui.setDefaultFont(SANS, 9),
    h1=lambda: ui.setH1Font(SANS, 28),
    h2=lambda: ui.setH2Font(fontPath=SANS, sizePx=22, showSeparator=False),
    h3=lambda: ui.setH3Font(SANS, 17, True),
    missing=lambda: ui.setDefaultFont("/no/such.ttf", 14),
    missingBold=lambda: ui.setDefaultFont(SANS, 14, boldPath="/no/bold.ttf"),
    notAFont=lambda: ui.setH1Font(png("x.png", 2, 2), 14),
    zero=lambda: ui.setDefaultFont(SANS, 0),
    negative=lambda: ui.setH2Font(SANS, -4),
    nan=lambda: ui.setH3Font(SANS, float("nan")),
)
out = {k: attempt(f) for k, f in calls.items()}
inside = ui.create(Builder, lambda: ui.setH1Font(SANS, 20))
md = ui.create(Builder, lambda: ui.markdown("# Title\\n*it* **bold** text"))
# fonts added between frames, after the first upload, are uploaded again
frames = []
def between():
    frames.append(len(frames))
    if len(frames) == 3:
        out["late"] = attempt(lambda: ui.setH1Font(SANS, 34))
w.create(z.TimerManager).addAbsoluteTimer(between, 0.0, True)
w.run(6)
out["inFrame"] = inside.out[0]
out["markdown"] = md.out
result(out)
""")
    for ok in ("default", "small", "h1", "h2", "h3", "late"):
        assert out[ok] == "ok", ok
    for key in ("missing", "missingBold", "notAFont"):
        assert out[key].startswith("RuntimeError: Unable to load the font file"), key
    for key in ("zero", "negative", "nan"):
        assert out[key].startswith("ValueError: Font size"), key
    assert out["inFrame"] == "RuntimeError: Fonts cannot be added while a user-interface frame is being built"
    assert set(out["markdown"]) == {"ok"} and len(out["markdown"]) >= 5


def test_widgets_need_a_frame_and_a_sized_texture():
    out = child("""
tex = z.Texture(png("pic.png", 20, 10))
empty = z.Texture()
s = z.Vec2(40, 40)
calls = dict(
    image=lambda: z.image(texture=tex, size=s, uv0=z.Vec2(0, 0), uv1=z.Vec2(1, 1),
                          tint_col=z.Color(255, 255, 255, 255), border_col=z.Color(0, 0, 0, 0)),
    button=lambda: z.image_button(texture=tex, size=s, uv0=z.Vec2(0, 0), uv1=z.Vec2(1, 1), frame_padding=2,
                                  bg_col=z.Color(0, 0, 0, 0), tint_col=z.Color(255, 255, 255, 255)),
    fixed=lambda: z.image_button_fixed_ratio(texture=tex, size=s, frame_padding=-1,
                                             bg_col=z.Color(0, 0, 0, 0), tint_col=z.Color(255, 255, 255, 255)),
    defaults=lambda: (z.image(tex, s), z.image_button(tex, s), z.image_button_fixed_ratio(tex, s)),
    markdown=lambda: ui.markdown("text ![alt](pic.png) [link](http://x)"),
    emptyImage=lambda: z.image(empty, s),
    emptyButton=lambda: z.image_button(empty, s),
    emptyFixed=lambda: z.image_button_fixed_ratio(empty, s),
    zeroHeight=lambda: z.image_button_fixed_ratio(tex, z.Vec2(40, 0)),
    nanSize=lambda: z.image(tex, z.Vec2(float("nan"), 4)),
    noneTexture=lambda: z.image(None, s),
    noneSize=lambda: z.image_button_fixed_ratio(tex, None),
    noneColor=lambda: z.image_button(tex, s, bg_col=None),
    badKeyword=lambda: z.image(tex, s, tint=z.Color()),
)
outside = {k: attempt(f) for k, f in calls.items()}
builders = {k: ui.create(Builder, f) for k, f in calls.items()}
w.run(2)
result(dict(outside=outside, inside={k: b.out[0] for k, b in builders.items()}))
""")
    frame_error = "RuntimeError: This function can only be called from a UIElement's buildFrame"
    for key in ("image", "button", "fixed", "defaults", "markdown", "emptyImage", "zeroHeight"):
        assert out["outside"][key] == frame_error, key
    inside = out["inside"]
    for key in ("image", "button", "fixed", "defaults", "markdown"):
        assert inside[key] == "ok", key
    for key in ("emptyImage", "emptyButton", "emptyFixed"):
        assert inside[key] == "ValueError: The texture has no size", key
    assert inside["zeroHeight"] == "ValueError: The button height must be above 0"
    assert inside["nanSize"].startswith("ValueError: The image size")
    for key in ("noneTexture", "noneSize", "noneColor"):
        assert inside[key].startswith("TypeError: image"), key
    assert inside["badKeyword"].startswith("TypeError")


def test_widget_signatures():
    out = child("""
result({n: getattr(z, n).__doc__.splitlines()[0] for n in ("image", "image_button", "image_button_fixed_ratio")}
       | {"markdown": z.UIManager_.markdown.__doc__.splitlines()[0],
          "font": z.UIManager_.setH2Font.__doc__.splitlines()[0]})
""")
    assert out["image"].startswith("image(texture: Texture, size: zirvengine.Vec2, uv0: zirvengine.Vec2 = "
                                   "vec2(0.000000, 0.000000), uv1: zirvengine.Vec2 = vec2(1.000000, 1.000000), tint_col")
    assert "border_col: zirvengine.Color" in out["image"]
    assert "frame_padding: int = -1, bg_col: zirvengine.Color" in out["image_button"]
    assert out["image_button_fixed_ratio"].startswith(
        "image_button_fixed_ratio(texture: Texture, size: zirvengine.Vec2, frame_padding: int = -1, bg_col")
    assert out["markdown"] == "markdown(self: zirvengine.UIManager_, arg0: str) -> None"
    assert out["font"] == ("setH2Font(self: zirvengine.UIManager_, fontPath: str, sizePx: float, "
                           "showSeparator: bool = True) -> None")


def test_plot_from_python():
    out = child("""
def refused(f):
    return attempt(f).split(":")[0]
p = ui.create(z.Plot, "frame times")
q = ui.create(z.Plot, "", 1 << 27)   # an internal Dear ImGui bit and an empty title
size = p.size
size.x = 200
for i in range(50):
    p.addPoints("ms", float(i), 16.0 + i % 5)
    q.addPoints("a", float("inf"), float("nan"))
    q.addPoints("b", 3e38, -3e38)
p.annotateLastValue = q.annotateLastValue = True
p.xAxisTitle, p.yAxisTitle = "frame", "ms"
def restart():
    p.clear()
    p.addPoints("x", 1.0, 2.0)
w.create(z.TimerManager).addAbsoluteTimer(restart, 0.0, False)
w.run(4)
result(dict(size=[p.size.x, p.size.y], flags=q.flags, title=p.title, annotate=p.annotateLastValue,
            none=refused(lambda: z.Plot(None, "t")), floatFlags=refused(lambda: z.Plot(ui, "t", 1.5)),
            keyword=refused(lambda: z.Plot(ui, title="t")), addKeyword=refused(lambda: p.addPoints(name="a", x=1, y=2))))
""")
    assert out["size"] == [200.0, 250.0]  # a live view of the field
    assert out["flags"] == 1 << 27  # kept as set, masked only when drawn
    assert out["title"] == "frame times" and out["annotate"] is True
    assert out["none"] == "TypeError"
    assert out["floatFlags"] == "TypeError"
    assert out["keyword"] == "TypeError"
    assert out["addKeyword"] == "TypeError"


def test_plot_window_takes_its_size_every_frame():
    out = child("""
p = ui.create(z.Plot, "sized")
p.size = z.Vec2(300, 180)
w.run(2)
ui.delete(); w.getElements(); del ui, p
import gc; gc.collect()
del w
result(open("imgui.ini").read())
""")
    section = out.split("[Window][sized]")[1].split("[")[0]
    assert "Size=300,180" in section


def test_demo_overlay_runs_headless(tmp_path):
    code = f"""
import os, sys
os.chdir({str(tmp_path)!r})
sys.path.insert(0, os.path.join({ROOT!r}, "examples"))
sys.argv = ["demo", "--steps", "20", "--cells", "16", "--size", "640", "480"]
import demo
sys.exit(demo.main())
"""
    proc = run_child(code)
    assert "frames in" in proc.stdout
    assert "[Window][Frame times]" in (tmp_path / "imgui.ini").read_text()
