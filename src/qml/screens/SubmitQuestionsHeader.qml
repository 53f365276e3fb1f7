pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Orvanta

// Parts inside contentItem and background carry ids for their siblings; building them at once is intended.
// qmllint disable deferred-property-id

// The contribution screen's title, and while questions are entered "Reset" and "Submit Questions".
// The buttons go below the title where the two do not fit side by side (large text, small window).
// Below them, a batch sent once without an answer says so until it changes.
GridLayout {
    id: header

    required property SubmitQuestionsController controller

    signal resetRequested()
    signal removeAllRequested()
    signal submitRequested()
    signal signInAgainRequested()

    readonly property real actionsWidth: actionsRow.count > 0 ? (actionsRow.itemAt(0) as RowLayout).implicitWidth : 0
    // (Judged by the width the screen gives: the grid's own grows with two columns.)
    required property real availableWidth
    readonly property bool sideBySide: titles.implicitWidth + columnSpacing + actionsWidth <= availableWidth

    columns: sideBySide ? 2 : 1
    columnSpacing: 12
    rowSpacing: 12

    ColumnLayout {
        id: titles

        Layout.fillWidth: true
        spacing: 4
        StyledText {
            Layout.fillWidth: true
            textStyle: AppTheme.heading2
            text: "Submit Questions to Bank"
        }
        StyledText {
            objectName: "headerSubtitle"
            Layout.fillWidth: true
            textStyle: AppTheme.bodyLight
            text: header.controller.headerSubtitle
        }
    }

    // Made when shown: assistive technology gives an item first met hidden no place on screen.
    Repeater {
        id: actionsRow

        model: header.controller.enteringQuestions ? 1 : 0

        RowLayout {
            Layout.alignment: header.sideBySide ? Qt.AlignRight | Qt.AlignVCenter : Qt.AlignLeft
            spacing: 12

            OutlineButton {
                id: resetButton

                objectName: "resetButton"
                enabled: !header.controller.isSubmitting
                caption: "Reset"
                iconName: "refresh"
                onActivated: header.resetRequested()
            }
            // Empties the batch and keeps the choices.
            OutlineButton {
                objectName: "removeAllButton"
                enabled: !header.controller.isSubmitting && header.controller.questionCount > 0
                caption: "Remove all"
                iconName: "delete_sweep"
                Accessible.description: header.controller.questionCount > 0 ? "" : "No questions to remove"
                onActivated: header.removeAllRequested()
            }
            Item {
                id: submitArea

                objectName: "submitArea"
                implicitWidth: submitButton.implicitWidth
                implicitHeight: submitButton.implicitHeight

                // Under the button: the pointer over it while it is disabled, so that the tooltip
                // says why.
                MouseArea {
                    id: submitHover

                    anchors.fill: parent
                    hoverEnabled: true
                    acceptedButtons: Qt.NoButton
                }
                ToolTip {
                    objectName: "submitTooltip"
                    visible: submitHover.containsMouse || submitButton.hovered || submitButton.visualFocus
                    delay: 300
                    text: header.controller.submitTooltip
                }

                ButtonBase {
                    id: submitButton

                    objectName: "submitQuestionsButton"
                    anchors.fill: parent
                    enabled: header.controller.submitEnabled && !header.controller.isSubmitting
                    caption: header.controller.isSubmitting ? "Submitting..." : "Submit Questions"
                    Accessible.description: header.controller.submitTooltip
                    implicitWidth: submitRow.implicitWidth + 40
                    implicitHeight: 44
                    focusRadius: 5
                    // Sent once without an answer: asked once more before it goes again.
                    onActivated: {
                        if (header.controller.possiblySent)
                            resendDialog.open()
                        else
                            header.submitRequested()
                    }

                    background: Rectangle {
                        radius: 5
                        color: submitButton.lit ? Qt.darker(AppTheme.success, 1.1) : AppTheme.success
                        opacity: submitButton.enabled ? 1 : 0.5
                        Behavior on color { ColorAnimation { duration: 150 } }
                    }
                    contentItem: Item {
                        Row {
                            id: submitRow

                            anchors.centerIn: parent
                            spacing: 8
                            Spinner {
                                anchors.verticalCenter: parent.verticalCenter
                                visible: header.controller.isSubmitting
                                size: 18
                                tone: "white"
                            }
                            Icon {
                                anchors.verticalCenter: parent.verticalCenter
                                visible: !header.controller.isSubmitting
                                name: "upload"
                                color: "white"
                            }
                            StyledText {
                                anchors.verticalCenter: parent.verticalCenter
                                textStyle: AppTheme.label
                                fixedWeight: 600
                                color: "white"
                                text: submitButton.caption
                            }
                        }
                    }
                }
            }
        }
    }

    Repeater {
        model: header.controller.enteringQuestions && header.controller.possiblySent ? 1 : 0

        Rectangle {
            objectName: "possiblySentNotice"
            Layout.columnSpan: header.columns
            Layout.fillWidth: true
            implicitHeight: noticeRow.implicitHeight + 16
            radius: 5
            color: AppTheme.tint(AppTheme.warning, 0.1)
            border.color: AppTheme.tint(AppTheme.warning, 0.4)

            RowLayout {
                id: noticeRow

                anchors.fill: parent
                anchors.margins: 8
                spacing: 8
                Icon { Layout.alignment: Qt.AlignTop; name: "warning"; color: AppTheme.warning }
                StyledText {
                    objectName: "possiblySentText"
                    Layout.fillWidth: true
                    textStyle: AppTheme.body
                    wrapMode: Text.Wrap
                    text: header.controller.possiblySentNotice
                    // Read out as it appears, and on the way to "Submit Questions".
                    Accessible.role: Accessible.AlertMessage
                }
            }
        }
    }

    // The upload was refused because the session has ended: its words, and the way out.
    Repeater {
        model: header.controller.uploadSessionEnded ? 1 : 0

        Rectangle {
            objectName: "uploadSessionNote"
            Layout.columnSpan: header.columns
            Layout.fillWidth: true
            implicitHeight: noteRow.implicitHeight + 16
            radius: 5
            color: AppTheme.tint(AppTheme.error, 0.1)
            border.color: AppTheme.error

            GridLayout {
                id: noteRow

                anchors.fill: parent
                anchors.margins: 8
                columns: width > 560 ? 3 : 2
                columnSpacing: 8
                rowSpacing: 8
                Icon { name: "error_outline"; color: AppTheme.error }
                StyledText {
                    Layout.fillWidth: true
                    textStyle: AppTheme.body
                    color: AppTheme.error
                    wrapMode: Text.Wrap
                    text: header.controller.uploadSessionWords + " Your questions are kept: sign in again to send them."
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                }
                SignInAgainButton {
                    Layout.columnSpan: noteRow.columns === 3 ? 1 : 2
                    Layout.alignment: Qt.AlignRight
                    onActivated: header.signInAgainRequested()
                }
            }
        }
    }

    ConfirmDialog {
        id: resendDialog

        objectName: "resendDialog"
        title: "Send Again?"
        message: "The server did not answer when these questions were sent, so they may already be stored. "
                 + "Check My Submissions first: sending them again may make a second submission."
        iconName: "warning"
        iconColor: AppTheme.warning
        confirmText: "Send Again"
        onAnswered: (confirmed) => { if (confirmed) header.submitRequested() }
    }
}
