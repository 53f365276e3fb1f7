#!/usr/bin/python3
"""The tree audit: every screen and dialog state read once over AT-SPI and checked by `audit`."""

import re
import unittest

from desktop import BLOCKED_EMAIL, DesktopTestCase, audit, main


class Audit(DesktopTestCase):
    """One walk through the program; each state's tree is read once and checked in Python."""

    def check(self, state, expected_texts=()):
        t = self.desktop.tree()
        problems = audit(t)
        names = {n.name for n in t.nodes if n.showing}
        for text in expected_texts:
            if not any(_has(name, text) for name in names):
                problems.append(f"no node reads {text!r}")
        if problems:
            self.desktop.shot(state)
        self.failures_by_state[state] = problems
        return t

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.failures_by_state = {}

    def test_every_state(self):
        d = self.desktop
        d.launch()
        d.wait_for("push button", "Login")
        self.check("login", ["Orvanta", "TEACHER LOGIN", "Email Address", "Password"])

        d.sign_in()
        d.wait_for("list", "Submissions")
        self.check("submission logs", ["Submissions Log", "Question Contributions: 775"])

        d.click(d.wait_for("radio button", "Submit Questions"))
        d.wait_for("push button", "Understand & Continue")
        self.check("submit welcome", ["Submit Questions to Bank", "Before You Begin", "Important Guidelines",
                                      "Minimum Questions"])
        d.click(d.wait_for("push button", "Understand & Continue"))
        d.wait_for("heading", "Select Topic")
        self.check("submit selection", ["Strike Information", "You have 2 active strikes:"])

        d.click(d.wait_for("radio button", "Setup Quiz"))
        d.wait_for("heading", "Class Selection")
        self.check("quiz setup", ["Create Quiz", "Class Selection"])

        d.click(d.wait_for("radio button", "My Quizzes"))
        d.wait_for("push button", re.compile("^Class "))
        self.check("my quizzes", ["My Quizzes"])

        d.click(d.wait_for("push button", "Accessibility"))
        d.wait_for("dialog", "Accessibility Settings")
        self.check("accessibility dialog", ["Font Size", "Bold Text"])
        d.key("Escape")
        d.wait_for("dialog", gone=True)

        d.click(d.wait_for("push button", "Exit"))
        d.wait_for("dialog", "Exit Application")
        self.check("exit dialog", ["Are you sure you want to exit the application?"])
        d.key("Escape")
        d.wait_for("dialog", gone=True)

        d.click(d.wait_for("push button", "Logout"))
        d.wait_for("dialog", re.compile("Logout"))
        self.check("logout dialog")
        d.key("Tab", "space")
        d.wait_for("push button", "Login")

        d.sign_in(BLOCKED_EMAIL)
        d.click(d.wait_for("radio button", "Submit Questions"))
        d.click(d.wait_for("push button", "Understand & Continue"))
        d.wait_for("heading", "Submission Blocked")
        self.check("submit blocked", ["Submission Blocked"])

        report = "\n".join(f"{state}:\n  " + "\n  ".join(problems)
                           for state, problems in self.failures_by_state.items() if problems)
        self.assertEqual(report, "", "\n" + report)


def _has(name, text):
    return name == text or text in name


if __name__ == "__main__":
    main()
