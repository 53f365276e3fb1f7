pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Orvanta

// Parts inside contentItem carry ids for their siblings; building them at once is intended.
// qmllint disable deferred-property-id

// The question on show in the review: its topic, the question in large type and its options two to a
// row (an odd last option on the left). Scrolls when taller than its space, so nothing is cut.
Flickable {
    id: panel

    required property QuizReviewController controller

    objectName: "reviewQuestionPanel"
    clip: true
    contentWidth: width
    contentHeight: questionColumn.implicitHeight
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {
        policy: panel.contentHeight > panel.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
    }

    ColumnLayout {
        id: questionColumn

        width: panel.width - 16
        spacing: 16

        Chip {
            objectName: "reviewTopic"
            visible: text.length > 0
            tinted: true
            tone: AppTheme.brand
            text: panel.controller.topicText
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: questionText.implicitHeight + 48
            radius: 12
            color: AppTheme.surface
            border.width: 1
            border.color: AppTheme.border

            StyledText {
                id: questionText

                objectName: "reviewQuestionText"
                anchors.fill: parent
                anchors.margins: 24
                textStyle: AppTheme.heading1
                wrapMode: Text.Wrap
                text: panel.controller.questionText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }
        GridLayout {
            id: optionGrid

            objectName: "reviewOptions"
            Layout.fillWidth: true
            columns: 2
            columnSpacing: 16
            rowSpacing: 16

            Repeater {
                model: panel.controller.options

                OptionTile {
                    Layout.preferredWidth: (optionGrid.width - optionGrid.columnSpacing) / 2
                    Layout.fillHeight: true
                }
            }
        }
    }

    // While hidden every option looks alike; once revealed the correct ones turn green. Wrong options
    // are never marked.
    component OptionTile: Rectangle {
        id: tile

        required property string letter
        required property string text
        required property bool marked

        objectName: "reviewOption"

        implicitHeight: Math.max(optionRow.implicitHeight, 48) + 32
        radius: 12
        color: marked ? AppTheme.tint(AppTheme.success, 0.1) : AppTheme.surface
        border.width: marked ? 3 : 1
        border.color: marked ? AppTheme.success : AppTheme.border
        Accessible.role: Accessible.StaticText
        Accessible.name: (letter.length > 0 ? letter + ". " : "") + text + (marked ? ", correct answer" : "")
        Behavior on color { ColorAnimation { duration: 150 } }

        RowLayout {
            id: optionRow

            anchors.fill: parent
            anchors.margins: 16
            spacing: 14

            Rectangle {
                Layout.alignment: Qt.AlignVCenter
                implicitWidth: Math.max(44, letterText.implicitHeight + 8)
                implicitHeight: implicitWidth
                radius: width / 2
                color: tile.marked ? AppTheme.success : AppTheme.brandTint10
                border.width: 2
                border.color: tile.marked ? AppTheme.success : AppTheme.brand

                StyledText {
                    id: letterText

                    anchors.centerIn: parent
                    textStyle: AppTheme.heading3
                    color: tile.marked ? "white" : AppTheme.brand
                    text: tile.letter
                }
            }
            StyledText {
                Layout.fillWidth: true
                textStyle: AppTheme.heading2
                fixedWeight: AccessibilitySettingsService.adjustFontWeight(tile.marked ? 600 : 400)
                wrapMode: Text.Wrap
                text: tile.text
            }
            Icon {
                Layout.alignment: Qt.AlignVCenter
                visible: tile.marked
                name: "check_circle"
                size: 32
                color: AppTheme.success
            }
        }
    }
}
