pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Orvanta

// A column of student cards under its heading, or its text when there are none. Up and Down
// (Page Up/Down, Home, End) move the keyboard between its students, the list scrolling along.
ColumnLayout {
    id: column

    property string heading
    property color tone
    property StudentResultListModel students
    property bool attempted
    property string emptyText
    // The card that takes the focus as this turns to its row, and the reason to give it.
    property int focusRow: -1
    property int focusReason: Qt.OtherFocusReason

    signal studentChosen(int row)

    function focusStudent(row, reason) {
        row = Math.max(0, Math.min(studentList.count - 1, row))
        studentList.positionViewAtIndex(row, ListView.Contain)
        focusReason = reason
        focusRow = row
        focusRow = -1
    }
    // The row a key moves to from row (a page holds rows of pitch); undefined for any other key.
    function rowForKey(row, key, pitch) {
        const page = Math.max(1, Math.floor(studentList.height / pitch))
        switch (key) {
        case Qt.Key_Up: return row - 1
        case Qt.Key_Down: return row + 1
        case Qt.Key_PageUp: return row - page
        case Qt.Key_PageDown: return row + page
        case Qt.Key_Home: return 0
        case Qt.Key_End: return studentList.count - 1
        default: return undefined
        }
    }

    Layout.fillWidth: true
    Layout.fillHeight: true
    Layout.preferredWidth: 1
    spacing: 12

    StyledText {
        objectName: "columnHeading"
        textStyle: AppTheme.heading3
        color: column.tone
        text: column.heading
    }
    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true

        StyledText {
            objectName: "columnEmptyText"
            anchors.centerIn: parent
            visible: studentList.count === 0
            horizontalAlignment: Text.AlignHCenter
            textStyle: AppTheme.bodyLight
            text: column.emptyText
        }
        ListView {
            id: studentList

            objectName: "studentList"
            anchors.fill: parent
            clip: true
            spacing: 8
            boundsBehavior: Flickable.StopAtBounds
            model: column.students
            // A class's cards are made all at once (a class is a few dozen students): the card
            // the keyboard goes to is there, and is never dropped and made again by a jump.
            cacheBuffer: 20000
            Accessible.role: Accessible.List
            Accessible.name: column.heading

            ScrollBar.vertical: ScrollBar {}

            delegate: StudentCard {
                width: ListView.view.width - 12
                attempted: column.attempted
                wanted: column.focusRow === index
                focusReason: column.focusReason
                onChosen: (row) => column.studentChosen(row)
                Keys.onPressed: (event) => {
                    const row = column.rowForKey(index, event.key, height + studentList.spacing)
                    if (row !== undefined) {
                        column.focusStudent(row, Qt.TabFocusReason)
                        event.accepted = true
                    }
                }
            }
        }
    }

    // One student: attempted (rank badge, name, score in the band's colour) or not (grey circle).
    component StudentCard: Rectangle {
        id: card

        required property int index
        required property int rank
        required property string name
        required property string scoreText
        required property int band
        required property string tooltip
        required property string accessibleText
        property bool attempted
        readonly property color tone: !attempted ? AppTheme.textSecondary
                                      : band === PerformanceBand.Excellent ? AppTheme.success
                                      : band === PerformanceBand.Good ? AppTheme.warning : AppTheme.error
        readonly property bool hovered: cardHover.hovered
        // The score goes under the name where beside it would leave the name less than about ten
        // letters' room. Measured on full marks, so that every card of the list decides alike.
        readonly property bool stacked: width - 24 - rankBadge.implicitWidth - actionButton.implicitWidth
                                        - fullMarks.advanceWidth - 3 * cardRow.spacing < AppTheme.body.size * 10

        TextMetrics {
            id: fullMarks

            font: scoreLabel.font
            text: {
                const outOf = card.scoreText.split("/")
                return outOf.length === 2 ? outOf[1] + "/" + outOf[1] : card.scoreText
            }
        }

        // Its list wants the keyboard on it: its action takes the focus, for that reason.
        property bool wanted: false
        property int focusReason: Qt.OtherFocusReason

        signal chosen(int row)

        onWantedChanged: if (wanted) actionButton.forceActiveFocus(focusReason)

        objectName: (attempted ? "attemptedCard-" : "notAttemptedCard-") + index
        implicitHeight: Math.max(60, cardRow.implicitHeight + 16)
        radius: 8
        color: attempted ? AppTheme.tint(tone, hovered ? 0.14 : 0.06) : (hovered ? AppTheme.background : AppTheme.surface)
        border.width: 1
        border.color: attempted ? tone : AppTheme.border
        Behavior on color { ColorAnimation { duration: 150 } }
        Accessible.role: Accessible.ListItem
        Accessible.name: accessibleText

        HoverHandler { id: cardHover }

        RowLayout {
            id: cardRow

            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            spacing: 12

            Rectangle {
                id: rankBadge

                objectName: "rankBadge"
                implicitWidth: Math.max(32, Math.round(AppTheme.label.size * 2.2))
                implicitHeight: implicitWidth
                radius: implicitWidth / 2
                color: card.attempted ? card.tone : "transparent"
                border.width: card.attempted ? 0 : 2
                border.color: AppTheme.border

                StyledText {
                    anchors.centerIn: parent
                    visible: card.attempted
                    textStyle: AppTheme.label
                    fixedWeight: 700
                    color: "white"
                    text: card.rank
                }
            }
            GridLayout {
                Layout.fillWidth: true
                columns: card.stacked ? 1 : 2
                columnSpacing: 12
                rowSpacing: 0

                // A long name wraps rather than losing its end.
                StyledText {
                    objectName: "studentName"
                    Layout.fillWidth: true
                    textStyle: AppTheme.body
                    fixedWeight: 600
                    text: card.name
                    wrapMode: Text.Wrap
                }
                // A figure, not a heading, whatever its type.
                StyledText {
                    id: scoreLabel

                    objectName: "scoreText"
                    visible: card.attempted
                    textStyle: AppTheme.heading3
                    color: card.tone
                    text: card.scoreText
                    Accessible.role: Accessible.StaticText
                }
            }
            SquareIconButton {
                id: actionButton

                objectName: "studentActionButton"
                side: 34
                iconSize: 18
                iconName: "analytics"
                tone: AppTheme.brand
                caption: card.tooltip
                showTip: true
                onActivated: card.chosen(card.index)
            }
        }
    }
}
