pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Orvanta

// The content carries ids for its siblings; building it at once is intended.
// qmllint disable deferred-property-id

// One row of the question entry list: the tick that picks it for deleting with others, number, the
// question cut to two lines over its kind ("T/F" or "MCQ"), what the server wants changed in it, and
// the delete button. The row of the question being edited is marked; a click loads it.
ButtonBase {
    id: row

    property int rowNumber
    property string questionText
    property string tagText
    property bool trueFalse: false
    property bool editing: false
    property bool ticked: false
    // "Option 2: The options must be different.", one a line; the row is marked while there are any.
    property var problemLines: []
    readonly property bool marked: problemLines.length > 0
    signal deleteRequested()
    signal tickToggled()

    // One list item to a screen reader: its name says what the row shows, its description what the
    // server wants changed; its tick, kind and delete button are its children.
    caption: "Question " + rowNumber + ": " + questionText
    Accessible.role: Accessible.ListItem
    Accessible.selectable: true
    Accessible.selected: editing
    Accessible.description: marked ? "Needs changes. " + problemLines.join(" ") : ""
    implicitHeight: Math.max(56, rowContent.implicitHeight + 4)
    focusRadius: 8

    background: Rectangle {
        radius: 8
        color: row.editing ? AppTheme.brandTint5 : row.marked ? AppTheme.tint(AppTheme.error, 0.06)
             : row.lit ? AppTheme.hover : AppTheme.surface
        border.width: row.editing || row.marked ? 2 : 1
        border.color: row.editing ? AppTheme.brand : row.marked ? AppTheme.error : AppTheme.border
        Behavior on color { ColorAnimation { duration: 150 } }
    }
    contentItem: Item {
        RowLayout {
            id: rowContent

            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 4
            spacing: 8

            // The number over the tick: the narrow list keeps its width for the words.
            ColumnLayout {
                Layout.alignment: Qt.AlignVCenter
                spacing: 2
                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: Math.max(28, numberText.implicitWidth + 10)
                    implicitHeight: implicitWidth
                    radius: width / 2
                    color: row.editing ? AppTheme.brand : row.marked ? AppTheme.error : AppTheme.hover
                    StyledText {
                        id: numberText

                        anchors.centerIn: parent
                        textStyle: AppTheme.caption
                        fixedWeight: 600
                        color: row.editing || row.marked ? "white" : AppTheme.textPrimary
                        text: row.rowNumber
                        Accessible.ignored: true
                    }
                }
                TickBox {
                    objectName: "questionTick"
                    Layout.alignment: Qt.AlignHCenter
                    caption: "Select question " + row.rowNumber
                    ticked: row.ticked
                    onActivated: row.tickToggled()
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
                // What the server refused in this question, field by field.
                Repeater {
                    model: row.problemLines

                    StyledText {
                        required property string modelData

                        objectName: "questionProblem"
                        Layout.fillWidth: true
                        textStyle: AppTheme.caption
                        color: AppTheme.error
                        text: modelData
                        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                        Accessible.ignored: true
                    }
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
