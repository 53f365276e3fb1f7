pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Orvanta

// The content carries ids for its siblings; building it at once is intended.
// qmllint disable deferred-property-id

// After an import: how many questions were added, and each row that was not, with its number and
// why. The list scrolls (Up/Down while it has the focus); Escape, Enter or "Close" closes.
Dialog {
    id: dialog

    required property QuestionImportController importer

    objectName: "importSummaryDialog"
    title: importer.summaryTitle
    // Read as the dialog opens, after its title (by the accessibility factory: QML cannot attach
    // `Accessible` to a popup).
    readonly property string accessibleDescription: importer.leftOutText.length > 0
                                                    ? importer.addedText + " " + importer.leftOutText
                                                    : importer.addedText
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(560, parent ? parent.width - 48 : 560)
    modal: true
    // Holds the keyboard while open: a dialog closing under it (the chooser before the import's
    // summary) then leaves the focus here, not on the window.
    focus: true
    dim: true
    padding: 24
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onOpened: closeButton.forceActiveFocus(Qt.TabFocusReason)

    T.Overlay.modal: Rectangle { color: AppTheme.scrim }

    background: Rectangle {
        radius: 8
        color: AppTheme.surface
        border.color: AppTheme.border
    }
    header: null
    contentItem: ColumnLayout {
        spacing: 12

        RowLayout {
            spacing: 10
            Icon { name: "playlist_add"; size: 28; color: AppTheme.brand }
            StyledText {
                Layout.fillWidth: true
                textStyle: AppTheme.heading3
                text: dialog.title
                wrapMode: Text.WordWrap
            }
        }
        StyledText {
            objectName: "importAddedText"
            Layout.fillWidth: true
            textStyle: AppTheme.body
            text: dialog.importer.addedText
            wrapMode: Text.Wrap
        }
        StyledText {
            objectName: "importLeftOutText"
            Layout.fillWidth: true
            visible: text.length > 0
            textStyle: AppTheme.body
            fixedWeight: 600
            text: dialog.importer.leftOutText
            wrapMode: Text.Wrap
        }
        StyledText {
            objectName: "importRejectedTitle"
            Layout.fillWidth: true
            visible: rejectedList.count > 0
            textStyle: AppTheme.body
            fixedWeight: 600
            color: AppTheme.error
            text: dialog.importer.rejectedTitle
            wrapMode: Text.Wrap
        }
        ListView {
            id: rejectedList

            objectName: "importRejectedList"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, 260)
            visible: count > 0
            clip: true
            spacing: 6
            model: dialog.importer.rejectedRows
            activeFocusOnTab: true
            keyNavigationWraps: false
            boundsBehavior: Flickable.StopAtBounds
            highlightFollowsCurrentItem: true
            Accessible.role: Accessible.List
            Accessible.name: dialog.importer.rejectedTitle
            ScrollBar.vertical: ScrollBar { policy: rejectedList.contentHeight > 261 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }
            KeyNavigation.tab: closeButton
            Keys.onReturnPressed: dialog.close()
            Keys.onEnterPressed: dialog.close()

            delegate: Rectangle {
                id: rejectedRow

                required property int index
                required property string rowLabel
                required property string reason
                required property string spoken

                objectName: "importRejectedRow"
                width: rejectedList.width - 12
                implicitHeight: rowContent.implicitHeight + 16
                radius: 5
                color: AppTheme.tint(AppTheme.error, 0.06)
                border.width: rejectedList.activeFocus && ListView.isCurrentItem ? 2 : 1
                border.color: rejectedList.activeFocus && ListView.isCurrentItem ? AppTheme.focusRing
                                                                                 : AppTheme.tint(AppTheme.error, 0.25)
                Accessible.role: Accessible.ListItem
                Accessible.name: spoken

                RowLayout {
                    id: rowContent

                    anchors.fill: parent
                    anchors.margins: 8
                    spacing: 12
                    StyledText {
                        Layout.alignment: Qt.AlignTop
                        Layout.preferredWidth: Math.max(implicitWidth, 72)
                        textStyle: AppTheme.label
                        fixedWeight: 600
                        color: AppTheme.error
                        text: rejectedRow.rowLabel
                    }
                    StyledText {
                        objectName: "importRejectedReason"
                        Layout.fillWidth: true
                        textStyle: AppTheme.body
                        text: rejectedRow.reason
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 4

            DialogButton {
                id: closeButton

                objectName: "importSummaryClose"
                caption: dialog.importer.closeCaption
                primary: true
                onActivated: dialog.close()
            }
        }
    }
}
