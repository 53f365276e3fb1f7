pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Orvanta

// Parts inside contentItem and indicator carry ids for their siblings; building them at once is intended.
// qmllint disable deferred-property-id

// The review's header: close, the position and UUID of the question, the "Hide names" switch, the four
// navigation buttons and, below, the question's four figures. Only the close button shows while the
// review is loading, failed or empty.
ColumnLayout {
    id: header

    required property QuizReviewController controller
    property bool reviewing: false
    // The switch and the four buttons go under the title where one row would push them past the
    // edge (a narrow window, large text).
    readonly property bool stacked: closeButton.implicitWidth + positionText.implicitWidth + controls.implicitWidth
                                    + 2 * topRow.columnSpacing > width

    signal closeRequested()

    objectName: "reviewHeader"
    spacing: 16

    GridLayout {
        id: topRow

        Layout.fillWidth: true
        columns: header.stacked ? 2 : 3
        columnSpacing: 12
        rowSpacing: 12

        HeaderIconButton {
            id: closeButton

            objectName: "quizReviewBack"
            iconName: "close"
            caption: "Close"
            keys: "Esc"
            onActivated: header.closeRequested()
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            visible: header.reviewing

            StyledText {
                id: positionText

                objectName: "reviewPosition"
                Layout.fillWidth: true
                textStyle: AppTheme.heading2
                text: header.controller.positionText
                elide: Text.ElideRight
            }
            // The question's UUID, cut short with an ellipsis when the header is crowded.
            Rectangle {
                Layout.fillWidth: true
                Layout.maximumWidth: idText.implicitWidth + 12
                implicitHeight: idText.implicitHeight + 4
                radius: 4
                color: AppTheme.surface

                StyledText {
                    id: idText

                    objectName: "reviewQuestionId"
                    anchors.fill: parent
                    anchors.leftMargin: 6
                    anchors.rightMargin: 6
                    textStyle: AppTheme.caption
                    fixedWeight: AccessibilitySettingsService.adjustFontWeight(600)
                    text: header.controller.questionIdText
                    elide: Text.ElideRight
                }
            }
        }
        RowLayout {
            id: controls

            Layout.row: header.stacked ? 1 : 0
            Layout.column: header.stacked ? 1 : 2
            spacing: 12
            visible: header.reviewing

            HideNamesSwitch {
                objectName: "hideNamesSwitch"
                checked: header.controller.hideNames
                onToggled: header.controller.hideNames = checked
            }
            Row {
                spacing: 8

                HeaderIconButton {
                    objectName: "firstQuestionButton"
                    iconName: "first_page"
                    caption: "First Question"
                    keys: "Home"
                    enabled: header.controller.currentQuestionIndex >= 1
                    onActivated: header.controller.goToQuestion(0)
                }
                HeaderIconButton {
                    objectName: "previousQuestionButton"
                    iconName: "chevron_left"
                    caption: "Previous Question"
                    keys: "← or Page Up"
                    enabled: header.controller.currentQuestionIndex >= 1
                    onActivated: header.controller.previousQuestion()
                }
                HeaderIconButton {
                    objectName: "nextQuestionButton"
                    iconName: "chevron_right"
                    caption: "Next Question"
                    keys: "→ or Page Down"
                    enabled: header.controller.hasNextQuestion
                    onActivated: header.controller.nextQuestion()
                }
                HeaderIconButton {
                    objectName: "lastQuestionButton"
                    iconName: "last_page"
                    caption: "Last Question"
                    keys: "End"
                    enabled: header.controller.hasNextQuestion
                    onActivated: header.controller.goToQuestion(header.controller.totalQuestions - 1)
                }
            }
        }
    }

    RowLayout {
        objectName: "reviewStats"
        Layout.fillWidth: true
        spacing: 12
        visible: header.reviewing

        QuestionStatCard { label: "Assigned"; value: header.controller.assignedText; iconName: "people"; tone: AppTheme.brand }
        QuestionStatCard { label: "Correct"; value: header.controller.correctText; iconName: "check_circle"; tone: AppTheme.success }
        QuestionStatCard { label: "Wrong"; value: header.controller.wrongText; iconName: "cancel"; tone: AppTheme.error }
        QuestionStatCard { label: "Accuracy"; value: header.controller.accuracyText; iconName: "analytics"; tone: AppTheme.warning }
    }

    // A square icon button of the header, with its keys in the tooltip.
    component HeaderIconButton: ButtonBase {
        id: iconButton

        property string iconName
        property string keys

        implicitWidth: 44
        implicitHeight: 44
        focusRadius: 8
        // Only Tab gives it the focus: after a click Space and the arrows still step the review.
        focusPolicy: Qt.TabFocus
        Accessible.description: keys

        KeyTip {
            visible: (iconButton.hovered || iconButton.visualFocus) && iconButton.enabled
            text: iconButton.caption + " (" + iconButton.keys + ")"
        }

        background: Rectangle {
            radius: 8
            color: iconButton.lit ? AppTheme.brandTint10 : AppTheme.surface
            border.width: 1
            border.color: iconButton.lit ? AppTheme.brand : AppTheme.border
            opacity: iconButton.enabled ? 1 : 0.4
            Behavior on color { ColorAnimation { duration: 150 } }
            Behavior on border.color { ColorAnimation { duration: 150 } }
        }
        contentItem: Item {
            Icon {
                anchors.centerIn: parent
                name: iconButton.iconName
                size: 26
                color: iconButton.enabled ? (iconButton.lit ? AppTheme.brand : AppTheme.textPrimary) : AppTheme.textSecondary
                opacity: iconButton.enabled ? 1 : 0.5
                Behavior on color { ColorAnimation { duration: 150 } }
            }
        }
    }

    component HideNamesSwitch: Switch {
        id: hideSwitch

        hoverEnabled: true
        spacing: 8
        padding: 4
        text: "Hide names"
        // Only Tab gives it the focus: after a click Space and R still act on the review.
        focusPolicy: Qt.TabFocus
        Accessible.name: text
        Keys.onReturnPressed: { toggle(); toggled() }
        Keys.onEnterPressed: { toggle(); toggled() }

        HoverHandler { cursorShape: Qt.PointingHandCursor }
        // The ring of FocusRing, which takes buttons only.
        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: 8
            color: "transparent"
            border.width: 2
            border.color: AppTheme.focusRing
            visible: hideSwitch.visualFocus
        }

        indicator: Rectangle {
            x: hideSwitch.leftPadding
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 44
            implicitHeight: 24
            radius: 12
            color: hideSwitch.checked ? AppTheme.brand : (hideSwitch.hovered ? AppTheme.textSecondary : AppTheme.border)
            Behavior on color { ColorAnimation { duration: 150 } }

            Rectangle {
                x: hideSwitch.checked ? parent.width - width - 3 : 3
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                radius: 9
                color: "white"
                Behavior on x { NumberAnimation { duration: 150 } }
            }
        }
        contentItem: StyledText {
            leftPadding: hideSwitch.indicator.width + hideSwitch.spacing
            textStyle: AppTheme.label
            text: hideSwitch.text
        }
    }

    // A tooltip in the theme's type, so that it grows with the text size.
    component KeyTip: ToolTip {
        id: tip

        objectName: "keyTip"
        delay: 400
        contentItem: StyledText { textStyle: AppTheme.label; color: "white"; text: tip.text }
        background: Rectangle { radius: 6; color: AppTheme.textPrimary }
    }

    component QuestionStatCard: Rectangle {
        id: card

        property string label
        property string value
        property string iconName
        property color tone

        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredWidth: 1
        implicitHeight: cardColumn.implicitHeight + 20
        radius: 10
        color: AppTheme.tint(tone, 0.1)
        border.width: 1
        border.color: AppTheme.tint(tone, 0.3)
        Accessible.role: Accessible.StaticText
        Accessible.name: label + ": " + value

        // Icon, value and label in one row; the label goes under them where the row would not fit.
        Column {
            id: cardColumn

            readonly property bool narrow: cardValue.font.pixelSize + 14 + cardValue.implicitWidth + 8 + cardLabel.implicitWidth > card.width - 16

            anchors.centerIn: parent
            Row {
                id: cardRow

                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8

                Icon { anchors.verticalCenter: parent.verticalCenter; name: card.iconName; size: cardValue.font.pixelSize + 6; color: card.tone }
                StyledText { id: cardValue; anchors.verticalCenter: parent.verticalCenter; textStyle: AppTheme.heading3; color: card.tone; text: card.value }
                StyledText { visible: !cardColumn.narrow; anchors.verticalCenter: parent.verticalCenter; textStyle: AppTheme.label; color: card.tone; text: card.label }
            }
            StyledText { id: cardLabel; visible: cardColumn.narrow; anchors.horizontalCenter: parent.horizontalCenter; textStyle: AppTheme.label; color: card.tone; text: card.label }
        }
    }
}
