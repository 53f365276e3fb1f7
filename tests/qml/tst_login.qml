import QtQuick
import QtTest
import Orvanta
import OrvantaTest

Item {
    id: root

    width: 1200
    height: 700

    Component {
        id: shellComponent
        AppShell { anchors.fill: parent }
    }

    ScreenTestCase {
        id: test

        name: "Login"

        property var shell


        function init() {
            TestBackend.resetAll()
            shell = createTemporaryObject(shellComponent, root)
            tryVerify(() => findChild(shell, "teacherLogin") !== null)
        }

        function login() { return findChild(shell, "teacherLogin") }
        function form() { return login().form }
        function emailInput() { return findChild(shell, "emailFieldInput") }
        function passwordInput() { return findChild(shell, "passwordFieldInput") }
        function cards() {
            const list = findChild(shell, "notificationList")
            const result = []
            for (let i = 0; i < list.count; ++i)
                result.push(list.itemAtIndex(i))
            return result
        }
        function hasCard(title, message) {
            return cards().some(c => c && c.title === title && (message === undefined || c.message === message))
        }

        function typeText(text) {
            for (const character of text)
                keyClick(character)
        }

        function typeInto(field, text) {
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Delete)
            typeText(text)
        }

        function test_validation_data() {
            return [
                { tag: "both empty", email: "", password: "", emailError: "Email is required",
                  passwordError: "Password is required" },
                { tag: "no full stop after the at sign", email: "asha@school", password: "secret1",
                  emailError: "Enter a valid email address", passwordError: "" },
                { tag: "no at sign", email: "asha.school.in", password: "secret1",
                  emailError: "Enter a valid email address", passwordError: "" },
                { tag: "five characters", email: "asha@school.in", password: "12345", emailError: "",
                  passwordError: "Password must be at least 6 characters" },
                { tag: "spaces around an address", email: " asha@school.in ", password: "123456",
                  emailError: "", passwordError: "" },
            ]
        }

        function test_validation(data) {
            TestBackend.enqueue("POST", "/teacher/login", 401, '{"error":"Invalid email or password."}')
            typeInto(emailInput(), data.email)
            typeInto(passwordInput(), data.password)
            // Nothing is validated while typing.
            compare(form().emailError, "")
            compare(form().passwordError, "")
            click(findChild(shell, "loginButton"))
            compare(form().emailError, data.emailError)
            compare(form().passwordError, data.passwordError)
            compare(findChild(shell, "emailFieldError").visible, data.emailError !== "")
            compare(findChild(shell, "passwordFieldError").text, data.passwordError)
            const valid = data.emailError === "" && data.passwordError === ""
            if (valid) {
                tryCompare(form(), "isLoading", false)
                compare(TestBackend.requestCount("POST", "/teacher/login"), 1)
                // The address goes out trimmed.
                verify(TestBackend.lastRequestBody("POST", "/teacher/login").indexOf('"asha@school.in"') >= 0)
            } else {
                compare(TestBackend.requestCount("POST", "/teacher/login"), 0)
            }
        }

        function test_enterMovesFocusThenSubmits() {
            typeInto(emailInput(), "demo.teacher@orvanta.test")
            keyClick(Qt.Key_Return)
            verify(passwordInput().activeFocus)
            compare(form().emailError, "")
            compare(TestBackend.requestCount("POST", "/teacher/login"), 0)

            typeText("orvanta123")
            keyClick(Qt.Key_Return)
            tryVerify(() => findChild(shell, "teacherDashboard") !== null, 5000)
            compare(TestBackend.requestCount("POST", "/teacher/login"), 1)
        }

        function test_enterWhileLoggingInStartsNoSecondLogin() {
            TestBackend.enqueue("POST", "/teacher/login", 401, '{"error":"Invalid email or password."}', 300)
            typeInto(emailInput(), "demo.teacher@orvanta.test")
            typeInto(passwordInput(), "orvanta123")
            keyClick(Qt.Key_Return)
            verify(form().isLoading)
            verify(!findChild(shell, "loginButton").enabled)
            verify(findChild(shell, "loginSpinner").visible)
            keyClick(Qt.Key_Return)
            tryCompare(form(), "isLoading", false)
            compare(TestBackend.requestCount("POST", "/teacher/login"), 1)
        }

        function test_successReachesTheDashboardWithTheCardShowing() {
            typeInto(emailInput(), "demo.teacher@orvanta.test")
            typeInto(passwordInput(), "orvanta123")
            click(findChild(shell, "loginButton"))
            tryVerify(() => findChild(shell, "teacherDashboard") !== null, 5000)
            verify(findChild(shell, "teacherLogin") === null)
            verify(hasCard("Login Successful", "Welcome back to Orvanta"))
            compare(findChild(shell, "teacherName").text, "Harpreet Kaur Sandhu")
            verify(TestBackend.storedToken().length > 0)
        }

        function test_failureShowsTheServersWords() {
            typeInto(emailInput(), "demo.teacher@orvanta.test")
            typeInto(passwordInput(), "wrong-password")
            click(findChild(shell, "loginButton"))
            tryCompare(form(), "isLoading", false)
            verify(hasCard("Login Failed", "Invalid email or password."))
            verify(findChild(shell, "teacherLogin") !== null)
            compare(passwordInput().text, "wrong-password")
            verify(findChild(shell, "loginButton").enabled)
            // A wrong password is not an ended session: nothing offers to sign in again.
            verify(findChild(shell, "signInAgainButton") === null)
            verify(!findChild(shell, "sessionEndedNote").visible)
        }

        function test_rememberedCredentialsFillTheForm() {
            TestBackend.remember("asha@school.in", "kept-secret")
            const again = createTemporaryObject(shellComponent, root)
            tryVerify(() => findChild(again, "teacherLogin") !== null)
            compare(findChild(again, "emailFieldInput").text, "asha@school.in")
            compare(findChild(again, "passwordFieldInput").text, "kept-secret")
        }

        function test_visibilityToggle() {
            typeInto(passwordInput(), "secret1")
            compare(passwordInput().echoMode, TextInput.Password)
            const toggle = findChild(shell, "passwordFieldToggle")
            compare(toggle.Accessible.name, "Show password")
            click(toggle)
            compare(passwordInput().echoMode, TextInput.Normal)
            compare(toggle.Accessible.name, "Hide password")
        }

        // Hidden or shown, a screen reader hears "Password" and never the typed text.
        function test_passwordNeverReadByAssistiveTechnology_data() {
            return [{ tag: "hidden", hidden: true }, { tag: "shown", hidden: false }]
        }
        function test_passwordNeverReadByAssistiveTechnology(data) {
            typeInto(passwordInput(), "secret1")
            form().passwordHidden = data.hidden
            const seen = TestBackend.accessible(passwordInput())
            compare(seen.name, "Password")
            verify(seen.passwordEdit)
            compare(seen.value.length, 7)
            verify(seen.value.indexOf("s") < 0)
            compare(seen.text.length, 7)
            verify(seen.text.indexOf("s") < 0)
            verify(seen.textAtOffset.indexOf("s") < 0)
            // The address beside it is plain text.
            typeInto(emailInput(), "asha@school.in")
            compare(TestBackend.accessible(emailInput()).value, "asha@school.in")
        }

        // A field's error is its accessible description, so it is read with the field.
        function test_errorsDescribeTheirFields() {
            click(findChild(shell, "loginButton"))
            compare(TestBackend.accessible(emailInput()).description, "Email is required")
            compare(TestBackend.accessible(passwordInput()).description, "Password is required")
        }

        function test_tabOrder() {
            emailInput().forceActiveFocus()
            const order = []
            for (let i = 0; i < 3; ++i) {
                keyClick(Qt.Key_Tab)
                order.push(root.Window.activeFocusItem.objectName)
            }
            compare(order, ["passwordFieldInput", "loginButton", "emailFieldInput"])
        }

        function test_accessibleNames() {
            compare(emailInput().Accessible.name, "Email Address")
            compare(passwordInput().Accessible.name, "Password")
            compare(findChild(shell, "loginButton").Accessible.name, "Login")
        }
    }
}
