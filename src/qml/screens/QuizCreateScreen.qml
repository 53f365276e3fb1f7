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

    objectName: "quizCreateScreen"

    property TeacherCreateQuizController controller: TeacherCreateQuizController {
        api: App.api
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
                CreateQuizButton {
                    objectName: "createQuizButton"
                    visible: screen.controller.selectedTopicCount > 0
                    busy: screen.controller.isCreating
                    enabled: screen.controller.canCreateQuiz && !screen.controller.isCreating
                    onActivated: screen.controller.submit()
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                // The panels scroll: their content must not stretch them past the window.
                Layout.preferredHeight: 0
                spacing: 24

                QuizSetupSelectionPanel {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 1
                    Layout.preferredHeight: 0
                    controller: screen.controller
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

        implicitHeight: 44
        leftPadding: 20
        rightPadding: 20
        focusRadius: 5
        opacity: enabled ? (lit ? 0.9 : 1.0) : 0.5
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
