pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Orvanta

// Parts inside contentItem carry ids for their siblings; building them at once is intended.
// qmllint disable deferred-property-id

// A field that opens its list of choices in a layer above the screen: below the field, or above it
// where the window ends first, so that every entry stays reachable. Worked with the pointer or the
// keyboard: Enter, Space or Down opens, Up and Down move, Enter picks, Escape closes, Tab leaves
// without picking. The choice goes to the caller, who passes it back in (`chosenRow`). A screen
// reader hears a combo box named by `caption` (what the field is for) with the choice or the hint
// as its description, and the open list's entries as list items, the current one selected.
ButtonBase {
    id: field

    // A list model, or a JavaScript array of objects.
    property var model
    // The role (or the object's key) a row shows, and the one that names the row's item.
    property string textRole
    property string keyRole: textRole
    property int chosenRow: -1
    property string displayText
    property bool hasChoice: chosenRow >= 0
    property real listHeight: 150
    property string listName
    // The scroll bar stays drawn while this holds; otherwise it shows only while scrolling.
    property bool scrollBarAlwaysOn: listView.contentHeight > listView.height
    // Names the field, its list, view, scroll bar and rows ("subject": "subjectDropdown",
    // "subjectDropdownList", "subjectItem-Maths"), for tests and tools.
    property string namePrefix: "choice"
    readonly property bool open: list.opened
    readonly property bool accessibleExpanded: open
    // Opened from the keyboard: the current row is marked and focus comes back here.
    property bool keyboardUsed: false
    signal picked(int row)

    function toggleList() {
        if (!enabled)
            return
        if (list.opened)
            list.close()
        else
            list.open()
    }
    function pick(row) {
        list.close()
        if (row >= 0 && row < listView.count)
            picked(row)
    }
    // Tab and Shift+Tab close the list and go on from the field, picking nothing.
    function leave(forward) {
        list.leaveForward = forward
        list.focusAfterClose = field.nextItemInFocusChain(forward)
        list.close()
    }
    function roleOf(row, role) {
        const entry = row.modelData
        return entry !== undefined && entry !== null && typeof entry === "object" ? entry[role] : row[role]
    }

    objectName: namePrefix + "Dropdown"
    implicitHeight: 48
    leftPadding: 12
    rightPadding: 12
    focusRadius: 5
    Accessible.role: Accessible.ComboBox
    Accessible.description: displayText
    onActivated: {
        keyboardUsed = visualFocus
        toggleList()
    }
    Keys.onDownPressed: {
        keyboardUsed = true
        toggleList()
    }

    contentItem: RowLayout {
        spacing: 8
        StyledText {
            objectName: field.namePrefix + "DropdownText"
            Layout.fillWidth: true
            textStyle: AppTheme.body
            text: field.displayText
            color: field.hasChoice && field.enabled ? AppTheme.textPrimary : AppTheme.textSecondary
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
        border.color: field.open ? AppTheme.brand : field.lit ? AppTheme.textSecondary : AppTheme.border
        Behavior on color { ColorAnimation { duration: 150 } }
        Behavior on border.color { ColorAnimation { duration: 150 } }
    }

    // Tied to the field, above everything else; a press anywhere outside only closes it.
    Popup {
        id: list

        property bool above: false
        // Where the focus goes once the list has closed (and the popup has let go of it).
        property Item focusAfterClose: null
        property bool leaveForward: true
        // A layer holding the list, not a dialog.
        readonly property int accessibleRole: Accessible.Pane

        objectName: field.namePrefix + "DropdownList"
        y: above ? -height - 4 : field.height + 4
        width: field.width
        height: Math.min(field.listHeight, listView.contentHeight + 8)
        padding: 0
        topPadding: 4
        bottomPadding: 4
        modal: true
        dim: false
        focus: true
        closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
        onAboutToShow: {
            const wanted = Math.min(field.listHeight, listView.contentHeight + 8) + 4
            const top = field.mapToItem(null, 0, 0).y
            above = top + field.height + wanted > field.Window.height && top - wanted >= 0
        }
        onOpened: {
            listView.currentIndex = Math.max(0, field.chosenRow)
            listView.positionViewAtIndex(listView.currentIndex, ListView.Contain)
            listView.forceActiveFocus()
        }
        onClosed: {
            if (focusAfterClose)
                focusAfterClose.forceActiveFocus(leaveForward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
            else if (field.keyboardUsed && field.visible) {
                // The closing popup has handed the focus back already, for a reason that draws no
                // ring: the reason is set as well.
                field.forceActiveFocus(Qt.TabFocusReason)
                field.focusReason = Qt.TabFocusReason
            }
            focusAfterClose = null
            field.keyboardUsed = false
        }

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

            objectName: field.namePrefix + "DropdownListView"
            clip: true
            focus: true
            model: field.model
            keyNavigationEnabled: true
            boundsBehavior: Flickable.StopAtBounds
            Accessible.role: Accessible.List
            Accessible.name: field.listName
            Keys.onUpPressed: {
                field.keyboardUsed = true
                decrementCurrentIndex()
            }
            Keys.onDownPressed: {
                field.keyboardUsed = true
                incrementCurrentIndex()
            }
            // Enter picks from the keyboard: the field takes the focus back with its ring.
            Keys.onReturnPressed: {
                field.keyboardUsed = true
                field.pick(currentIndex)
            }
            Keys.onEnterPressed: {
                field.keyboardUsed = true
                field.pick(currentIndex)
            }
            Keys.onTabPressed: field.leave(true)
            Keys.onBacktabPressed: field.leave(false)
            ScrollBar.vertical: ScrollBar {
                id: scrollBar

                objectName: field.namePrefix + "DropdownScrollBar"
                policy: field.scrollBarAlwaysOn ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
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
                required property int index
                required property var model

                objectName: field.namePrefix + "Item-" + field.roleOf(model, field.keyRole)
                width: listView.width
                // The current entry has the focus (the list gives it); Enter goes on to the list.
                Keys.enabled: false
                caption: field.roleOf(model, field.textRole)
                selected: index === field.chosenRow
                current: index === listView.currentIndex
                marked: field.keyboardUsed && current
                onActivated: field.pick(index)
            }
        }
    }

    // One entry of the list: the chosen one in the brand colour, the current one (where the list
    // starts and the arrows move) reported selected and, once the keyboard moves, outlined.
    component DropdownItem: ButtonBase {
        id: item

        property bool selected: false
        property bool current: false
        property bool marked: false

        implicitHeight: 40
        focusPolicy: Qt.NoFocus
        leftPadding: 12
        rightPadding: 12
        Accessible.role: Accessible.ListItem
        Accessible.selectable: true
        Accessible.selected: current

        contentItem: RowLayout {
            spacing: 8
            StyledText {
                Layout.fillWidth: true
                textStyle: AppTheme.body
                fixedWeight: item.selected ? 600 : 400
                color: item.selected ? AppTheme.brand : AppTheme.textPrimary
                text: item.caption
                elide: Text.ElideRight
                maximumLineCount: 1
                // The entry's name says it already.
                Accessible.ignored: true
            }
            Icon {
                visible: item.selected
                name: "check"
                color: AppTheme.brand
            }
        }
        background: Rectangle {
            color: item.selected ? AppTheme.brandTint10 : item.hovered ? AppTheme.hover : "transparent"
            border.width: item.marked ? 2 : 0
            border.color: AppTheme.focusRing
            Behavior on color { ColorAnimation { duration: 150 } }
        }
    }
}
