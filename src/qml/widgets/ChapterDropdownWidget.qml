pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Orvanta

// The chapter picker: the chosen class and subject's topics of a catalogue, in a list of its own
// drawn above the screen. It follows every replacement of the catalogue's topics; the choice goes
// to the caller, who passes it back in. Worked with the pointer or the keyboard: Enter or Space
// opens, Up and Down move, Enter picks, Escape closes, Tab leaves without picking.
Item {
    id: picker

    required property TopicsController catalogue
    property string selectedClass
    property string selectedSubject
    // A topic as the catalogue gives it to QML; empty when none is chosen.
    property var selectedTopic: ({})
    property real listHeight: 150
    signal topicSelected(var topic)

    objectName: "chapterDropdownWidget"
    implicitHeight: column.implicitHeight

    ChapterPickerModel {
        id: chapters

        catalogue: picker.catalogue
        selectedClass: picker.selectedClass
        selectedSubject: picker.selectedSubject
        selectedTopic: picker.selectedTopic
    }

    ColumnLayout {
        id: column

        width: parent.width
        spacing: 8

        StyledText {
            textStyle: AppTheme.label
            fixedWeight: 600
            text: "Select Chapter"
        }

        DropdownField {
            Layout.fillWidth: true
            namePrefix: "chapter"
            model: chapters
            textRole: "name"
            keyRole: "topicId"
            chosenRow: chapters.chosenRow
            hasChoice: chapters.hasChoice
            displayText: chapters.displayText
            caption: "Chapter"
            listName: "Chapters"
            listHeight: picker.listHeight
            enabled: chapters.enabled
            onPicked: (row) => picker.topicSelected(chapters.topicAt(row))
        }
    }
}
