pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Shapes
import Orvanta

// How many of the students who attempted the quiz scored in each range: a bar per range in the
// colour of its performance level, and a dashed line at the class average. One Tab stop; Left and
// Right (Home, End) move between the bars, each of which tells a screen reader its range and count.
FocusScope {
    id: chart

    required property QuizResultDetailsController controller
    readonly property ScoreDistributionModel distribution: controller.distribution
    property int currentBar: 0
    // Room for each bar's range label: two lines where the widest one does not fit in its slot.
    readonly property real slotWidth: distribution.barCount > 0 ? plot.width / distribution.barCount : 0
    readonly property int labelLines: widestLabel.advanceWidth + 8 > slotWidth ? 2 : 1

    objectName: "scoreChart"
    implicitHeight: content.implicitHeight + 28
    activeFocusOnTab: distribution.barCount > 0
    Accessible.role: Accessible.Chart
    Accessible.name: distribution.title
    Accessible.description: distribution.accessibleDescription
    Accessible.focusable: true

    function moveTo(bar) {
        currentBar = Math.max(0, Math.min(distribution.barCount - 1, bar))
    }
    Keys.onLeftPressed: moveTo(currentBar - 1)
    Keys.onRightPressed: moveTo(currentBar + 1)
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Home || event.key === Qt.Key_End) {
            moveTo(event.key === Qt.Key_Home ? 0 : distribution.barCount - 1)
            event.accepted = true
        }
    }
    Connections {
        target: chart.distribution
        function onModelReset() { chart.moveTo(chart.currentBar) }
    }

    TextMetrics {
        id: widestLabel

        font.family: AppTheme.fontFamily
        font.pixelSize: Math.round(AppTheme.caption.size)
        font.weight: AppTheme.caption.weight
        text: chart.distribution.barCount > 0 ? chart.distribution.label(chart.distribution.barCount - 1) : ""
    }

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: AppTheme.surface
        border.width: 1
        border.color: AppTheme.border
    }

    ColumnLayout {
        id: content

        anchors.fill: parent
        anchors.margins: 14
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            StyledText {
                objectName: "chartTitle"
                textStyle: AppTheme.heading3
                text: chart.distribution.title
            }
            StyledText {
                objectName: "chartAxisText"
                Layout.fillWidth: true
                textStyle: AppTheme.caption
                text: chart.distribution.axisText
                elide: Text.ElideRight
            }
        }

        Item {
            id: plot

            readonly property real averageStrip: averageLabel.implicitHeight + 6
            readonly property real countHeight: Math.round(AppTheme.caption.size * AppTheme.caption.lineHeight)
            readonly property real labelHeight: chart.labelLines * countHeight
            readonly property real baseY: height - labelHeight - 4

            objectName: "chartPlot"
            Layout.fillWidth: true
            // Without bars only the note is left to show.
            Layout.preferredHeight: chart.distribution.barCount > 0 ? averageStrip + countHeight + 72 + labelHeight + 4
                                                                    : chartNote.implicitHeight + 8

            Row {
                anchors.fill: parent

                Repeater {
                    objectName: "chartBars"
                    model: chart.distribution

                    delegate: Bar {}
                }
            }

            // The base line the bars stand on.
            Rectangle {
                visible: chart.distribution.barCount > 0
                y: plot.baseY
                width: parent.width
                height: 1
                color: AppTheme.border
            }

            // The class average: a dashed line from the top of the bars to the base line, with its
            // figure above it.
            Item {
                id: averageMark

                objectName: "chartAverage"
                visible: chart.distribution.averageShown
                x: Math.round(chart.distribution.averagePosition * plot.width)
                width: 1
                height: plot.baseY

                Shape {
                    y: plot.averageStrip
                    width: 2
                    height: plot.baseY - plot.averageStrip

                    ShapePath {
                        strokeColor: AppTheme.textPrimary
                        strokeWidth: 2
                        strokeStyle: ShapePath.DashLine
                        dashPattern: [3, 2]
                        startX: 0
                        startY: 0
                        PathLine { x: 0; y: plot.baseY - plot.averageStrip }
                    }
                }
                Rectangle {
                    x: Math.max(-averageMark.x, Math.min(plot.width - averageMark.x - width, -width / 2))
                    width: averageLabel.implicitWidth + 12
                    height: averageLabel.implicitHeight + 2
                    radius: height / 2
                    color: AppTheme.textPrimary

                    StyledText {
                        id: averageLabel

                        objectName: "chartAverageText"
                        anchors.centerIn: parent
                        textStyle: AppTheme.caption
                        color: "white"
                        text: chart.distribution.averageText
                    }
                }
            }

            // Nobody attempted, or no questions to score.
            StyledText {
                id: chartNote

                objectName: "chartNote"
                anchors.horizontalCenter: parent.horizontalCenter
                // Above the empty bars' counts, or alone.
                y: chart.distribution.barCount > 0 ? Math.max(0, (plot.baseY - plot.countHeight - height) / 2) : 4
                width: Math.min(implicitWidth, parent.width)
                visible: text.length > 0
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textStyle: AppTheme.bodyLight
                text: chart.distribution.note
            }
        }
    }

    // One range: its count above the bar, the bar in its level's colour, its range below.
    component Bar: Item {
        id: bar

        required property int index
        required property string label
        required property int count
        required property int band
        required property real fraction
        required property string accessibleText
        readonly property color tone: band === PerformanceBand.Excellent ? AppTheme.success
                                      : band === PerformanceBand.Good ? AppTheme.warning : AppTheme.error
        readonly property real room: plot.baseY - plot.averageStrip - plot.countHeight
        readonly property bool lit: barHover.hovered || activeFocus

        objectName: "chartBar-" + index
        width: chart.slotWidth
        height: plot.height
        focus: index === chart.currentBar
        Accessible.role: Accessible.ListItem
        Accessible.name: accessibleText
        Accessible.focusable: true

        HoverHandler {
            id: barHover

            cursorShape: Qt.PointingHandCursor
        }
        TapHandler {
            onTapped: {
                chart.currentBar = bar.index
                chart.forceActiveFocus(Qt.MouseFocusReason)
            }
        }
        ToolTip.visible: barHover.hovered
        ToolTip.text: accessibleText
        ToolTip.delay: 300

        // The focus ring around the whole range, label included.
        Rectangle {
            objectName: "barFocusRing"
            x: 2
            y: plot.averageStrip - 2
            width: parent.width - 4
            height: parent.height - y
            radius: 6
            color: "transparent"
            border.width: 2
            border.color: AppTheme.focusRing
            visible: bar.activeFocus
        }
        StyledText {
            objectName: "barCount"
            width: parent.width
            y: column.y - height
            horizontalAlignment: Text.AlignHCenter
            textStyle: AppTheme.caption
            color: AppTheme.textPrimary
            text: bar.count
        }
        Rectangle {
            id: column

            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(48, Math.max(8, parent.width * 0.6))
            height: bar.count > 0 ? Math.max(3, Math.round(bar.fraction * bar.room)) : 2
            y: plot.baseY - height
            radius: 3
            color: bar.count > 0 ? (bar.lit ? Qt.darker(bar.tone, 1.15) : bar.tone) : AppTheme.tint(bar.tone, 0.35)
            Behavior on color { ColorAnimation { duration: 150 } }
        }
        StyledText {
            objectName: "barLabel"
            y: plot.baseY + 4
            x: 2
            width: parent.width - 4
            horizontalAlignment: Text.AlignHCenter
            textStyle: AppTheme.caption
            wrapMode: Text.Wrap
            maximumLineCount: chart.labelLines
            elide: Text.ElideRight
            text: bar.label
        }
    }
}
