import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Orvanta

// Parts inside contentItem and handle carry ids for their siblings; building them at once is intended.
// qmllint disable deferred-property-id

// The notification cards, above every screen and dialog, at the window's bottom-left corner.
// Sized to the cards so the rest of the window stays usable.
Popup {
    id: overlay

    objectName: "notificationOverlay"
    parent: T.Overlay.overlay
    x: 10
    y: parent ? parent.height - height : 0
    z: 1000
    width: 280
    height: Math.min(cards.contentHeight, parent ? parent.height : 0)
    padding: 0
    modal: false
    focus: false
    closePolicy: Popup.NoAutoClose
    // Not a dialog: a corner of the window where notices come and go, each an alert. (Read by the
    // accessibility factory: QML cannot attach `Accessible` to a popup.)
    readonly property int accessibleRole: Accessible.Grouping
    readonly property string accessibleName: "Notifications"
    visible: true
    background: null
    enter: null
    exit: null

    Component.onCompleted: NotificationService.attachOverlay()
    Component.onDestruction: NotificationService.detachOverlay()

    contentItem: ListView {
        id: cards

        objectName: "notificationList"
        model: NotificationService.notifications
        interactive: false
        clip: true
        spacing: 0
        verticalLayoutDirection: ListView.BottomToTop
        // Cards that leave vanish; those above close the gap at once.
        displaced: null

        delegate: NotificationCard {}
    }

    component NotificationCard: Item {
        id: card

        required property int itemId
        required property string message
        required property string title
        required property int type

        readonly property color typeColor: [AppTheme.success, AppTheme.error, AppTheme.warning, AppTheme.brand][type]
        readonly property string iconName: ["check_circle_outline", "error_outline", "warning_amber", "info_outline"][type]

        objectName: "notificationCard"
        width: 280
        height: body.height + 12
        Accessible.role: Accessible.AlertMessage
        Accessible.name: title + ": " + message

        // Only the new card plays its entrance: slide in by one card width while fading in.
        NumberAnimation on x { from: -280; to: 0; duration: 300; easing.type: Easing.OutCubic }
        NumberAnimation on opacity { from: 0; to: 1; duration: 300; easing.type: Easing.OutCubic }

        Rectangle {
            id: shadow

            anchors.fill: body
            anchors.topMargin: 2
            anchors.bottomMargin: -2
            radius: 5
            color: "#14000000"
        }

        Rectangle {
            id: body

            width: parent.width
            height: content.implicitHeight + 3 + 20
            radius: 5
            color: AppTheme.surface
            border.width: 1
            border.color: cardHover.hovered ? card.typeColor : AppTheme.border
            clip: true

            Behavior on border.color { ColorAnimation { duration: 150 } }

            HoverHandler { id: cardHover }

            Rectangle {
                width: parent.width
                height: 3
                color: card.typeColor
            }

            Row {
                id: content

                x: 12
                y: 3 + 10
                width: parent.width - 24
                spacing: 10

                Icon {
                    name: card.iconName
                    size: 20
                    color: card.typeColor
                }

                Column {
                    width: content.width - 20 - 24 - 20
                    spacing: 2

                    StyledText {
                        objectName: "notificationTitle"
                        width: parent.width
                        textStyle: AppTheme.caption
                        fixedWeight: 600
                        color: AppTheme.textPrimary
                        text: card.title
                        elide: Text.ElideRight
                    }

                    StyledText {
                        objectName: "notificationMessage"
                        width: parent.width
                        textStyle: AppTheme.caption
                        text: card.message
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                }

                IconButton {
                    objectName: "notificationClose"
                    width: 24
                    height: 24
                    iconName: "close"
                    iconSize: 14
                    caption: "Close notification"
                    onActivated: NotificationService.notifications.dismiss(card.itemId)
                }
            }
        }
    }
}
