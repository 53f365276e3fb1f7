pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Orvanta

// The content carries ids for its siblings; building it at once is intended.
// qmllint disable deferred-property-id

// The last question before a batch is sent: what goes where, and the teacher's consent. Answers true
// on "Confirm & Submit"; "Cancel", Escape and a click outside send nothing. A screen reader hears
// the dialog's title, then the consent (its description) as it opens; each fact is one line.
Dialog {
    id: dialog

    // {label, value, spoken} per row: class, subject, topic, language, questions.
    property var rows: []

    signal answered(bool confirmed)

    objectName: "submissionConfirmationDialog"
    title: "Confirm Submission"
    // (Read by the accessibility factory: QML cannot attach `Accessible` to a popup.)
    readonly property string accessibleDescription: consent.text
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: 500
    modal: true
    dim: true
    padding: 24
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onRejected: answered(false)
    onOpened: cancelButton.forceActiveFocus(Qt.TabFocusReason)

    T.Overlay.modal: Rectangle { color: AppTheme.scrim }

    background: Rectangle {
        radius: 8
        color: AppTheme.surface
        border.color: AppTheme.border
    }
    header: null
    contentItem: ColumnLayout {
        spacing: 16

        RowLayout {
            spacing: 10
            Icon { name: "check_circle_outline"; size: 28; color: AppTheme.success }
            StyledText { textStyle: AppTheme.heading3; text: dialog.title }
        }
        StyledText {
            Layout.fillWidth: true
            textStyle: AppTheme.body
            text: "You are about to submit the following:"
            wrapMode: Text.Wrap
        }
        // Labels in a column as wide as the widest, whatever the text size. Each fact is one text to a
        // screen reader ("Class: 10"), its value's.
        GridLayout {
            Layout.fillWidth: true
            columns: 2
            columnSpacing: 12
            rowSpacing: 8
            Repeater {
                model: dialog.rows
                StyledText {
                    required property int index
                    required property var modelData

                    Layout.row: index
                    Layout.column: 0
                    Layout.alignment: Qt.AlignTop
                    textStyle: AppTheme.label
                    fixedWeight: 600
                    color: AppTheme.textSecondary
                    text: modelData.label
                    Accessible.ignored: true
                }
            }
            Repeater {
                model: dialog.rows
                StyledText {
                    required property int index
                    required property var modelData

                    objectName: "confirmValue-" + modelData.label
                    Layout.row: index
                    Layout.column: 1
                    Layout.fillWidth: true
                    textStyle: AppTheme.body
                    fixedWeight: 600
                    text: modelData.value
                    wrapMode: Text.Wrap
                    Accessible.name: modelData.spoken
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: consent.implicitHeight + 24
            radius: 5
            color: AppTheme.tint(AppTheme.warning, 0.1)
            border.color: AppTheme.tint(AppTheme.warning, 0.4)

            StyledText {
                id: consent

                objectName: "consentText"
                anchors.fill: parent
                anchors.margins: 12
                textStyle: AppTheme.caption
                color: AppTheme.textPrimary
                wrapMode: Text.Wrap
                text: "Above information and questions are correct and I consent to permanent publication and "
                      + "unrestricted use of these questions.\n"
                      + "Questions cannot be deleted after submission even when requesting the deletion of my account."
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8

            DialogButton {
                id: cancelButton

                objectName: "submissionConfirmationCancel"
                caption: "Cancel"
                KeyNavigation.right: confirmButton
                onActivated: { dialog.close(); dialog.answered(false) }
            }
            DialogButton {
                id: confirmButton

                objectName: "submissionConfirmationConfirm"
                caption: "Confirm & Submit"
                primary: true
                background: Rectangle {
                    radius: 5
                    color: confirmButton.lit ? Qt.darker(AppTheme.success, 1.1) : AppTheme.success
                    Behavior on color { ColorAnimation { duration: 150 } }
                }
                // Closed at the first press: a second one finds nothing to confirm.
                onActivated: { dialog.close(); dialog.answered(true) }
            }
        }
    }
}
