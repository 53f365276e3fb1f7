pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Orvanta

// Parts inside contentItem carry ids for their siblings; building them at once is intended.
// qmllint disable deferred-property-id

// The subject drop-down of a topic catalogue: one representative topic per subject.
Item {
    id: picker

    required property TopicsController catalogue
    property string selectedClass
    property string selectedSubject
    property real listHeight: 120
    signal subjectSelected(string subject, var topicId)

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

        CustomDropdown {
            Layout.fillWidth: true
            items: picker.catalogue.availableSubjects
            value: picker.selectedClass.length > 0 ? picker.selectedSubject : ""
            enabled: picker.selectedClass.length > 0 && picker.catalogue.availableSubjects.length > 0
            hint: picker.catalogue.subjectPickerHint(picker.selectedClass)
            listHeight: picker.listHeight
            onChosen: (topic) => picker.subjectSelected(topic.subject, topic.id)
        }
    }

    component CustomDropdown: ButtonBase {
        id: dropdown

        property var items: []
        property string value
        property string hint
        property real listHeight: 120
        readonly property bool open: list.opened
        signal chosen(var topic)

        objectName: "subjectDropdown"
        implicitHeight: 48
        leftPadding: 12
        rightPadding: 12
        focusRadius: 5
        caption: value.length > 0 ? value : hint
        Accessible.role: Accessible.ComboBox
        onActivated: list.opened ? list.close() : list.open()

        contentItem: RowLayout {
            spacing: 8
            StyledText {
                objectName: "subjectDropdownText"
                Layout.fillWidth: true
                textStyle: AppTheme.body
                text: dropdown.value.length > 0 ? dropdown.value : dropdown.hint
                color: dropdown.value.length > 0 && dropdown.enabled ? AppTheme.textPrimary : AppTheme.textSecondary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Icon {
                name: dropdown.open ? "keyboard_arrow_up" : "keyboard_arrow_down"
                size: 22
                color: AppTheme.textSecondary
            }
        }
        background: Rectangle {
            radius: 5
            color: dropdown.enabled ? AppTheme.surface : AppTheme.hover
            border.width: dropdown.open ? 2 : 1
            border.color: dropdown.open ? AppTheme.brand
                        : dropdown.lit ? AppTheme.textSecondary : AppTheme.border
            Behavior on border.color { ColorAnimation { duration: 150 } }
        }

        // The open list: tied to the field, above everything else; a press anywhere outside only
        // closes it.
        Popup {
            id: list

            objectName: "subjectDropdownList"
            y: dropdown.height + 4
            width: dropdown.width
            height: Math.min(dropdown.listHeight, listView.contentHeight + 8)
            padding: 0
            topPadding: 4
            bottomPadding: 4
            modal: true
            dim: false
            closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape

            background: Item {
                Rectangle {
                    anchors.fill: parent
                    anchors.topMargin: 2
                    anchors.bottomMargin: -3
                    radius: 5
                    color: AppTheme.tint("black", 0.12)
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 5
                    color: AppTheme.surface
                    border.color: AppTheme.border
                }
            }

            contentItem: ListView {
                id: listView

                objectName: "subjectDropdownListView"
                clip: true
                model: dropdown.items
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {
                    id: scrollBar

                    objectName: "subjectDropdownScrollBar"
                    policy: listView.count > 6 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                    contentItem: Rectangle {
                        implicitWidth: 6
                        radius: 3
                        color: AppTheme.textSecondary
                        // Always there for a long list; otherwise only while scrolling.
                        opacity: scrollBar.policy === ScrollBar.AlwaysOn || scrollBar.active ? 0.6 : 0
                        Behavior on opacity { NumberAnimation { duration: 150 } }
                    }
                }

                delegate: DropdownItem {
                    required property var modelData

                    width: listView.width
                    text: modelData.subject
                    selected: modelData.subject === dropdown.value
                    onTapped: {
                        dropdown.chosen(modelData)
                        list.close()
                    }
                }
            }
        }
    }

    component DropdownItem: ButtonBase {
        id: item

        property bool selected: false
        signal tapped()

        objectName: "subjectItem-" + text
        implicitHeight: 40
        leftPadding: 12
        rightPadding: 12
        focusRadius: 0
        caption: text
        Accessible.role: Accessible.ListItem
        Accessible.selectable: true
        Accessible.selected: selected
        onActivated: tapped()

        contentItem: RowLayout {
            spacing: 8
            StyledText {
                Layout.fillWidth: true
                textStyle: AppTheme.body
                fixedWeight: item.selected ? 600 : 400
                color: item.selected ? AppTheme.brand : AppTheme.textPrimary
                text: item.text
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Icon {
                visible: item.selected
                name: "check"
                color: AppTheme.brand
            }
        }
        background: Rectangle {
            color: item.lit ? AppTheme.hover : "transparent"
            Behavior on color { ColorAnimation { duration: 150 } }
        }
    }
}
