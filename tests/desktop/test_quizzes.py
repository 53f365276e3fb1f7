#!/usr/bin/python3
"""My Quizzes, its Print… dialog and the folder dialog, as a screen reader, a keyboard and a mouse meet them."""

import glob
import os
import re
import time

from desktop import LARGE_BOLD, SMALLEST_WINDOW, DesktopTestCase, Node, audit, main

# The demo teacher's groups in the order the list shows them, with how many quizzes each holds.
GROUPS = [("Class 8 C", 1), ("Class 9 A", 1), ("Class 10 A", 8), ("Class 10 B", 3), ("Class 10 C", 1),
          ("Class ntse A", 1)]
ACTIONS = ["Download", "Results", "Review", "Print…"]
CARD_OF = re.compile(r", (Class [^,]+), quiz (\d+)$")
FOLDER_TITLE = "Select folder to save Quiz PDF"


def open_quizzes(d):
    d.click(d.wait_for(None, "My Quizzes"))
    d.wait_for("push button", GROUPS[0][0], state="expanded")
    # The sign-in notice is gone before any tree is judged.
    d.wait_for("alert", gone=True, timeout=10)


def card_of(description):
    """The (group, quiz id) a card's action acts on, from its description."""
    m = CARD_OF.search(description)
    return (m.group(1), m.group(2)) if m else None


def before_on_screen(a, b):
    """Whether a comes before b in reading order: above it, or on its line and to its left."""
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    if ay + ah <= by + 1:
        return True
    overlap = min(ay + ah, by + bh) - max(ay, by)
    return overlap > 0 and ax + aw <= bx + 1


class Walk:
    """The focus stops one key reaches in turn, each compared on screen with the stop before it."""

    def __init__(self, test, key, start):
        self.test = test
        self.key = key
        self.last = start
        self.stops = [stop_of(start)]

    def step(self):
        d = self.test.desktop
        previous = self.last
        d.key(self.key)
        # No two stops in a row are alike: wait until the focus has left the last one.
        node = d.wait_until(lambda: moved_from(d, previous), 10, f"the focus to leave {previous!r}")
        before = reread(previous)  # where the last stop is now, the list having scrolled
        if before and before.extents and node.extents and in_list(before) and in_list(node):
            first, second = (before, node) if self.key == "Tab" else (node, before)
            self.test.assertTrue(before_on_screen(first.extents, second.extents),
                                 f"{self.key} went from {before.name!r} {before.extents} to {node.name!r} {node.extents}")
        self.last = node
        self.stops.append(stop_of(node))


def reread(node):
    try:
        return Node(node.acc)
    except Exception:  # gone with its row
        return None


def stop_of(node):
    return node.role, node.name, node.description


def in_list(node):
    return node.name in ACTIONS or node.name in dict(GROUPS)


def moved_from(d, previous):
    node = d.focused_now()
    if node is None or stop_of(node) == stop_of(previous):
        return None
    # A control just made may not tell its place yet: read it again.
    return node if node.extents or not node.showing else None


def expected_stops(open_groups):
    """The list's stops in reading order: each header, then each card of an open group, action by action."""
    stops = []
    for title, count in GROUPS:
        stops.append(("header", title))
        if title in open_groups:
            stops += [("card", title, action) for _ in range(count) for action in ACTIONS]
    return stops


def shape(stops):
    """Stops as expected_stops writes them."""
    out = []
    for role, name, description in stops:
        card = card_of(description)
        out.append(("card", card[0], name) if card else ("header", name))
    return out


class QuizList(DesktopTestCase):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.desktop.launch()
        cls.desktop.sign_in()
        open_quizzes(cls.desktop)

    def assertAudit(self, state):
        problems = audit(self.desktop.tree())
        if problems:
            self.desktop.shot(state.replace(" ", "-"))
        self.assertEqual(problems, [], f"{state}:\n  " + "\n  ".join(problems))

    def walk_the_list(self, open_groups):
        """Tab from the first header to the last stop of the list, then Shift+Tab back."""
        d = self.desktop
        first = d.wait_for("push button", GROUPS[0][0])
        d.click(first)
        d.click(first)  # twice: a header toggles its group, and the focus is on it either way
        d.wait_for("push button", GROUPS[0][0], state="expanded" if GROUPS[0][0] in open_groups else "collapsed")
        expected = expected_stops(open_groups)
        forward = Walk(self, "Tab", d.focused(role="push button", name=GROUPS[0][0]))
        for _ in expected[1:]:
            forward.step()
        self.assertEqual(shape(forward.stops), expected)
        # Each card's four actions act on one quiz, and every quiz of an open group is met once.
        quizzes = [card_of(s[2]) for s in forward.stops if card_of(s[2])]
        self.assertEqual(len(set(quizzes)), len(quizzes) // 4)
        backward = Walk(self, "shift+Tab", forward.last)
        for _ in expected[1:]:
            backward.step()
        self.assertEqual(backward.stops, list(reversed(forward.stops)))
        # Before the first header: the header's buttons.
        d.key("shift+Tab")
        d.focused(role="push button", name="Refresh")

    def test_tab_follows_reading_order(self):
        d = self.desktop
        # A later group opened first, then an earlier one: its cards are made last but read first.
        d.click(d.wait_for("push button", "Collapse All"))
        d.wait_for("push button", GROUPS[0][0], state="collapsed")
        for title in ("Class 10 B", "Class 10 A"):
            d.click(d.wait_for("push button", title))
            d.wait_for("push button", title, state="expanded")
        # Clicking the first header twice leaves it closed.
        self.walk_the_list({"Class 10 A", "Class 10 B"})

        d.click(d.wait_for("push button", "Expand All"))
        d.wait_for("push button", GROUPS[0][0], state="expanded")
        # The first header is clicked twice by the walk: still open.
        self.walk_the_list({title for title, _ in GROUPS})

        d.click(d.wait_for("push button", "Collapse All"))
        d.wait_for("push button", GROUPS[0][0], state="collapsed")
        self.walk_the_list(set())

    def test_headers_report_open_and_closed(self):
        d = self.desktop
        d.click(d.wait_for("push button", "Collapse All"))
        tree = d.tree()
        for title, _ in GROUPS:
            header = tree.find("push button", title)
            self.assertIn("collapsed", header.states, title)
            self.assertNotIn("expanded", header.states, title)
        self.assertAudit("list, groups closed")

        d.click(tree.find("push button", "Class 9 A"))
        header = d.wait_for("push button", "Class 9 A", state="expanded")
        self.assertIn("expandable", header.states)
        self.assertAudit("list, a group open")
        # By keyboard too: Space closes it and opens it again, the keyboard staying on the header.
        d.key("space")
        d.wait_for("push button", "Class 9 A", state="collapsed")
        d.key("space")
        d.wait_for("push button", "Class 9 A", state="expanded")
        d.focused(role="push button", name="Class 9 A")

        d.click(d.wait_for("push button", "Expand All"))
        d.wait_for("push button", GROUPS[0][0], state="expanded")
        tree = d.tree()
        headers = [n for n in tree.find_all("push button") if n.name.startswith("Class ")]
        self.assertTrue(headers)
        for header in headers:
            self.assertIn("expanded", header.states, header.name)
        self.assertAudit("list, all open")

    def test_cards_are_read_whole(self):
        d = self.desktop
        d.click(d.wait_for("push button", "Expand All"))
        d.wait_for("push button", GROUPS[0][0], state="expanded")
        tree = d.tree()
        card = tree.find("panel", re.compile(r"Class 8 C, quiz 2114$"))
        texts = [n.name for n in tree.find_all(within=card) if n.role in ("label", "heading")]
        self.assertEqual(texts[0], "हिन्दी")
        self.assertEqual(tree.find_all("heading", within=card)[0].name, "हिन्दी")
        for text in ("Questions", "Quiz : 10", "Total : 10", "22/28 Attempts", "7.55/10 Average", "ID: 2114"):
            self.assertIn(text, texts)
        self.assertTrue(any(re.fullmatch(r"\d{1,2} [A-Z][a-z]{2}, \d{4}", t) for t in texts), texts)
        actions = tree.find_all("push button", within=card)
        self.assertEqual([a.name for a in actions], ACTIONS)
        for action in actions:
            self.assertRegex(action.description, r"हिन्दी, Class 8 C, quiz 2114$")

        # A card with its language shows it, and says what the chip is.
        science = tree.find("panel", re.compile(r"Class 9 A, quiz 2113$"))
        self.assertEqual(tree.find("label", re.compile("^Language: "), within=science).name, "Language: English")

        # Scrolled down: a card or header above the list's top edge, wholly hidden under the header
        # band, is not showing; what is still partly in the list is.
        d.wheel(tree.find("push button", "Class 9 A"), -4)
        tree = d.tree()
        refresh = tree.find("push button", "Refresh").extents
        list_top = refresh[1] + refresh[3]
        rows = tree.find_all("panel", CARD_OF) + [n for n in tree.find_all("push button") if n.name in dict(GROUPS)]
        self.assertTrue(rows)
        for row in rows:
            for n in [row] + tree.find_all(within=row):
                self.assertGreater(n.extents[1] + n.extents[3], list_top, f"{n!r} at {n.extents} is above the list")
        self.assertAudit("list, scrolled")


class ClosesDialogs:
    """A test class whose tests open dialogs."""

    def setUp(self):
        # A test that failed with a dialog open leaves it to the next one: close it.
        d = self.desktop
        for _ in range(3):
            if not d.tree().find_all("dialog"):
                break
            d.key("Escape")
            time.sleep(0.3)
        d.wait_for("dialog", gone=True)


class PrintDialog(ClosesDialogs, DesktopTestCase):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.desktop.launch()
        cls.desktop.sign_in()
        open_quizzes(cls.desktop)

    def focus_print_by_keyboard(self):
        d = self.desktop
        d.click(d.wait_for("push button", GROUPS[0][0]))
        d.click(d.wait_for("push button", GROUPS[0][0]))
        d.wait_for("push button", GROUPS[0][0], state="expanded")
        for _ in ACTIONS:
            d.key("Tab")
        return d.focused(role="push button", name="Print…")

    def choices(self, tree, group):
        return tree.find_all("radio button", within=tree.find("panel", group))

    def assertChoices(self, tree, sets, copy, files):
        dialog = tree.find("dialog", "Print question paper")
        self.assertRegex(dialog.description, r"^हिन्दी, Class 8 C, quiz 2114$")
        self.assertNotIn("dialog", [n.role for n in dialog.walk() if n is not dialog])
        self.assertEqual(tree.focused().role, "radio button")
        for group, names, chosen in (("Number of sets", [f"{n}" for n in range(1, 7)], str(sets)),
                                     ("Copy", ["Teacher copy", "Student copy"], copy),
                                     ("Files", ["One PDF", "One file per set"], files)):
            buttons = self.choices(tree, group)
            self.assertEqual([b.name for b in buttons], names, group)
            self.assertEqual([b.name for b in buttons if b.checked], [chosen], group)
            for b in buttons:
                self.assertIn(dialog, list(b.ancestors()))

    def test_choices_are_radio_buttons_checked_from_the_start(self):
        d = self.desktop
        self.focus_print_by_keyboard()
        d.key("space")
        d.wait_for("dialog", "Print question paper")
        tree = d.tree()
        self.assertChoices(tree, 1, "Teacher copy", "One PDF")
        self.assertEqual(tree.focused().name, "1")
        self.assertEqual(audit(tree), [])

        # Right picks 4 sets; Tab, Right picks the student copy; Tab, Right one file per set.
        d.key("Right", "Right", "Right")
        d.focused(role="radio button", name="4")
        d.key("Tab", "Right", "Tab", "Right")
        d.focused(role="radio button", name="One file per set")
        tree = d.tree()
        self.assertEqual([b.name for b in self.choices(tree, "Copy") if b.checked], ["Student copy"])
        d.tab_to("push button", "Choose folder…")
        d.key("Return")
        d.wait_for("dialog", FOLDER_TITLE)
        d.key("Escape")
        d.wait_for("dialog", gone=True)
        d.focused(role="push button", name="Print…")

        # The remembered choice is what a screen reader hears first.
        d.key("space")
        d.wait_for("dialog", "Print question paper")
        tree = d.tree()
        self.assertChoices(tree, 4, "Student copy", "One file per set")
        self.assertEqual(tree.focused().name, "4")
        self.assertEqual(audit(tree), [])
        d.key("Escape")
        d.wait_for("dialog", gone=True)

    def test_closing_gives_the_focus_back(self):
        d = self.desktop
        self.focus_print_by_keyboard()
        for close in ("Escape", "Cancel"):
            d.key("space")
            d.wait_for("dialog", "Print question paper")
            if close == "Cancel":
                d.tab_to("push button", "Cancel")
                d.key("space")
            else:
                d.key(close)
            d.wait_for("dialog", gone=True)
            button = d.focused(role="push button", name="Print…")
            self.assertTrue(d.focus_ring_drawn(button), f"no ring on Print… after {close}")
        # By mouse: Cancel gives the focus back to Print… too.
        d.click(d.wait_for("push button", "Print…"))
        d.click(d.wait_for("push button", "Cancel"))
        d.wait_for("dialog", gone=True)
        d.focused(role="push button", name="Print…")

    def test_reprint_form_by_keyboard(self):
        d = self.desktop
        self.focus_print_by_keyboard()
        d.key("space")
        d.wait_for("dialog", "Print question paper")
        d.tab_to("push button", "Reprint from code…")
        d.key("space")
        d.wait_for("dialog", "Reprint from code")
        tree = d.tree()
        self.assertEqual(audit(tree), [])
        self.assertEqual([b.name for b in tree.find_all("radio button") if b.checked], ["Teacher copy"])
        field = d.focused(role="text", name="Print code")
        # A code too short: said beside the field and with it, the keyboard kept there.
        d.type("ab12")
        d.key("Return")
        d.wait_for("alert", re.compile("^A print code has 8 characters; this one has 4"))
        field = d.focused(role="text", name="Print code")
        self.assertRegex(field.description, "^A print code has 8 characters")
        # A well-formed code of no print of this quiz: refused as a changed quiz, no folder asked.
        d.key("ctrl+a")
        d.type("0000-0000")
        d.key("Return")
        d.wait_for("alert", re.compile("^This quiz has changed since that print"), timeout=15)
        self.assertEqual(d.tree().find_all("dialog", FOLDER_TITLE), [])
        d.key("Escape")
        d.wait_for("dialog", gone=True)
        d.focused(role="push button", name="Print…")


class FolderDialog(ClosesDialogs, DesktopTestCase):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.desktop.launch()
        home = cls.desktop.env["HOME"]
        for folder in ("Papers/Class 9", "Empty"):
            os.makedirs(os.path.join(home, folder))
        cls.desktop.sign_in()
        open_quizzes(cls.desktop)

    def papers_in(self, *folder):
        return glob.glob(os.path.join(self.desktop.env["HOME"], *folder, "Quiz_*.pdf"))

    def assertDialog(self, tree, rows):
        dialog = tree.find("dialog", FOLDER_TITLE)
        self.assertNotIn("dialog", [n.role for n in dialog.walk() if n is not dialog])
        folders = tree.find("list", re.compile("^Folders in "), within=dialog)
        self.assertEqual([n.name for n in tree.find_all("list item", within=folders)], rows)
        path = tree.find("text", "Folder path", within=dialog)
        self.assertTrue(folders.name.endswith(path.text), (folders.name, path.text))
        self.assertEqual(audit(tree), [])
        return path

    def test_by_keyboard_alone(self):
        d = self.desktop
        d.click(d.wait_for("push button", GROUPS[0][0]))
        d.click(d.wait_for("push button", GROUPS[0][0]))
        d.key("Tab")
        d.focused(role="push button", name="Download")
        d.key("space")
        d.wait_for("dialog", FOLDER_TITLE)
        # The keyboard starts on the first folder; Down, Enter opens the next.
        self.assertEqual(d.focused(role="list item").name, "Empty")
        self.assertDialog(d.tree(), ["Empty", "Papers"])
        d.key("Down")
        d.focused(role="list item", name="Papers")
        d.key("Return")
        d.focused(role="list item", name="Class 9")
        d.key("Return")
        d.wait_for("label", re.compile("^No folders inside"))
        path = self.assertDialog(d.tree(), [])
        self.assertTrue(path.text.endswith("/Papers/Class 9"), path.text)
        d.key("Tab")
        d.focused(role="push button", name="Cancel")
        d.key("Tab")
        d.focused(role="push button", name="Choose")
        d.key("Return")
        d.wait_for("dialog", gone=True)
        button = d.focused(role="push button", name="Download")
        self.assertTrue(d.focus_ring_drawn(button), "no ring on Download after the folder dialog")
        d.wait_for("alert", re.compile("^PDF Downloaded: Quiz PDF saved successfully: Quiz_"), timeout=30)
        self.assertEqual(len(self.papers_in("Papers", "Class 9")), 1)
        self.assertEqual(audit(d.tree()), [])

    def test_by_mouse_alone(self):
        d = self.desktop
        d.click(d.wait_for("push button", "Print…"))
        d.click(d.wait_for("radio button", "2"))
        d.click(d.wait_for("push button", "Choose folder…"))
        d.wait_for("dialog", FOLDER_TITLE)
        # It opens where the last paper went; Home, then into a folder and back out of it.
        d.click(d.wait_for("push button", "Home folder"))
        d.click(d.wait_for("list item", "Papers"))
        d.wait_for("list item", "Class 9")
        d.click(d.wait_for("push button", "Parent folder"))
        d.wait_for("list item", "Papers")
        d.click(d.wait_for("list item", "Papers"))
        d.click(d.wait_for("push button", "Choose"))
        d.wait_for("dialog", gone=True)
        d.focused(role="push button", name="Print…")
        d.wait_for("alert", re.compile("^PDF Downloaded: "), timeout=30)
        self.assertEqual(len(self.papers_in("Papers")), 1)

    def test_closing_gives_the_focus_back(self):
        d = self.desktop
        d.click(d.wait_for("push button", "Download"))
        d.wait_for("dialog", FOLDER_TITLE)
        d.key("Escape")
        d.wait_for("dialog", gone=True)
        d.focused(role="push button", name="Download")
        d.wait_for("alert", re.compile("^Cancelled: "))


class SmallWindow(DesktopTestCase):
    """The smallest window the program allows: every control of the list and the dialogs in reach."""

    shots = "1.0"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.desktop.launch(size=SMALLEST_WINDOW)
        cls.desktop.sign_in()
        open_quizzes(cls.desktop)

    def assertInside(self, tree, state):
        wx, wy, ww, wh = tree.root.extents
        self.desktop.shot(f"{state}-{self.shots}")
        problems = audit(tree)
        for n in tree.find_all():
            if n is tree.root or not n.extents or n.extents[2] <= 0:
                continue
            x, y, w, h = n.extents
            if x + w > wx + ww + 1:
                problems.append(f"past the right edge: {n!r} at {n.extents}")
        self.assertEqual(problems, [], f"{state}:\n  " + "\n  ".join(problems))

    def test_every_control_in_reach(self):
        d = self.desktop
        d.click(d.wait_for("push button", "Expand All"))
        d.wait_for("push button", GROUPS[0][0], state="expanded")
        self.assertInside(d.tree(), "list")
        # Every action of every card is reached by Tab, and is inside the window when it is.
        first = d.wait_for("push button", GROUPS[0][0])
        d.click(first)
        d.click(first)
        wx, wy, ww, wh = d.tree().root.extents
        walk = Walk(self, "Tab", d.focused(role="push button", name=GROUPS[0][0]))
        for _ in expected_stops({title for title, _ in GROUPS})[1:]:
            walk.step()
            self.assertTrue(walk.last.extents, f"{walk.last!r} has the focus but is not showing")
            x, y, w, h = walk.last.extents
            self.assertTrue(wx <= x and x + w <= wx + ww and wy <= y and y + h <= wy + wh,
                            f"{walk.last!r} at {walk.last.extents} is not all in the window {wx, wy, ww, wh}")
        self.assertEqual(shape(walk.stops), expected_stops({title for title, _ in GROUPS}))
        self.assertInside(d.tree(), "list-end")

        d.click(d.wait_for("push button", "Print…"))
        d.wait_for("dialog", "Print question paper")
        self.assertInside(d.tree(), "print")
        d.click(d.wait_for("push button", "Choose folder…"))
        d.wait_for("dialog", FOLDER_TITLE)
        self.assertInside(d.tree(), "folder")
        d.key("Escape")
        d.wait_for("dialog", gone=True)


class SmallWindowLargeBoldText(SmallWindow):

    settings = LARGE_BOLD
    shots = "1.5"


if __name__ == "__main__":
    main()
