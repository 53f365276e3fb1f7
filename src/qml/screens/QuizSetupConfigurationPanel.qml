pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Orvanta

// The quiz setup's right panel, once a topic is ticked: size and buffer, the schedule and the
// summary.
ScrollView {
    id: configScroll

    required property TeacherCreateQuizController controller

    objectName: "configurationPanel"
    contentWidth: availableWidth
    clip: true

    ColumnLayout {
        width: configScroll.availableWidth
        spacing: 16
        visible: configScroll.controller.selectedTopicCount > 0

        FormCard {
            objectName: "configurationCard"
            title: "Quiz Configuration"

            StyledText {
                objectName: "sizeLabel"
                textStyle: AppTheme.label
                fixedWeight: 600
                text: configScroll.controller.numberOfQuestionsLabel
            }
            BrandSlider {
                objectName: "sizeSlider"
                Layout.fillWidth: true
                from: 10
                to: configScroll.controller.sizeSliderTo
                stepSize: configScroll.controller.sizeSliderStepSize
                value: configScroll.controller.sizeSliderValue
                enabled: configScroll.controller.sizeSliderEnabled
                Accessible.name: "Number of questions"
                Accessible.description: configScroll.controller.sizeError
                onMoved: configScroll.controller.updateNumberOfQuestions(value)
            }
            MessageBox {
                objectName: "sizeError"
                message: configScroll.controller.sizeError
            }
            StyledText {
                objectName: "bufferLabel"
                Layout.topMargin: 8
                textStyle: AppTheme.label
                fixedWeight: 600
                text: configScroll.controller.bufferQuestionsLabel
            }
            BrandSlider {
                objectName: "bufferSlider"
                Layout.fillWidth: true
                from: 0
                to: configScroll.controller.bufferSliderTo
                stepSize: 1
                value: configScroll.controller.bufferSliderValue
                enabled: configScroll.controller.bufferSliderEnabled
                Accessible.name: "Buffer questions"
                Accessible.description: configScroll.controller.bufferError
                onMoved: configScroll.controller.updateBufferQuestions(value)
            }
            MessageBox {
                objectName: "bufferError"
                message: configScroll.controller.bufferError
            }
            MessageBox {
                objectName: "bufferInfo"
                message: configScroll.controller.bufferInfo
                information: true
            }
        }

        FormCard {
            objectName: "scheduleCard"
            title: "Quiz Schedule"

            MessageBox {
                objectName: "scheduleError"
                message: configScroll.controller.scheduleError
            }
            StyledText {
                textStyle: AppTheme.label
                fixedWeight: 600
                text: "Start Date & Time"
            }
            DateTimePickerButton {
                objectName: "startsAtButton"
                Layout.fillWidth: true
                controller: configScroll.controller
                valueText: configScroll.controller.startsAtText
                hasValue: configScroll.controller.hasStartsAt
                onValueChosen: (value) => configScroll.controller.updateStartsAt(value)
            }
            StyledText {
                Layout.topMargin: 8
                textStyle: AppTheme.label
                fixedWeight: 600
                text: "End Date & Time"
            }
            DateTimePickerButton {
                objectName: "endsAtButton"
                Layout.fillWidth: true
                controller: configScroll.controller
                forEnd: true
                valueText: configScroll.controller.endsAtText
                hasValue: configScroll.controller.hasEndsAt
                onValueChosen: (value) => configScroll.controller.updateEndsAt(value)
            }
        }

        Rectangle {
            objectName: "summaryBox"
            Layout.fillWidth: true
            implicitHeight: summary.implicitHeight + 32
            radius: 5
            color: AppTheme.brandTint5
            border.color: AppTheme.brandTint30
            Accessible.role: Accessible.Grouping
            Accessible.name: "Quiz Summary"

            ColumnLayout {
                id: summary

                anchors.fill: parent
                anchors.margins: 16
                spacing: 8

                RowLayout {
                    spacing: 8
                    Icon {
                        name: "info_outline"
                        color: AppTheme.brand
                    }
                    StyledText {
                        textStyle: AppTheme.label
                        fixedWeight: 600
                        color: AppTheme.brand
                        text: "Quiz Summary"
                        Accessible.role: Accessible.Heading
                    }
                }
                SummaryRow { objectName: "summaryPool"; label: "Total Question Pool"; value: configScroll.controller.totalPoolText }
                SummaryRow { objectName: "summaryPerAttempt"; label: "Questions Per Attempt"; value: configScroll.controller.perAttemptText }
                SummaryRow { objectName: "summaryPerTopic"; label: "Questions Per Topic"; value: configScroll.controller.perTopicText }
                SummaryRow { objectName: "summaryAvailable"; label: "Available Questions"; value: configScroll.controller.availableText }
            }
        }
    }

    // A figure of the summary, read as one line: "Total Question Pool: 15".
    component SummaryRow: RowLayout {
        property string label
        property string value

        Layout.fillWidth: true
        Accessible.role: Accessible.StaticText
        Accessible.name: label + ": " + value
        StyledText {
            Layout.fillWidth: true
            textStyle: AppTheme.body
            text: parent.label
        }
        StyledText {
            objectName: "summaryValue"
            textStyle: AppTheme.body
            fixedWeight: 600
            text: parent.value
        }
    }
}
