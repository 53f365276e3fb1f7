pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Orvanta

// Parts inside contentItem and background carry ids for their siblings; building them at once is intended.
// qmllint disable deferred-property-id

// The guidelines beside the welcome and the choices: four numbered rules and a closing note.
PanelCard {
    objectName: "guidelinesCard"
    title: "Important Guidelines"

    Repeater {
        model: [
            { heading: "Minimum Questions", text: "A minimum of 10 questions are required per submission." },
            { heading: "Review Process",
              text: "The questions will be added to the bank after being reviewed by a subject Admin." },
            { heading: "Question Types",
              text: "All questions must be multiple choice (4 options) or true/false." },
            { heading: "Correct Answer Position",
              text: "The correct answer must always be placed in the first option." }
        ]
        RowLayout {
            id: item

            required property int index
            required property var modelData

            Layout.fillWidth: true
            spacing: 12
            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: Math.max(26, numberText.implicitWidth + 10)
                implicitHeight: implicitWidth
                radius: width / 2
                color: AppTheme.brandTint10
                StyledText {
                    id: numberText

                    anchors.centerIn: parent
                    textStyle: AppTheme.caption
                    fixedWeight: 700
                    color: AppTheme.brand
                    text: String(item.index + 1)
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                StyledText {
                    Layout.fillWidth: true
                    textStyle: AppTheme.label
                    fixedWeight: 700
                    text: item.modelData.heading
                    wrapMode: Text.Wrap
                }
                StyledText {
                    Layout.fillWidth: true
                    textStyle: AppTheme.bodyLight
                    text: item.modelData.text
                    wrapMode: Text.Wrap
                }
            }
        }
    }
    SubmissionNote {
        iconName: "check_circle_outline"
        tone: AppTheme.success
        text: "Follow these guidelines to ensure your questions are accepted quickly."
    }
}
