pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Orvanta

// Parts inside contentItem and background carry ids for their siblings; building them at once is intended.
// qmllint disable deferred-property-id

// The choice of class, subject, chapter and language for a batch of contributed questions, and
// "Proceed". The pickers are the application's topic catalogue's; the choices live in the controller.
// "Proceed" with a choice missing says which, aloud too, and puts the focus on it.
PanelCard {
    id: form

    required property SubmitQuestionsController controller
    // Pressed from the keyboard or not.
    signal proceedRequested(bool byKeyboard)

    // The first class takes the focus, once the classes are there.
    function focusFirstChoice(reason: int) {
        pendingFocusReason = reason
        if (ready)
            focusChoice("class", reason)
    }
    function focusChoice(choice: string, reason: int) {
        pendingFocusReason = -1
        const pickers = { "class": classPicker, "subject": subjectPicker, "chapter": chapterPicker,
                          "language": languageRow }
        const picker = pickers[choice]
        if (picker === undefined)
            return
        // The picker's first control: the widgets keep their own controls to themselves.
        const first = picker.nextItemInFocusChain(true)
        let inside = first
        while (inside !== null && inside !== picker)
            inside = inside.parent
        if (inside !== null)
            first.forceActiveFocus(reason)
    }
    function proceed(byKeyboard: bool) {
        proceedRequested(byKeyboard)
        if (controller.proceed())
            return
        focusChoice(controller.missingChoice, byKeyboard ? Qt.TabFocusReason : Qt.OtherFocusReason)
        // Shown again, so that it is read again.
        checkAlert.visible = false
        checkAlert.visible = Qt.binding(() => form.controller.selectionCheck.length > 0)
    }

    readonly property bool ready: !controller.selectionLoading && controller.selectionError.length === 0
    property int pendingFocusReason: -1
    onReadyChanged: if (ready && pendingFocusReason >= 0) focusChoice("class", pendingFocusReason)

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
        // The catalogue could not be loaded: said as it shows, in place of the choices.
        Accessible.role: Accessible.AlertMessage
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
            id: classPicker

            Layout.fillWidth: true
            catalogue: TopicsController
            selectedClass: form.controller.selectedClass
            onClassSelected: (className) => form.controller.onClassSelected(className)
        }
        SubjectDropdownWidget {
            id: subjectPicker

            Layout.fillWidth: true
            catalogue: TopicsController
            selectedClass: form.controller.selectedClass
            selectedSubject: form.controller.selectedSubject
            listHeight: 150
            onSubjectSelected: (subject, topicId) => form.controller.onSubjectSelected(subject, topicId)
        }
        ChapterDropdownWidget {
            id: chapterPicker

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
            // One language of a batch: radio buttons in a named group.
            Flow {
                id: languageRow

                Layout.fillWidth: true
                spacing: 8
                Accessible.role: Accessible.Grouping
                Accessible.name: "Language"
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
        StyledText {
            id: checkAlert

            objectName: "selectionCheck"
            Layout.fillWidth: true
            visible: form.controller.selectionCheck.length > 0
            textStyle: AppTheme.body
            fixedWeight: 600
            color: AppTheme.error
            wrapMode: Text.Wrap
            text: form.controller.selectionCheck
            Accessible.role: Accessible.AlertMessage
        }
        BrandButton {
            objectName: "proceedButton"
            Layout.fillWidth: true
            caption: "Proceed"
            iconName: "arrow_forward"
            onActivated: form.proceed(visualFocus)
        }
    }

    // One offered language: filled with the brand colour when chosen, light with a border otherwise.
    // The languages exclude each other: a radio button.
    component LanguageButton: ButtonBase {
        id: language

        property bool selected: false

        implicitHeight: 40
        implicitWidth: Math.max(96, languageText.implicitWidth + 32)
        focusRadius: 5
        Accessible.role: Accessible.RadioButton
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
