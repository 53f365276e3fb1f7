pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Orvanta

// Parts inside contentItem and background carry ids for their siblings; building them at once is intended.
// qmllint disable deferred-property-id

// A field of the question entry form: labelled, multi-line, growing with its text; its check shows
// below it and is the field's accessible description. What it hands on is the text as typed
// (TypedText): no-break spaces kept, line breaks as "\n".
ColumnLayout {
    id: entry

    readonly property alias input: area
    property string label
    property string text
    property string errorText
    property bool isCorrect: false
    signal edited(string value)

    // The form's text goes into the field only where it differs from what the field holds as typed
    // (loading a question, clearing): a binding would write it back after every key, and where a
    // no-break space was typed Qt Quick would take it for a new text and move the cursor.
    function show(value: string) {
        if (TypedText.of(area.textDocument) !== value)
            area.text = value
    }
    onTextChanged: show(text)

    Layout.fillWidth: true
    spacing: 6

    RowLayout {
        id: labelRow

        spacing: 8
        StyledText { textStyle: AppTheme.label; fixedWeight: 600; text: entry.label }
        Chip {
            visible: entry.isCorrect
            text: "Correct"
            tone: AppTheme.success
            tinted: true
        }
    }
    TextArea {
        id: area

        objectName: entry.objectName + "Input"
        Layout.fillWidth: true
        wrapMode: TextEdit.Wrap
        hoverEnabled: true
        selectByMouse: true
        leftPadding: 12
        rightPadding: 12
        topPadding: 10
        bottomPadding: 10
        font.family: AppTheme.fontFamily
        font.pixelSize: AppTheme.body.pixelSize
        font.weight: AppTheme.body.weight
        color: AppTheme.textPrimary
        Accessible.name: entry.label
        Accessible.description: entry.errorText
        Component.onCompleted: entry.show(entry.text)
        onTextChanged: {
            const typed = TypedText.of(textDocument)
            if (typed !== entry.text)
                entry.edited(typed)
        }
        // Tab moves on, as in every other field; a tab character is not a question's.
        Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
        Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
        // In sight with its label above and its check below.
        KeepInView {
            target: area
            margin: labelRow.height + entry.spacing + 4
        }

        background: Rectangle {
            radius: 5
            color: AppTheme.surface
            border.width: area.activeFocus ? 2 : 1
            border.color: entry.errorText.length > 0 ? AppTheme.error
                        : area.activeFocus ? AppTheme.brand
                        : area.hovered ? AppTheme.textSecondary : AppTheme.border
            Behavior on border.color { ColorAnimation { duration: 150 } }
        }
    }
    StyledText {
        objectName: entry.objectName + "Error"
        visible: text.length > 0
        textStyle: AppTheme.caption
        color: AppTheme.error
        text: entry.errorText
    }
}
