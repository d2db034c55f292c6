"""Helpers for the code that tests run in child processes."""


def err(f):
    """[type name, message] of what f() raises, or None."""
    try:
        f()
    except Exception as e:
        return [type(e).__name__, str(e)]
    return None


def vec(v, digits=4):
    """The components of a vector, rounded."""
    return [round(getattr(v, c), digits) for c in "xyzw" if hasattr(v, c)]
