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
        name: "Accessibility"

        property var shell


        function init() {
            TestBackend.resetAll()
            shell = createTemporaryObject(shellComponent, root)
            tryVerify(() => findChild(shell, "teacherLogin") !== null)
            const form = findChild(shell, "teacherLogin").form
            form.email = "demo.teacher@orvanta.test"
            form.password = "orvanta123"
            form.submitLogin()
            tryVerify(() => findChild(shell, "teacherDashboard") !== null, 5000)
            TestBackend.clearNotifications()
            click(findChild(shell, "accessibilityButton"))
            tryCompare(popup(), "opened", true)
        }

        function cleanup() {
            TestBackend.setAccessibility(1.0, false)
        }

        function popup() { return findChild(shell, "accessibilityPopup") }

        function test_sliderAndSwitchChangeOnlyThePreview() {
            popup().form.tempFontScale = 1.15
            compare(findChild(shell, "percentBox").text, "115%")
            compare(findChild(shell, "sliderValueLabel").children[0].text, "115%")
            compare(findChild(shell, "previewText").font.pixelSize, 16)
            click(findChild(shell, "boldSwitch"))
            compare(findChild(shell, "previewText").font.weight, 600)
            compare(AccessibilitySettingsService.fontScale, 1.0)
            compare(AccessibilitySettingsService.boldText, false)
        }

        function test_applyWithNewValuesReturnsToLoginFilledIn() {
            popup().form.tempFontScale = 1.25
            popup().form.tempBoldText = true
            click(findChild(shell, "accessibilityApply"))
            tryVerify(() => findChild(shell, "teacherLogin") !== null)
            tryVerify(() => findChild(shell, "teacherDashboard") === null)
            compare(AccessibilitySettingsService.rebuildKey, "1.25_true")
            compare(findChild(shell, "emailFieldInput").text, "demo.teacher@orvanta.test")
            compare(findChild(shell, "passwordFieldInput").text, "orvanta123")
            compare(AppTheme.body.size, 17.5)
        }

        function test_applyWithEqualValuesKeepsTheDashboard() {
            const dashboard = findChild(shell, "teacherDashboard")
            dashboard.controller.selectSection("setup-quiz")
            click(findChild(shell, "accessibilityApply"))
            tryCompare(popup(), "visible", false)
            verify(findChild(shell, "teacherDashboard") === dashboard)
            compare(dashboard.controller.currentSection, "setup-quiz")
        }

        function test_cancelDiscards() {
            popup().form.tempFontScale = 1.5
            click(findChild(shell, "accessibilityCancel"))
            tryCompare(popup(), "visible", false)
            compare(AccessibilitySettingsService.fontScale, 1.0)
            verify(findChild(shell, "teacherDashboard") !== null)
        }

        function test_resetFromDefaultsStaysOpen() {
            click(findChild(shell, "accessibilityReset"))
            verify(popup().visible)
            verify(findChild(shell, "teacherDashboard") !== null)
        }
    }
}
