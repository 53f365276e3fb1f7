#!/usr/bin/python3
"""The dashboard around the sections: the sidebar, its dialogs and the smallest window."""

import re

from desktop import LARGE_BOLD, SMALLEST_WINDOW, DesktopTestCase, audit, main

SECTIONS = ["Submissions Log", "Submit Questions", "Setup Quiz", "My Quizzes"]


class Shell(DesktopTestCase):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.desktop.launch()
        cls.desktop.sign_in()

    def setUp(self):
        # A test that failed with a dialog open leaves it to the next one: close it.
        if self.desktop.tree().find_all("dialog"):
            self.desktop.key("Escape")
        self.desktop.wait_for("dialog", gone=True)

    def test_a_signed_in_teacher_starts_on_the_first_section(self):
        # (Named to run first: the keyboard is where sign-in left it.)
        self.desktop.focused(role="radio button", name="Submissions Log")

    def test_sections_are_one_choice_checked_from_the_first_frame(self):
        d = self.desktop
        t = d.tree()
        group = t.find("panel", "Sections")
        entries = t.find_all("radio button", within=group)
        self.assertEqual([e.name for e in entries], SECTIONS)
        self.assertEqual([e.name for e in entries if e.checked], ["Submissions Log"])
        d.click(t.find("radio button", "Setup Quiz"))
        d.wait_for("radio button", "Setup Quiz", state="checked")
        self.assertEqual([e.name for e in d.tree().find_all("radio button") if e.checked], ["Setup Quiz"])
        d.click(d.wait_for("radio button", "Submissions Log"))
        d.wait_for("radio button", "Submissions Log", state="checked")

    def test_dialogs_are_named_read_on_open_and_give_the_keyboard_back(self):
        d = self.desktop
        cases = [
            # opener, dialog, its description, the control that has the focus once it is open
            ("Exit", "Exit Application", "Are you sure you want to exit the application?", "Cancel"),
            ("Logout", "Logout", "Are you sure you want to logout?", "Cancel"),
            ("Accessibility", "Accessibility Settings", "", "Font Size"),
        ]
        for opener, title, description, first in cases:
            with self.subTest(title):
                d.focused()
                d.click(d.wait_for("push button", opener))
                dialog = d.wait_for("dialog", title)
                self.assertEqual(dialog.description, description)
                self.assertNotIn("dialog", [n.role for n in dialog.walk() if n is not dialog])
                d.focused(name=first)
                self.assertEqual(audit(d.tree()), [])
                d.click(d.wait_for("push button", "Cancel"))
                d.wait_for("dialog", gone=True)
                self.assertFalse(d.focus_ring_drawn(d.focused(role="push button", name=opener)), "closed by the pointer")
                # Closed by Escape: the keyboard is back on the opener, with its ring.
                d.key("Return")
                d.wait_for("dialog", title)
                d.key("Escape")
                d.wait_for("dialog", gone=True)
                self.assertTrue(d.focus_ring_drawn(d.focused(role="push button", name=opener)), "no ring on " + opener)

    def test_accessibility_slider_reports_its_range(self):
        d = self.desktop
        d.click(d.wait_for("push button", "Accessibility"))
        slider = d.wait_for("slider", "Font Size")
        self.assertEqual((slider.minimum, slider.value, slider.maximum), (1.0, 1.0, 1.5))
        d.key("Right")
        self.assertAlmostEqual(d.wait_for("slider", "Font Size").value, 1.05)
        d.key("Escape")
        d.wait_for("dialog", gone=True)


class SmallestWindowLargeBold(DesktopTestCase):
    """A 1024 × 600 window with the text at 150 % and bold."""

    settings = LARGE_BOLD

    def test_every_sidebar_control_in_the_window(self):
        d = self.desktop
        d.launch(size=SMALLEST_WINDOW)
        self.assertEqual(d.window_geometry()[2:], SMALLEST_WINDOW)
        d.sign_in()
        t = d.tree()
        self.assertEqual(audit(t), [])
        school = t.find("label", re.compile("^GSSSS"))
        for name in SECTIONS + ["Logout", "Accessibility", "Exit", "Question Contributions: 775"]:
            node = t.find(None, name)
            self.assertTrue(node.extents, name)
            self.assertLessEqual(node.extents[0] + node.extents[2], school.extents[0] + school.extents[2] + 8, name)


if __name__ == "__main__":
    main()
