import QtQuick
import QtQuick.Layouts
import Orvanta

// One submission of the submission logs, tinted and bordered in the colour of its status: status
// and date, class and subject, chapter, detail chips, and the rejection reason or the review note.
Rectangle {
    id: item

    property var card: ({})
    readonly property color tone: card.status === "processed" ? AppTheme.success
                                : card.status === "rejected" ? AppTheme.error : AppTheme.warning

    objectName: "submissionCard"
    implicitHeight: cardColumn.implicitHeight + 32
    radius: 10
    color: AppTheme.tint(tone, 0.05)
    border.width: 1
    border.color: AppTheme.tint(tone, card.status === "pending" ? 0.25 : 0.6)
    Accessible.role: Accessible.StaticText
    Accessible.name: card.description ?? ""

    ColumnLayout {
        id: cardColumn

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 6

            Icon {
                name: ({ processed: "check_circle", rejected: "cancel",
                         underReview: "rate_review" })[item.card.status] ?? "pending_actions"
                size: 20
                color: item.tone
            }
            StyledText {
                objectName: "statusLabel"
                Layout.fillWidth: true
                textStyle: AppTheme.label
                fixedWeight: 600
                color: item.tone
                text: item.card.statusLabel ?? ""
            }
            StyledText {
                objectName: "dateText"
                visible: text.length > 0
                textStyle: AppTheme.caption
                text: item.card.dateText ?? ""
            }
        }
        StyledText {
            objectName: "cardTitle"
            Layout.fillWidth: true
            textStyle: AppTheme.heading3
            text: item.card.title ?? ""
            wrapMode: Text.Wrap
        }
        StyledText {
            objectName: "chapter"
            Layout.fillWidth: true
            textStyle: AppTheme.body
            text: item.card.chapter ?? ""
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Flow {
            Layout.fillWidth: true
            spacing: 6

            Repeater {
                model: item.card.details ?? []

                Chip {
                    required property string modelData

                    objectName: "detailChip"
                    tinted: true
                    tone: AppTheme.textSecondary
                    text: modelData
                }
            }
        }
        Notice {
            objectName: "rejectionBox"
            Layout.fillWidth: true
            visible: text.length > 0
            tone: AppTheme.error
            text: item.card.rejectionText ?? ""
        }
        Notice {
            objectName: "reviewBox"
            Layout.fillWidth: true
            visible: text.length > 0
            tone: AppTheme.warning
            text: item.card.reviewText ?? ""
        }
    }

    // The rejection reason or the under-review note: an information icon and the text on a wash.
    component Notice: Rectangle {
        id: notice

        property color tone
        property string text

        implicitHeight: noticeText.implicitHeight + 16
        radius: 6
        color: AppTheme.tint(tone, 0.1)
        border.width: 1
        border.color: AppTheme.tint(tone, 0.3)

        Icon {
            id: noticeIcon

            x: 8
            y: 8
            name: "info_outline"
            size: 16
            color: notice.tone
        }
        StyledText {
            id: noticeText

            objectName: "noticeText"
            anchors.left: noticeIcon.right
            anchors.leftMargin: 6
            anchors.right: parent.right
            anchors.rightMargin: 8
            y: 8
            textStyle: AppTheme.caption
            color: AppTheme.textPrimary
            wrapMode: Text.Wrap
            text: notice.text
        }
    }
}
