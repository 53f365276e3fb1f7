pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Orvanta

// The subject drop-down of a topic catalogue: one representative topic per subject.
Item {
    id: picker

    required property TopicsController catalogue
    property string selectedClass
    property string selectedSubject
    property real listHeight: 120
    signal subjectSelected(string subject, var topicId)

    function rowOf(subject: string): int {
        const subjects = catalogue.availableSubjects
        for (let row = 0; row < subjects.length; ++row) {
            if (subjects[row].subject === subject)
                return row
        }
        return -1
    }

    // The field takes the focus, where the teacher has to choose a subject.
    function focusField(reason) {
        field.forceActiveFocus(reason)
    }

    objectName: "subjectDropdownWidget"
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column

        width: parent.width
        spacing: 8

        StyledText {
            textStyle: AppTheme.label
            fixedWeight: 600
            text: "Select Subject"
        }

        DropdownField {
            id: field

            Layout.fillWidth: true
            namePrefix: "subject"
            model: picker.catalogue.availableSubjects
            textRole: "subject"
            chosenRow: picker.rowOf(picker.selectedClass.length > 0 ? picker.selectedSubject : "")
            hasChoice: picker.selectedClass.length > 0 && picker.selectedSubject.length > 0
            displayText: hasChoice ? picker.selectedSubject : picker.catalogue.subjectPickerHint(picker.selectedClass)
            caption: "Subject"
            listName: "Subjects"
            listHeight: picker.listHeight
            scrollBarAlwaysOn: picker.catalogue.availableSubjects.length > 6
            enabled: picker.selectedClass.length > 0 && picker.catalogue.availableSubjects.length > 0
            onPicked: (row) => {
                const topic = picker.catalogue.availableSubjects[row]
                picker.subjectSelected(topic.subject, topic.id)
            }
        }
    }
}
