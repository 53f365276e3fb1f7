pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Orvanta

// Parts inside contentItem and indicator carry ids for their siblings; building them at once is intended.
// qmllint disable deferred-property-id

// One quiz stepped through question by question in front of the class, over the whole window.
// Keys work as soon as it opens: → PgDn next, ← PgUp previous, Home End first and last, R reveal,
// Space reveals and then moves on, Esc closes.
FocusScope {
    id: page

    property var quizId
    readonly property bool reviewing: controller.state === ViewState.Content

    signal closeRequested()
    // The server ended the session: the dashboard signs out and opens the login.
    signal signInAgain()

    objectName: "quizReviewScreen"
    focus: true
    Accessible.role: Accessible.Pane
    Accessible.name: "Quiz review"

    property QuizReviewController controller: QuizReviewController {
        api: App.api
        notifier: NotificationService
        preferences: App.preferences
        quizId: page.quizId
    }

    Component.onCompleted: forceActiveFocus()

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Escape) {
            event.accepted = true
            page.closeRequested()
        } else if (event.key === Qt.Key_Up || event.key === Qt.Key_Down) {
            // A long question scrolls by keyboard too.
            event.accepted = page.reviewing
            questionPanel.flick(0, event.key === Qt.Key_Up ? 800 : -800)
        } else {
            event.accepted = page.controller.handleKey(event.key, event.modifiers)
        }
    }

    // Each question is read from its top.
    readonly property int shownIndex: controller.currentQuestionIndex
    onShownIndexChanged: questionPanel.contentY = 0

    Rectangle {
        anchors.fill: parent
        color: AppTheme.background

        // A click anywhere on the page gives the review's keys back to it: the control that had
        // them lets go, and the page holds them itself.
        TapHandler {
            onTapped: {
                const focused = page.Window.activeFocusItem
                if (focused && focused !== page)
                    focused.focus = false
            }
        }
    }

    // 1. Loading.
    Spinner {
        objectName: "reviewLoading"
        anchors.centerIn: parent
        size: 48
        visible: page.controller.state === ViewState.Loading
    }

    // 2. The load failed.
    Column {
        objectName: "reviewError"
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 600)
        spacing: 16
        visible: page.controller.state === ViewState.Error

        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "error_outline"
            size: 64
            color: AppTheme.error
        }
        StyledText {
            objectName: "reviewErrorText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textStyle: AppTheme.heading3
            color: AppTheme.error
            text: page.controller.errorMessage
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12
            BrandButton {
                objectName: "reviewGoBack"
                iconName: "arrow_back"
                caption: "Go Back"
                onActivated: page.closeRequested()
            }
            SignInAgainButton {
                visible: page.controller.sessionEnded
                onActivated: page.signInAgain()
            }
        }
    }

    // 3. Nothing to review.
    StyledText {
        objectName: "reviewEmpty"
        anchors.centerIn: parent
        visible: page.controller.state === ViewState.Empty
        textStyle: AppTheme.heading3
        color: AppTheme.textSecondary
        text: "No questions available"
    }

    // 4. The review: header, question and docked button on the left; the students on the right.
    ColumnLayout {
        id: leftColumn

        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: page.reviewing ? Math.round(parent.width * 0.75) : parent.width
        spacing: 16

        // The close button stays in every state, so the mouse always has a way out.
        QuizReviewHeader {
            Layout.fillWidth: true
            Layout.fillHeight: false
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 20
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            controller: page.controller
            reviewing: page.reviewing
            onCloseRequested: page.closeRequested()
        }

        // The question panel scrolls when the question is taller than the space.
        QuizReviewQuestionPanel {
            id: questionPanel

            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 24
            Layout.rightMargin: 12
            visible: page.reviewing
            controller: page.controller
        }

        DockedButton {
            objectName: "dockedButton"
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.bottomMargin: 20
            visible: page.reviewing
        }
    }

    // The students of the question, on a white band.
    QuizReviewStudentsPanel {
        anchors.left: leftColumn.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        visible: page.reviewing
        controller: page.controller
    }

    // Reveal while hidden, then the next question; "Quiz Complete" on the last takes no clicks.
    component DockedButton: ButtonBase {
        id: docked

        readonly property int step: page.controller.dockedAction
        readonly property color tone: step === QuizReviewController.Reveal ? AppTheme.warning : AppTheme.success

        implicitHeight: Math.max(56, dockedText.implicitHeight + 24)
        focusRadius: 10
        // Only Tab gives it the focus, as the header's buttons.
        focusPolicy: Qt.TabFocus
        caption: page.controller.dockedCaption
        enabled: step !== QuizReviewController.Complete
        Accessible.description: step === QuizReviewController.Reveal ? "R or Space" : "Space"
        onActivated: page.controller.advance()

        // The keys, in the theme's type.
        ToolTip {
            id: dockedTip

            objectName: "keyTip"
            visible: (docked.hovered || docked.visualFocus) && docked.enabled
            delay: 400
            text: docked.caption + " (" + docked.Accessible.description + ")"
            contentItem: StyledText { textStyle: AppTheme.label; color: "white"; text: dockedTip.text }
            background: Rectangle { radius: 6; color: AppTheme.textPrimary }
        }

        background: Rectangle {
            radius: 10
            color: docked.lit ? Qt.darker(docked.tone, 1.12) : docked.tone
            opacity: docked.enabled ? 1 : 0.55
            Behavior on color { ColorAnimation { duration: 150 } }
        }
        contentItem: Item {
            Row {
                anchors.centerIn: parent
                spacing: 10

                Icon { anchors.verticalCenter: parent.verticalCenter; visible: docked.step === QuizReviewController.Reveal; name: "visibility"; size: dockedText.font.pixelSize + 6; color: "white" }
                StyledText {
                    id: dockedText

                    anchors.verticalCenter: parent.verticalCenter
                    textStyle: AppTheme.heading3
                    color: "white"
                    text: docked.caption
                }
                Icon { anchors.verticalCenter: parent.verticalCenter; visible: docked.step === QuizReviewController.Next; name: "arrow_forward"; size: dockedText.font.pixelSize + 6; color: "white" }
            }
        }
    }
}
