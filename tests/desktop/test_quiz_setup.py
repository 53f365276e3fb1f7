#!/usr/bin/python3
"""Setting up a quiz ("Setup Quiz") as a screen reader and a keyboard meet it: the class, section
and language choices, the topic tiles, the subject list, the sliders and the summary, the date and
time dialogs, a refused "Create Quiz" and the focus after each step; the pickers the submit screen
shares; and every control within reach in the smallest window, also with large bold text."""

import re

from desktop import LARGE_BOLD, SMALLEST_WINDOW, DesktopTestCase, _matches, audit, main

CLASSES = ["6", "7", "8", "9", "10", "11", "12", "NTSE", "NMMS", "JEE/NEET"]
LANGUAGES = ["English", "ਪੰਜਾਬੀ", "हिंदी"]
# Class 10's first subjects, as the demo server's question bank lists them.
SUBJECTS = ["Mathematics", "Science", "Social Science"]


def group_of(node):
    """The name of the nearest named group holding `node`."""
    return next((a.name for a in node.ancestors() if a.role in ("panel", "grouping") and a.name), None)


class QuizSetupSteps(DesktopTestCase):
    """The teacher's steps through "Setup Quiz", most of them by keyboard: what a step shows may
    lie below the fold, and Tab brings it into sight."""

    def start(self):
        d = self.desktop
        if d.app is None or d.app.poll() is not None:
            d.launch()
            d.sign_in()
            # The sign-in's notification is gone before the first tree is judged.
            d.wait_for("alert", gone=True)
        return d

    def check_audit(self, state):
        problems = audit(self.desktop.tree())
        if problems:
            self.desktop.shot(state.replace(" ", "-"))
        self.assertEqual(problems, [], f"{state}:\n" + "\n".join(problems))

    def open_setup(self, size=None):
        """A fresh setup screen (another section first, so the form starts empty)."""
        d = self.start()
        if size and d.window_geometry()[2:] != size:
            d.resize(*size)
        self.close_popups()
        d.click(d.wait_for(None, "My Quizzes"))
        d.wait_for("heading", "Class Selection", gone=True)
        d.click(d.wait_for(None, "Setup Quiz"))
        return d.wait_for(None, "6", timeout=15)

    def close_popups(self):
        """Escape closes what a failed test left open."""
        d = self.desktop
        for _ in range(4):
            if not [n for n in d.tree().nodes if n.showing and "modal" in n.states]:
                return
            d.key("Escape")

    def tab_to(self, role, name, key="Tab", limit=80):
        """Presses Tab (or `key`) until that node has the focus."""
        d = self.desktop
        for _ in range(limit):
            f = d.focused_now()
            if f is not None and role in (None, f.role) and _matches(f.name, name):
                return f
            d.key(key)
        self.fail(f"{role} {name!r} not reached with {key}")

    def choose(self, name):
        """A step of the way, whatever its control is reported as (its role is tested apart)."""
        self.tab_to(None, name)
        self.desktop.key("space")

    def subject_enabled(self):
        """The subject field takes the keyboard (the class's question bank has come)."""
        return any("sensitive" in n.states and "focusable" in n.states
                   for n in self.desktop.tree().find_all(name=re.compile("(?i)subject"), showing=False))

    def choose_up_to_subject(self, subject="Mathematics"):
        """Class 10, section A and the subject picked in its list."""
        d = self.desktop
        self.choose("10")
        self.choose("A")
        d.wait_until(self.subject_enabled, 15, "the subject field enabled")
        self.tab_to(None, re.compile("(?i)subject"))
        d.key("Return")
        d.wait_for("list", "Subjects")
        # The list starts on its first entry; its entries are tested apart.
        d.key(*["Down"] * SUBJECTS.index(subject), "Return")
        d.wait_for("list", "Subjects", gone=True)
        d.wait_until(lambda: d.tree().find_all(None, "Select Topics", showing=False), 10, "the topics")

    def tick(self, topic):
        self.choose(topic)
        return self.desktop.wait_for(None, topic, state="checked")


class QuizSetup(QuizSetupSteps):

    def test_choices_are_radio_buttons_in_named_groups(self):
        d = self.desktop
        self.open_setup()
        t = d.tree()
        for name in CLASSES:
            button = t.find("radio button", name)
            self.assertEqual(group_of(button), "Class", name)
            self.assertNotIn("checked", button.states, name)
        self.check_audit("empty setup")

        d.click(t.find("radio button", "10"))
        t = d.wait_for("radio button", "A") and d.tree()
        self.assertIn("checked", t.find("radio button", "10").states)
        self.assertNotIn("checked", t.find("radio button", "9").states)
        for name in ("A", "B", "C"):
            self.assertEqual(group_of(t.find("radio button", name)), "Section")
            self.assertNotIn("checked", t.find("radio button", name).states)
        self.check_audit("class chosen")

        d.click(t.find("radio button", "B"))
        d.wait_for("radio button", "B", state="checked")
        self.assertNotIn("checked", d.tree().find("radio button", "A").states)

        d.wait_until(self.subject_enabled, 15, "the subject field enabled")
        self.tab_to("combo box", "Subject")
        d.key("Return", "Return")
        # English is the language until another is chosen: reported checked in the very first tree
        # that holds it.
        self.tab_to("radio button", "English")
        english = d.tree().find("radio button", "English")
        self.assertIn("checked", english.states)
        t = d.tree()
        for name in LANGUAGES:
            self.assertEqual(group_of(t.find("radio button", name, showing=False)), "Language")
        self.choose("हिंदी")
        d.wait_for("radio button", "हिंदी", state="checked")
        self.assertNotIn("checked", d.tree().find("radio button", "English").states)
        self.check_audit("section, subject and language chosen")

    def test_topic_tiles_are_check_boxes(self):
        d = self.desktop
        self.open_setup()
        self.choose_up_to_subject()
        tile = self.tab_to("check box", "Real Numbers")
        self.assertNotIn("checked", tile.states)
        self.assertEqual(tile.description, "28 questions available")
        d.click(tile)
        d.wait_for("check box", "Real Numbers", state="checked")
        self.check_audit("topics chosen")
        # Space unticks it again.
        self.tab_to("check box", "Real Numbers")
        d.key("space")
        d.wait_until(lambda: "checked" not in d.tree().find("check box", "Real Numbers").states, 5,
                     "Real Numbers unticked")

    def test_subject_list_by_keyboard(self):
        d = self.desktop
        self.open_setup()
        self.choose("10")
        self.choose("A")
        d.wait_until(self.subject_enabled, 15, "the subject field enabled")
        field = self.tab_to("combo box", "Subject")
        self.assertEqual(field.description, "Choose a subject")
        self.assertIn("collapsed", field.states)
        d.key("space")
        d.wait_for("list", "Subjects")
        t = d.tree()
        entries = t.find_all("list item", within=t.find("list", "Subjects"), showing=False)
        self.assertEqual([e.name for e in entries[:3]], SUBJECTS)
        self.assertEqual([e.name for e in entries if "selected" in e.states], ["Mathematics"])
        # Behind the open list, the field is not in reach; it says it is expanded.
        self.assertIn("expanded", t.find("combo box", "Subject", showing=False).states)
        self.check_audit("subject list open")

        d.key("Down")
        d.wait_for("list item", "Science", state="selected")
        self.assertNotIn("selected", d.tree().find("list item", "Mathematics").states)
        d.key("Return")
        d.wait_for("list", "Subjects", gone=True)
        field = d.focused(role="combo box", name="Subject")
        self.assertEqual(field.description, "Science")
        self.assertTrue(d.focus_ring_drawn(field), "no focus ring on the subject field after a pick with Enter")

        # Opened again, the chosen subject is the selected entry; Escape keeps it.
        d.key("Return")
        d.wait_for("list item", "Science", state="selected")
        d.key("Escape")
        d.wait_for("list", "Subjects", gone=True)
        field = d.focused(role="combo box", name="Subject")
        self.assertEqual(field.description, "Science")
        self.assertTrue(d.focus_ring_drawn(field))

    def test_sliders_and_summary_are_read(self):
        d = self.desktop
        self.open_setup()
        self.choose_up_to_subject()
        self.tick("Real Numbers")
        t = d.tree()
        size = t.find("slider", "Number of questions", showing=False)
        self.assertEqual((size.value, size.minimum, size.maximum), (10, 10, 28))
        buffer = t.find("slider", "Buffer questions", showing=False)
        self.assertEqual((buffer.value, buffer.minimum, buffer.maximum), (5, 0, 10))
        summary = t.find("panel", "Quiz Summary", showing=False)
        rows = [n.name for n in t.find_all("label", within=summary, showing=False)]
        self.assertEqual(rows, ["Total Question Pool: 15", "Questions Per Attempt: 10", "Questions Per Topic: 15.0",
                                "Available Questions: 28"])

        self.tab_to("slider", "Number of questions")
        d.key("Right")
        d.wait_until(lambda: d.tree().find("slider", "Number of questions").value == 15, 5, "15 questions")
        names = [n.name for n in d.tree().find_all("label", showing=False)]
        self.assertIn("Questions Per Attempt: 15", names)

    def test_date_and_time_dialogs(self):
        d = self.desktop
        self.open_setup()
        self.choose_up_to_subject()
        self.tick("Real Numbers")
        t = d.tree()
        t.find("push button", "Clear start date", showing=False)
        t.find("push button", "Clear end date", showing=False)

        # Escape closes the date dialog and gives the focus back, with its ring.
        opener = self.tab_to("push button", re.compile("^Start Date & Time"))
        d.key("Return")
        d.wait_for("dialog", "Start date")
        self.check_audit("date dialog open")
        d.key("Escape")
        d.wait_for("dialog", "Start date", gone=True)
        opener = d.focused(role="push button", name=opener.name)
        self.assertTrue(d.focus_ring_drawn(opener), "no focus ring on the start date after Escape")

        # The day as it is, then the time: two spin buttons with their values and ranges.
        d.key("Return")
        d.wait_for("dialog", "Start date")
        d.key("Return")
        d.wait_for("dialog", "Start time")
        self.check_audit("time dialog open")
        hour = d.focused(role="spin button", name="Hour")
        self.assertEqual((hour.minimum, hour.maximum), (0, 23))
        minute = d.tree().find("spin button", "Minute")
        self.assertEqual((minute.minimum, minute.maximum), (0, 59))
        start_hour = hour.value

        def value(name):
            return d.tree().find("spin button", name).value

        # Arrows step by one, digits type a value.
        d.key("Down")
        self.assertEqual(value("Hour"), (start_hour + 1) % 24)
        d.key("Up")
        self.assertEqual(value("Hour"), start_hour)
        d.type("15")
        d.wait_until(lambda: value("Hour") == 15, 5, "hour 15 typed")
        d.key("Tab")
        d.focused(role="spin button", name="Minute")
        d.type("40")
        d.wait_until(lambda: value("Minute") == 40, 5, "minute 40 typed")

        # One wheel notch is one step, the way the Up key goes.
        minute = d.tree().find("spin button", "Minute")
        d.wheel(minute, 1)
        d.wait_until(lambda: value("Minute") == 39, 5, "minute 39 after one notch")
        d.wheel(minute, -1)
        d.wait_until(lambda: value("Minute") == 40, 5, "minute 40 after one notch back")

        # A click on a number shown two rows below the middle picks it.
        x, y, w, h = minute.extents
        d.click((x + w // 2, y + h // 2 + 2 * h // 5))
        d.wait_until(lambda: value("Minute") == 42, 5, "minute 42 clicked")

        d.key("Return")
        d.wait_for("dialog", "Start time", gone=True)
        opener = d.focused(role="push button", name=re.compile(r"^Start Date & Time: .* 15:42$"))
        self.assertTrue(d.focus_ring_drawn(opener), "no focus ring on the start date after picking the time")

    def test_too_few_questions_is_announced(self):
        d = self.desktop
        self.open_setup()
        self.choose_up_to_subject()
        self.tick("Probability")
        create = self.tab_to("push button", "Create Quiz", key="shift+Tab")
        self.assertIn("sensitive", create.states)
        d.key("Return")
        alert = d.wait_for("alert", re.compile("^Quiz not created"))
        self.assertIn("Please select more topics. Currently available: 8 questions", alert.name)
        # The first field to mend: the first topic not ticked.
        tile = d.focused(role="check box", name="Real Numbers")
        self.assertTrue(d.focus_ring_drawn(tile))
        self.check_audit("too few questions")

    def test_focus_after_create(self):
        d = self.desktop
        self.open_setup()
        self.choose_up_to_subject()
        self.tick("Real Numbers")
        self.tab_to("push button", "Create Quiz", key="shift+Tab")
        d.key("Return")
        first = d.focused(role="radio button", name="6")
        self.assertNotIn("checked", first.states)
        self.assertTrue(d.focus_ring_drawn(first), "no focus ring on the first class after the quiz was created")
        d.wait_for("alert", re.compile("Quiz created successfully"))
        self.check_audit("created")

    def test_submit_screen_shares_the_pickers(self):
        d = self.start()
        self.close_popups()
        d.click(d.wait_for(None, "Submit Questions"))
        d.click(d.wait_for(None, "Understand & Continue"))
        nine = d.wait_for("radio button", "9", timeout=15)
        self.assertEqual(group_of(nine), "Class")
        d.click(nine)
        d.wait_for("radio button", "9", state="checked")
        d.wait_until(self.subject_enabled, 15, "the subject field enabled")
        chapter = d.tree().find("combo box", "Chapter", showing=False)
        self.assertNotIn("sensitive", chapter.states)
        subject = self.tab_to("combo box", "Subject")
        self.assertEqual(subject.description, "Choose a subject")
        d.key("Return")
        d.wait_for("list", "Subjects")
        first = d.wait_for("list item", state="selected")
        d.key("Return")
        d.wait_for("list", "Subjects", gone=True)
        field = d.focused(role="combo box", name="Subject")
        self.assertEqual(field.description, first.name)
        self.assertTrue(d.focus_ring_drawn(field))
        self.tab_to("combo box", "Chapter")
        d.key("space")
        d.wait_for("list", "Chapters")
        t = d.tree()
        entries = t.find_all("list item", within=t.find("list", "Chapters"))
        self.assertTrue(entries)
        self.assertEqual([e.name for e in entries if "selected" in e.states], [entries[0].name])
        d.key("Return")
        field = d.focused(role="combo box", name="Chapter")
        self.assertEqual(field.description, entries[0].name)
        self.assertTrue(d.focus_ring_drawn(field))


class SmallestWindow(QuizSetupSteps):
    """Every control of the setup reached by Tab in the smallest window, inside it."""

    shot_prefix = "small"

    def reach_every_control(self, state):
        """Tabs once round the window, checking each control the focus lands on is inside it."""
        d = self.desktop
        wx, wy, ww, wh = d.tree().root.extents
        seen = []
        for _ in range(150):
            d.key("Tab")
            f = d.focused()
            if seen and (f.role, f.name) == seen[0]:
                break
            seen.append((f.role, f.name))
            x, y, w, h = f.extents
            self.assertTrue(wx <= x and x + w <= wx + ww and wy <= y and y + h <= wy + wh,
                            f"{state}: {f!r} at {f.extents} is outside the window {(wx, wy, ww, wh)}")
        d.shot(f"{self.shot_prefix}-{state.replace(' ', '-')}")
        return seen

    def test_every_control_in_reach(self):
        d = self.desktop
        self.open_setup(size=SMALLEST_WINDOW)
        self.reach_every_control("empty setup")
        self.check_audit("empty setup")
        self.choose("10")
        self.choose("A")
        d.wait_until(self.subject_enabled, 15, "the subject field enabled")
        self.tab_to("combo box", "Subject")
        d.key("Return")
        d.wait_for("list", "Subjects")
        d.shot(f"{self.shot_prefix}-subject-list")
        self.check_audit("subject list open")
        d.key("Return")
        d.wait_for("list", "Subjects", gone=True)
        seen = self.reach_every_control("subject chosen")
        for name in LANGUAGES:
            self.assertIn(("radio button", name), seen)
        self.tick("Real Numbers")
        seen = self.reach_every_control("topic chosen")
        for wanted in [("push button", "Create Quiz"), ("slider", "Number of questions"),
                       ("slider", "Buffer questions"), ("push button", "Clear end date")]:
            self.assertIn(wanted, seen)
        self.check_audit("topic chosen")
        self.tab_to("push button", re.compile("^End Date & Time"))
        d.key("Return")
        d.wait_for("dialog", "End date")
        d.shot(f"{self.shot_prefix}-date-dialog")
        self.check_audit("date dialog open")
        d.key("Return")
        d.wait_for("dialog", "End time")
        d.shot(f"{self.shot_prefix}-time-dialog")
        self.check_audit("time dialog open")
        d.key("Escape")
        d.wait_for("dialog", "End time", gone=True)


class SmallestWindowLargeBoldText(SmallestWindow):
    settings = LARGE_BOLD
    shot_prefix = "small-large-bold"


if __name__ == "__main__":
    main()
