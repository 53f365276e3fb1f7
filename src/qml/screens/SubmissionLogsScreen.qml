import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Orvanta

// Parts inside contentItem carry ids for their siblings; building them at once is intended.
// qmllint disable deferred-property-id

// The teacher's past question submissions with their review status, page by page, under a summary
// of all of them.
Item {
    id: screen

    // The server ended the session: the dashboard signs out and opens the login.
    signal signInAgain()

    objectName: "submissionLogsScreen"

    property SubmissionLogsController controller: SubmissionLogsController {
        api: App.api
        session: App.session
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // 1. The header.
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 20
            Layout.bottomMargin: 16
            spacing: 12

            Column {
                Layout.fillWidth: true
                spacing: 4

                StyledText {
                    textStyle: AppTheme.heading2
                    text: "My Submissions"
                }
                StyledText {
                    textStyle: AppTheme.bodyLight
                    text: "View and track your question submissions"
                }
            }
            RefreshButton {
                objectName: "refreshButton"
                enabled: !screen.controller.isLoading
                onActivated: screen.controller.refresh()
            }
        }

        // 2. The summary of all submissions.
        SubmissionSummaryHeader {
            objectName: "summaryHeader"
            Layout.fillWidth: true
            Layout.fillHeight: false
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.bottomMargin: 16
            visible: screen.controller.hasSummary
            controller: screen.controller
        }

        // 3. The submissions.
        SectionStateView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            name: "submissionLogs"
            viewState: screen.controller.state
            errorText: screen.controller.errorMessage
            emptyIcon: "inbox"
            emptyTitle: "No submissions found"
            emptyText: "Start by making your first submission."
            onRetry: screen.controller.refresh()
            sessionEnded: screen.controller.sessionEnded
            onSignInAgain: screen.signInAgain()

            ListView {
                id: list

                // How far the list is scrolled, and how far it can be.
                readonly property real offset: contentY - originY
                readonly property real maxOffset: contentHeight - height

                objectName: "submissionList"
                anchors.fill: parent
                anchors.leftMargin: 20
                anchors.rightMargin: 20
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: screen.controller.rows
                spacing: 12
                cacheBuffer: 400
                reuseItems: true
                activeFocusOnTab: true
                Accessible.role: Accessible.List
                Accessible.name: "Submissions"

                onContentYChanged: screen.controller.onScroll(offset, maxOffset)
                onContentHeightChanged: screen.controller.onExtentChanged(offset, maxOffset)
                onHeightChanged: screen.controller.onExtentChanged(offset, maxOffset)

                // The keyboard scrolls the list as the wheel does.
                Keys.onPressed: (event) => {
                    const page = height - 40
                    const steps = {
                        [Qt.Key_Down]: 60, [Qt.Key_Up]: -60,
                        [Qt.Key_PageDown]: page, [Qt.Key_PageUp]: -page, [Qt.Key_Space]: page,
                        [Qt.Key_End]: maxOffset, [Qt.Key_Home]: -contentHeight,
                    }
                    if (steps[event.key] === undefined)
                        return
                    contentY = originY + Math.max(0, Math.min(maxOffset, offset + steps[event.key]))
                    event.accepted = true
                }

                ScrollBar.vertical: ScrollBar {}

                delegate: GridRow {
                    width: ListView.view.width
                }
                // (Qt 6.4 makes no header or footer in a file with bound components, so this file
                // has none, and the footer gets the controller from here.)
                footer: ListFooter {
                    width: ListView.view.width
                }

                Binding {
                    target: list.footerItem
                    property: "controller"
                    value: screen.controller
                    when: list.footerItem !== null
                }
            }
            // The list's focus mark, around the visible part.
            Rectangle {
                anchors.fill: list
                anchors.margins: -3
                anchors.bottomMargin: 0
                color: "transparent"
                radius: 6
                border.width: 2
                border.color: AppTheme.focusRing
                visible: list.activeFocus
            }
        }
    }

    // "Refresh": a quiet button that shows in its colours when it can't be used.
    component RefreshButton: ButtonBase {
        id: refreshButton

        implicitWidth: refreshRow.implicitWidth + 24
        implicitHeight: 38
        caption: "Refresh"

        background: Rectangle {
            radius: 6
            color: refreshButton.lit ? AppTheme.hover : AppTheme.surface
            border.width: 1
            border.color: AppTheme.border
            Behavior on color { ColorAnimation { duration: 150 } }
        }
        contentItem: Item {
            Row {
                id: refreshRow

                anchors.centerIn: parent
                spacing: 6

                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "refresh"
                    color: refreshButton.enabled ? AppTheme.textPrimary : AppTheme.textSecondary
                    Behavior on color { ColorAnimation { duration: 150 } }
                }
                StyledText {
                    anchors.verticalCenter: parent.verticalCenter
                    textStyle: AppTheme.label
                    color: refreshButton.enabled ? AppTheme.textPrimary : AppTheme.textSecondary
                    text: refreshButton.caption
                    Behavior on color { ColorAnimation { duration: 150 } }
                }
            }
        }
    }

    // One row of the grid: two cards side by side, the right half empty after an odd count.
    component GridRow: Item {
        id: row

        required property var first
        required property var second
        required property bool hasSecond

        implicitHeight: Math.max(leftCard.implicitHeight, hasSecond ? rightCard.implicitHeight : 0)

        SubmissionCard {
            id: leftCard

            width: (row.width - 12) / 2
            height: row.height
            card: row.first
        }
        SubmissionCard {
            id: rightCard

            x: width + 12
            width: (row.width - 12) / 2
            height: row.height
            visible: row.hasSecond
            card: row.second
        }
    }

    // Below the grid: the next page on its way, or the end of the list.
    component ListFooter: Column {
        id: footer

        property SubmissionLogsController controller

        topPadding: 12
        bottomPadding: 20

        Row {
            objectName: "loadingMore"
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            visible: footer.controller !== null && footer.controller.isLoadingMore

            Spinner {
                anchors.verticalCenter: parent.verticalCenter
                size: 16
            }
            StyledText {
                anchors.verticalCenter: parent.verticalCenter
                textStyle: AppTheme.bodyLight
                text: "Loading more submissions…"
            }
        }
        StyledText {
            objectName: "noMoreText"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: footer.controller !== null && footer.controller.noMoreToLoad
            textStyle: AppTheme.caption
            text: "No more submissions to load."
        }
    }
}
