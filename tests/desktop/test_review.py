#!/usr/bin/python3
"""The full-window review of a quiz, as a screen reader and a keyboard meet it."""

import re

from desktop import LARGE_BOLD, SMALLEST_WINDOW, DesktopTestCase, audit, main

GROUP = "Class 9 A"
UUID_LINE = re.compile(r"^UUID: [0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$")
REVEAL = "Reveal Correct Answer"


class ReviewCase(DesktopTestCase):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.desktop.launch(size=cls.size)
        cls.desktop.sign_in()

    size = None

    def tearDown(self):
        # The review and its switch are left as a test found them.
        d = self.desktop
        t = d.tree()
        if t.find_all("check box", "Hide names") and t.find("check box", "Hide names").checked:
            d.click(t.find("check box", "Hide names"))
        if t.find_all("heading", re.compile("^Question ")):
            d.key("Escape")
            d.wait_for("heading", re.compile("^Question "), gone=True)

    def open_review(self):
        d = self.desktop
        d.click(d.quiz_card_action(GROUP, "Review"))
        d.wait_for("heading", "Question 1 of 10")


class Review(ReviewCase):

    def test_the_review_is_read_and_nothing_behind_it(self):
        d = self.desktop
        self.open_review()
        t = d.tree()
        dialog = t.find("dialog")
        self.assertEqual(dialog.name, "Quiz review")
        self.assertIn("modal", dialog.states)
        for role, name in [("heading", "Question 1 of 10"), ("label", UUID_LINE), ("heading", "Students (20)"),
                           ("list", "Students (20)"), ("label", "Assigned: 20"), ("push button", REVEAL)]:
            with self.subTest(name):
                t.find(role, name, within=dialog)
        self.assertGreater(len(t.find_all("list item", within=t.find("list", "Students (20)"))), 3)
        self.assertEqual(len(t.find_all("label", re.compile(r"^[A-D]\. "), within=dialog)), 4)
        t.find("heading", "Which of the following is NOT matter?", within=dialog)
        t.find("label", "Matter in Our Surroundings", within=dialog)
        # The sidebar and the quiz list behind the page are not reported.
        self.assertEqual(t.find_all("radio button", "My Quizzes"), [])
        self.assertEqual(t.find_all("push button", "Review"), [])
        self.assertEqual([n for n in t.nodes if n.showing and n is not t.root and n is not dialog
                          and dialog not in n.ancestors()], [])
        self.assertEqual(audit(t), [])

        d.key("Right")
        d.wait_for("heading", "Question 2 of 10")
        self.assertEqual(audit(d.tree()), [])

        d.click(d.wait_for("check box", "Hide names"))
        d.wait_for("check box", "Hide names", state="checked")
        t = d.tree()
        self.assertEqual(t.find_all("list item"), [])
        t.find("heading", "Students (20)")
        self.assertEqual(audit(t), [])

    def test_hide_names_is_a_switch_that_leaves_the_keys_to_the_review(self):
        d = self.desktop
        self.open_review()
        switch = d.wait_for("check box", "Hide names")
        self.assertFalse(switch.checked)

        # After a click on the switch, Space and R still step the review.
        d.click(switch)
        d.wait_for("check box", "Hide names", state="checked")
        self.assertNotEqual(d.tree().focused().name, "Hide names")
        d.key("space")
        d.wait_for("push button", REVEAL, gone=True)
        d.key("space")
        d.wait_for("heading", "Question 2 of 10")
        d.key("r")
        d.wait_for("push button", REVEAL, gone=True)
        self.assertTrue(d.tree().find("check box", "Hide names").checked)

        # So do they after a click on a header button.
        d.click(d.wait_for("push button", "Next Question"))
        d.wait_for("heading", "Question 3 of 10")
        d.key("space")
        d.wait_for("push button", REVEAL, gone=True)

        # Tab reaches the switch, its ring drawn; there Space toggles it.
        switch = d.tab_to("check box", "Hide names", limit=12)
        d.wait_until(lambda: d.focus_ring_drawn(switch), 3, "the ring on the switch")
        d.key("space")
        d.wait_for("check box", "Hide names", state="checked", gone=True)
        d.wait_for("list item", re.compile("."))

        # A click on the page takes the keys back from the switch.
        d.click(d.wait_for("heading", "Question 3 of 10"))
        d.key("Right")
        d.wait_for("heading", "Question 4 of 10")
        d.key("space")
        d.wait_for("push button", REVEAL, gone=True)
        self.assertFalse(d.tree().find("check box", "Hide names").checked)

    def test_closing_gives_the_keyboard_back_to_the_review_button(self):
        d = self.desktop
        for close, ring in [("Escape", True), ("Close", False)]:
            with self.subTest(close):
                self.open_review()
                if close == "Escape":
                    d.key("Escape")
                else:
                    d.click(d.wait_for("push button", "Close"))
                d.wait_for("heading", "Question 1 of 10", gone=True)
                review = d.focused(role="push button", name="Review")
                if ring:
                    d.wait_until(lambda: d.focus_ring_drawn(review), 3, "the ring on Review")
                else:
                    self.assertFalse(d.focus_ring_drawn(review))


class SmallestWindowLargeBold(ReviewCase):
    """A 1024 × 600 window with the text at 150 % and bold."""

    settings = LARGE_BOLD
    size = SMALLEST_WINDOW

    def test_the_header_and_the_names_fit(self):
        d = self.desktop
        self.open_review()
        t = d.tree()
        wx, wy, ww, wh = t.root.extents
        self.assertEqual(audit(t), [])
        self.assertEqual([n for n in t.nodes if n.showing and n.extents and n.extents[0] + n.extents[2] > wx + ww], [])

        # The switch and the four buttons go under the question's position rather than squeezing it.
        position = t.find("heading", "Question 1 of 10")
        controls = [t.find("check box", "Hide names")] + [
            t.find("push button", name) for name in ("First Question", "Previous Question", "Next Question",
                                                     "Last Question")]
        for control in controls:
            x, y, w, h = control.extents
            self.assertTrue(wx <= x and x + w <= wx + ww and wy <= y and y + h <= wh + wy, control)
            self.assertGreaterEqual(y, position.extents[1] + position.extents[3], control)
        # Tab reaches each of them, in sight.
        for name in ("Hide names", "Next Question", "Last Question"):
            focused = d.tab_to(None, name, limit=12)
            self.assertIn(focused.role, ("check box", "push button"))

        # A long name wraps in the narrow students' panel rather than losing its end.
        names = {n.name: n.extents for n in t.find_all("label", within=t.find("list", "Students (20)"))}
        self.assertGreater(names["Harleen Kaur Sekhon"][3], 1.5 * names["Baljeet Kaur"][3])
        for name, (x, _, w, _) in names.items():
            self.assertLessEqual(x + w, wx + ww, name)


if __name__ == "__main__":
    main()
