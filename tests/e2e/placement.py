"""Whether a control of a dialog, a popup or a sheet is where the accessibility bus says it is.

A screen reader, a magnifier or a person's tool that clicks what it reads goes to the centre the
bus reports. Every control that a case finds inside a dialog (a popup in its window, a sheet's
window of its own, an alert, a popup menu) is checked before the case goes on with it, and the
first time one of a dialog is, every other control of that dialog a person acts on:
- its centre lies inside its window, as the X server has placed it, and inside its dialog;
- the dialog lies inside its window, and a web page inside the dialog (its document, the page's
  own accessible root, is as large as the view that draws it) lies inside the dialog too: a page
  whose positions are counted from another origin than its view's puts its controls beside where
  they are drawn, while the dialog itself stands right;
- its parents lead up to its dialog, as the tree leads down to it;
- the deepest control the bus finds at that centre is the control itself or one inside it: a
  click there reaches it, not a control above it or beside it (a dialog shown over its own, or
  another control of its dialog, such as the footer over a row scrolled under it, covers it
  rightly: only a case that clicks it there fails).
The dialogs of known-misplaced.txt are left out, each with why; the list only shrinks.

And what the bus tells is what is drawn:
- every window the application lists (a frame) has a name (a screen reader names a window by it:
  an untitled one stood on the bus as a frame named '' while the X server titled it by the
  program's name) and is a window of the program on the X server, of its title; one that says it
  is showing is mapped there (a minimised window is not showing);
- a text a case finds, and every text of a dialog walked, is drawn inside the place it reports:
  its glyphs do not run on past the side of its box into what no other object of the bus holds (a
  sentence drawn in pieces whose first piece carries the whole sentence's name reports that
  piece's width).

The reader's note editor once failed all of the second: its page counted from the window's
corner, not from the dialog's, and "保存" reported a place 210 px left of and 105 px above where
it was drawn."""

import contextlib
import os

import pyatspi
from Xlib import X, error as xerror

# The roles of the accessible objects a control's dialog is, the nearest above the control.
DIALOG_ROLES = frozenset({"dialog", "alert", "popup menu", "file chooser"})
WEB_DOCUMENT_ROLES = frozenset({"document web", "document frame"})
# Rounding of fractional item positions and the shadow of a frame.
SLACK = 2
# The texts whose drawing is compared with the place they report.
TEXT_ROLES = frozenset({"label", "heading", "static"})
# A pixel of a text's glyphs differs from the text's background by more than this in a channel.
INK_CONTRAST = 48
# The controls of a dialog that its walk checks: those a person acts on.
CONTROL_ROLES = frozenset({"push button", "menu item", "check box", "radio button", "toggle button", "page tab",
                           "text", "password text", "link", "combo box", "spin button", "slider",
                           "check menu item", "radio menu item"})


class Misplaced(Exception):
    pass


def _known():
    """The names of the dialogs known-misplaced.txt lists."""
    names = set()
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "known-misplaced.txt"), encoding="utf-8") as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                names.add(line.split("\t")[0])
    return names


KNOWN = _known()


def _extents(accessible):
    try:
        x, y, width, height = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    except Exception:
        return None
    return x, y, width, height


def _contains(outer, x, y):
    ox, oy, width, height = outer
    return ox - SLACK <= x <= ox + width + SLACK and oy - SLACK <= y <= oy + height + SLACK


def _within(outer, inner):
    x, y, width, height = inner
    return _contains(outer, x, y) and _contains(outer, x + width, y + height)


def _describe(accessible):
    try:
        return "%s %r" % (accessible.getRoleName(), accessible.name or "")
    except Exception:
        return "a control that went"


def _key(accessible):
    try:
        return accessible.path
    except Exception:
        return None


def _ancestors(accessible):
    """The control's ancestors, nearest first, up to (not including) the application."""
    chain = []
    current = accessible
    for _ in range(200):
        try:
            parent = current.parent
        except Exception:
            return chain
        if parent is None or parent.getRoleName() == "application":
            return chain
        chain.append(parent)
        current = parent
    return chain


def walk(accessible, depth=0):
    """Every accessible object from this one down, in tree order, each with its depth below the
    first; an object that goes while it is read is passed over."""
    yield accessible, depth
    try:
        count = accessible.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = accessible.getChildAtIndex(i)
        except Exception:
            continue
        if child is not None:
            yield from walk(child, depth + 1)


_NO_KEY = object()


def _descend(hit, point, until=_NO_KEY):
    """The deepest object the bus finds at the point, going down from `hit` (the first on the way
    whose key is `until`, when one is asked for)."""
    for _ in range(100):
        try:
            deeper = hit.queryComponent().getAccessibleAtPoint(point[0], point[1], pyatspi.DESKTOP_COORDS)
        except Exception:
            deeper = None
        if deeper is None or _key(deeper) == _key(hit):
            break
        hit = deeper
        if _key(hit) == until:
            break
    return hit


def _controls(dialog, roles=CONTROL_ROLES):
    """The showing objects of these roles below the dialog (by default the controls a person acts
    on), each with its ancestors up to the dialog (nearest first, the dialog excluded)."""
    found = []
    path = []
    for accessible, depth in walk(dialog):
        del path[depth:]
        path.append(accessible)
        try:
            if depth == 0 or accessible.getRoleName() not in roles or not accessible.getState().contains(
                    pyatspi.STATE_SHOWING):
                continue
        except Exception:
            continue
        found.append((accessible, list(reversed(path[1:-1]))))
    return found


def _topmost_in_page(page, centre):
    """What a click at the centre reaches inside a web page, by the page's own boxes. Qt WebEngine
    6.4 answers a point on the bus with the first child whose box holds it, in tree order: a layer
    spread under the page's content (the captcha widget's mask before its pop-up) takes every point.
    The page paints a later sibling over an earlier one: the walk takes the last that holds it."""
    node = page
    for _ in range(200):
        holding = []
        try:
            count = node.childCount
        except Exception:
            return node
        for i in range(count):
            try:
                child = node.getChildAtIndex(i)
            except Exception:
                continue
            extents = _extents(child) if child is not None else None
            if extents is not None and extents[2] > 0 and extents[3] > 0 and \
                    extents[0] <= centre[0] < extents[0] + extents[2] and extents[1] <= centre[1] < extents[1] + extents[3]:
                holding.append(child)
        if not holding:
            return node
        node = holding[-1]
    return node


class PlacementCheck:
    """The check of one program: `x_display()` is its X display, `x_windows()` the (window id,
    title, mapped) of its top-level windows."""

    def __init__(self, x_display, x_windows):
        self._display = x_display
        self._x_windows = x_windows
        # The dialogs walked, by their object path and name, while they show.
        self._walked = set()
        # The program's windows as read once for the checks of one pass (windows_read_once).
        self._windows_read = None

    @contextlib.contextmanager
    def windows_read_once(self):
        """The program's top-level windows read once for the checks made inside: a pass over the
        controls of one dialog, or one control's frames and drawing. Reading them is some two
        hundred requests to the X server, and each control's check read them again. Where each
        window lies is still read for each check."""
        if self._windows_read is not None:
            yield
            return
        self._windows_read = self._x_windows()
        try:
            yield
        finally:
            self._windows_read = None

    def _windows(self):
        return self._windows_read if self._windows_read is not None else self._x_windows()

    def _x_rect(self, title):
        """(x, y, width, height, transient) of the program's mapped window of that title as the X
        server has it, or None (a popup window of its own, no window manager's client, has none)."""
        display = self._display()
        matches = [w for w, t, mapped in self._windows() if t == title and mapped]
        if len(matches) != 1:
            return None
        try:
            window = display.create_resource_object("window", matches[0])
            geometry = window.get_geometry()
            place = display.screen().root.translate_coords(window, 0, 0)
            transient = window.get_wm_transient_for() is not None
        except xerror.XError:
            return None
        return place.x, place.y, geometry.width, geometry.height, transient

    def _frames(self, application):
        """(role, name, showing) of the top-level objects the application lists."""
        found = []
        for i in range(application.childCount):
            child = application.getChildAtIndex(i)
            if child is None:
                continue
            found.append((child.getRoleName(), child.name or "",
                          child.getState().contains(pyatspi.STATE_SHOWING)))
        return found

    def check_frames(self, application):
        """Raises Misplaced when the application lists a window without a name, one that the X
        server does not have (by its title), or one that says it is showing and is not mapped
        there."""
        windows = self._windows()
        frames = [f for f in self._frames(application) if f[0] == "frame"]
        for role, name, showing in frames:
            if not name:
                raise Misplaced("the bus lists a %s without a name: X windows %r, frames %r" % (role, windows, frames))
            have = [mapped for _, title, mapped in windows if title == name]
            if not have:
                raise Misplaced("the bus lists a %s %r that is no window of the program: X windows %r, frames %r" % (
                    role, name, windows, frames))
            if showing and not any(have):
                raise Misplaced("the %s %r says it is showing, and no window of its title is mapped: X windows %r" % (
                    role, name, windows))
            listed = len([f for f in frames if f[1] == name])
            if listed > len(have):
                raise Misplaced("the bus lists %d frames %r and the X server has %d such windows" % (
                    listed, name, len(have)))

    def _top_title(self, point):
        """The title of the program's window on top at the point of the screen, as the X server
        stacks them; None where another client's window, or none, is on top."""
        display = self._display()
        titles = {window: title for window, title, mapped in self._windows() if mapped}
        try:
            children = display.screen().root.query_tree().children
        except xerror.XError:
            return None
        for top in reversed(children):
            try:
                if top.get_attributes().map_state != X.IsViewable:
                    continue
                geometry = top.get_geometry()
                if not (geometry.x <= point[0] < geometry.x + geometry.width
                        and geometry.y <= point[1] < geometry.y + geometry.height):
                    continue
                inside = [top] + list(top.query_tree().children)
            except xerror.XError:
                continue
            for window in inside:
                if window.id in titles:
                    return titles[window.id]
            return None
        return None

    def _band(self, x, y, width, height):
        """The pixels of a band of the screen, as rows of (r, g, b); None off the screen."""
        display = self._display()
        root = display.screen().root
        geometry = root.get_geometry()
        if x < 0 or y < 0 or width <= 0 or height <= 0 or x + width > geometry.width or y + height > geometry.height:
            return None
        try:
            image = root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
        except xerror.XError:
            return None
        data = image.data
        stride = len(data) // height
        return [[(data[r * stride + 4 * c + 2], data[r * stride + 4 * c + 1], data[r * stride + 4 * c])
                 for c in range(width)] for r in range(height)]

    def check_drawn(self, accessible, ancestors=None):
        """Raises Misplaced when a text draws its glyphs on past the left or right side of the box
        it reports, into what no other object of the bus holds: the ink touching the side from
        outside carries on the ink within the side (less than a word's gap away)."""
        try:
            if accessible.getRoleName() not in TEXT_ROLES or not accessible.getState().contains(pyatspi.STATE_SHOWING):
                return
        except Exception:
            return
        extents = _extents(accessible)
        if extents is None or extents[2] <= 0 or extents[3] < 6:
            return
        x, y, width, height = extents
        # What lies over the text (a sheet over the screen, a window over its own) draws there: only
        # a text a click at its centre reaches is read, in the window on top there.
        if ancestors is None:
            ancestors = _ancestors(accessible)
        centre = (x + width // 2, y + height // 2)
        if _key(self._deepest(accessible, ancestors, centre)) != _key(accessible):
            return
        if ancestors and self._top_title(centre) != (ancestors[-1].name or ""):
            return
        # Within a side, the ink of the last glyph before a space; beyond it, the next glyph's,
        # which carries on at once and for four pixels (a text or a mark set beside it, 2 px away
        # or more, leaves a gap; a bold glyph's shading that runs a pixel or two past a width
        # rounded down does not reach so far).
        inside = max(4, height // 3)
        beyond = 5
        left = x - beyond - 1
        band = self._band(left, y + 1, width + 2 * (beyond + 1), height - 2)
        if band is None:
            return
        counts = {}
        for row in band:
            for pixel in row:
                counts[pixel] = counts.get(pixel, 0) + 1
        background = max(counts, key=counts.get)
        # Only a text on a plain ground is read: on a pill or a button of its own, or partly under
        # something drawn over it, what differs from the ground beside it need not be its ink.
        edges = band[0] + band[-1]
        if sum(1 for pixel in edges if pixel == background) < 0.9 * len(edges):
            return

        def ink(column):
            """The first row of the band where the column is drawn on, or None."""
            for r, row in enumerate(band):
                if max(abs(a - b) for a, b in zip(row[column], background)) > INK_CONTRAST:
                    return r
            return None

        def inked(columns):
            return any(ink(c) is not None for c in columns)

        # The band's columns of the box's first pixel and of the first past its right side; the
        # pixel just outside each side is left to the rounding of fractional places.
        first = beyond + 1
        right = first + width
        sides = (
            ("right", range(right - inside, right), range(right + 1, right + beyond)),
            ("left", range(first, first + inside), range(first - beyond, first - 1)),
        )
        # Past the side of the text's window is another window's drawing, or the screen's.
        window = _extents(ancestors[-1]) if ancestors else None
        for side, within, past in sides:
            if window is not None and not (window[0] <= left + past[0] and left + past[-1] < window[0] + window[2]):
                continue
            rows = [ink(column) for column in past]
            if not inked(within) or None in rows:
                continue
            point = (left + past[0], y + 1 + rows[0])
            if not self._held_by_another(accessible, ancestors, point):
                raise Misplaced("the %s reports %r and draws on past its %s side at %r: the bus tells a "
                                "place other than where it is drawn" % (_describe(accessible), extents, side, point))

    @staticmethod
    def _deepest(accessible, ancestors, point):
        """The deepest object the bus finds at the point, from the text's window down."""
        if ancestors is None:
            ancestors = _ancestors(accessible)
        return _descend(ancestors[-1] if ancestors else accessible, point)

    @staticmethod
    def _held_by_another(accessible, ancestors, point):
        """Whether the deepest object the bus finds at the point is another beside the text that
        tells something: not the text, not what holds it on the tree, nor one whose box holds the
        text's whole box (a panel the text lies on, whatever its place on the tree), nor one
        without a name (Qt 6.4 puts the pieces of a text that are ignored on the bus as texts
        without a name)."""
        if ancestors is None:
            ancestors = _ancestors(accessible)
        if not ancestors:
            return True
        hit = PlacementCheck._deepest(accessible, ancestors, point)
        own = {_key(accessible)} | {_key(a) for a in ancestors}
        if _key(hit) in own or not (hit.name or ""):
            return False
        box, text = _extents(hit), _extents(accessible)
        return box is None or text is None or not _within(box, text)

    def check_with_dialog(self, accessible, ancestors=None, clicked=False):
        """`check`, and the first time a control of its dialog is checked, every other control of
        that dialog a person acts on that lies inside it (a control scrolled out of a dialog's
        list is clipped, not misplaced: only the control the case asked for must lie inside)."""
        if ancestors is None:
            ancestors = _ancestors(accessible)
        dialog = self.check(accessible, ancestors, clicked)
        if dialog is None:
            return
        walked = (_key(dialog), dialog.name or "")
        if walked in self._walked:
            return
        # The dialog and what holds it, nearest first (a sheet's window of its own is the last).
        holders = next((ancestors[i:] for i, a in enumerate(ancestors) if _key(a) == _key(dialog)), [dialog])
        dialog_extents = _extents(dialog)
        with self.windows_read_once():
            for control, above in _controls(dialog, CONTROL_ROLES | TEXT_ROLES):
                extents = _extents(control)
                if dialog_extents is None or extents is None or extents[2] <= 0 or extents[3] <= 0:
                    continue
                if not _contains(dialog_extents, extents[0] + extents[2] // 2, extents[1] + extents[3] // 2):
                    continue
                if control.getRoleName() in TEXT_ROLES:
                    self.check_drawn(control, above + holders)
                else:
                    self.check(control, above + holders)
        self._walked.add(walked)

    def check(self, accessible, ancestors=None, clicked=False):
        """Raises Misplaced, saying why, when the control stands in a dialog and is not where the
        bus says; does nothing for a control outside any dialog or one that went meanwhile.
        `ancestors`, nearest first, are those the walk down the tree met (else its parents). A
        control that a dialog shown over its own covers (a sheet over a sheet) is where it says,
        but a click does not reach it: that fails only when the case is to click it (`clicked`)."""
        if ancestors is None:
            ancestors = _ancestors(accessible)
        if not ancestors:
            return
        window = ancestors[-1]
        dialog = next((a for a in ancestors if a.getRoleName() in DIALOG_ROLES), None)
        x_rect = self._x_rect(window.name or "")
        if dialog is None and x_rect is not None and x_rect[4]:
            # A sheet's window of its own is the dialog.
            dialog = window
        if dialog is None or (dialog.name or "") in KNOWN:
            return None
        extents = _extents(accessible)
        dialog_extents = _extents(dialog)
        if extents is None or dialog_extents is None or extents[2] <= 0 or extents[3] <= 0:
            return None
        x, y, width, height = extents
        centre = (x + width // 2, y + height // 2)
        where = "%s of the %s" % (_describe(accessible), _describe(dialog))
        if x_rect is not None:
            if not _contains(x_rect[:4], *centre):
                raise Misplaced("%s reports its centre at %r, outside its window %s at %r" % (
                    where, centre, _describe(window), x_rect[:4]))
            if not _within(x_rect[:4], dialog_extents):
                raise Misplaced("the %s reports %r, outside its window %s at %r" % (
                    _describe(dialog), dialog_extents, _describe(window), x_rect[:4]))
        if not _contains(dialog_extents, *centre):
            raise Misplaced("%s reports its centre at %r, outside its dialog at %r" % (where, centre, dialog_extents))
        for ancestor in [accessible] + ancestors:
            if _key(ancestor) == _key(dialog):
                break
            if ancestor.getRoleName() in WEB_DOCUMENT_ROLES:
                page = _extents(ancestor)
                if page is not None and not _within(dialog_extents, page):
                    raise Misplaced("the web page of %s reports %r, outside its dialog at %r: its controls are "
                                    "reported away from where they are drawn" % (where, page, dialog_extents))
        if dialog is not window and not any(_key(a) == _key(dialog) for a in _ancestors(accessible)):
            raise Misplaced("the parents of %s skip its dialog: a screen reader that goes up from it does not reach "
                            "the dialog" % where)
        self._check_hit(accessible, window, dialog, centre, where, clicked)
        return dialog

    @staticmethod
    def _check_hit(accessible, window, dialog, centre, where, clicked):
        own = _key(accessible)
        hit = _descend(window, centre, own)
        if hit is not window and _key(hit) == own:
            return
        above = _ancestors(hit)
        if any(_key(a) == own for a in above):
            return
        page = next((a for a in [hit] + above if a.getRoleName() in WEB_DOCUMENT_ROLES), None)
        if page is not None:
            hit = _topmost_in_page(page, centre)
            above = _ancestors(hit)
            if _key(hit) == own or any(_key(a) == own for a in above):
                return
        if not clicked:
            covering = next((a for a in [hit] + above if a.getRoleName() in DIALOG_ROLES), None)
            if covering is not None and _key(covering) != _key(dialog) and not any(
                    _key(a) == _key(covering) for a in _ancestors(dialog)):
                # Another dialog lies over this one.
                return
            # (A sheet's window of its own is its dialog: nothing above the hit names one.)
            in_dialog = _key(covering) == _key(dialog) if covering is not None else _key(dialog) == _key(window)
            if in_dialog and hit.getRoleName() in CONTROL_ROLES | TEXT_ROLES:
                # Another control or text of its dialog over it: a row of the dialog's list
                # scrolled under its footer is clipped there.
                return
        raise Misplaced("a click at the centre %r of %s reaches the %s instead" % (centre, where, _describe(hit)))
