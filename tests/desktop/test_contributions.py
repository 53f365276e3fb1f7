#!/usr/bin/python3
""""Submit Questions" as a screen reader and a keyboard meet it: what is read in each stage, where
the focus goes when the content changes, how errors are announced, and that everything is within
reach in the smallest window with large bold text."""

import json
import os
import re

from gi.repository import GLib

from desktop import BLOCKED_EMAIL, DEMO_EMAIL, LARGE_BOLD, SMALLEST_WINDOW, DesktopTestCase, audit, main

DEMO_TEACHER_ID = 17
SUBJECT = re.compile(r"^(Subject|Choose a subject)$")
CHAPTER = re.compile(r"^(Chapter|Select Chapter)$")
# The class grid is the quiz setup's widget, whose roles are checked with that screen.
CONSENT = ("Above information and questions are correct and I consent to permanent publication and unrestricted "
           "use of these questions.")


def write_draft(desktop, count, language="punjabi", topic_id=10101, teacher_id=DEMO_TEACHER_ID, possibly_sent=False):
    """An unsent batch of `count` questions, as earlier versions left it on disk between visits
    (the program moves it to its name for this server at the first read), marked when it was sent
    once without an answer; none for 0."""
    folder = os.path.join(desktop.env["XDG_DATA_HOME"], "Orvanta", "orvanta-teacher")
    os.makedirs(folder, mode=0o700, exist_ok=True)
    for name in os.listdir(folder):
        os.remove(os.path.join(folder, name))
    if not count:
        return
    questions = [{"question": f"Question {n}", "option1": "Right", "option2": "Wrong", "option3": "Maybe",
                  "option4": "Never", "is_true_false": False} for n in range(1, count + 1)]
    draft = {"version": 1, "teacher_id": teacher_id, "class_number": "10", "subject": "Mathematics",
             "topic_id": topic_id, "language": language, "questions": questions}
    if possibly_sent:
        draft["possibly_sent"] = True
    with open(os.path.join(folder, f"question-draft-{teacher_id}.json"), "w") as f:
        json.dump(draft, f)


class Contributions(DesktopTestCase):
    """Each test starts the program afresh, signed out, with its own text size and window."""

    # A CTest entry per test: they share nothing, so they spread over the parallel runs.
    separate_entries = True

    def start(self, email=DEMO_EMAIL, settings=None, size=None, draft=0, **draft_options):
        d = self.desktop
        d.quit_app()
        d.use_settings(settings)
        write_draft(d, draft, **draft_options)
        d.launch(size=size)
        d.sign_in(email)
        return d

    def screen_audit(self, state):
        """`audit` of the whole window, a screenshot when it finds something."""
        d = self.desktop
        tree = d.tree()
        problems = audit(tree)
        if problems:
            d.shot(state)
        self.assertEqual(problems, [], state)
        return tree

    def open_contributions(self):
        d = self.desktop
        d.click(d.wait_for("radio button", "Submit Questions"))
        return d.wait_for("push button", "Understand & Continue")

    def restore_draft(self):
        """Opens the section over a waiting draft and restores it: the entry form has the focus."""
        d = self.desktop
        d.click(d.wait_for("radio button", "Submit Questions"))
        dialog = d.wait_for("dialog", "Restore your unsent questions?")
        self.assertRegex(dialog.description, r"^You have \d+ questions? \(class 10, Mathematics\)")
        self.screen_audit("restore dialog")
        d.focused(role="push button", name="Restore")
        d.key("Return")
        return d.focused(role="text", name="Question Text")

    def read_tree(self):
        """The tree, read again if a node went away while it was read (the content is changing)."""
        for attempt in range(3):
            try:
                return self.desktop.tree()
            except GLib.GError:
                if attempt == 2:
                    raise
        return None

    def tab_to(self, name, role=None, limit=40, key="Tab"):
        """Presses Tab until the focus is on the named control."""
        d = self.desktop
        for _ in range(limit):
            focused = self.read_tree().focused()
            if focused is not None and _is(focused, role, name):
                return focused
            d.key(key)
        self.fail(f"Tab never reached {role or 'a node'} {name!r}; focus on {self.read_tree().focused()!r}")

    def pick_first(self, field, list_name):
        """Picks the first row of a drop-down from the keyboard: Space opens it on that row."""
        d = self.desktop
        self.tab_to(field)
        d.key("space")
        d.wait_for("list", list_name)
        d.key("Return")
        d.wait_for("list", list_name, gone=True)

    def assert_within_window(self, tree, *nodes):
        wx, _, ww, _ = tree.root.extents
        for node in nodes:
            x, _, w, _ = node.extents
            self.assertTrue(wx <= x and x + w <= wx + ww, f"{node!r} at {node.extents} is not within the window")

    # ---- The demo teacher (two active strikes) at the window's first size ----

    def test_welcome_is_read_and_continue_by_keyboard_lands_on_the_first_class(self):
        d = self.start()
        self.open_contributions()
        tree = self.screen_audit("welcome")
        welcome = tree.find("panel", "Before You Begin")
        self.assertEqual(welcome.description, "You must submit at least 10 questions in one submission.")
        tree.find("push button", "Understand & Continue", within=welcome)
        guidelines = tree.find("panel", "Important Guidelines")
        for text in ("Minimum Questions", "A minimum of 10 questions are required per submission.",
                     "Review Process", "Question Types", "Correct Answer Position",
                     "The correct answer must always be placed in the first option.",
                     "Follow these guidelines to ensure your questions are accepted quickly."):
            tree.find(None, text, within=guidelines)

        # By keyboard: the first class takes the focus, with its ring.
        self.tab_to("Understand & Continue", "push button")
        d.key("Return")
        first_class = d.focused(name="6")
        self.assertTrue(d.focus_ring_drawn(first_class), "no focus ring on the first class")

        tree = self.screen_audit("selection")
        strikes = tree.find("alert", "Strike Information")
        # The strikes were given at noon 20 and 95 days ago: after noon a day less is left.
        for text in ("You have 2 active strikes:", re.compile(r"^Strike on .* • Expires in 1(59|60) days$"),
                     re.compile(r"^Strike on .* • Expires in 8[45] days$"),
                     "Strikes expire after 180 days. You will be blocked from submitting with 3+ strikes."):
            tree.find(None, text, within=strikes)
        tree.find("panel", "Select Topic")

    def test_continue_by_pointer_moves_the_focus_without_a_ring(self):
        d = self.start()
        d.click(self.open_contributions())
        first_class = d.focused(name="6")
        self.assertFalse(d.focus_ring_drawn(first_class), "a ring after a pointer click")

    # ---- A teacher with three active strikes ----

    def test_blocked_teacher_hears_why(self):
        d = self.start(BLOCKED_EMAIL)
        d.click(self.open_contributions())
        blocked = d.wait_for("alert", "Submission Blocked")
        self.assertEqual(blocked.description, "You cannot submit new questions due to having 3 or more active "
                                              "strikes. Please wait for strikes to expire.")
        # Nothing on it to press: the card itself has the focus, so the keys scroll the column.
        d.focused(role="alert", name="Submission Blocked")
        tree = self.screen_audit("blocked")
        strikes = tree.find("alert", "Strike Information")
        self.assertEqual(len(tree.find_all("label", re.compile(r"^Strike on "), within=strikes)), 3)
        tree.find(None, "You have 3 active strikes:", within=strikes)
        self.assertEqual(tree.find_all(None, "Select Topic"), [])

    def test_blocked_teacher_restoring_a_draft_hears_it_is_kept(self):
        d = self.start(BLOCKED_EMAIL, draft=10, teacher_id=23)
        d.click(d.wait_for("radio button", "Submit Questions"))
        d.wait_for("dialog", "Restore your unsent questions?")
        d.focused(role="push button", name="Restore")
        d.key("Return")
        blocked = d.focused(role="alert", name="Submission Blocked")
        self.assertTrue(blocked.description.endswith(
            "Your 10 unsent questions are kept on this computer for when the block ends."), blocked.description)
        tree = self.screen_audit("blocked with a kept draft")
        self.assertEqual(tree.find_all(None, "Question Text"), [])
        self.assertEqual(tree.find_all(None, "Select Topic"), [])

    # ---- A batch sent once without an answer ----

    def test_possibly_sent_batch_is_said_and_asked_about_again(self):
        d = self.start(draft=10, possibly_sent=True)
        self.restore_draft()
        d.wait_for("alert", "The server did not answer. Check My Submissions before sending again.")
        self.screen_audit("possibly sent")
        self.tab_to("Submit Questions", "push button", key="shift+Tab")
        d.key("Return")
        dialog = d.wait_for("dialog", "Send Again?")
        self.assertTrue(dialog.description.startswith("The server did not answer when these questions were sent"),
                        dialog.description)
        # The safe answer has the focus; Escape sends nothing and gives the button back with its ring.
        d.focused(role="push button", name="Cancel")
        self.screen_audit("send again")
        d.key("Escape")
        d.wait_for("dialog", "Send Again?", gone=True)
        self.assertTrue(d.focus_ring_drawn(d.focused(role="push button", name="Submit Questions")),
                        "no focus ring on the submit button")
        # Sending again still asks for consent.
        d.key("space")
        d.wait_for("dialog", "Send Again?")
        self.tab_to("Send Again", "push button")
        d.key("Return")
        d.wait_for("dialog", "Confirm Submission")
        d.focused(role="push button", name="Cancel")
        d.key("Escape")
        d.wait_for("dialog", "Confirm Submission", gone=True)
        d.focused(role="push button", name="Submit Questions")

    # ---- The choices and the entry in the smallest window with 150 % bold text ----

    def test_selection_scrolls_by_keyboard_and_language_is_a_radio_group(self):
        d = self.start(settings=LARGE_BOLD, size=SMALLEST_WINDOW)
        self.open_contributions()
        d.shot("welcome")
        self.screen_audit("welcome")
        self.tab_to("Understand & Continue", "push button")
        d.key("space")
        d.focused(name="6")
        d.shot("selection")
        self.screen_audit("selection")

        # The page keys scroll the column the focus is in (scrolled down to the first class), Home and
        # End to its ends.
        self.assertEqual(d.tree().find_all("push button", "Proceed"), [], "Proceed already in sight")
        d.wait_for("heading", "Strike Information", gone=True)
        d.key("Page_Up")
        d.wait_for("heading", "Strike Information")
        d.key("Page_Down")
        d.wait_for("heading", "Strike Information", gone=True)

        self.tab_to("10")
        d.key("space")
        self.pick_first(SUBJECT, "Subjects")  # Computer Science, in English and Punjabi
        self.pick_first(CHAPTER, "Chapters")  # Python Basics
        d.key("End")
        # Here the guidelines are below the choices, the column's last part.
        d.wait_for("label", "Follow these guidelines to ensure your questions are accepted quickly.")
        d.key("Home")
        d.wait_for("heading", "Strike Information")

        # The languages: radio buttons of a group named for them, none chosen yet.
        def languages():
            tree = self.read_tree()
            groups = [n for n in tree.find_all(None, re.compile(r"^(Language|Select Language)$"), showing=False)
                      if n.role in ("panel", "grouping")]
            self.assertEqual(len(groups), 1, "no group named for the languages")
            group = groups[0]
            return [(r.name, r.checked) for r in tree.find_all("radio button", within=group, showing=False)]

        self.assertEqual(languages(), [("English", False), ("ਪੰਜਾਬੀ", False)])

        # Proceed without a language: the languages take the focus and the check is read out.
        self.tab_to("Proceed", "push button")
        d.key("Return")
        d.focused(role="radio button", name="English")
        d.wait_for("alert", "Choose the language of your questions")
        self.screen_audit("selection without a language")
        self.tab_to("ਪੰਜਾਬੀ", "radio button")
        d.key("space")
        d.wait_for("radio button", "ਪੰਜਾਬੀ", state="checked")
        self.assertEqual(languages(), [("English", False), ("ਪੰਜਾਬੀ", True)])
        d.wait_for("alert", gone=True)
        d.shot("languages")
        self.screen_audit("selection with a chapter")

        # Proceed: the first field of the entry takes the focus.
        self.tab_to("Proceed", "push button")
        d.key("Return")
        d.focused(role="text", name="Question Text")

    def test_entry_errors_are_announced_and_the_focus_stays_in_the_form(self):
        d = self.start(settings=LARGE_BOLD, size=SMALLEST_WINDOW, draft=1)
        self.restore_draft()
        tree = self.screen_audit("entry")
        d.shot("entry")
        header_submit = tree.find_all("push button", "Submit Questions")[-1]
        self.assert_within_window(tree, header_submit, *(tree.find(None, name) for name in (
            "Submit Questions to Bank", "Reset", "Import…", "Save template…", "True/False")))

        # Nothing typed: the first field in error has the focus and the error is an alert.
        add = self.tab_to("Add Question", "push button")
        self.assert_within_window(tree, add)
        d.key("Return")
        d.focused(role="text", name="Question Text")
        d.wait_for("alert", re.compile("Please enter question text"))
        self.assertEqual(d.tree().find("text", "Question Text").description, "Please enter question text")
        d.shot("entry-errors")
        self.screen_audit("entry with errors")

        # The question typed, not the options: the focus goes on to the first option.
        d.type("Which number is prime?")
        self.tab_to("Add Question", "push button")
        d.key("space")
        d.focused(role="text", name="Option 1")
        d.wait_for("alert", re.compile("Please enter correct answer"))
        for text in ("7", "8", "9", "10"):
            d.type(text)
            d.key("Tab")
        self.tab_to("Add Question", "push button")
        d.key("Return")
        # Added: back to the question for the next one; the errors and their alert are gone.
        d.focused(role="text", name="Question Text")
        d.wait_for("heading", "Questions (2)")
        d.wait_for("alert", gone=True)
        tree = self.screen_audit("entry with a question")
        self.assertEqual(tree.find("text", "Option 1").description, "")

        # The true/false choice is a check box with its state, from Space and from the pointer.
        switch = self.tab_to("True/False", "check box", key="shift+Tab")
        self.assertFalse(switch.checked)
        d.key("space")
        d.wait_for("check box", "True/False", state="checked")
        d.wait_for("text", "Option 1", gone=True)
        d.shot("true-false")
        tree = self.screen_audit("true/false")
        self.assert_within_window(tree, tree.find("check box", "True/False"), tree.find(None, "Correct Answer"))
        d.click(d.wait_for("check box", "True/False"))
        d.wait_for("text", "Option 1")
        self.assertFalse(d.tree().find("check box", "True/False").checked)

    def test_import_summary_is_read_and_gives_the_focus_back(self):
        d = self.desktop
        d.quit_app()
        with open(os.path.join(d.env["HOME"], "questions.csv"), "w") as f:
            f.write("question,option 1,option 2,option 3,option 4,type\n"
                    "What is 2 + 2?,4,3,5,6,MCQ\nThe sky is blue.,True,False,,,TF\nBroken,1,,3,4,MCQ\n")
        self.start(draft=1)
        self.restore_draft()
        self.tab_to("Import…", "push button", key="shift+Tab")
        d.key("space")
        # The file dialog is Qt's own.
        d.click(d.wait_for(None, "questions.csv"))
        d.click(d.wait_for("push button", "Open", state="sensitive"))
        summary = d.wait_for("dialog", "Import Summary")
        self.assertEqual(summary.description, "2 questions added to the list. Review them before submitting.")
        tree = self.screen_audit("import summary")
        rows = tree.find("list", "1 row not added:", within=tree.find("dialog", "Import Summary"))
        self.assertEqual([n.name for n in tree.find_all("list item", within=rows)], ["Row 4: Please enter option 2"])
        d.focused(role="push button", name="Close")
        d.key("Escape")
        d.wait_for("dialog", "Import Summary", gone=True)
        self.assertTrue(d.focus_ring_drawn(d.focused(role="push button", name="Import…")), "no focus ring on Import…")
        d.wait_for("heading", "Questions (3)")

    # ---- Nothing lost ----

    def test_a_half_typed_question_survives_a_kill(self):
        d = self.start(draft=2)
        self.restore_draft()
        d.type("How many metres are in 10 km?")
        d.key("shift+Return")
        d.type("Answer in full")
        d.key("Tab")
        d.focused(role="text", name="Option 1")
        d.type("10000")
        # Once typing has paused the program saves it; then it ends with no chance to save more.
        folder = os.path.join(d.env["XDG_DATA_HOME"], "Orvanta", "orvanta-teacher")

        def saved():
            for name in os.listdir(folder):
                if name.endswith(".json"):
                    with open(os.path.join(folder, name)) as f:
                        if '"10000"' in f.read():
                            return True
            return False

        d.wait_until(saved, 10, "the half-typed question saved")
        d.app.kill()
        d.app.wait()
        d.launch()
        d.sign_in()
        d.click(d.wait_for("radio button", "Submit Questions"))
        dialog = d.wait_for("dialog", "Restore your unsent questions?")
        self.assertEqual(dialog.description, "You have 2 questions (class 10, Mathematics) and a half-typed one that "
                                             "were not sent. Restore them to carry on where you left off, or discard "
                                             "them for good.")
        d.focused(role="push button", name="Restore")
        d.key("Return")
        d.focused(role="text", name="Question Text")
        d.wait_for("heading", "Questions (2)")
        tree = d.tree()
        typed = tree.find("text", "Question Text").text.replace("\u2029", "\n").replace("\u2028", "\n")
        self.assertEqual(typed, "How many metres are in 10 km?\nAnswer in full")
        self.assertEqual(tree.find("text", "Option 1").text, "10000")
        self.assertEqual(tree.find("text", "Option 2").text, "")

    # ---- A restored batch of ten: its confirmation and the dialogs of the entry stage ----

    def test_confirmation_reads_its_facts_and_dialogs_give_the_focus_back(self):
        d = self.start(draft=10)
        self.restore_draft()
        self.screen_audit("restored entry")
        submit = self.tab_to("Submit Questions", "push button", key="shift+Tab")
        self.assertIn("Submit 10 questions for review", submit.description)
        d.key("Return")
        dialog = d.wait_for("dialog", "Confirm Submission")
        self.assertTrue(dialog.description.startswith(CONSENT), dialog.description)
        self.assertIn("cannot be deleted after submission", dialog.description)
        tree = self.screen_audit("confirmation")
        for fact in ("Class: 10", "Subject: Mathematics", "Topic: Real Numbers", "Language: ਪੰਜਾਬੀ",
                     "Questions: 10 questions"):
            tree.find(None, fact, within=tree.find("dialog", "Confirm Submission"))
        d.focused(role="push button", name="Cancel")
        d.shot("confirmation")
        d.key("Escape")
        d.wait_for("dialog", "Confirm Submission", gone=True)
        back = d.focused(role="push button", name="Submit Questions")
        self.assertEqual(back.description, submit.description)
        self.assertTrue(d.focus_ring_drawn(back), "no focus ring on the submit button")

        # Each dialog of the stage hands the focus back to its opener.
        for opener, key, dialog_name, answer in (("Reset", "shift+Tab", "Unsaved Changes", "Stay"),
                                                 ("Delete question 3", "Tab", "Delete Question", "Cancel")):
            self.tab_to(opener, "push button", key=key)
            d.key("space")
            d.wait_for("dialog", dialog_name)
            self.screen_audit(dialog_name)
            self.tab_to(answer, "push button")
            d.key("Return")
            d.wait_for("dialog", dialog_name, gone=True)
            self.assertTrue(d.focus_ring_drawn(d.focused(role="push button", name=opener)), f"no focus ring on {opener}")

    def test_sent_batch_returns_to_the_welcome_with_the_focus_on_it(self):
        d = self.start(draft=10)
        self.restore_draft()
        self.tab_to("Submit Questions", "push button", key="shift+Tab")
        d.key("Return")
        d.wait_for("dialog", "Confirm Submission")
        self.tab_to("Confirm & Submit", "push button")
        d.key("Return")
        d.focused(role="push button", name="Understand & Continue", timeout=10)
        self.screen_audit("after submission")


def _is(node, role, name):
    return (role is None or node.role == role) and (
        name.search(node.name) is not None if isinstance(name, re.Pattern) else node.name == name)


if __name__ == "__main__":
    main()
