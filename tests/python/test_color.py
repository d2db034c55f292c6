import math

import pytest

from zirvengine import Color

OUT_OF_BOUNDS = "Parameter out of bounds, please enter float values between 0 and 1 or int values between 0 and 255"
WRONG_FORMAT = "Wrong format, please enter a RGB or RGBA hex color code (e.g. #FFFFFF or #FFFFFFFF)"


@pytest.mark.parametrize("args, rgba", [
    ((), (0, 0, 0, 0)),
    ((1, 2, 3), (1, 2, 3, 255)),
    ((1, 2, 3, 4), (1, 2, 3, 4)),
    ((0, 0, 0, 0), (0, 0, 0, 0)),
    ((255, 255, 255, 255), (255, 255, 255, 255)),
    ((1.0, 0.5, 0.0), (255, 127, 0, 255)),
    ((0.999, 0.0, 1.0, 0.5), (254, 0, 255, 127)),
    ((1.0, 0, 0), (255, 0, 0, 255)),  # one float: the float overload converts the ints
])
def test_constructors(args, rgba):
    assert Color(*args).rgba == rgba


def test_equality_compares_all_four_bytes():
    assert Color() == Color(0, 0, 0, 0)
    assert Color(1, 2, 3) == Color(1, 2, 3, 255)
    assert Color(1, 2, 3, 4) != Color(1, 2, 3, 5)
    assert not (Color(1, 2, 3, 4) == Color(1, 2, 3, 5))


def test_foreign_operands_are_unequal_and_colours_unhashable():
    c = Color(1, 2, 3)
    assert c != (1, 2, 3, 255)
    assert not (c == "#010203")
    assert Color.__hash__ is None
    with pytest.raises(TypeError):
        hash(c)


@pytest.mark.parametrize("args", [
    (1.5, 0.0, 0.0), (0.0, -0.1, 0.0), (0.0, 0.0, 0.0, 1.01),
    (math.nan, 0.0, 0.0), (0.0, 0.0, 0.0, math.nan), (math.inf, 0.0, 0.0),
    (300, 0, 0), (-1, 0, 0), (0, 0, 0, 256),
])
def test_out_of_range_constructor_arguments(args):
    with pytest.raises(ValueError) as e:
        Color(*args)
    assert str(e.value) == OUT_OF_BOUNDS


def test_constructor_arguments_are_positional_only():
    with pytest.raises(TypeError, match="incompatible constructor arguments"):
        Color(r=1, g=2, b=3)
    assert "arg0: int" in Color.__init__.__doc__


@pytest.mark.parametrize("text, rgba", [
    ("#40872d", (64, 135, 45, 255)),
    ("#FFFFFF80", (255, 255, 255, 128)),
    ("#ffffff", (255, 255, 255, 255)),
    ("#FFFFFF", (255, 255, 255, 255)),
    ("#000000", (0, 0, 0, 255)),
    ("#0A0b0C0d", (10, 11, 12, 13)),
    # The pair conversion skips blanks, takes a sign and stops at the first non-digit.
    ("# 1 2 3", (1, 2, 3, 255)),
    ("#-1+1-0", (255, 1, 0, 255)),
    ("#1G2H3I", (1, 2, 3, 255)),
])
def test_hex_text(text, rgba):
    assert Color(text).rgba == rgba


@pytest.mark.parametrize("text", ["#FFF", "FFFFFFF", "#FFFFFFFFF", "", "#", "#FFFFFFFF0", "FFFFFFFFF"])
def test_hex_text_of_wrong_form(text):
    with pytest.raises(ValueError) as e:
        Color(text)
    assert str(e.value) == WRONG_FORMAT


@pytest.mark.parametrize("text", ["#GG0000", "#00GG00", "#0000ZZ", "#000000G0", "#  0000"])
def test_hex_pair_without_digits_raises_conversion_error(text):
    with pytest.raises(ValueError) as e:
        Color(text)
    assert str(e.value) != WRONG_FORMAT


def test_byte_properties():
    c = Color(1, 2, 3, 4)
    assert (c.r, c.g, c.b, c.a) == (1, 2, 3, 4)
    c.r, c.g, c.b, c.a = 10, 20, 30, 40
    assert c.rgba == (10, 20, 30, 40)


@pytest.mark.parametrize("value", [256, -1, 1.0, "1", None])
def test_byte_property_refuses_non_bytes(value):
    c = Color(1, 2, 3, 4)
    with pytest.raises(TypeError, match="incompatible function arguments"):
        c.g = value
    assert c.rgba == (1, 2, 3, 4)


@pytest.mark.parametrize("name", ["rf", "gf", "bf", "af"])
def test_float_properties(name):
    byte = name[0]
    c = Color(0, 0, 0, 0)
    setattr(c, byte, 255)
    assert getattr(c, name) == 1.0
    setattr(c, name, 0.5)
    assert getattr(c, byte) == 127
    assert getattr(c, name) == pytest.approx(127 / 255)
    setattr(c, name, 0)  # ints convert
    assert getattr(c, byte) == 0


@pytest.mark.parametrize("value, byte", [(1.5, 255), (1e30, 255), (math.inf, 255), (-0.1, 0), (-math.inf, 0), (math.nan, 0)])
def test_float_setters_clamp(value, byte):
    c = Color(9, 9, 9, 9)
    c.rf = value
    c.rgbaf = (value, value, value, value)
    assert c.rgba == (byte,) * 4
    c = Color(9, 9, 9, 9)
    c.rgbf = (value, value, value)
    assert c.rgba == (byte, byte, byte, 9)


def test_tuple_properties():
    c = Color(10, 20, 30, 40)
    assert c.rgb == (10, 20, 30)
    assert c.rgba == (10, 20, 30, 40)
    assert c.rgbf == pytest.approx((10 / 255, 20 / 255, 30 / 255))
    assert c.rgbaf == pytest.approx((10 / 255, 20 / 255, 30 / 255, 40 / 255))
    assert all(isinstance(v, tuple) for v in (c.rgb, c.rgba, c.rgbf, c.rgbaf))

    c.rgb = (1, 2, 3)
    assert c.rgba == (1, 2, 3, 40)
    c.rgba = [5, 6, 7, 8]
    assert c.rgba == (5, 6, 7, 8)
    c.rgbf = (1.0, 0.5, 0.0)
    assert c.rgba == (255, 127, 0, 8)
    c.rgbaf = [0.0, 1.0, 0.5, 1.0]
    assert c.rgba == (0, 255, 127, 255)


@pytest.mark.parametrize("name, value", [
    ("rgb", (1, 2)), ("rgb", (1, 2, 3, 4)), ("rgb", (1, 2, 256)), ("rgba", (1, 2, 3)),
    ("rgba", (1.0, 2, 3, 4)), ("rgbf", (0.5, 0.5)), ("rgbaf", 1.0), ("rgb", "abc"),
])
def test_tuple_setters_refuse_wrong_sequences(name, value):
    c = Color(1, 2, 3, 4)
    with pytest.raises(TypeError):
        setattr(c, name, value)
    assert c.rgba == (1, 2, 3, 4)


def test_getters_return_copies_and_text_form_is_the_default():
    c = Color(1, 2, 3, 4)
    t = c.rgba
    c.r = 100
    assert t == (1, 2, 3, 4)
    assert repr(c).startswith("<zirvengine.Color object at 0x")
    assert str(c) == repr(c)
    assert [k.__name__ for k in Color.__mro__] == ["Color", "pybind11_object", "object"]
