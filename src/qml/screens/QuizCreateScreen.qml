pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Orvanta

// Parts inside contentItem and background carry ids for their siblings; building them at once is intended.
// qmllint disable deferred-property-id

// Quiz setup: class, section, subject, language and topics on the left; size, buffer, schedule
// and a summary on the right.
Item {
    id: screen

    objectName: "quizCreateScreen"

    property TeacherCreateQuizController controller: TeacherCreateQuizController {
        api: App.api
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.background
    }

    BusyIndicator {
        objectName: "classesSpinner"
        anchors.centerIn: parent
        visible: screen.controller.isLoading
        running: visible
        palette.dark: AppTheme.brand
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 24
        visible: !screen.controller.isLoading

        RowLayout {
            Layout.fillWidth: true
            spacing: 16

            ColumnLayout {
                spacing: 4
                StyledText {
                    textStyle: AppTheme.heading2
                    text: "Create Quiz"
                }
                StyledText {
                    textStyle: AppTheme.bodyLight
                    text: "Setup a new quiz for your class"
                }
            }
            Item {
                Layout.fillWidth: true
            }
            CreateQuizButton {
                objectName: "createQuizButton"
                visible: screen.controller.selectedTopicCount > 0
                busy: screen.controller.isCreating
                enabled: screen.controller.canCreateQuiz && !screen.controller.isCreating
                onClicked: screen.controller.submit()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            // The panels scroll: their content must not stretch them past the window.
            Layout.preferredHeight: 0
            spacing: 24

            // Selection panel
            ScrollView {
                id: selectionScroll

                objectName: "selectionPanel"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                Layout.preferredHeight: 0
                contentWidth: availableWidth
                clip: true

                ColumnLayout {
                    width: selectionScroll.availableWidth
                    spacing: 16

                    Card {
                        objectName: "classCard"
                        title: "Class Selection"
                        ClassSelectionWidget {
                            Layout.fillWidth: true
                            catalogue: screen.controller.topicsController
                            selectedClass: screen.controller.selectedClass
                            onClassSelected: (className) => screen.controller.onClassSelected(className)
                        }
                    }

                    Card {
                        objectName: "sectionCard"
                        title: "Section Selection"
                        visible: screen.controller.selectedClass.length > 0
                                 && screen.controller.sectionButtons.length > 0
                        Flow {
                            Layout.fillWidth: true
                            spacing: 8
                            Repeater {
                                model: screen.controller.sectionButtons
                                ChoiceButton {
                                    required property var modelData
                                    objectName: "sectionButton-" + modelData.text
                                    caption: modelData.text
                                    selected: modelData.id === screen.controller.selectedSectionId
                                    implicitWidth: Math.max(64, implicitContentWidth + 32)
                                    onClicked: screen.controller.selectSection(modelData.index)
                                }
                            }
                        }
                    }

                    Card {
                        objectName: "subjectCard"
                        title: "Subject Selection"
                        visible: screen.controller.hasSelectedSection
                        BusyIndicator {
                            objectName: "topicsSpinner"
                            Layout.alignment: Qt.AlignHCenter
                            visible: screen.controller.isLoadingTopics
                            running: visible
                            palette.dark: AppTheme.brand
                        }
                        SubjectDropdownWidget {
                            Layout.fillWidth: true
                            visible: !screen.controller.isLoadingTopics
                            catalogue: screen.controller.topicsController
                            selectedClass: screen.controller.selectedClass
                            selectedSubject: screen.controller.selectedSubject
                            listHeight: 120
                            onSubjectSelected: (subject, topicId) => screen.controller.onSubjectSelected(subject, topicId)
                        }
                    }

                    Card {
                        objectName: "languageCard"
                        title: "Language"
                        visible: screen.controller.selectedSubject.length > 0 && !screen.controller.isLanguageSubject
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            Repeater {
                                model: screen.controller.languageButtons
                                ChoiceButton {
                                    required property var modelData
                                    objectName: "languageButton-" + modelData.value
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 1
                                    caption: modelData.text
                                    selected: modelData.value === screen.controller.selectedLanguage
                                    onClicked: screen.controller.onLanguageSelected(modelData.value)
                                }
                            }
                        }
                    }

                    Card {
                        objectName: "topicsCard"
                        title: "Select Topics"
                        visible: screen.controller.selectedSubject.length > 0
                        StyledText {
                            objectName: "noTopics"
                            Layout.fillWidth: true
                            visible: topicRepeater.count === 0
                            horizontalAlignment: Text.AlignHCenter
                            textStyle: AppTheme.bodyLight
                            text: "No topics available"
                        }
                        Repeater {
                            id: topicRepeater

                            model: screen.controller.topicTiles
                            TopicCheckboxTile {
                                required property var topicId
                                required name
                                required countText
                                required ticked
                                objectName: "topicTile-" + topicId
                                Layout.fillWidth: true
                                onClicked: screen.controller.setTopicTicked(topicId, !ticked)
                            }
                        }
                    }
                }
            }

            // Configuration panel
            ScrollView {
                id: configScroll

                objectName: "configurationPanel"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                Layout.preferredHeight: 0
                contentWidth: availableWidth
                clip: true

                ColumnLayout {
                    width: configScroll.availableWidth
                    spacing: 16
                    visible: screen.controller.selectedTopicCount > 0

                    Card {
                        objectName: "configurationCard"
                        title: "Quiz Configuration"

                        StyledText {
                            objectName: "sizeLabel"
                            textStyle: AppTheme.label
                            fixedWeight: 600
                            text: screen.controller.numberOfQuestionsLabel
                        }
                        BrandSlider {
                            objectName: "sizeSlider"
                            Layout.fillWidth: true
                            from: 10
                            to: screen.controller.sizeSliderTo
                            stepSize: screen.controller.sizeSliderStepSize
                            value: screen.controller.sizeSliderValue
                            enabled: screen.controller.sizeSliderEnabled
                            Accessible.name: screen.controller.numberOfQuestionsLabel
                            onMoved: screen.controller.updateNumberOfQuestions(value)
                        }
                        MessageBox {
                            objectName: "sizeError"
                            message: screen.controller.sizeError
                        }
                        StyledText {
                            objectName: "bufferLabel"
                            Layout.topMargin: 8
                            textStyle: AppTheme.label
                            fixedWeight: 600
                            text: screen.controller.bufferQuestionsLabel
                        }
                        BrandSlider {
                            objectName: "bufferSlider"
                            Layout.fillWidth: true
                            from: 0
                            to: screen.controller.bufferSliderTo
                            stepSize: 1
                            value: screen.controller.bufferSliderValue
                            enabled: screen.controller.bufferSliderEnabled
                            Accessible.name: screen.controller.bufferQuestionsLabel
                            onMoved: screen.controller.updateBufferQuestions(value)
                        }
                        MessageBox {
                            objectName: "bufferError"
                            message: screen.controller.bufferError
                        }
                        MessageBox {
                            objectName: "bufferInfo"
                            message: screen.controller.bufferInfo
                            information: true
                        }
                    }

                    Card {
                        objectName: "scheduleCard"
                        title: "Quiz Schedule"

                        MessageBox {
                            objectName: "scheduleError"
                            message: screen.controller.errorMessage
                        }
                        StyledText {
                            textStyle: AppTheme.label
                            fixedWeight: 600
                            text: "Start Date & Time"
                        }
                        DateTimePickerButton {
                            objectName: "startsAtButton"
                            Layout.fillWidth: true
                            controller: screen.controller
                            valueText: screen.controller.startsAtText
                            hasValue: screen.controller.hasStartsAt
                            onValueChosen: (value) => screen.controller.updateStartsAt(value)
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
                            controller: screen.controller
                            forEnd: true
                            valueText: screen.controller.endsAtText
                            hasValue: screen.controller.hasEndsAt
                            onValueChosen: (value) => screen.controller.updateEndsAt(value)
                        }
                    }

                    Rectangle {
                        objectName: "summaryBox"
                        Layout.fillWidth: true
                        implicitHeight: summary.implicitHeight + 32
                        radius: 5
                        color: Qt.rgba(254 / 255, 0, 0, 13 / 255)
                        border.color: Qt.rgba(254 / 255, 0, 0, 77 / 255)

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
                                }
                            }
                            SummaryRow { objectName: "summaryPool"; label: "Total Question Pool"; value: screen.controller.totalPoolText }
                            SummaryRow { objectName: "summaryPerAttempt"; label: "Questions Per Attempt"; value: screen.controller.perAttemptText }
                            SummaryRow { objectName: "summaryPerTopic"; label: "Questions Per Topic"; value: screen.controller.perTopicText }
                            SummaryRow { objectName: "summaryAvailable"; label: "Available Questions"; value: screen.controller.availableText }
                        }
                    }
                }
            }
        }
    }

    component Card: Rectangle {
        id: card

        property string title
        default property alias content: body.data

        Layout.fillWidth: true
        implicitHeight: body.implicitHeight + 40
        radius: 5
        color: AppTheme.surface
        border.color: AppTheme.border

        ColumnLayout {
            id: body

            anchors.fill: parent
            anchors.margins: 20
            spacing: 12

            StyledText {
                textStyle: AppTheme.heading3
                text: card.title
            }
        }
    }

    component ChoiceButton: AbstractButton {
        id: choice

        property string caption
        property bool selected: false

        implicitHeight: 44
        leftPadding: 16
        rightPadding: 16
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: caption
        HoverHandler { cursorShape: Qt.PointingHandCursor }

        contentItem: StyledText {
            textStyle: AppTheme.body
            fixedWeight: choice.selected ? 600 : 400
            color: choice.selected ? AppTheme.brand : AppTheme.textPrimary
            horizontalAlignment: Text.AlignHCenter
            text: choice.caption
            elide: Text.ElideRight
            maximumLineCount: 1
            Behavior on color { ColorAnimation { duration: 150 } }
        }
        background: Rectangle {
            radius: 5
            color: choice.selected ? Qt.rgba(254 / 255, 0, 0, 26 / 255)
                 : choice.hovered ? AppTheme.hover : AppTheme.surface
            border.width: choice.selected ? 2 : 1
            border.color: choice.selected ? AppTheme.brand : choice.hovered ? AppTheme.textSecondary : AppTheme.border
            Behavior on color { ColorAnimation { duration: 150 } }
            Behavior on border.color { ColorAnimation { duration: 150 } }
        }
    }

    component TopicCheckboxTile: AbstractButton {
        id: tile

        property string name
        property string countText
        property bool ticked: false

        implicitHeight: tileRow.implicitHeight + 24
        hoverEnabled: true
        padding: 12
        Accessible.role: Accessible.CheckBox
        Accessible.name: name
        Accessible.checked: ticked
        HoverHandler { cursorShape: Qt.PointingHandCursor }

        contentItem: RowLayout {
            id: tileRow

            spacing: 12
            Rectangle {
                implicitWidth: 20
                implicitHeight: 20
                radius: 3
                color: tile.ticked ? AppTheme.brand : AppTheme.surface
                border.color: tile.ticked ? AppTheme.brand : AppTheme.border
                border.width: 2
                Behavior on color { ColorAnimation { duration: 150 } }
                Icon {
                    anchors.centerIn: parent
                    visible: tile.ticked
                    name: "check"
                    size: 16
                    color: "white"
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                StyledText {
                    Layout.fillWidth: true
                    textStyle: AppTheme.body
                    fixedWeight: tile.ticked ? 600 : 400
                    text: tile.name
                    wrapMode: Text.Wrap
                }
                StyledText {
                    Layout.fillWidth: true
                    textStyle: AppTheme.caption
                    text: tile.countText
                }
            }
        }
        background: Rectangle {
            radius: 5
            color: tile.ticked ? Qt.rgba(254 / 255, 0, 0, 13 / 255) : tile.hovered ? AppTheme.hover : AppTheme.surface
            border.width: 1
            border.color: tile.ticked ? AppTheme.brand : AppTheme.border
            Behavior on color { ColorAnimation { duration: 150 } }
        }
    }

    component BrandSlider: Slider {
        id: slider

        snapMode: Slider.SnapAlways
        hoverEnabled: true
        Accessible.role: Accessible.Slider
        HoverHandler { cursorShape: slider.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor }

        background: Rectangle {
            x: slider.leftPadding
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: slider.availableWidth
            height: 4
            radius: 2
            color: AppTheme.border
            Rectangle {
                width: slider.visualPosition * parent.width
                height: parent.height
                radius: 2
                color: slider.enabled ? AppTheme.brand : AppTheme.textSecondary
            }
        }
        handle: Rectangle {
            x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            implicitWidth: 20
            implicitHeight: 20
            radius: 10
            color: slider.enabled ? AppTheme.brand : AppTheme.textSecondary
            border.color: AppTheme.surface
            border.width: 2
        }
    }

    component MessageBox: Rectangle {
        id: box

        property string message
        property bool information: false
        readonly property color tone: information ? AppTheme.textSecondary : AppTheme.error

        visible: message.length > 0
        Layout.fillWidth: true
        implicitHeight: messageRow.implicitHeight + 16
        radius: 5
        color: Qt.rgba(tone.r, tone.g, tone.b, 0.1)
        border.color: tone

        RowLayout {
            id: messageRow

            anchors.fill: parent
            anchors.margins: 8
            spacing: 8
            Icon {
                name: box.information ? "info_outline" : "error_outline"
                color: box.tone
            }
            StyledText {
                objectName: "messageText"
                Layout.fillWidth: true
                textStyle: AppTheme.caption
                color: box.tone
                text: box.message
                wrapMode: Text.Wrap
            }
        }
    }

    component SummaryRow: RowLayout {
        property string label
        property string value

        Layout.fillWidth: true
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

    component DateTimePickerButton: AbstractButton {
        id: picker

        required property TeacherCreateQuizController controller
        property bool forEnd: false
        property string valueText
        property bool hasValue: false
        property int pickedYear
        property int pickedMonth
        property int pickedDay
        property int initialHour
        property int initialMinute
        readonly property alias datePicker: datePicker
        readonly property alias timePicker: timePicker
        signal valueChosen(var value)

        implicitHeight: 48
        leftPadding: 12
        rightPadding: 8
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: valueText
        HoverHandler { cursorShape: Qt.PointingHandCursor }

        onClicked: {
            const setup = controller.pickerSetup(forEnd)
            initialHour = setup.hour
            initialMinute = setup.minute
            datePicker.openAt(setup.year, setup.month, setup.day, setup.firstDay, setup.lastDay)
        }

        DatePickerDialog {
            id: datePicker
            onDatePicked: (year, month, day) => {
                picker.pickedYear = year
                picker.pickedMonth = month
                picker.pickedDay = day
                timePicker.openAt(picker.initialHour, picker.initialMinute)
            }
        }
        TimePickerDialog {
            id: timePicker
            onTimePicked: (hour, minute) => picker.valueChosen(
                new Date(picker.pickedYear, picker.pickedMonth - 1, picker.pickedDay, hour, minute, 0))
        }

        contentItem: RowLayout {
            spacing: 8
            Icon {
                name: "calendar_today"
                color: AppTheme.textSecondary
            }
            StyledText {
                objectName: "dateTimeText"
                Layout.fillWidth: true
                textStyle: AppTheme.body
                text: picker.valueText
            }
            AbstractButton {
                id: clearButton

                objectName: "clearDateTime"
                visible: picker.hasValue
                implicitWidth: 32
                implicitHeight: 32
                hoverEnabled: true
                Accessible.role: Accessible.Button
                Accessible.name: "Clear"
                onClicked: picker.valueChosen(null)
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                background: Rectangle {
                    radius: 5
                    color: clearButton.hovered ? AppTheme.hover : "transparent"
                    Behavior on color { ColorAnimation { duration: 150 } }
                }
                contentItem: Icon { name: "clear"; color: AppTheme.textSecondary }
            }
        }
        background: Rectangle {
            radius: 5
            color: picker.hovered ? AppTheme.hover : AppTheme.surface
            border.color: AppTheme.border
            Behavior on color { ColorAnimation { duration: 150 } }
        }
    }

    component CreateQuizButton: AbstractButton {
        id: createButton

        property bool busy: false

        implicitHeight: 44
        leftPadding: 20
        rightPadding: 20
        hoverEnabled: true
        opacity: enabled ? (hovered ? 0.9 : 1.0) : 0.5
        Accessible.role: Accessible.Button
        Accessible.name: busy ? "Creating..." : "Create Quiz"
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        Behavior on opacity { NumberAnimation { duration: 150 } }

        contentItem: RowLayout {
            spacing: 8
            Icon {
                objectName: "createQuizSpinner"
                visible: createButton.busy
                name: "autorenew"
                color: "white"
                RotationAnimator on rotation {
                    running: createButton.busy
                    from: 0
                    to: 360
                    duration: 1000
                    loops: Animation.Infinite
                }
            }
            Icon {
                visible: !createButton.busy
                name: "check_circle"
                color: "white"
            }
            StyledText {
                objectName: "createQuizText"
                textStyle: AppTheme.label
                fixedWeight: 600
                color: "white"
                text: createButton.busy ? "Creating..." : "Create Quiz"
            }
        }
        background: Rectangle {
            radius: 5
            color: AppTheme.success
        }
    }
}
