#!/usr/bin/python3
"""The login screen as a screen reader and a keyboard meet it."""

from desktop import DesktopTestCase, main


class Login(DesktopTestCase):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.desktop.launch()

    def test_password_is_named_and_never_read_out(self):
        d = self.desktop
        field = d.wait_for("password text", "Password")
        d.click(field)
        d.key("ctrl+a", "BackSpace")
        d.type("secret1")
        for hidden in (True, False):
            field = d.wait_for("password text", "Password")
            self.assertEqual(field.text, "\u2022" * 7)
            self.assertNotIn("secret1", field.name + field.description)
            if hidden:
                d.click(d.wait_for("push button", "Show password"))
                d.wait_for("push button", "Hide password")

    def test_a_refused_sign_in_is_announced_and_takes_the_keyboard_to_the_field(self):
        d = self.desktop
        cases = [
            # e-mail, password, the field that gets the keyboard, the alerts shown
            ("", "", "Email Address", ["Email is required", "Password is required"]),
            ("teacher@school.edu", "", "Password", ["Password is required"]),
        ]
        for email, password, field, alerts in cases:
            with self.subTest(field):
                for role, value in (("text", email), ("password text", password)):
                    d.click(d.wait_for(role))
                    d.key("ctrl+a", "BackSpace")
                    if value:
                        d.type(value)
                d.click(d.wait_for("push button", "Login"))
                d.focused(name=field)
                self.assertEqual(sorted(n.name for n in d.tree().find_all("alert")), sorted(alerts))

    def test_tab_order_has_no_invisible_stops(self):
        d = self.desktop
        d.click(d.wait_for("text", "Email Address"))
        steps = [("Tab", "password text", "Password"), ("Tab", "push button", "Login"),
                 ("shift+Tab", "password text", "Password"), ("shift+Tab", "text", "Email Address")]
        for key, role, name in steps:
            d.key(key)
            d.focused(role=role, name=name)


if __name__ == "__main__":
    main()
