pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Orvanta

// The content carries ids for its siblings; building it at once is intended.
// qmllint disable deferred-property-id

// One row of the question entry list: number, the question cut to two lines over its kind ("T/F" or
// "MCQ"), and the delete button. The row of the question being edited is marked; a click loads it.
ButtonBase {
    id: row

    property int rowNumber
    property string questionText
    property string tagText
    property bool trueFalse: false
    property bool editing: false
    signal deleteRequested()

    // One list item to a screen reader: its name says what the row shows; its kind and the delete
    // button are its children.
    caption: "Question " + rowNumber + ": " + questionText
    Accessible.role: Accessible.ListItem
    Accessible.selectable: true
    Accessible.selected: editing
    implicitHeight: Math.max(56, rowContent.implicitHeight + 4)
    focusRadius: 8

    background: Rectangle {
        radius: 8
        color: row.editing ? AppTheme.brandTint5 : row.lit ? AppTheme.hover : AppTheme.surface
        border.width: row.editing ? 2 : 1
        border.color: row.editing ? AppTheme.brand : AppTheme.border
        Behavior on color { ColorAnimation { duration: 150 } }
    }
    contentItem: Item {
        RowLayout {
            id: rowContent

            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 4
            spacing: 10

            Rectangle {
                Layout.alignment: Qt.AlignVCenter
                implicitWidth: Math.max(28, numberText.implicitWidth + 10)
                implicitHeight: implicitWidth
                radius: width / 2
                color: row.editing ? AppTheme.brand : AppTheme.hover
                StyledText {
                    id: numberText

                    anchors.centerIn: parent
                    textStyle: AppTheme.caption
                    fixedWeight: 600
                    color: row.editing ? "white" : AppTheme.textPrimary
                    text: row.rowNumber
                    Accessible.ignored: true
                }
            }
            // The kind under the question: the narrow list keeps its width for the words.
            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.bottomMargin: 8
                spacing: 4
                StyledText {
                    Layout.fillWidth: true
                    textStyle: AppTheme.body
                    fixedWeight: row.editing ? 600 : 0
                    text: row.questionText
                    // Between words where it can: a long word alone is broken.
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
                Chip {
                    text: row.tagText
                    tone: row.trueFalse ? AppTheme.warning : AppTheme.brand
                    tinted: true
                }
            }
            DeleteButton {
                objectName: "deleteQuestionButton"
                Layout.alignment: Qt.AlignVCenter
                caption: "Delete question " + row.rowNumber
                onActivated: row.deleteRequested()
            }
        }
    }

    component DeleteButton: ButtonBase {
        id: bin

        implicitWidth: 36
        implicitHeight: 36
        background: Rectangle {
            radius: 18
            color: bin.lit ? AppTheme.tint(AppTheme.error, 0.1) : "transparent"
            Behavior on color { ColorAnimation { duration: 150 } }
        }
        contentItem: Item {
            Icon {
                anchors.centerIn: parent
                name: "delete_outline"
                size: 20
                color: bin.lit ? AppTheme.error : AppTheme.textSecondary
                Behavior on color { ColorAnimation { duration: 150 } }
            }
        }
    }
}
