import json
import os
import subprocess
import sys
import textwrap

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def child_env(**extra):
    env = dict(os.environ)
    env.setdefault("SDL_VIDEODRIVER", "offscreen")
    env.setdefault("ZIRV_SOURCE_PATH", ROOT)
    env["PYTHONPATH"] = os.pathsep.join([os.path.dirname(os.path.abspath(__file__))] + [p for p in sys.path if p])
    env.update({k: v for k, v in extra.items() if v is not None})
    for k, v in extra.items():
        if v is None:
            env.pop(k, None)
    return env


def run_child(code, timeout=60, check=True, env=None, args=(), fake_sdl=False):
    """Runs `code` in a fresh interpreter and returns the finished process.

    Anything that opens SDL video runs this way: once video is up SIGTERM only
    queues a quit event, so a hung child is killed with SIGKILL on time-out.
    With `fake_sdl`, the child preloads the fake SDL clock and mouse (see
    fakesdl.py; `import fakesdl` works in the child).
    """
    env = dict(env or {})
    if fake_sdl:
        # after what is preloaded already (a sanitizer runtime must come first)
        env["LD_PRELOAD"] = " ".join(filter(None, [os.environ.get("LD_PRELOAD"), os.environ["ZIRV_FAKE_SDL"]]))
    proc = subprocess.Popen(
        [sys.executable, "-c", textwrap.dedent(code), *args],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
        env=child_env(**env), cwd=ROOT)
    try:
        out, err = proc.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        proc.kill()  # SIGKILL
        out, err = proc.communicate()
        pytest.fail(f"child timed out after {timeout}s\nstdout:\n{out}\nstderr:\n{err}")
    result = subprocess.CompletedProcess(proc.args, proc.returncode, out, err)
    if check and proc.returncode != 0:
        pytest.fail(f"child exited with {proc.returncode}\nstdout:\n{out}\nstderr:\n{err}")
    return result


# Child code may call result(value): the parent gets the value back as JSON;
# err(f) gives what f() raises as [type name, message], or None.
RESULT_PRELUDE = """
import json as _result_json
def result(value):
    print("RESULT " + _result_json.dumps(value))

def err(f):
    \"\"\"[type name, message] of what f() raises, or None.\"\"\"
    try:
        f()
    except Exception as e:
        return [type(e).__name__, str(e)]
    return None
"""


def run_for_result(code, **kw):
    """run_child with result() available; returns (the value or None, the process)."""
    proc = run_child(RESULT_PRELUDE + code, **kw)
    for line in proc.stdout.splitlines():
        if line.startswith("RESULT "):
            return json.loads(line[len("RESULT "):]), proc
    return None, proc


def child_result(code, **kw):
    """The value a child passed to result(); fails when it passed none."""
    value, proc = run_for_result(code, **kw)
    if value is None:
        pytest.fail("the child gave no result\n" + proc.stdout + proc.stderr)
    return value


@pytest.fixture
def child():
    return run_child


@pytest.fixture
def display():
    """A fresh Xvfb server on a free display number; yields ":N"."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "640x480x24", "-nolisten", "tcp"],
                              pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        number = f.readline().strip()
    if not number:
        server.kill()
        pytest.skip("Xvfb did not start")
    yield ":" + number
    server.terminate()
    server.wait(timeout=10)
