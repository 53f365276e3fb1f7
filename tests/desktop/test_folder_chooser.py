#!/usr/bin/python3
"""The folder chooser on a real desktop: the desktop's portal where the bus has one (a fake, started
by the private bus on demand), the program's own dialog where it has none."""

import glob
import json
import os
import re
import signal
import subprocess

from desktop import DesktopTestCase, audit, main

FOLDER_TITLE = "Select folder to save Quiz PDF"
FIRST_GROUP = "Class 8 C"


def download_first_paper(d):
    d.click(d.wait_for(None, "My Quizzes"))
    d.wait_for("alert", gone=True, timeout=10)
    d.click(d.wait_for("push button", "Collapse All"))
    d.click(d.wait_for("push button", FIRST_GROUP, state="collapsed"))
    d.key("Tab")
    d.focused(role="push button", name="Download")
    d.key("space")


class WithPortal(DesktopTestCase):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        d = cls.desktop
        cls.answer = os.path.join(d.tmp, "portal-answer")
        cls.log = os.path.join(d.tmp, "portal-log")
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fake_portal.py")
        with open(os.path.join(d.services, "org.freedesktop.portal.Desktop.service"), "w") as f:
            f.write(f"[D-BUS Service]\nName=org.freedesktop.portal.Desktop\n"
                    f"Exec=/usr/bin/python3 {script} {cls.answer} {cls.log}\n")
        cls.folder = os.path.join(d.env["HOME"], "Chosen by portal")
        os.makedirs(cls.folder)
        d.launch()
        d.sign_in()

    @classmethod
    def tearDownClass(cls):
        # The portal goes with this class: the bus started it, so the bus names its process.
        d = cls.desktop
        os.remove(os.path.join(d.services, "org.freedesktop.portal.Desktop.service"))
        r = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                            "/org/freedesktop/DBus", "org.freedesktop.DBus.GetConnectionUnixProcessID",
                            "string:org.freedesktop.portal.Desktop"], env=d.env, capture_output=True, text=True)
        m = re.search(r"uint32 (\d+)", r.stdout)
        if m:
            os.kill(int(m.group(1)), signal.SIGTERM)
        super().tearDownClass()

    def choose(self, answer):
        """What the portal's dialog answers: a folder, "cancel", or nothing yet ("")."""
        with open(self.answer, "w") as f:
            f.write(answer)

    def asked(self):
        with open(self.log) as f:
            return [json.loads(line) for line in f if "title" in line]

    def test_download_through_the_portal(self):
        d = self.desktop
        self.choose("")
        download_first_paper(d)
        # The window waits behind its note while the desktop's chooser is open; the program's
        # own folder list never shows.
        d.wait_for("dialog", FOLDER_TITLE)
        tree = d.tree()
        self.assertEqual(tree.find_all("list", re.compile("^Folders in ")), [])
        self.assertEqual(audit(tree), [])
        self.choose(self.folder)
        d.wait_for("alert", re.compile("^PDF Downloaded: Quiz PDF saved successfully: Quiz_"), timeout=30)
        self.assertEqual(len(glob.glob(os.path.join(self.folder, "Quiz_*.pdf"))), 1)
        d.wait_for("dialog", gone=True)
        d.focused(role="push button", name="Download")
        question = self.asked()[-1]
        self.assertEqual(question["title"], FOLDER_TITLE)
        self.assertTrue(question["directory"])
        self.assertTrue(question["modal"])
        self.assertRegex(question["parent_window"], r"^x11:[0-9a-f]+$")
        self.assertTrue(os.path.isdir(question["current_folder"]), question)

    def test_cancelled_in_the_portal(self):
        d = self.desktop
        self.choose("cancel")
        download_first_paper(d)
        d.wait_for("alert", re.compile("^Cancelled: PDF download cancelled"), timeout=15)
        d.wait_for("dialog", gone=True)

    def test_cancelled_from_the_window(self):
        d = self.desktop
        self.choose("")
        before = len(glob.glob(os.path.join(self.folder, "Quiz_*.pdf")))
        download_first_paper(d)
        d.wait_for("dialog", FOLDER_TITLE)
        d.focused(role="push button", name="Cancel")
        d.key("Return")
        d.wait_for("alert", re.compile("^Cancelled: PDF download cancelled"), timeout=15)
        with open(self.log) as f:
            self.assertIn('"closed"', f.read())
        self.assertEqual(len(glob.glob(os.path.join(self.folder, "Quiz_*.pdf"))), before)


class WithoutPortal(DesktopTestCase):
    """No portal on the bus: the program's own dialog, by keyboard, every row named."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        d = cls.desktop
        os.makedirs(os.path.join(d.env["HOME"], "Own dialog", "Inner"), exist_ok=True)
        d.launch()
        d.sign_in()

    def test_download_through_the_own_dialog(self):
        d = self.desktop
        download_first_paper(d)
        d.wait_for("dialog", FOLDER_TITLE)
        folders = d.wait_for("list", re.compile("^Folders in "))
        # A new run with no paper saved yet: it opens at home, its rows named for a screen reader.
        tree = d.tree()
        self.assertEqual(folders.name, "Folders in " + d.env["HOME"])
        self.assertEqual(audit(tree), [])
        d.tab_to("text", "Folder path")
        d.key("ctrl+a")
        d.type(os.path.join(d.env["HOME"], "Own dialog", "Inner"))
        d.key("Return")
        d.wait_for("label", re.compile("^No folders inside"))
        d.key("Return")
        d.wait_for("alert", re.compile("^PDF Downloaded: "), timeout=30)
        self.assertEqual(len(glob.glob(os.path.join(d.env["HOME"], "Own dialog", "Inner", "Quiz_*.pdf"))), 1)


if __name__ == "__main__":
    main()
