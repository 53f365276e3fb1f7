pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Orvanta

// Parts inside contentItem carry ids for their siblings; building them at once is intended.
// qmllint disable deferred-property-id

// The quiz setup's left panel: class, section, subject, language and topics, each card shown once
// the step before it is done.
ScrollView {
    id: selectionScroll

    required property TeacherCreateQuizController controller

    // The question bank was refused because the session has ended.
    signal signInAgain()

    objectName: "selectionPanel"
    contentWidth: availableWidth
    clip: true

    // The panel shrinks when words appear above it (a refused "Create Quiz"): the control with the
    // focus, scrolled into sight for the old size, is kept in sight.
    onHeightChanged: keepFocusInSight.restart()

    Timer {
        id: keepFocusInSight

        interval: 0
        onTriggered: {
            const item = selectionScroll.Window.activeFocusItem
            const view = selectionScroll.contentItem as Flickable
            if (!item || !view)
                return
            let inside = false
            for (let p = item.parent; p && !inside; p = p.parent)
                inside = p === view
            if (!inside)
                return
            // Room for the focus ring, as when Tab reaches a control.
            const top = item.mapToItem(view.contentItem, 0, 0).y - 8
            const bottom = top + item.height + 16
            if (bottom > view.contentY + view.height)
                view.contentY = bottom - view.height
            if (top < view.contentY)
                view.contentY = top
        }
    }

    // The focus goes to the first class, where the form starts again.
    function focusFirstClass(reason) {
        classPicker.focusFirst(reason)
    }
    // The focus goes to a field the teacher has to mend (a name of the controller's
    // firstInvalidField): for the topics, the first one not ticked.
    function focusField(field, reason) {
        if (field === "section" && sectionRepeater.count > 0)
            sectionRepeater.itemAt(0).forceActiveFocus(reason)
        else if (field === "subject")
            subjectPicker.focusField(reason)
        else if (field === "topics" && topicRepeater.count > 0) {
            let target = topicRepeater.itemAt(0)
            for (let i = topicRepeater.count - 1; i >= 0; --i) {
                if (!topicRepeater.itemAt(i).ticked)
                    target = topicRepeater.itemAt(i)
            }
            target.forceActiveFocus(reason)
        } else
            classPicker.focusFirst(reason)
    }

    ColumnLayout {
        width: selectionScroll.availableWidth
        spacing: 16

        FormCard {
            objectName: "classCard"
            title: "Class Selection"
            ClassSelectionWidget {
                id: classPicker

                Layout.fillWidth: true
                catalogue: selectionScroll.controller.topicsController
                selectedClass: selectionScroll.controller.selectedClass
                onClassSelected: (className) => selectionScroll.controller.onClassSelected(className)
            }
        }

        FormCard {
            objectName: "sectionCard"
            title: "Section Selection"
            visible: selectionScroll.controller.selectedClass.length > 0
                     && selectionScroll.controller.sectionButtons.length > 0
            Flow {
                Layout.fillWidth: true
                spacing: 8
                Accessible.role: Accessible.Grouping
                Accessible.name: "Section"
                Repeater {
                    id: sectionRepeater

                    model: selectionScroll.controller.sectionButtons
                    ChoiceButton {
                        required property var modelData
                        objectName: "sectionButton-" + modelData.text
                        caption: modelData.text
                        selected: modelData.id === selectionScroll.controller.selectedSectionId
                        implicitWidth: Math.max(64, implicitContentWidth + 32)
                        onActivated: selectionScroll.controller.selectSection(modelData.index)
                    }
                }
            }
        }

        FormCard {
            objectName: "subjectCard"
            title: "Subject Selection"
            visible: selectionScroll.controller.hasSelectedSection
            Spinner {
                objectName: "topicsSpinner"
                Layout.alignment: Qt.AlignHCenter
                visible: selectionScroll.controller.isLoadingTopics
                size: 32
            }
            // The class's question bank did not load: its words, and another try.
            MessageBox {
                objectName: "bankError"
                message: selectionScroll.controller.isLoadingTopics ? "" : selectionScroll.controller.errorMessage
            }
            RowLayout {
                spacing: 12
                visible: !selectionScroll.controller.isLoadingTopics && selectionScroll.controller.errorMessage.length > 0
                OutlineButton {
                    objectName: "bankRetryButton"
                    iconName: "refresh"
                    caption: "Retry"
                    onActivated: selectionScroll.controller.reloadQuestionBank()
                }
                SignInAgainButton {
                    visible: selectionScroll.controller.sessionEnded
                    onActivated: selectionScroll.signInAgain()
                }
            }
            SubjectDropdownWidget {
                id: subjectPicker

                Layout.fillWidth: true
                visible: !selectionScroll.controller.isLoadingTopics
                catalogue: selectionScroll.controller.topicsController
                selectedClass: selectionScroll.controller.selectedClass
                selectedSubject: selectionScroll.controller.selectedSubject
                listHeight: 120
                onSubjectSelected: (subject, topicId) => selectionScroll.controller.onSubjectSelected(subject, topicId)
            }
        }

        FormCard {
            objectName: "languageCard"
            title: "Language"
            visible: selectionScroll.controller.selectedSubject.length > 0 && !selectionScroll.controller.isLanguageSubject
            // Three equal choices in a row; where one does not fit its share, they flow onto more
            // lines rather than past the card's edge.
            Flow {
                id: languageRow

                readonly property real share: (width - 2 * spacing) / 3

                Layout.fillWidth: true
                spacing: 8
                Accessible.role: Accessible.Grouping
                Accessible.name: "Language"
                Repeater {
                    model: selectionScroll.controller.languageButtons
                    ChoiceButton {
                        required property var modelData
                        objectName: "languageButton-" + modelData.value
                        width: Math.min(languageRow.width,
                                        Math.max(implicitContentWidth + leftPadding + rightPadding, languageRow.share))
                        caption: modelData.text
                        selected: modelData.value === selectionScroll.controller.selectedLanguage
                        onActivated: selectionScroll.controller.onLanguageSelected(modelData.value)
                    }
                }
            }
        }

        FormCard {
            objectName: "topicsCard"
            title: "Select Topics"
            visible: selectionScroll.controller.selectedSubject.length > 0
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

                model: selectionScroll.controller.topicTiles
                TopicCheckboxTile {
                    required property var topicId
                    required name
                    required countText
                    required ticked
                    objectName: "topicTile-" + topicId
                    Layout.fillWidth: true
                    onActivated: selectionScroll.controller.setTopicTicked(topicId, !ticked)
                }
            }
        }
    }

    // A topic to tick: its name in the chosen language and how many questions it offers.
    component TopicCheckboxTile: ButtonBase {
        id: tile

        property string name
        property string countText
        property bool ticked: false

        implicitHeight: tileRow.implicitHeight + 24
        padding: 12
        focusRadius: 5
        caption: name
        Accessible.role: Accessible.CheckBox
        Accessible.description: countText
        Accessible.checkable: true
        Accessible.checked: ticked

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
            color: tile.ticked ? AppTheme.brandTint5 : tile.lit ? AppTheme.hover : AppTheme.surface
            border.width: 1
            border.color: tile.ticked ? AppTheme.brand : AppTheme.border
            Behavior on color { ColorAnimation { duration: 150 } }
        }
    }
}
