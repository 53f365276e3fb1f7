pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Orvanta

// Parts inside contentItem carry ids for their siblings; building them at once is intended.
// qmllint disable deferred-property-id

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

        ChapterDropdown {
            Layout.fillWidth: true
        }
    }

    component ChapterDropdown: ButtonBase {
        id: field

        readonly property bool open: list.opened
        // Opened from the keyboard: the current row is marked and focus comes back here.
        property bool keyboardUsed: false

        function toggleDropdown() {
            if (!enabled)
                return
            if (list.opened)
                list.close()
            else
                list.open()
        }
        function pick(row) {
            list.close()
            if (row >= 0 && row < chapters.count)
                picker.topicSelected(chapters.topicAt(row))
        }
        // Tab and Shift+Tab close the list and go on from the field, picking nothing.
        function leave(forward) {
            list.leaveForward = forward
            list.focusAfterClose = field.nextItemInFocusChain(forward)
            list.close()
        }

        objectName: "chapterDropdown"
        implicitHeight: 48
        enabled: chapters.enabled
        leftPadding: 12
        rightPadding: 12
        focusRadius: 5
        caption: "Select Chapter"
        Accessible.role: Accessible.ComboBox
        Accessible.description: chapters.displayText
        onActivated: {
            keyboardUsed = visualFocus
            toggleDropdown()
        }
        Keys.onDownPressed: {
            keyboardUsed = true
            toggleDropdown()
        }

        contentItem: RowLayout {
            spacing: 8
            StyledText {
                objectName: "chapterDropdownText"
                Layout.fillWidth: true
                textStyle: AppTheme.body
                text: chapters.displayText
                color: chapters.hasChoice && field.enabled ? AppTheme.textPrimary : AppTheme.textSecondary
                elide: Text.ElideRight
                maximumLineCount: 1
                Behavior on color { ColorAnimation { duration: 150 } }
            }
            Icon {
                name: field.open ? "keyboard_arrow_up" : "keyboard_arrow_down"
                size: 22
                color: AppTheme.textSecondary
            }
        }
        background: Rectangle {
            radius: 5
            color: field.enabled ? AppTheme.surface : AppTheme.hover
            border.width: field.open ? 2 : 1
            border.color: field.open ? AppTheme.brand
                        : field.enabled && field.hovered ? AppTheme.textSecondary : AppTheme.border
            Behavior on color { ColorAnimation { duration: 150 } }
            Behavior on border.color { ColorAnimation { duration: 150 } }
        }

        // The open list: tied to the field, above everything else; a press anywhere outside only
        // closes it. Removing the picker removes the list with it.
        Popup {
            id: list

            // Below the field; above it only where the window ends first.
            property bool above: false

            objectName: "chapterDropdownList"
            y: above ? -height - 4 : field.height + 4
            width: field.width
            height: Math.min(picker.listHeight, listView.contentHeight + 8)
            padding: 0
            topPadding: 4
            bottomPadding: 4
            modal: true
            dim: false
            focus: true
            closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
            onAboutToShow: {
                const wanted = Math.min(picker.listHeight, listView.contentHeight + 8) + 4
                const top = field.mapToItem(null, 0, 0).y
                above = top + field.height + wanted > field.Window.height && top - wanted >= 0
            }
            onOpened: {
                listView.currentIndex = Math.max(0, chapters.chosenRow)
                listView.positionViewAtIndex(listView.currentIndex, ListView.Contain)
                listView.forceActiveFocus()
            }
            // Where the focus goes once the list has closed (and the popup has let go of it).
            property Item focusAfterClose: null
            property bool leaveForward: true
            onClosed: {
                if (focusAfterClose)
                    focusAfterClose.forceActiveFocus(leaveForward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
                else if (field.keyboardUsed && field.visible)
                    field.forceActiveFocus(Qt.TabFocusReason)
                focusAfterClose = null
                field.keyboardUsed = false
            }

            background: Item {
                Rectangle {
                    anchors.fill: parent
                    anchors.topMargin: 2
                    anchors.bottomMargin: -3
                    radius: 5
                    color: "#1F000000"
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

                objectName: "chapterDropdownListView"
                clip: true
                focus: true
                model: chapters
                keyNavigationEnabled: true
                boundsBehavior: Flickable.StopAtBounds
                Accessible.role: Accessible.List
                Accessible.name: "Chapters"
                Keys.onUpPressed: {
                    field.keyboardUsed = true
                    decrementCurrentIndex()
                }
                Keys.onDownPressed: {
                    field.keyboardUsed = true
                    incrementCurrentIndex()
                }
                Keys.onReturnPressed: field.pick(currentIndex)
                Keys.onEnterPressed: field.pick(currentIndex)
                Keys.onTabPressed: field.leave(true)
                Keys.onBacktabPressed: field.leave(false)
                ScrollBar.vertical: ScrollBar {
                    id: scrollBar

                    policy: listView.contentHeight > listView.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                    contentItem: Rectangle {
                        implicitWidth: 6
                        radius: 3
                        color: AppTheme.textSecondary
                        opacity: scrollBar.policy === ScrollBar.AlwaysOn || scrollBar.active ? 0.6 : 0
                        Behavior on opacity { NumberAnimation { duration: 150 } }
                    }
                }

                delegate: ChapterDropdownItem {
                    required property int index
                    required property var topicId
                    required property string name
                    required property bool chosen

                    objectName: "chapterItem-" + topicId
                    width: listView.width
                    text: name
                    selected: chosen
                    current: field.keyboardUsed && index === listView.currentIndex
                    onTapped: field.pick(index)
                }
            }
        }
    }

    component ChapterDropdownItem: AbstractButton {
        id: item

        property bool selected: false
        // The row the keyboard is on.
        property bool current: false
        signal tapped()

        implicitHeight: 40
        hoverEnabled: true
        focusPolicy: Qt.NoFocus
        leftPadding: 12
        rightPadding: 12
        Accessible.role: Accessible.ListItem
        Accessible.name: text
        Accessible.selected: selected
        onClicked: tapped()

        HoverHandler { cursorShape: Qt.PointingHandCursor }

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
            color: item.selected ? AppTheme.brandTint10 : item.hovered ? AppTheme.hover : "transparent"
            border.width: item.current ? 2 : 0
            border.color: AppTheme.focusRing
            Behavior on color { ColorAnimation { duration: 150 } }
        }
    }
}
