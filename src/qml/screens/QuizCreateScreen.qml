pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Orvanta

// Parts inside contentItem and background carry ids for their siblings; building them at once is intended.
// qmllint disable deferred-property-id

// Quiz setup: class, section, subject, language and topics on the left; size, buffer, schedule
// and a summary on the right.
Item {
    id: screen

    // The server ended the session: the dashboard signs out and opens the login.
    signal signInAgain()

    objectName: "quizCreateScreen"

    property TeacherCreateQuizController controller: TeacherCreateQuizController {
        api: App.api
        notifier: NotificationService
    }
    // "Create Quiz" was pressed from the keyboard: the focus it leads to shows its ring.
    property bool createdByKeyboard: false
    readonly property int focusReason: createdByKeyboard ? Qt.TabFocusReason : Qt.OtherFocusReason
    // A refused form sends the focus to the field to mend; a created quiz back to the first class.
    Connections {
        target: screen.controller
        function onInvalidSubmit(field: string) { selectionPanel.focusField(field, screen.focusReason) }
        function onQuizCreated() { selectionPanel.focusFirstClass(screen.focusReason) }
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.background
    }

    SectionStateView {
        anchors.fill: parent
        name: "quizCreate"
        viewState: screen.controller.state
        errorText: screen.controller.errorMessage
        onRetry: screen.controller.reload()
        sessionEnded: screen.controller.sessionEnded
        onSignInAgain: screen.signInAgain()

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 24
            spacing: 24

            RowLayout {
                Layout.fillWidth: true
                spacing: 16

                ColumnLayout {
                    spacing: 4
                    StyledText {
                        textStyle: AppTheme.heading2
                        text: "Create Quiz"
                    }
                    StyledText {
                        textStyle: AppTheme.bodyLight
                        text: "Setup a new quiz for your class"
                    }
                }
                Item {
                    Layout.fillWidth: true
                }
                // Pressed with the form incomplete, it says why: it stays enabled (and keeps the
                // focus while the request runs), only dimmed.
                CreateQuizButton {
                    objectName: "createQuizButton"
                    visible: screen.controller.selectedTopicCount > 0
                    busy: screen.controller.isCreating
                    ready: screen.controller.canCreateQuiz
                    onActivated: {
                        screen.createdByKeyboard = visualFocus
                        screen.controller.submit()
                    }
                }
            }

            MessageBox {
                objectName: "createError"
                message: screen.controller.submitError
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                // The panels scroll: their content must not stretch them past the window.
                Layout.preferredHeight: 0
                spacing: 24

                QuizSetupSelectionPanel {
                    id: selectionPanel

                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 1
                    Layout.preferredHeight: 0
                    controller: screen.controller
                    onSignInAgain: screen.signInAgain()
                }
                QuizSetupConfigurationPanel {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 1
                    Layout.preferredHeight: 0
                    controller: screen.controller
                }
            }
        }
    }

    // The green create button: "Creating..." with a turning mark while the request runs.
    component CreateQuizButton: ButtonBase {
        id: createButton

        // The form is complete; otherwise the button is drawn dimmed.
        property bool ready: true

        implicitHeight: 44
        leftPadding: 20
        rightPadding: 20
        focusRadius: 5
        opacity: enabled && ready && !busy ? (lit ? 0.9 : 1.0) : 0.5
        caption: busy ? "Creating..." : "Create Quiz"
        Behavior on opacity { NumberAnimation { duration: 150 } }

        contentItem: RowLayout {
            spacing: 8

            Spinner {
                objectName: "createQuizSpinner"
                visible: createButton.busy
                size: 18
                tone: "white"
            }
            Icon {
                visible: !createButton.busy
                name: "check_circle"
                color: "white"
            }
            StyledText {
                objectName: "createQuizText"
                textStyle: AppTheme.label
                fixedWeight: 600
                color: "white"
                text: createButton.caption
            }
        }
        background: Rectangle {
            radius: 5
            color: AppTheme.success
        }
    }
}
