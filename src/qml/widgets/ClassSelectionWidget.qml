pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Orvanta

// The class grid of a topic catalogue, followed by the fixed row of special classes. The classes
// exclude each other: a screen reader hears radio buttons in a group named "Class".
Item {
    id: picker

    required property TopicsController catalogue
    property string selectedClass
    signal classSelected(string className)

    objectName: "classSelectionWidget"
    implicitHeight: column.implicitHeight

    readonly property var classes: catalogue.pickerClasses
    readonly property int columns: catalogue.pickerColumns(width)

    // The first class takes the focus, where a form starts again.
    function focusFirst(reason) {
        const first = picker.nextItemInFocusChain(true)
        if (first && first.objectName.startsWith("classButton-"))
            first.forceActiveFocus(reason)
    }

    ColumnLayout {
        id: column

        width: parent.width
        spacing: 8

        StyledText {
            textStyle: AppTheme.label
            fixedWeight: 600
            text: "Select Class"
        }

        Rectangle {
            objectName: "classEmptyState"
            visible: picker.catalogue.availableClasses.length === 0
            Layout.fillWidth: true
            implicitHeight: emptyColumn.implicitHeight + 32
            radius: 5
            color: AppTheme.background
            border.color: AppTheme.border

            Column {
                id: emptyColumn

                anchors.centerIn: parent
                spacing: 6
                Icon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "info_outline"
                    size: 24
                    color: AppTheme.textSecondary
                }
                StyledText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    textStyle: AppTheme.bodyLight
                    text: "No classes available"
                }
            }
        }

        ColumnLayout {
            objectName: "classGroup"
            visible: picker.catalogue.availableClasses.length > 0
            Layout.fillWidth: true
            spacing: 12
            Accessible.role: Accessible.Grouping
            Accessible.name: "Class"

            Repeater {
                model: Math.ceil(picker.classes.length / picker.columns)

                RowLayout {
                    id: classRow

                    required property int index

                    objectName: "classRow" + index
                    Layout.fillWidth: true
                    spacing: 12

                    Repeater {
                        model: picker.classes.slice(classRow.index * picker.columns,
                                                    (classRow.index + 1) * picker.columns)

                        ClassButton {
                            required property string modelData

                            objectName: "classButton-" + modelData
                            label: modelData
                            selected: modelData === picker.selectedClass
                            onTapped: picker.classSelected(modelData)
                        }
                    }
                }
            }

            RowLayout {
                objectName: "specialClassRow"
                Layout.fillWidth: true
                spacing: 12

                Repeater {
                    model: picker.catalogue.specialClasses

                    ClassButton {
                        required property var modelData

                        objectName: "classButton-" + modelData.name
                        label: modelData.label
                        special: true
                        selected: modelData.name === picker.selectedClass
                        onTapped: picker.classSelected(modelData.name)
                    }
                }
            }
        }
    }

    component ClassButton: ButtonBase {
        id: button

        property string label
        property bool selected: false
        property bool special: false
        signal tapped()

        // Equal shares of the row and one height across it, whatever the labels and the text size.
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredWidth: 1
        // A special class's name is one word: in a narrow grid the padding gives way, so that large
        // text does not cut it short.
        leftPadding: special ? (picker.columns > 2 ? 16 : 4) : 12
        rightPadding: leftPadding
        topPadding: 12
        bottomPadding: 12
        focusRadius: 5
        caption: label
        Accessible.role: Accessible.RadioButton
        Accessible.checkable: true
        Accessible.checked: selected
        onActivated: if (!selected) tapped()

        contentItem: StyledText {
            textStyle: AppTheme.body
            fixedWeight: button.selected ? 600 : 400
            color: button.selected ? AppTheme.brand : AppTheme.textPrimary
            text: button.label
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            // Between words only: a name such as "10" broken in two while its row is still narrow
            // would leave its button two lines tall after the row has grown.
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            Behavior on color { ColorAnimation { duration: 150 } }
        }
        background: Rectangle {
            radius: 5
            color: button.selected ? AppTheme.brandTint10
                 : button.lit ? AppTheme.hover : AppTheme.surface
            border.width: button.selected ? 2 : 1
            border.color: button.selected ? AppTheme.brand : button.lit ? AppTheme.textSecondary : AppTheme.border
            Behavior on color { ColorAnimation { duration: 150 } }
            Behavior on border.color { ColorAnimation { duration: 150 } }
        }
    }
}
