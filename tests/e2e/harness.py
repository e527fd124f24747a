"""The end-to-end harness: the real program, driven as a person drives it.

Each case gets a fresh run: the local stand-in service, the program pointed at it with
temporary user folders, on the X display the caller gives (tests/support/run-under-xvfb.sh)
under the openbox window manager, and inside a private D-Bus session (dbus-run-session) in which this harness starts the
accessibility bus. Controls are found through AT-SPI by role and name, pressed by a real click
at their centre (xdotool) and typed into with real keys; names are read with the AT-SPI cache
off. Qt 6.4 found here: a control's AT-SPI action can answer true without acting, text fields
offer no editable-text interface, and a cached name can be stale.

A failing step raises E2EFailure with the accessibility tree it saw.
"""

import http.client
import json
import os
import shutil
import subprocess
import tempfile
import time

import accessibility_bus
import bus_tree
import placement
import pyatspi
from gi.repository import Atspi, GLib
from Xlib import X, display as xdisplay, error as xerror, protocol as xprotocol

DEFAULT_TIMEOUT = 20.0

# The instrumented build (QUORVEL_SANITIZE) runs several times slower, and its leak check over the
# whole heap runs as the program ends: the waits for the program's end grow by its factor.
TIME_FACTOR = float(os.environ.get("QUORVEL_TEST_TIME_FACTOR", "1"))


class E2EFailure(AssertionError):
    pass


def _wait(condition, timeout, interval=0.1):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            return None
        time.sleep(interval)


# The demo account's user id in the stand-in.
DEMO_USER_ID = 305419896


def wait_for(condition, timeout=DEFAULT_TIMEOUT):
    """The condition's first truthy value within the time, else None."""
    return _wait(condition, timeout, interval=0.2)


def drive_tree(session, cid, user_id=DEMO_USER_ID):
    """The stand-in's tree below a drive folder: folders, and files with size and SHA-1."""
    connection = http.client.HTTPConnection("127.0.0.1", session.standin.http_port, timeout=10)
    try:
        connection.request("POST", "/__test/upload/tree", json.dumps({"user_id": user_id, "cid": cid}),
                           {"Host": "webapi.zarn.example", "Content-Type": "application/json"})
        return json.loads(connection.getresponse().read().decode("utf-8"))
    finally:
        connection.close()


def programs_know_the_listeners():
    """Returns once every program on the bus has read the registry's notice of the listeners
    registered so far. Qt's bridge sends only the events somebody listens for and learns of a new
    listener from that notice, which a loaded program reads late: a toast shown at once after a
    key would go unannounced. The registry sends the notice before it answers the registration,
    and a program reads its messages in order, so one call answered by each program after that
    is answered after the notice was read."""
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        try:
            program = desktop.getChildAtIndex(index)
            Atspi.Accessible.set_cache_mask(program, Atspi.Cache.NONE)
            program.getChildCount()
        except Exception:  # a program that ended meanwhile listens to nothing
            pass


class NameAnnouncements:
    """The names the program announces on the accessibility bus from now on (a control's name
    given or changed, as a toast's when it shows). A toast lives for its own 2 s, which a walk of
    the whole tree on a loaded machine can outlast; its announcement stays queued on the bus until
    it is read here."""

    def __init__(self):
        from gi.repository import GLib
        self._context = GLib.MainContext.default()
        self.names = []
        self._listener = Atspi.EventListener.new(self._on_name)
        self._listener.register("object:property-change:accessible-name")
        programs_know_the_listeners()

    def _on_name(self, event):
        if isinstance(event.any_data, str):
            self.names.append(event.any_data)
            return
        try:
            self.names.append(event.source.name or "")
        except Exception:  # gone before the event was read
            pass

    def wait(self, name, timeout=DEFAULT_TIMEOUT):
        """Whether the name was announced, waited for; `name` may be a test of a name instead."""
        def seen():
            while self._context.iteration(False):
                pass
            return any(name(told) for told in self.names) if callable(name) else name in self.names
        return _wait(seen, timeout, interval=0.05)

    def close(self):
        self._listener.deregister("object:property-change:accessible-name")


class FocusMoves:
    """The controls the program tells the accessibility bus take the keys (its focus events:
    object:state-changed:focused, set), in order, from when it is made."""

    def __init__(self, application):
        self.application = application
        self._context = GLib.MainContext.default()
        self._taken = []
        self._listener = Atspi.EventListener.new(self._on_focus)
        self._listener.register("object:state-changed:focused")
        programs_know_the_listeners()

    def _on_focus(self, event):
        if event.detail1:
            self._taken.append(event.source)

    def _read(self):
        while self._context.iteration(False):
            pass

    def forget(self):
        """Passes over the moves told so far."""
        self._read()
        self._taken.clear()

    def next(self, timeout=DEFAULT_TIMEOUT):
        """The name of the control that took the keys next (the last of those told meanwhile),
        waited for; None when none was told within the time."""
        def told():
            self._read()
            return bool(self._taken)
        if not _wait(told, timeout, interval=0.02):
            return None
        # A key can move the keys more than once (into a scope, then to the control in it): what
        # the program told before it answers a call of ours is read too, the bus keeping its order.
        try:
            self.application.getChildCount()
        except Exception:  # the program ended meanwhile
            pass
        self._read()
        taken = self._taken[-1]
        self._taken.clear()
        try:
            return taken.name or ""
        except Exception:  # gone since
            return ""

    def close(self):
        self._listener.deregister("object:state-changed:focused")


def standin_control(session, method, host, path, body=None):
    """A request to the stand-in's plain-HTTP port for `host` (its test controls); the body read."""
    connection = http.client.HTTPConnection("127.0.0.1", session.standin.http_port, timeout=30)
    try:
        connection.request(method, path, None if body is None else json.dumps(body),
                           {"Host": host, "Content-Type": "application/json"})
        return connection.getresponse().read()
    finally:
        connection.close()


def start_secret_service():
    """An unlocked gnome-keyring (secrets only) on the session bus, its files in a temporary
    folder, for the rest of the run: call it before the first Session. Returns its process."""
    folder = tempfile.mkdtemp(prefix="quorvel-e2e-keyring-")
    daemon = subprocess.Popen(["gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"],
                              env=dict(os.environ, XDG_DATA_HOME=folder, HOME=folder), stdin=subprocess.PIPE,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    daemon.stdin.write(b"throwaway")
    daemon.stdin.close()
    if not _wait(lambda: subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
             "org.freedesktop.DBus.GetNameOwner", "string:org.freedesktop.secrets"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0, 10):
        raise E2EFailure("the Secret Service did not start")
    return daemon


def store_secret(service, account, secret):
    """Stores a keyring item (a text) the way the program stores its own (its schema, service,
    account)."""
    import gi
    gi.require_version("Secret", "1")
    from gi.repository import Secret
    schema = Secret.Schema.new("com.zarn.quorvel.mac.GenericPassword", Secret.SchemaFlags.NONE,
                               {"service": Secret.SchemaAttributeType.STRING,
                                "account": Secret.SchemaAttributeType.STRING})
    value = Secret.Value.new(secret, len(secret.encode("utf-8")), "text/plain")
    if not Secret.password_store_binary_sync(schema, {"service": service, "account": account},
                                             Secret.COLLECTION_DEFAULT, "%s %s" % (service, account), value, None):
        raise E2EFailure("the keyring did not take %s/%s" % (service, account))


def record_xdg_open():
    """Puts an xdg-open first on the PATH the program inherits that only writes its arguments,
    one call a line, to the returned file."""
    folder = tempfile.mkdtemp(prefix="quorvel-e2e-open-")
    log = os.path.join(folder, "opened.txt")
    script = os.path.join(folder, "xdg-open")
    with open(script, "w") as f:
        f.write('#!/bin/sh\nprintf "%%s\\n" "$*" >> "%s"\n' % log)
    os.chmod(script, 0o755)
    os.environ["PATH"] = folder + os.pathsep + os.environ.get("PATH", "")
    return log


class StandIn:
    """The local stand-in of the cloud service (tests/service/standin.py)."""

    def __init__(self, script):
        self._log = tempfile.TemporaryFile()
        self._process = subprocess.Popen(["/usr/bin/python3", script], stdin=subprocess.PIPE,
                                         stdout=subprocess.PIPE, stderr=self._log, text=True)
        line = self._process.stdout.readline()
        if not line:
            self._log.seek(0)
            raise E2EFailure("the stand-in service did not start:\n" + self._log.read().decode(errors="replace"))
        ready = json.loads(line)
        self.http_port = ready["http_port"]
        self.https_port = ready["https_port"]
        self.ca_file = ready["ca_file"]

    def stop(self):
        if self._process.poll() is None:
            self._process.stdin.close()
            try:
                self._process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self._process.kill()
                self._process.wait()


class Control:
    """One accessible object of the program."""

    def __init__(self, session, accessible, ancestors=None):
        self._session = session
        self.accessible = accessible
        # Its ancestors as the walk from the application down met them, nearest first (None: not
        # known), below the application.
        self.ancestors = ancestors

    @property
    def name(self):
        return self.accessible.name or ""

    @property
    def role(self):
        return self.accessible.getRoleName()

    def centre(self):
        x, y, width, height = self.accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return x + width // 2, y + height // 2

    def settled_centre(self):
        """The centre once the control has stayed there for a moment: a window still being laid
        out (a slow start, a list filling in) moves its controls."""
        x, y = self.centre()
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            time.sleep(0.15)
            settled = self.centre()
            if settled == (x, y):
                break
            x, y = settled
        return x, y

    def press(self):
        """A left click at the control's centre, as a person's."""
        self._session.verify_placement(self, clicked=True)
        x, y = self.settled_centre()
        # No --sync: it waits for a motion that never comes when the pointer is already there.
        self._session.xdotool("mousemove", str(x), str(y), "sleep", "0.05", "click", "1")

    def text(self):
        try:
            return self.accessible.queryText().getText(0, -1)
        except NotImplementedError:
            return self.name


class Session:
    """The program, its stand-in service and the accessibility bus of one case."""

    def __init__(self, app, standin_script, app_name="Quorvel", before_launch=None):
        """`before_launch(session)`, when given, runs once the stand-in and the case's folders
        exist and before the program starts (a case sets it as its attribute before_launch)."""
        self.app_name = app_name
        # The interface language the case drives the program in (choose_language): the texts the
        # harness looks for are the string tables' for it.
        self.language = "zh-Hans"
        self._texts = {}
        self._home = tempfile.mkdtemp(prefix="quorvel-e2e-")
        self._processes = []
        self._app_log = open(os.path.join(self._home, "app.log"), "w+")
        self._start_accessibility_bus()
        self._start_window_manager()
        self._clear_clipboard()
        self.standin = StandIn(standin_script)
        env = dict(os.environ)
        for variable in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"):
            path = os.path.join(self._home, variable.lower())
            os.makedirs(path, mode=0o700)
            env[variable] = path
        # The program runs once per user (its socket lives in XDG_RUNTIME_DIR) and picks up
        # hand-offs in the Downloads folder under HOME: both private to the case.
        env["HOME"] = self._home
        # The program draws as its users' does: the default renderer (OpenGL, Mesa on Xvfb) on
        # the X display, whatever the test run chose for the offscreen screen tests.
        env.pop("QT_QUICK_BACKEND", None)
        env["QT_QPA_PLATFORM"] = "xcb"
        # Its windows swap at a display's refresh, as on a desktop (tests/support/refresh): Xvfb
        # has none to wait for, and an animating window was drawn as often as the processor could.
        swap_at_refresh = os.environ.get("QUORVEL_TEST_SWAP_AT_REFRESH")
        if swap_at_refresh:
            env["LD_PRELOAD"] = " ".join(filter(None, [env.get("LD_PRELOAD"), swap_at_refresh]))
        env.update({
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "QUORVEL_SERVICE_BASE": "http://127.0.0.1:%d,https://127.0.0.1:%d" % (
                self.standin.http_port, self.standin.https_port),
            "QUORVEL_TEST_CA": self.standin.ca_file,
        })
        # In the sanitizer build (its options in the environment) every report a start of the program
        # writes (a leak at exit, undefined behaviour, a bad access) goes to a file of this case,
        # one per process, and fails the case when it closes: standard error would be lost with
        # the log of a program that ended after its case was over.
        self._sanitizer_folder = None
        if "ASAN_OPTIONS" in env:
            self._sanitizer_folder = os.path.join(self._home, "sanitizer")
            os.makedirs(self._sanitizer_folder)
            env["ASAN_OPTIONS"] = "%s:log_path=%s" % (env["ASAN_OPTIONS"], os.path.join(self._sanitizer_folder, "report"))
        self._app_path = app
        self._env = env
        self._placement = placement.PlacementCheck(self._x_display, self.x_windows)
        if before_launch is not None:
            before_launch(self)
        self._launch()

    def _launch(self):
        self.app = subprocess.Popen([self._app_path], env=self._env, stdout=self._app_log, stderr=subprocess.STDOUT)
        self._processes.append(self.app)
        self.application = self._wait_for_application()

    def restart(self):
        """Ends the program and starts it again on the same home: its preferences, its keyring
        and its stand-in stay, as after the user quit and opened it again."""
        self.app.terminate()
        try:
            self.app.wait(timeout=15 * TIME_FACTOR)
        except subprocess.TimeoutExpired:
            self.app.kill()
            self.app.wait()
        self._launch()

    def start_again(self, *arguments):
        """A second start of the program with these arguments, as a file manager's "open with"
        would make it: it hands them to the running program and exits."""
        second = subprocess.run([self._app_path, *arguments], env=self._env, stdout=self._app_log,
                                stderr=subprocess.STDOUT, timeout=60)
        if second.returncode != 0:
            self.fail("the second start ended with %d" % second.returncode)

    def home_folder(self):
        """The program's home folder of this case (its Downloads folder is in it)."""
        return self._home

    def defaults_path(self):
        """The program's preferences file of this case."""
        return os.path.join(self._env["XDG_CONFIG_HOME"], "Quorvel", "defaults.json")

    def seed_defaults(self, values):
        """Writes preferences before the program starts (from a case's before_launch): the store's
        file is {"format": 1, "values": {key: {"t": kind, "v": value}}}."""
        path = self.defaults_path()
        stored = {"format": 1, "values": {}}
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                stored = json.load(f)
        for key, value in values.items():
            kind = "bool" if isinstance(value, bool) else "int" if isinstance(value, int) else "string"
            stored["values"][key] = {"t": kind, "v": value}
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            json.dump(stored, f, ensure_ascii=False)

    def choose_language(self, language):
        """The program starts in this interface language ("en", "zh-Hant"), as one chosen in an
        earlier run (from a case's before_launch); the harness's own steps (sign_in_as_demo)
        then look for its texts."""
        self.seed_defaults({"appLanguage": language})
        self.language = language
        path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "i18n", language,
                            "Localizable.json")
        with open(path, encoding="utf-8") as table:
            self._texts = json.load(table)

    def says(self, text):
        """The program's text (its Simplified Chinese key) as the interface language shows it."""
        return self._texts.get(text, text)

    def _start_accessibility_bus(self):
        # The runner started it before importing pyatspi (accessibility_bus); a session started
        # otherwise starts it here.
        try:
            launcher = accessibility_bus.start()
        except RuntimeError as e:
            raise E2EFailure(str(e))
        if launcher is not None:
            self._processes.append(launcher)

    @staticmethod
    def _clear_clipboard():
        # The display may be shared with earlier cases: a link one of them copied would open the
        # share sheet at this program's start. An empty copy takes the clipboard over (xclip then
        # serves nothing in the background, holding none of the runner's pipes).
        if shutil.which("xclip"):
            subprocess.run(["xclip", "-selection", "clipboard", "/dev/null"], stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)

    def _start_window_manager(self):
        # Window sizes, modal child windows and menus behave as on a desktop only under a window
        # manager. One already running on the display keeps it (openbox then ends at once).
        openbox = shutil.which("openbox")
        if not openbox:
            return
        self._processes.append(subprocess.Popen([openbox, "--sm-disable"], stdout=subprocess.DEVNULL,
                                                stderr=subprocess.DEVNULL))
        # A window the program maps before the window manager has taken the screen stays where X
        # put it, unmanaged (at 0, 0, its title bar off the screen): the program starts once the
        # screen's window manager selection has an owner.
        display = xdisplay.Display()
        try:
            selection = display.intern_atom("WM_S%d" % display.get_default_screen())
            if not _wait(lambda: display.get_selection_owner(selection) != X.NONE, DEFAULT_TIMEOUT):
                raise E2EFailure("the window manager did not take the screen")
        finally:
            display.close()

    def _wait_for_application(self):
        def find():
            if self.app.poll() is not None:
                raise E2EFailure("the program ended with %s:\n%s" % (self.app.returncode, self.app_log()))
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                child = desktop.getChildAtIndex(i)
                if child is not None and child.name == self.app_name:
                    Atspi.Accessible.set_cache_mask(child, Atspi.Cache.NONE)
                    return child
            return None
        application = _wait(find, DEFAULT_TIMEOUT, 0.2)
        if application is None:
            raise E2EFailure("no application named %r on the accessibility bus\n%s" % (self.app_name, self.app_log()))
        return application

    def app_log(self):
        self._app_log.flush()
        self._app_log.seek(0)
        return self._app_log.read()

    def xdotool(self, *arguments):
        subprocess.run(["xdotool", *arguments], check=True)

    def type(self, text):
        self.xdotool("type", "--delay", "20", text)

    def paste(self, text):
        """Puts text into the focused field through the clipboard and Ctrl+V. xdotool types a
        character outside the keyboard map by remapping a spare key for it, and a program busy
        at that moment can read the key before the remap (a CJK character then goes missing)."""
        subprocess.run(["xclip", "-selection", "clipboard"], input=text.encode("utf-8"),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10, check=True)
        self.key("ctrl+v")

    def key(self, *keys):
        self.xdotool("key", *keys)

    def choose_file(self, title, path):
        """Answers the program's file dialog titled `title` (Qt Quick's own file dialog, a dialog
        in the window, its buttons in the interface language) with the local file at `path`:
        Ctrl+L turns its folder bar into a path field, the path is typed there and Return takes
        it and closes the dialog."""
        self.find("dialog", title)
        self.key("ctrl+l")
        self.key("ctrl+a")
        self.type(path)
        self.key("Return")
        if not wait_for(lambda: not self.find_all("dialog", title)):
            self.fail("the file dialog %r stayed open on %s" % (title, path))

    @staticmethod
    def _walk(accessible):
        return placement.walk(accessible)

    def names_in_tree(self):
        """Every name in the application's tree, shown or hidden, as a screen reader that walks
        the whole tree meets them."""
        names = set()
        for node, _ in self._walk(self.application):
            try:
                names.add(node.name or "")
            except Exception:
                continue
        return names

    @staticmethod
    def _showing(accessible):
        try:
            return accessible.getState().contains(pyatspi.STATE_SHOWING)
        except Exception:
            return False

    def find_all(self, role=None, name=None):
        """Showing controls of that role name (AT-SPI's, such as "push button") and name."""
        found = []
        tree = bus_tree.BusTree(self.application)
        for node in tree.nodes():
            try:
                if role is not None and tree.role(node) != role:
                    continue
                if name is not None and tree.name(node) != name:
                    continue
            except Exception:
                # A control that went away while the tree was read (a window changing its
                # content): not there; the caller's wait reads the tree again.
                continue
            if not tree.has_state(node, bus_tree.SHOWING):
                continue
            objects = tree.objects(node)
            if objects is None:
                continue
            if not objects:
                found.append(Control(self, self.application, []))
            else:
                found.append(Control(self, objects[-1], list(reversed(objects[:-1]))))
        return found

    def find(self, role=None, name=None, timeout=DEFAULT_TIMEOUT, interval=0.1):
        """The one showing control of that role and name, waited for (the tree read again each
        `interval` seconds); fails with the tree."""
        found = _wait(lambda: self.find_all(role, name), timeout, interval)
        if not found:
            self.fail("no showing %s named %r" % (role or "control", name))
        self.verify_placement(found[0])
        self.verify_drawn(found[0])
        return found[0]

    def dark_pixels(self, control, below=96):
        """How many pixels of the box the control reports are drawn dark on the screen (each
        channel under `below`): a page's black text on its white ground shows there, and none
        where a window over the page, or a place beside the text, is read."""
        x, y, width, height = control.accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if width <= 0 or height <= 0:
            return 0
        try:
            data = self._x_display().screen().root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF).data
        except xerror.XError:
            return 0
        return sum(1 for i in range(0, len(data), 4) if max(data[i], data[i + 1], data[i + 2]) < below)

    def verify_drawn(self, control):
        """Fails unless the bus lists only windows the X server shows as it says, and a text found
        is drawn inside the place it reports (placement.py), waited for: a window just shown is
        mapped a moment after, a text being laid out moves."""
        def check():
            with self._placement.windows_read_once():
                self._placement.check_frames(self.application)
                self._placement.check_drawn(control.accessible, control.ancestors)
        self._verify_placed(control, check, lambda: "the windows kept changing while they were read")

    def verify_placement(self, control, clicked=False):
        """Fails unless a control of a dialog, a popup or a sheet is where the bus says
        (placement.py), waited for: a dialog still being laid out moves its controls. `clicked`:
        the case clicks it next, so a dialog over it that would take the click fails too."""
        self._verify_placed(
            control, lambda: self._placement.check_with_dialog(control.accessible, control.ancestors, clicked),
            lambda: "the dialog of %s %r kept changing while its controls were read" % (control.role, control.name))

    def _verify_placed(self, control, check, changing):
        """Runs `check` (a check of placement.py about `control`) until it passes, and fails with
        what it found last, else with what `changing()` says (read then: the control may have gone
        meanwhile). Something that goes while it is read is the
        control itself (nothing left to check: it passes) or another object of its window or
        dialog, which is changing: read again."""
        problem = []

        def placed():
            try:
                check()
            except placement.Misplaced as misplaced:
                problem[:] = [str(misplaced)]
                return False
            except GLib.Error:
                try:
                    control.accessible.getState()
                except GLib.Error:
                    return True
                return False
            return True
        if not _wait(placed, 5, 0.2):
            self.fail(problem[0] if problem else changing())

    def double_click(self, control):
        self.verify_placement(control, clicked=True)
        x, y = control.settled_centre()
        self.xdotool("mousemove", str(x), str(y), "sleep", "0.05", "click", "--repeat", "2", "--delay", "60", "1")

    def open_row(self, name, opened, attempts=3):
        """Double-clicks the row until `opened()` holds: a double click that lands while the
        listing's rows are being replaced (a revalidation under load) opens nothing."""
        self.open_row_of_role("table row", name, opened, attempts)

    def open_row_of_role(self, role, name, opened, attempts=3):
        """Double-clicks the control of that role and name until `opened()` holds. Only a double
        click that opened nothing is repeated: once the program has mapped a new window (a
        viewer, however long it then takes to show what `opened` looks for), another double
        click would land on that window (on a player's picture it toggles full screen), so the
        wait for `opened` goes on instead."""
        for _ in range(attempts):
            before = self._mapped_windows()
            self.double_click(self.find(role, name))
            if _wait(opened, 5):
                return
            if self._mapped_windows() - before:
                if _wait(opened, DEFAULT_TIMEOUT):
                    return
                break
        self.fail("the %s %r did not open" % (role, name))

    def _mapped_windows(self):
        return {window for window, _, mapped in self.x_windows() if mapped}

    def open_folder(self, name, attempts=3):
        """Opens a folder row: the pane has left it once its row is gone."""
        self.open_row(name, lambda: not self.find_all("table row", name), attempts)

    # ---- the program's windows as the X server and the window manager see them

    def _x_display(self):
        if getattr(self, "_display", None) is None:
            self._display = xdisplay.Display()
        return self._display

    def display_gone(self):
        """Forgets the harness's connection to the X display, whose server a case has stopped."""
        self._display = None

    def main_window_id(self):
        """The X window of the main window, which must be mapped."""
        found = [w for w, title, mapped in self.x_windows() if title == "Quorvel" and mapped]
        if not found:
            self.fail("the main window is not mapped: %r" % self.x_windows())
        return found[0]

    def x_windows(self):
        """(window id, title, mapped) of every top-level window of the program, as the window
        manager manages it: the client windows (those with WM_STATE) carrying the program's pid."""
        d = self._x_display()
        wm_state = d.intern_atom("WM_STATE")
        net_pid = d.intern_atom("_NET_WM_PID")
        net_name = d.intern_atom("_NET_WM_NAME")
        utf8 = d.intern_atom("UTF8_STRING")
        found = []

        def visit(window, depth):
            try:
                state = window.get_full_property(wm_state, X.AnyPropertyType)
                if state is not None:
                    pid = window.get_full_property(net_pid, X.AnyPropertyType)
                    if pid is not None and pid.value and pid.value[0] == self.app.pid:
                        name = window.get_full_property(net_name, utf8)
                        title = name.value.decode("utf-8", "replace") if name is not None else (window.get_wm_name() or "")
                        mapped = window.get_attributes().map_state == X.IsViewable
                        found.append((window.id, title, mapped))
                    return
                children = window.query_tree().children if depth < 3 else []
            except xerror.XError:
                # A window that went while it was read.
                return
            for child in children:
                visit(child, depth + 1)

        visit(d.screen().root, 0)
        return found

    def x_window(self, title, timeout=DEFAULT_TIMEOUT):
        """The id of the program's mapped top-level window of that title, waited for."""
        found = _wait(lambda: [w for w, t, mapped in self.x_windows() if t == title and mapped], timeout)
        if not found:
            self.fail("no mapped window titled %r among %r" % (title, self.x_windows()))
        return found[0]

    def close_window(self, title, timeout=DEFAULT_TIMEOUT):
        """Closes the program's window of that title as the title bar's close button does: the
        window manager's WM_DELETE_WINDOW message (WM_PROTOCOLS) to the client window. (xdotool's
        windowclose destroys the window instead, which no user can do.) Returns the window id."""
        window_id = self.x_window(title, timeout)
        self.close_window_by_id(window_id, title)
        return window_id

    def close_window_by_id(self, window_id, what="the window"):
        """close_window for a window known by its id (one whose title changes, such as the main
        window's under the full audio player)."""
        d = self._x_display()
        window = d.create_resource_object("window", window_id)
        protocols = d.intern_atom("WM_PROTOCOLS")
        delete = d.intern_atom("WM_DELETE_WINDOW")
        if delete not in (window.get_wm_protocols() or []):
            self.fail("%s does not take WM_DELETE_WINDOW" % what)
        message = xprotocol.event.ClientMessage(window=window, client_type=protocols,
                                                data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(message, event_mask=X.NoEventMask)
        d.flush()

    def top_level_accessibles(self):
        """(role, name, showing) of the program's top-level accessible objects (its windows)."""
        found = []
        try:
            count = self.application.childCount
        except Exception:
            return found
        for i in range(count):
            try:
                child = self.application.getChildAtIndex(i)
                if child is not None:
                    found.append((child.getRoleName(), child.name or "", self._showing(child)))
            except Exception:
                continue
        return found

    def wait_window_gone(self, title, window_id=None, timeout=DEFAULT_TIMEOUT):
        """Fails unless, within the time, the window of that title has left the X server (or is
        unmapped) and the accessibility bus: no top-level accessible of that name, and nothing
        of it showing."""
        def gone():
            if window_id is not None and any(w == window_id and mapped for w, _, mapped in self.x_windows()):
                return False
            return not [t for t in self.top_level_accessibles() if t[1] == title]
        if not _wait(gone, timeout):
            self.fail("the window %r stays: X windows %r, accessible windows %r" % (
                title, self.x_windows(), self.top_level_accessibles()))

    def request_log(self):
        """Every request the stand-in has seen, oldest first."""
        log = json.loads(standin_control(self, "GET", "webapi.zarn.example", "/__fake/log"))
        return log if isinstance(log, list) else log.get("requests", [])

    def expect_no_requests(self, after_id, matches, what, seconds=10.0):
        """Waits `seconds` and fails when a request later than the log entry `after_id` matches
        (`matches(entry)`): the closed window's work went on."""
        time.sleep(seconds)
        late = [e for e in self.request_log() if e["id"] > after_id and matches(e)]
        if late:
            self.fail("%s: %s" % (what, ["%s %s%s" % (e["method"], e["host"], e["path"]) for e in late]))

    def last_request_id(self):
        log = self.request_log()
        return log[-1]["id"] if log else 0

    def tree(self):
        lines = []
        for accessible, depth in self._walk(self.application):
            try:
                x, y, width, height = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                extents = " @%d,%d %dx%d" % (x, y, width, height)
            except Exception:
                extents = ""
            showing = "" if self._showing(accessible) else " (hidden)"
            lines.append("%s%s %r%s%s" % ("  " * depth, accessible.getRoleName(), accessible.name or "", extents,
                                          showing))
        return "\n".join(lines)

    def keys_on(self):
        """The control that has the keys: the deepest focused accessible (the focus scopes that
        hold it read as focused too), once the keys have settled on one (read twice alike). What
        is hidden holds no keys: the walk passes over it and all below it."""
        def deepest():
            tree = bus_tree.BusTree(self.application)
            best = None
            for node in tree.nodes(holding=bus_tree.VISIBLE):
                if tree.has_state(node, bus_tree.FOCUSED) and (best is None or node.depth >= best.depth):
                    best = node
            if best is None:
                return None
            objects = tree.objects(best)
            if objects is None:
                return None
            return objects[-1] if objects else self.application

        def place(accessible):
            extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            return (accessible.name, extents.x, extents.y, extents.width, extents.height)
        last = None
        for _ in range(25):
            now = deepest()
            try:
                if now is not None and last is not None and place(now) == place(last):
                    return now
            except Exception:
                pass
            last = now
            time.sleep(0.2)
        return last

    def press_until_keys_on(self, key, name, limit):
        """Presses the key until the control named `name` has the keys, and answers it; fails
        with the way the keys went. Where each key took them is what the program tells the bus
        (its focus events); the tree is read once they are told on `name`, to see them settled
        there (or where a key moved them without telling). A read of the whole tree after each
        key took most of a long walk's time on a loaded machine."""
        moves = self._focus_moves()
        seen = []
        for _ in range(limit):
            moves.forget()
            self.key(key)
            told = moves.next()
            if told is not None and told != name:
                seen.append(told)
                continue
            now = self.keys_on()
            if now is not None and now.name == name:
                return now
            seen.append(now.name if now is not None else None)
            if told is not None:
                seen[-1] = "%s, told %s" % (seen[-1], told)
        self.fail("%s did not bring the keys to %r; they went through %r" % (key, name, seen))

    def _focus_moves(self):
        # The program's focus events, of this start of it.
        focus = getattr(self, "_focus", None)
        if focus is not None and focus.application is not self.application:
            focus.close()
            focus = None
        if focus is None:
            focus = self._focus = FocusMoves(self.application)
        return focus

    def sign_in_as_demo(self):
        """From a fresh start to the main window: introduction, account login as the demo user,
        consent, and the sidebar's all-files entry shown."""
        self.find("push button", self.says("下一步")).press()
        self.find("push button", self.says("开始使用")).press()
        self.log_in_as_demo()
        self.find("push button", self.says("同意并继续")).press()
        self.find("push button", self.says("全部文件"))

    def log_in_as_demo(self):
        """On the login window: the account login's fields filled for the demo user, and "登 录"."""
        self.find("page tab", self.says("账号登录")).press()
        self.find("text", self.says("Zarn账号/手机号")).press()
        self.key("ctrl+a")
        self.type("demo")
        self.find("password text", self.says("密码")).press()
        self.key("ctrl+a")
        self.type("demo-password")
        self.find("push button", self.says("登 录")).press()

    def fail(self, message):
        """Fails the case with the program's accessibility tree (while it runs) and its output,
        standard error included (what the leak checker reports at exit, for one)."""
        if self.app.poll() is not None:
            state = "The program has ended with %s." % self.app.returncode
        else:
            try:
                state = "The accessibility tree:\n%s" % self.tree()
            except Exception as error:  # the program went while its tree was read
                state = "The accessibility tree could not be read (%s); the program %s." % (
                    error, "runs" if self.app.poll() is None else "ended with %s" % self.app.returncode)
        raise E2EFailure("%s\n\n%s\n\nThe program's output:\n%s" % (message, state, self.app_log()))

    def close(self):
        """Ends the case's processes and removes its folders. Returns the sanitizer build's
        reports of every start of the program in the case (none in other builds)."""
        if getattr(self, "_display", None) is not None:
            self._display.close()
            self._display = None
        if getattr(self, "_focus", None) is not None:
            self._focus.close()
            self._focus = None
        # The program first, while the bus and the window manager it talks to still run, and to
        # its end: a program killed before its exit handlers ran reports no leak.
        app = getattr(self, "app", None)
        if app is not None and app.poll() is None:
            app.terminate()
            try:
                app.wait(timeout=5 * TIME_FACTOR)
            except subprocess.TimeoutExpired:
                app.kill()
                app.wait()
        for process in reversed(self._processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.standin.stop()
        self._app_log.close()
        reports = self.sanitizer_reports()
        shutil.rmtree(self._home, ignore_errors=True)
        return reports

    def sanitizer_reports(self):
        """The texts of the sanitizer reports the program's starts have written so far."""
        if self._sanitizer_folder is None or not os.path.isdir(self._sanitizer_folder):
            return []
        reports = []
        for name in sorted(os.listdir(self._sanitizer_folder)):
            with open(os.path.join(self._sanitizer_folder, name), encoding="utf-8", errors="replace") as f:
                text = f.read()
            if text.strip():
                reports.append("%s:\n%s" % (name, text))
        return reports
