#!/usr/bin/python3
"""A quiz's results and a student's performance summary, as a screen reader and a keyboard meet them."""

import re
import unittest

from desktop import LARGE_BOLD, SMALLEST_WINDOW, DesktopTestCase, audit, main

GROUP = "Class 9 A"
STUDENT = re.compile("'s Academic Performance$")


def top_of(tree, role, name):
    """Where a node's top is on screen; None once it has scrolled out of sight."""
    found = tree.find_all(role, name)
    return found[0].extents[1] if found else None


def student_rank(button):
    """The rank of an attempted student's action button, read from its card ("3. Name, 8/10, …")."""
    return int(button.parent.name.split(".", 1)[0]) if button.parent.role == "list item" else None


class Results(DesktopTestCase):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.desktop.launch()
        cls.desktop.sign_in()

    def open_results(self):
        d = self.desktop
        d.click(d.quiz_card_action(GROUP, "Results"))
        d.wait_for("heading", "Attempted (20)")

    def test_every_text_is_read(self):
        d = self.desktop
        self.open_results()
        t = d.tree()
        for role, name in [("heading", "Class 9 A • Science • 10 Questions"), ("label", "Matter in Our Surroundings"),
                           ("label", "Attempted 20/26"), ("label", "Not Attempted 6"),
                           ("label", "Class Average 6.3/10"), ("chart", "Score Distribution"),
                           ("label", "Students per score, out of 10"), ("label", "Average 6.3"),
                           ("heading", "Attempted (20)"), ("heading", "Not Attempted (6)"),
                           ("list", "Attempted (20)"), ("list", "Not Attempted (6)")]:
            with self.subTest(name):
                t.find(role, name)
        attempted = t.find_all("list item", within=t.find("list", "Attempted (20)"))
        self.assertRegex(attempted[0].name, r"^1\. .+, 10/10, Excellent$")
        self.assertEqual([n.name for n in t.find_all("heading") if re.fullmatch(r"[\d./%]+", n.name)], [],
                         "a score is a figure, not a heading")
        self.assertEqual(audit(t), [])

        # The first student's summary.
        d.click(t.find("push button", "Sehajpreet Kaur Brar's Academic Performance"))
        d.wait_for("heading", "Performance Summary")
        t = d.tree()
        for role, name in [("label", re.compile(r"^Sehajpreet Kaur Brar • \d+ • Class 9 A$")),
                           ("heading", "Overall Performance"), ("label", "100.0% Excellent"),
                           ("label", "Total Quizzes 1"), ("label", "Highest Score 100.0%"),
                           ("label", "Lowest Score 100.0%"), ("heading", "Subject Performance"),
                           ("label", "Recent Attempts"), ("label", "Matter in Our Surroundings")]:
            with self.subTest(name):
                t.find(role, name)
        subjects = t.find_all("list item", within=t.find("list", "Subject Performance"))
        self.assertEqual([n.name for n in subjects], ["Science, 100.0%, 1 quiz"])
        self.assertEqual([n.name for n in t.find_all("label", within=subjects[0])],
                         ["100.0%", "1 quiz", "Recent Attempts", "Matter in Our Surroundings", "10/10"])
        self.assertEqual(audit(t), [])

    def test_tab_follows_the_page_as_drawn(self):
        # The download, the chart (one stop), the students.
        d = self.desktop
        self.open_results()
        download = d.tab_to("push button", "Download Excel")
        d.key("Tab")
        bar = d.focused(role="list item", name=re.compile("^Score 0 of 10"))
        t = d.tree()
        chart = t.find("chart", "Score Distribution")
        self.assertIn(chart, t.focused().ancestors())
        self.assertEqual(audit(t), [])
        d.key("Tab")
        first = d.focused(role="push button", name=STUDENT)
        self.assertEqual(student_rank(first), 1)
        self.assertLess(download.extents[1], chart.extents[1])
        self.assertLess(chart.extents[1] + chart.extents[3], first.extents[1])
        d.key("shift+Tab")
        d.focused(role="list item", name=bar.name)
        d.key("shift+Tab")
        d.focused(role="push button", name="Download Excel")

    def test_focus_follows_each_step_with_its_ring_after_a_key(self):
        d = self.desktop
        self.open_results()
        back = d.focused(role="push button", name="Back")
        self.assertFalse(d.focus_ring_drawn(back), "opened by the pointer: no ring")

        # By keys: a student's summary, and Back to that student's card.
        d.tab_to("push button", STUDENT)
        d.key("Down")
        second = d.focused(role="push button", name=STUDENT)
        self.assertEqual(student_rank(second), 2)
        d.key("Return")
        d.wait_for("heading", "Performance Summary")
        back = d.focused(role="push button", name="Back")
        d.wait_until(lambda: d.focus_ring_drawn(back), 3, "the ring on Back")
        d.key("Return")
        card = d.focused(role="push button", name=second.name)
        d.wait_until(lambda: d.focus_ring_drawn(card), 3, "the ring on the student's card")

        # By the pointer: the same steps give the focus without a ring.
        d.click(card)
        back = d.focused(role="push button", name="Back")
        d.wait_for("heading", "Performance Summary")
        self.assertFalse(d.focus_ring_drawn(back))
        d.click(back)
        card = d.focused(role="push button", name=second.name)
        self.assertFalse(d.focus_ring_drawn(card))

        # Results opened from the card by a key.
        d.quiz_card_action(GROUP, "Results")
        d.tab_to("push button", "Results")
        d.key("Return")
        back = d.focused(role="push button", name="Back")
        d.wait_for("heading", "Attempted (20)")
        d.wait_until(lambda: d.focus_ring_drawn(back), 3, "the ring on Back")

    def test_back_from_results_lands_on_the_quizs_results_button(self):
        d = self.desktop
        self.open_results()
        d.tab_to("push button", "Back")
        d.key("Return")
        d.wait_for("heading", "My Quizzes")
        button = d.focused(role="push button", name="Results")
        self.assertIn(GROUP, button.description)
        d.wait_until(lambda: d.focus_ring_drawn(button), 3, "the ring on Results")


class SmallestWindowLargeBold(DesktopTestCase):
    """A 1024 × 600 window with the text at 150 % and bold."""

    settings = LARGE_BOLD

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.desktop.launch(size=SMALLEST_WINDOW)
        cls.desktop.sign_in()

    def assert_inside(self, node, window):
        wx, wy, ww, wh = window.extents
        x, y, w, h = node.extents
        self.assertTrue(wx <= x and x + w <= wx + ww and wy <= y and y + h <= wy + wh,
                        f"{node} at {node.extents} outside the window {window.extents}")

    def assert_nothing_past_the_right_edge(self, tree):
        wx, _, ww, _ = tree.root.extents
        past = [n for n in tree.nodes if n.showing and n.extents and n.extents[2] > 0
                and n.extents[0] + n.extents[2] > wx + ww]
        self.assertEqual(past, [])

    def test_every_control_is_reached_inside_the_window(self):
        d = self.desktop
        d.click(d.quiz_card_action(GROUP, "Results"))
        d.wait_for("heading", "Attempted (20)")
        d.tab_to("push button", "Back")
        t = d.tree()
        self.assertEqual(audit(t), [])
        self.assert_nothing_past_the_right_edge(t)

        # Tab from Back round the window and back: every stop in sight, every student on the way.
        heights = {}
        reached = []
        for _ in range(60):
            d.key("Tab")
            t = d.tree()
            focused = t.focused()
            if focused.name == "Back":
                break
            reached.append(focused.name)
            self.assert_inside(focused, t.root)
            if focused.parent.role == "list item":
                for label in t.find_all("label", within=focused.parent):
                    heights[label.name] = label.extents[3]
            self.assertEqual(audit(t), [], focused.name)
        self.assertEqual(len([n for n in reached if STUDENT.search(n)]), 26)
        self.assertIn("Download Excel", reached)
        # A long name wraps rather than losing its end: it stands taller than a short one.
        self.assertGreater(heights["Sehajpreet Kaur Brar"], 1.5 * heights["Tanvir Kaur"])

        # The performance summary of the first student.
        d.tab_to("push button", STUDENT)
        d.key("Return")
        d.wait_for("heading", "Performance Summary")
        back = d.tab_to("push button", "Back")
        t = d.tree()
        self.assert_inside(back, t.root)
        self.assertEqual(audit(t), [])
        self.assert_nothing_past_the_right_edge(t)
        d.key("Return")
        d.focused(role="push button", name=STUDENT)

    def test_pages_scroll_from_the_keyboard(self):
        d = self.desktop
        d.click(d.quiz_card_action(GROUP, "Results"))
        d.wait_for("heading", "Attempted (20)")
        d.tab_to("push button", "Back")

        # The page holding the lists: Page Down, Home with the focus on Back, which has no use for them.
        top = top_of(d.tree(), "chart", "Score Distribution")
        d.key("Page_Down")
        self.assertLess(top_of(d.tree(), "chart", "Score Distribution") or -1, top)
        d.key("Home")
        self.assertEqual(top_of(d.tree(), "chart", "Score Distribution"), top)

        # A list: the arrows, Page Down, End and Home move between its students, the list following.
        d.tab_to("push button", STUDENT)
        steps = [("Down", lambda rank: rank == 2), ("Page_Down", lambda rank: rank > 3),
                 ("End", lambda rank: rank == 20), ("Up", lambda rank: rank == 19), ("Home", lambda rank: rank == 1)]
        for key, expected in steps:
            with self.subTest(key):
                d.key(key)
                t = d.tree()
                focused = t.focused()
                self.assertTrue(expected(student_rank(focused)), focused.parent.name)
                self.assert_inside(focused, t.find("list", "Attempted (20)"))

        # The performance summary scrolls with the focus on its Back.
        d.key("Return")
        d.wait_for("heading", "Performance Summary")
        d.tab_to("push button", "Back")
        overall = d.wait_for("heading", "Overall Performance").extents[1]
        for key, moved in [("Down", True), ("Home", False), ("Page_Down", True), ("Page_Up", False), ("End", True)]:
            with self.subTest(key):
                d.key(key)
                y = top_of(d.tree(), "heading", "Overall Performance")
                self.assertEqual(y is None or y < overall, moved, f"{key}: {y} from {overall}")
                self.assertTrue(moved or y == overall, f"{key}: {y} from {overall}")
        t = d.tree()
        last = t.find_all("list item", within=t.find("list", "Subject Performance"))[-1]
        self.assert_inside(last, t.root)


if __name__ == "__main__":
    main()
