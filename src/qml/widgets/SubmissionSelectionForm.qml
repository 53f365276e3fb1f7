pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Orvanta

// Parts inside contentItem and background carry ids for their siblings; building them at once is intended.
// qmllint disable deferred-property-id

// The choice of class, subject, chapter and language for a batch of contributed questions, and
// "Proceed". The pickers are the application's topic catalogue's; the choices live in the controller.
PanelCard {
    id: form

    required property SubmitQuestionsController controller

    objectName: "selectionForm"
    title: "Select Topic"

    Spinner {
        objectName: "selectionSpinner"
        Layout.alignment: Qt.AlignHCenter
        visible: form.controller.selectionLoading
        size: 32
    }
    StyledText {
        objectName: "selectionError"
        Layout.fillWidth: true
        visible: !form.controller.selectionLoading && form.controller.selectionError.length > 0
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textStyle: AppTheme.body
        color: AppTheme.error
        text: form.controller.selectionError
    }
    ColumnLayout {
        Layout.fillWidth: true
        visible: !form.controller.selectionLoading && form.controller.selectionError.length === 0
        spacing: 16

        StyledText { textStyle: AppTheme.label; fixedWeight: 600; text: "Class" }
        ClassSelectionWidget {
            Layout.fillWidth: true
            catalogue: TopicsController
            selectedClass: form.controller.selectedClass
            onClassSelected: (className) => form.controller.onClassSelected(className)
        }
        SubjectDropdownWidget {
            Layout.fillWidth: true
            catalogue: TopicsController
            selectedClass: form.controller.selectedClass
            selectedSubject: form.controller.selectedSubject
            listHeight: 150
            onSubjectSelected: (subject, topicId) => form.controller.onSubjectSelected(subject, topicId)
        }
        ChapterDropdownWidget {
            Layout.fillWidth: true
            catalogue: TopicsController
            selectedClass: form.controller.selectedClass
            selectedSubject: form.controller.selectedSubject
            selectedTopic: form.controller.selectedTopic
            listHeight: 150
            onTopicSelected: (topic) => form.controller.onTopicSelected(topic)
        }
        ColumnLayout {
            objectName: "languageSelector"
            Layout.fillWidth: true
            visible: form.controller.showLanguageSelector
            spacing: 8
            StyledText { textStyle: AppTheme.label; fixedWeight: 600; text: "Select Language" }
            Flow {
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: form.controller.offeredLanguages
                    LanguageButton {
                        required property string modelData
                        objectName: "languageButton-" + modelData
                        caption: modelData
                        selected: modelData === form.controller.selectedLanguage
                        onActivated: form.controller.selectLanguage(modelData)
                    }
                }
            }
        }
        BrandButton {
            objectName: "proceedButton"
            Layout.fillWidth: true
            enabled: form.controller.canProceed
            caption: "Proceed"
            iconName: "arrow_forward"
            onActivated: form.controller.proceed()
        }
    }

    // One offered language: filled with the brand colour when chosen, light with a border otherwise.
    component LanguageButton: ButtonBase {
        id: language

        property bool selected: false

        implicitHeight: 40
        implicitWidth: Math.max(96, languageText.implicitWidth + 32)
        focusRadius: 5
        Accessible.checkable: true
        Accessible.checked: selected

        background: Rectangle {
            radius: 5
            color: language.selected ? (language.lit ? AppTheme.brandHover : AppTheme.brand)
                                     : (language.lit ? AppTheme.hover : AppTheme.surface)
            border.width: language.selected ? 0 : 1
            border.color: AppTheme.border
            Behavior on color { ColorAnimation { duration: 150 } }
        }
        contentItem: Item {
            StyledText {
                id: languageText

                anchors.centerIn: parent
                textStyle: AppTheme.label
                fixedWeight: 600
                color: language.selected ? "white" : AppTheme.textPrimary
                text: language.caption
            }
        }
    }
}
