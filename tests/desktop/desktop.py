"""The program on a real X display with a real accessibility bus, driven as a person drives it.

One `Desktop` per test file: a private Xvfb display, a private D-Bus session bus, the AT-SPI bus,
the demo server and the built program with a private HOME. Pointer and keys go through XTEST
(xdotool); what a screen reader hears is read over AT-SPI (pyatspi). Every process started here
is stopped when the desktop closes, also when a test fails or the test process is killed.
"""

import atexit
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

BUILD_DIR = os.environ.get("ORVANTA_BUILD_DIR") or os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "build")
SOURCE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SHOTS_DIR = os.path.join(BUILD_DIR, "desktop-shots")

DEMO_EMAIL = "demo.teacher@orvanta.test"
BLOCKED_EMAIL = "blocked.teacher@orvanta.test"
DEMO_PASSWORD = "orvanta123"

# The teacher's text at 150 % and bold, as the accessibility settings store it.
LARGE_BOLD = {"accessibility_font_size": "1.5", "accessibility_bold_text": "true"}
# The smallest window the program allows.
SMALLEST_WINDOW = (1024, 600)

_pyatspi = None


def _atspi():
    # pyatspi reads the bus address when it is first imported: only after the private session
    # bus exists and is in the environment.
    global _pyatspi
    if _pyatspi is None:
        import pyatspi
        _pyatspi = pyatspi
    return _pyatspi


class DesktopError(AssertionError):
    pass


class Node:
    """One accessible object as a screen reader sees it, read once."""

    __slots__ = ("acc", "role", "name", "description", "states", "extents", "depth", "parent",
                 "children", "text", "value", "minimum", "maximum", "relations")

    def __init__(self, acc, depth=0, parent=None):
        pyatspi = _atspi()
        self.acc = acc
        self.depth = depth
        self.parent = parent
        self.children = []
        self.role = acc.getRoleName()
        self.name = acc.name or ""
        self.description = acc.description or ""
        state_set = acc.getState()
        self.states = {pyatspi.stateToString(s) for s in state_set.getStates()}
        self.extents = None
        self.text = None
        self.value = None
        self.minimum = None
        self.maximum = None
        if "showing" in self.states:
            self.extents = _extents(acc)
        try:
            t = acc.queryText()
            self.text = t.getText(0, t.characterCount)
        except NotImplementedError:
            pass
        try:
            v = acc.queryValue()
            self.value, self.minimum, self.maximum = v.currentValue, v.minimumValue, v.maximumValue
        except NotImplementedError:
            pass

    @property
    def showing(self):
        return "showing" in self.states

    @property
    def focused(self):
        return "focused" in self.states

    @property
    def checked(self):
        return "checked" in self.states

    def centre(self):
        if not self.extents:
            raise DesktopError(f"{self} has no place on screen")
        x, y, w, h = self.extents
        return x + w // 2, y + h // 2

    def walk(self):
        yield self
        for c in self.children:
            yield from c.walk()

    def ancestors(self):
        p = self.parent
        while p is not None:
            yield p
            p = p.parent

    def __repr__(self):
        extra = f" text={self.text!r}" if self.text and self.text != self.name else ""
        return f"[{self.role}] {self.name!r}{extra} {sorted(self.states & _SHOWN_STATES)}"


def _extents(acc):
    """Where the node is on screen. Qt lists a node's Component interface only while it has a size,
    and the client caches the list: a node first read while hidden is asked again."""
    pyatspi = _atspi()
    for attempt in range(2):
        try:
            e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            return e.x, e.y, e.width, e.height
        except NotImplementedError:
            if attempt == 0:
                acc.clear_cache()
    return None


_SHOWN_STATES = {"focused", "checked", "selected", "expanded", "collapsed", "sensitive", "focusable",
                 "editable", "showing", "modal", "pressed"}


class Tree:
    """The whole tree of the program's window, read in one walk; the checks run in Python."""

    def __init__(self, root):
        self.root = root
        self.nodes = list(root.walk())

    def find_all(self, role=None, name=None, showing=True, text=None, within=None):
        out = []
        for n in self.nodes:
            if showing and not n.showing:
                continue
            if role is not None and n.role != role:
                continue
            if name is not None and not _matches(n.name, name):
                continue
            if text is not None and not _matches(n.text or "", text):
                continue
            if within is not None and within not in n.ancestors():
                continue
            out.append(n)
        return out

    def find(self, role=None, name=None, showing=True, text=None, within=None):
        found = self.find_all(role, name, showing, text, within)
        if not found:
            raise DesktopError(f"no {role or 'node'} named {name!r}")
        return found[0]

    def focused(self):
        found = [n for n in self.nodes if n.focused and n.showing]
        return found[-1] if found else None

    def dump(self, showing_only=True):
        lines = []
        for n in self.nodes:
            if showing_only and not n.showing and n.depth > 0:
                continue
            lines.append("  " * n.depth + repr(n))
        return "\n".join(lines)


CHOICE_ROLES = {"radio button", "check box", "toggle button", "switch", "radio menu item", "check menu item"}


def audit(tree):
    """What a screen reader would get wrong in this tree: a list of problems, empty when none.

    - a node the keyboard can reach without a name, a dialog without a name, an empty text;
    - a node reported showing that is out of the window or behind the modal dialog on top;
    - a choice reported as a push button (a checked or checkable push button), a radio button
      outside a named group.
    """
    problems = []
    frame = tree.root
    wx, wy, ww, wh = frame.extents or (0, 0, 10 ** 6, 10 ** 6)
    showing = [n for n in tree.nodes if n.showing and n is not frame]
    dialogs = [n for n in showing if "modal" in n.states
               and not any("modal" in a.states for a in n.ancestors())]
    top = dialogs[-1] if dialogs else None
    for n in showing:
        where = f"{n!r} at {n.extents}"
        if "focusable" in n.states and not n.name.strip():
            problems.append(f"no name: {where}")
        if n.role in ("dialog", "file chooser") and not n.name.strip():
            problems.append(f"dialog without a name: {where}")
        if n.role in ("label", "heading") and not n.name.strip():
            problems.append(f"empty text: {where}")
        if n.extents:
            x, y, w, h = n.extents
            if w > 0 and h > 0 and (x >= wx + ww or y >= wy + wh or x + w <= wx or y + h <= wy):
                problems.append(f"showing out of the window: {where}")
        if top is not None and n is not top and top not in n.ancestors() and n not in top.ancestors():
            problems.append(f"showing behind the dialog {top.name!r}: {where}")
        if n.role == "push button" and ({"checked", "checkable"} & n.states):
            problems.append(f"a choice reported as a push button: {where}")
        if n.role == "radio button" and not any(a.name.strip() and a.role in ("panel", "grouping", "list", "tool bar",
                                                                              "dialog", "filler")
                                                for a in n.ancestors()):
            problems.append(f"radio button outside a named group: {where}")
    return problems


def _matches(actual, wanted):
    if isinstance(wanted, re.Pattern):
        return wanted.search(actual) is not None
    return actual == wanted


def _free_display():
    for n in range(90, 400):
        if not os.path.exists(f"/tmp/.X{n}-lock") and not os.path.exists(f"/tmp/.X11-unix/X{n}"):
            return n
    raise DesktopError("no free X display number")


class Desktop:
    """A private desktop session running the program. Use as a context manager, or start()/stop()."""

    def __init__(self, name, screen=(1280, 800), settings=None):
        self.name = name
        self.screen = screen
        self.settings = settings or {}
        self.log = None
        self.processes = []
        self.tmp = None
        self.app = None
        self.env = None
        self.api = None

    # --- processes -------------------------------------------------------------------------

    def _spawn(self, argv, env, **kw):
        p = subprocess.Popen(argv, env=env, start_new_session=True, **kw)
        self.processes.append(p)
        return p

    def start(self):
        atexit.register(self.stop)
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            signal.signal(sig, self._on_signal)
        self.tmp = tempfile.mkdtemp(prefix=f"orvanta-desktop-{self.name}-")
        home = os.path.join(self.tmp, "home")
        runtime = os.path.join(self.tmp, "run")
        os.makedirs(home)
        os.makedirs(runtime, mode=0o700)
        env = {k: v for k, v in os.environ.items() if not k.startswith(("QT_", "DBUS_", "XDG_", "ORVANTA_", "AT_SPI"))}
        env.pop("WAYLAND_DISPLAY", None)
        env.update(HOME=home, XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"), XDG_CACHE_HOME=os.path.join(home, ".cache"),
                   LC_ALL="C.UTF-8", TZ=os.environ.get("TZ", "Asia/Kolkata"), NO_AT_BRIDGE="0")

        # The display.
        display = None
        for _ in range(5):
            number = _free_display()
            xvfb = self._spawn(["Xvfb", f":{number}", "-screen", "0", f"{self.screen[0]}x{self.screen[1]}x24",
                                "-nolisten", "tcp", "-noreset", "+extension", "XTEST"],
                               env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if self._wait(lambda: os.path.exists(f"/tmp/.X11-unix/X{number}") or xvfb.poll() is not None, 10) \
                    and xvfb.poll() is None:
                display = f":{number}"
                break
        if display is None:
            raise DesktopError("Xvfb did not start")
        env["DISPLAY"] = display

        # The session bus, and the accessibility bus it launches.
        bus = self._spawn(["dbus-daemon", f"--config-file={self._bus_config()}", "--nofork", "--print-address=1",
                           "--nopidfile"],
                          env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        address = bus.stdout.readline().strip()
        if not address:
            raise DesktopError("dbus-daemon did not start")
        env["DBUS_SESSION_BUS_ADDRESS"] = address
        self._spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env,
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not self._wait(lambda: self._bus_has_name(env, "org.a11y.Bus"), 10):
            raise DesktopError("the AT-SPI bus did not start")

        # The demo server.
        server = self._spawn([os.path.join(BUILD_DIR, "bin", "orvanta-demo-server"), "--port", "0",
                              "--fixtures", os.path.join(SOURCE_DIR, "server", "fixtures")],
                             env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        values = {}
        while len(values) < 2:
            line = server.stdout.readline()
            if not line:
                raise DesktopError("the demo server did not start")
            key, _, value = line.strip().partition("=")
            if key in ("apiBaseUrl", "publicApiToken"):
                values[key] = value
        self.api = values["apiBaseUrl"]
        env.update(ORVANTA_API_BASE_URL=values["apiBaseUrl"], ORVANTA_PUBLIC_API_TOKEN=values["publicApiToken"],
                   ORVANTA_LOGIN_EMAIL_HINT="teacher@school.edu", ORVANTA_DEV_CREDIT_URL="http://127.0.0.1/")
        self.env = env
        os.environ["DISPLAY"] = display
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        self.use_settings(self.settings)
        return self

    def _bus_config(self):
        # Only the services a test puts in its own folder are started on demand: no keyring prompt,
        # no desktop portal, unless a test provides one.
        self.services = os.path.join(self.tmp, "dbus-services")
        os.makedirs(self.services)
        path = os.path.join(self.tmp, "session.conf")
        with open(path, "w") as f:
            f.write(f"""<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir={self.tmp}</listen>
  <auth>EXTERNAL</auth>
  <servicedir>{self.services}</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
""")
        return path

    def use_settings(self, settings):
        """Replaces the program's stored settings (and with them any stored session)."""
        self.settings = settings or {}
        folder = os.path.join(self.env["XDG_CONFIG_HOME"], "Orvanta")
        os.makedirs(folder, mode=0o700, exist_ok=True)
        with open(os.path.join(folder, "orvanta-teacher.ini"), "w") as f:
            f.write("[General]\n")
            for k, v in self.settings.items():
                f.write(f"{k}={v}\n")

    def quit_app(self):
        """Ends the program, if it runs."""
        if self.app is None:
            return
        if self.app.poll() is None:
            self.app.terminate()
            try:
                self.app.wait(5)
            except subprocess.TimeoutExpired:
                self.app.kill()
                self.app.wait()
        self.processes.remove(self.app)
        self.app = None
        self.wait_until(lambda: self._application() is None, 10, "the program gone from the accessibility bus")

    @staticmethod
    def _bus_has_name(env, name):
        r = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                            "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", f"string:{name}"],
                           env=env, capture_output=True, text=True)
        return "boolean true" in r.stdout

    def launch(self, *args, extra_env=None, size=None):
        """Starts the program (ending a run before) and waits until its window is in the tree."""
        self.quit_app()
        env = dict(self.env)
        env.update(QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        env.update(extra_env or {})
        if self.log:
            self.log.close()
        self.log = open(os.path.join(self.tmp, "app.log"), "a")
        self.app = self._spawn([os.path.join(BUILD_DIR, "bin", "orvanta-teacher"), *args], env,
                               stdout=self.log, stderr=subprocess.STDOUT)
        self.wait_until(lambda: self._window() is not None, 20, "the program's window in the accessibility tree")
        self.window_id = self._x_window()
        if size:
            self.resize(*size)
        return self

    def stop(self):
        for p in reversed(self.processes):
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        deadline = time.monotonic() + 3
        for p in reversed(self.processes):
            try:
                p.wait(max(0.1, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(p.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                p.wait()
        self.processes = []
        self.app = None
        if self.log:
            self.log.close()
            self.log = None
        if self.tmp and not os.environ.get("ORVANTA_KEEP_DESKTOP"):
            shutil.rmtree(self.tmp, ignore_errors=True)
            self.tmp = None

    def _on_signal(self, signum, _frame):
        self.stop()
        sys.exit(128 + signum)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    # --- the accessibility tree ---------------------------------------------------------------

    def _application(self):
        pyatspi = _atspi()
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "orvanta-teacher":
                return app
        return None

    def _window(self):
        app = self._application()
        if app is None:
            return None
        for i in range(app.childCount):
            w = app.getChildAtIndex(i)
            if w is not None and w.getRoleName() in ("frame", "window", "dialog"):
                return w
        return None

    def tree(self):
        """Reads the window's whole tree once; again if an object went while it was read (a list
        row given back to its view, a popup closing)."""
        from gi.repository import GLib
        for attempt in range(5):
            root = self._window()
            if root is None:
                raise DesktopError("the program's window is gone")
            try:
                return Tree(self._read(root, 0, None))
            except GLib.Error:
                if attempt == 4:
                    raise
                time.sleep(0.1)

    def _read(self, acc, depth, parent):
        node = Node(acc, depth, parent)
        # A hidden subtree is reported with its nodes but holds nothing a screen reader reads.
        if depth > 60:
            return node
        for i in range(acc.childCount):
            child = acc.getChildAtIndex(i)
            if child is not None:
                node.children.append(self._read(child, depth + 1, node))
        return node

    def wait_for(self, role=None, name=None, text=None, timeout=10, state=None, gone=False):
        """Waits until a showing node of that role and name exists (and has `state`), or is gone."""
        last = [None]

        def probe():
            t = self.tree()
            last[0] = t
            found = [n for n in t.find_all(role, name, text=text) if state is None or state in n.states]
            return (not found) if gone else (found[0] if found else None)

        result = self.wait_until(probe, timeout, f"{'no ' if gone else ''}{role or 'node'} {name!r}"
                                 + (f" {state}" if state else ""), lambda: last[0])
        return result

    def tab_to(self, role=None, name=None, key="Tab", limit=60):
        """Presses Tab (or `key`) until a node of that role and name has the focus; returns it."""
        for _ in range(limit):
            f = self.focused_now()
            if f is not None and (role is None or f.role == role) and (name is None or _matches(f.name, name)):
                return f
            self.key(key)
        self.shot("tab_to")
        raise DesktopError(f"{key} never reached {role or 'a node'} {name!r}")

    def focused(self, timeout=10, role=None, name=None):
        """The node with the keyboard focus, once one (of that role and name) has it."""
        last = [None]

        def probe():
            t = self.tree()
            last[0] = t
            f = t.focused()
            if f is None or (role is not None and f.role != role) or (name is not None and not _matches(f.name, name)):
                return None
            return f

        return self.wait_until(probe, timeout, f"focus on {role or 'a node'} {name!r}", lambda: last[0])

    def focused_now(self):
        """The focused node now (None if none), reading only the states of what is showing: far
        quicker than a whole tree, for long Tab walks. A node that goes meanwhile reads as None."""
        pyatspi = _atspi()
        root = self._window()
        found = None
        stack = [root] if root is not None else []
        try:
            while stack:
                acc = stack.pop()
                states = acc.getState()
                if acc is not root and not states.contains(pyatspi.STATE_SHOWING):
                    continue
                if acc is not root and states.contains(pyatspi.STATE_FOCUSED):
                    found = acc
                stack.extend(c for c in (acc.getChildAtIndex(i) for i in reversed(range(acc.childCount))) if c)
            return Node(found) if found is not None else None
        except Exception:  # an object gone while it was read
            return None

    def wait_until(self, predicate, timeout, what, tree=None):
        deadline = time.monotonic() + timeout
        while True:
            value = predicate()
            if value:
                return value
            if time.monotonic() > deadline:
                detail = ""
                t = tree() if tree else None
                if t is not None:
                    detail = "\nfocused: " + repr(t.focused()) + "\n" + t.dump()
                self.shot("timeout")
                raise DesktopError(f"timed out waiting for {what}{detail}")
            time.sleep(0.1)

    @staticmethod
    def _wait(predicate, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if predicate():
                return True
            time.sleep(0.05)
        return False

    # --- pointer, keys, screen ----------------------------------------------------------------

    def _xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True, capture_output=True)

    def _x_window(self):
        r = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--class", "orvanta-teacher"],
                           env=self.env, capture_output=True, text=True, timeout=10)
        ids = r.stdout.split()
        return ids[0] if ids else None

    def click(self, node, button=1, repeat=1):
        if isinstance(node, tuple):
            x, y = node
        else:
            x, y = node.centre()
        # A move first, apart from the click, so the program sees the pointer arrive.
        self._xdotool("mousemove", str(x), str(y))
        time.sleep(0.05)
        self._xdotool("click", "--repeat", str(repeat), "--delay", "80", str(button))
        time.sleep(0.15)

    def wheel(self, node, notches):
        x, y = node.centre()
        self._xdotool("mousemove", str(x), str(y))
        button = "4" if notches > 0 else "5"
        for _ in range(abs(notches)):
            self._xdotool("click", button)
            time.sleep(0.05)
        time.sleep(0.15)

    def key(self, *keys):
        for k in keys:
            self._xdotool("key", "--clearmodifiers", k)
            time.sleep(0.08)
        time.sleep(0.1)

    def type(self, text):
        self._xdotool("type", "--delay", "20", text)
        time.sleep(0.1)

    def resize(self, width, height):
        self._xdotool("windowsize", "--sync", self.window_id, str(width), str(height))
        time.sleep(0.3)

    def window_geometry(self):
        r = subprocess.run(["xdotool", "getwindowgeometry", "--shell", self.window_id], env=self.env,
                           capture_output=True, text=True, check=True)
        g = dict(line.split("=", 1) for line in r.stdout.split())
        return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])

    def shot(self, name):
        os.makedirs(SHOTS_DIR, exist_ok=True)
        path = os.path.join(SHOTS_DIR, f"{self.name}-{name}.png")
        subprocess.run(["import", "-window", "root", path], env=self.env, capture_output=True)
        return path

    def grab(self):
        """The screen's pixels now: (width, height, RGB bytes row by row)."""
        raw = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env, capture_output=True,
                             check=True).stdout
        # The header ends at one whitespace byte; the pixels after it may begin with such bytes.
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", raw)
        if not header:
            raise DesktopError("an unexpected screen grab")
        return int(header.group(1)), int(header.group(2)), raw[header.end():]

    def focus_ring_drawn(self, node, colour=(0x1A, 0x1A, 0x1A)):
        """Whether the focus ring (2 px, 3 px outside the control) is drawn on both sides of node."""
        width, _, pixels = self.grab()
        x, y, w, h = node.extents

        def near(px, py):
            i = 3 * (py * width + px)
            return all(abs(pixels[i + k] - colour[k]) < 40 for k in range(3))

        mid = y + h // 2
        return any(near(x - d, mid) for d in (2, 3)) and any(near(x + w - 1 + d, mid) for d in (2, 3))

    def app_log(self):
        if self.tmp is None:
            return ""
        self.log.flush()
        with open(os.path.join(self.tmp, "app.log")) as f:
            return f.read()

    # --- a teacher's steps ----------------------------------------------------------------------

    def sign_in(self, email=DEMO_EMAIL, password=DEMO_PASSWORD):
        self.click(self.wait_for("text", "Email Address"))
        self.key("ctrl+a")
        self.type(email)
        self.click(self.wait_for("password text"))
        self.key("ctrl+a")
        self.type(password)
        self.key("Return")
        return self.wait_for(None, "Setup Quiz", timeout=20)

    def open_section(self, name):
        self.click(self.wait_for(name=name, role=None))

    def quiz_card_action(self, group, action):
        """My Quizzes with only `group` open: its first card's `action` button ("Results", "Review"…),
        scrolled into sight."""
        self.open_section("My Quizzes")
        self.click(self.wait_for("push button", "Collapse All"))
        self.click(self.wait_for("push button", group, state="collapsed"))
        for _ in range(10):
            t = self.tree()
            header = t.find("push button", group)
            bottom = t.root.extents[1] + t.root.extents[3]
            below = [n for n in t.find_all("push button", action)
                     if n.extents and header.extents[1] < n.extents[1] and n.extents[1] + n.extents[3] <= bottom]
            if below:
                return min(below, key=lambda n: n.extents[1])
            self.wheel(header, -2)
        raise DesktopError(f"no {action!r} under {group!r}")


_shared = None


def shared_desktop():
    """The one desktop of this test process: pyatspi binds to the first accessibility bus it meets,
    so every test class of a file shares the display and buses, each with its own run of the program."""
    global _shared
    if _shared is None:
        _shared = Desktop("desktop").start()
    return _shared


class DesktopTestCase(unittest.TestCase):
    """A test class with the program's stored settings its own (`settings`); its tests start the
    program with `self.desktop.launch()`. A failing test leaves a screenshot in build/desktop-shots/."""

    settings = None
    desktop = None

    @classmethod
    def setUpClass(cls):
        cls.desktop = shared_desktop()
        cls.desktop.name = cls.__name__
        cls.desktop.use_settings(cls.settings)

    @classmethod
    def tearDownClass(cls):
        if cls.desktop:
            cls.desktop.quit_app()

    def run(self, result=None):
        failures_before = len(result.failures) + len(result.errors) if result else 0
        out = super().run(result)
        if result and len(result.failures) + len(result.errors) > failures_before and self.desktop.tmp:
            self.desktop.shot(self._testMethodName)
        return out


def main():
    unittest.main(verbosity=2)
