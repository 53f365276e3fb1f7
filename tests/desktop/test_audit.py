#!/usr/bin/python3
"""The tree audit: one walk through every screen and dialog, each state's tree read once over AT-SPI
and checked in Python by `audit`, with the texts that state must read out."""

import re

from desktop import BLOCKED_EMAIL, DesktopTestCase, audit, main
from test_contributions import write_draft


def click(name, role="push button"):
    return lambda d: d.click(d.wait_for(role, name))


def keys(*names):
    return lambda d: d.key(*names)


def section(name):
    return click(name, "radio button")


def wait(role, name=None, **kw):
    return lambda d: d.wait_for(role, name, **kw)


# Each state: its name, the steps that reach it from the state before, and texts it must read out.
WALK = [
    ("login", [wait("push button", "Login")], ["Orvanta", "TEACHER LOGIN", "Email Address", "Password"]),
    ("submissions log", [lambda d: d.sign_in(), wait("list", "Submissions")],
     ["My Submissions", "Question Contributions: 775", "Submissions: 45", "Pending Review: 10 submissions"]),
    ("accessibility dialog", [click("Accessibility"), wait("dialog", "Accessibility Settings")],
     ["Font Size", "Bold Text", "This is how your text will look"]),
    ("exit dialog", [keys("Escape"), wait("dialog", gone=True), click("Exit"), wait("dialog", "Exit Application")],
     ["Are you sure you want to exit the application?"]),
    ("logout dialog", [keys("Escape"), wait("dialog", gone=True), click("Logout"), wait("dialog", "Logout")],
     ["Are you sure you want to logout?"]),
    ("restore dialog", [keys("Escape"), wait("dialog", gone=True), section("Submit Questions"),
                        wait("dialog", "Restore your unsent questions?")], []),
    ("entry form", [click("Restore"), wait("heading", "Questions (10)")],
     ["Question Text", "True/False", "Import…", "Save template…"]),
    ("confirmation dialog", [click("Submit Questions"), wait("dialog", "Confirm Submission")],
     ["Class: 10", "Subject: Mathematics", "Questions: 10 questions"]),
    ("unsaved changes dialog", [keys("Escape"), wait("dialog", gone=True), click("Reset"),
                                wait("dialog", "Unsaved Changes")], []),
    ("submit welcome", [click("Go Back"), wait("push button", "Understand & Continue")],
     ["Submit Questions to Bank", "Before You Begin", "Important Guidelines", "Minimum Questions"]),
    ("submit selection", [click("Understand & Continue"), wait("heading", "Select Topic")],
     ["Strike Information", "You have 2 active strikes:", "Class"]),
    ("submit subject list", [click("10", "radio button"), lambda d: d.tab_to("combo box", "Subject"), keys("space"),
                             wait("list", "Subjects")],
     []),
    ("quiz setup", [keys("Escape"), wait("list", "Subjects", gone=True), section("Setup Quiz"),
                    wait("heading", "Class Selection")], ["Create Quiz", "Class Selection", "Select Class"]),
    ("quiz setup class chosen", [click("9", "radio button"), wait("panel", "Section")], []),
    ("my quizzes", [section("My Quizzes"), wait("push button", re.compile("^Class "), state="expanded")],
     ["My Quizzes"]),
    ("print dialog", [click("Print…"), wait("dialog", "Print question paper")], []),
    ("reprint form", [click("Reprint from code…"), wait("dialog", "Reprint from code")], ["Print code"]),
    ("print dialog again", [keys("Escape"), wait("dialog", gone=True), click("Print…"),
                            wait("dialog", "Print question paper")], []),
    ("folder dialog", [click("Choose folder…"), wait("dialog", "Select folder to save Quiz PDF")], []),
    ("results", [keys("Escape"), wait("dialog", gone=True), lambda d: d.click(d.quiz_card_action("Class 9 A", "Results")),
                 wait("heading", "Attempted (20)")], ["Attempted (20)", "Not Attempted (6)"]),
    ("performance", [lambda d: d.click(d.tree().find("push button", re.compile("Academic Performance$"))),
                     wait("heading", "Performance Summary")], ["Performance Summary", "Overall Performance"]),
    ("review", [click("Back"), wait("heading", "Attempted (20)"), click("Back"), wait("heading", "My Quizzes"),
                lambda d: d.click(d.quiz_card_action("Class 9 A", "Review")), wait("heading", "Question 1 of 10")],
     ["Question 1 of 10"]),
    ("blocked teacher", [keys("Escape"), wait("heading", re.compile("^Question "), gone=True), click("Logout"),
                         wait("dialog", "Logout"), click("Logout", "push button"), wait("push button", "Login"),
                         lambda d: d.sign_in(BLOCKED_EMAIL), section("Submit Questions"),
                         click("Understand & Continue"), wait("heading", "Submission Blocked")], ["Submission Blocked"]),
]


class Audit(DesktopTestCase):
    """One walk through the program; each state's tree is read once and checked."""

    def test_every_state(self):
        d = self.desktop
        write_draft(d, 10)
        d.launch()
        report = []
        for state, steps, texts in WALK:
            for step in steps:
                step(d)
            tree = d.tree()
            problems = audit(tree)
            shown = [n.name for n in tree.nodes if n.showing]
            problems += [f"no node reads {text!r}" for text in texts if not any(text in name for name in shown)]
            # What lies behind a dialog is judged by the dialog's modal state: it must be there.
            if state.endswith("dialog") and not any("modal" in n.states for n in tree.nodes if n.showing):
                problems.append("no modal dialog showing")
            if problems:
                d.shot(state)
                report.append(f"{state}:\n  " + "\n  ".join(problems))
        self.assertEqual(report, [], "\n" + "\n".join(report))


if __name__ == "__main__":
    main()
