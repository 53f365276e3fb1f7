pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Orvanta

// The students who received the question on show: by name while the answer is hidden, those who got
// it right first (marked) once revealed. With names hidden only the counts remain: the list has no
// rows at all then, so no name reaches the screen or a screen reader.
Rectangle {
    id: panel

    required property QuizReviewController controller

    objectName: "reviewStudentsPanel"
    color: AppTheme.surface

    Rectangle { width: 1; height: parent.height; color: AppTheme.border }

    StyledText {
        objectName: "studentsNoData"
        anchors.centerIn: parent
        width: parent.width - 32
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        visible: !panel.controller.hasStudentList
        textStyle: AppTheme.bodyLight
        text: panel.controller.studentsEmptyText
    }
    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 12
        visible: panel.controller.hasStudentList

        StyledText {
            objectName: "studentsHeading"
            Layout.fillWidth: true
            textStyle: AppTheme.heading3
            text: panel.controller.studentsHeading
        }
        StyledText {
            objectName: "studentsCorrectCount"
            Layout.fillWidth: true
            visible: panel.controller.hideNames && text.length > 0
            textStyle: AppTheme.heading3
            color: AppTheme.success
            text: panel.controller.correctCountText
        }
        StyledText {
            objectName: "studentsEmpty"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: text.length > 0
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textStyle: AppTheme.bodyLight
            text: panel.controller.hasStudentList ? panel.controller.studentsEmptyText : ""
        }
        ListView {
            objectName: "studentList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !panel.controller.hideNames && count > 0
            clip: true
            spacing: 8
            boundsBehavior: Flickable.StopAtBounds
            model: panel.controller.students
            Accessible.role: Accessible.List
            Accessible.name: panel.controller.studentsHeading
            ScrollBar.vertical: ScrollBar {}
            delegate: StudentTile { width: ListView.view.width }
        }
        Item {
            Layout.fillHeight: true
            visible: panel.controller.hideNames
        }
    }

    // A student of the question; once the answer is revealed, those who got it right are marked.
    component StudentTile: Rectangle {
        id: student

        required property string name
        required property bool marked

        objectName: "studentTile"

        implicitHeight: studentRow.implicitHeight + 20
        radius: 8
        color: marked ? AppTheme.tint(AppTheme.success, 0.1) : AppTheme.hover
        border.width: 1
        border.color: marked ? AppTheme.success : AppTheme.border
        Accessible.role: Accessible.ListItem
        Accessible.name: name + (marked ? ", answered correctly" : "")

        RowLayout {
            id: studentRow

            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            spacing: 8

            Icon { visible: student.marked; name: "check_circle"; size: 20; color: AppTheme.success }
            StyledText {
                Layout.fillWidth: true
                textStyle: AppTheme.body
                fixedWeight: AccessibilitySettingsService.adjustFontWeight(student.marked ? 600 : 400)
                text: student.name
                // The panel is narrow: a long name wraps rather than losing its end.
                wrapMode: Text.Wrap
            }
        }
    }
}
