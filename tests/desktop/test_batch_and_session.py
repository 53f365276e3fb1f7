#!/usr/bin/python3
"""Two ways out of a dead end, as a keyboard and a screen reader meet them: the questions of a batch
ticked and deleted together (and "Remove all"), and a session the server has ended, which every
screen answers with its words and "Sign in again"."""

import configparser
import os
import re
import urllib.request

from desktop import DEMO_EMAIL, DEMO_PASSWORD, LARGE_BOLD, DesktopTestCase, audit, main
from test_contributions import write_draft


class BatchAndSession(DesktopTestCase):
    settings = LARGE_BOLD

    def start(self, draft=0):
        d = self.desktop
        d.quit_app()
        d.use_settings(self.settings)
        write_draft(d, draft)
        d.launch()
        d.sign_in()
        return d

    def assert_audit(self, state):
        problems = audit(self.desktop.tree())
        if problems:
            self.desktop.shot(state)
        self.assertEqual(problems, [], state)

    def end_session_on_the_server(self):
        """What an administrator or an expired token does: the server forgets the program's session,
        which the program still holds."""
        d = self.desktop
        settings = configparser.ConfigParser(interpolation=None)
        settings.read(os.path.join(d.env["XDG_CONFIG_HOME"], "Orvanta", "orvanta-teacher.ini"))
        token = settings["General"]["teacherAuthToken"]
        request = urllib.request.Request(d.api + "/teacher/logout", method="POST", data=b"",
                                         headers={"Authorization": "Bearer " + token, "Accept": "application/json"})
        with urllib.request.urlopen(request, timeout=10) as answer:
            self.assertEqual(answer.status, 200)
        return token

    def test_ticked_questions_are_deleted_together_and_remove_all_asks_first(self):
        d = self.start(draft=6)
        d.click(d.wait_for("radio button", "Submit Questions"))
        d.wait_for("dialog", "Restore your unsent questions?")
        d.focused(role="push button", name="Restore")
        d.key("Return")
        d.focused(role="text", name="Question Text")

        # Each question's tick is a named check box; Space ticks it.
        for number in (2, 5):
            d.tab_to("check box", f"Select question {number}", key="shift+Tab")
            d.key("space")
            d.wait_for("check box", f"Select question {number}", state="checked")
        tree = d.tree()
        self.assertFalse(tree.find("check box", "Select question 3", showing=False).checked)
        self.assertIn("indeterminate", tree.find("check box", "Select all questions").states)
        self.assert_audit("ticked")

        d.tab_to("push button", "Delete selected (2)", key="shift+Tab")
        d.key("Return")
        dialog = d.wait_for("dialog", "Delete Questions")
        self.assertEqual(dialog.description, "Are you sure you want to delete these 2 questions (2 and 5)?")
        d.focused(role="push button", name="Cancel")
        self.assert_audit("delete dialog")
        d.key("Tab")
        d.focused(role="push button", name="Delete")
        d.key("Return")
        d.wait_for("heading", "Questions (4)")
        d.wait_for("dialog", gone=True)
        self.assertEqual([n.name for n in d.tree().find_all("list item", showing=False)],
                         [f"Question {n}: Question {m}" for n, m in ((1, 1), (2, 3), (3, 4), (4, 6))])
        # The keyboard is left in the form, not lost with the button that went disabled.
        d.focused(role="text", name="Question Text")

        d.tab_to("push button", "Remove all", key="shift+Tab")
        d.key("space")
        dialog = d.wait_for("dialog", "Remove All Questions")
        self.assertEqual(dialog.description, "Are you sure you want to remove all 4 questions? The class, subject, "
                                             "chapter and language stay as they are.")
        d.key("Escape")
        d.wait_for("dialog", gone=True)
        self.assertTrue(d.focus_ring_drawn(d.focused(role="push button", name="Remove all")), "no ring on Remove all")
        d.key("space")
        d.wait_for("dialog", "Remove All Questions")
        d.tab_to("push button", "Remove all")
        d.key("Return")
        d.wait_for("heading", "Questions (0)")
        d.focused(role="text", name="Question Text")
        self.assertNotIn("sensitive", d.tree().find("push button", "Remove all").states)

    def test_an_ended_session_offers_to_sign_in_again_and_comes_back(self):
        d = self.start()
        d.click(d.wait_for("radio button", "My Quizzes"))
        d.wait_for("push button", "Collapse All")
        token = self.end_session_on_the_server()

        # The list loads again: its words, Retry, and the way out; the stored session stays.
        d.click(d.wait_for("radio button", "Submissions Log"))
        d.click(d.wait_for("radio button", "My Quizzes"))
        d.wait_for("alert", "Unauthorized access")
        d.wait_for("push button", "Retry")
        d.wait_for("push button", "Sign in again")
        self.assert_audit("session ended")
        settings = configparser.ConfigParser(interpolation=None)
        settings.read(os.path.join(d.env["XDG_CONFIG_HOME"], "Orvanta", "orvanta-teacher.ini"))
        self.assertEqual(settings["General"]["teacherAuthToken"], token)

        d.tab_to("push button", "Sign in again")
        d.key("Return")
        # The login, the e-mail filled in, the keyboard in the password.
        d.focused(role="password text", name="Password", timeout=15)
        self.assertEqual(d.tree().find("text", "Email Address").text, DEMO_EMAIL)
        d.wait_for(None, re.compile("^Your session has ended"))
        self.assert_audit("login after the session ended")
        d.type(DEMO_PASSWORD)
        d.key("Return")
        d.wait_for("radio button", "My Quizzes", state="checked", timeout=20)
        d.wait_for("push button", "Collapse All")


if __name__ == "__main__":
    main()
