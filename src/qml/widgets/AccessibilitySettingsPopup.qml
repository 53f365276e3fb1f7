import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Orvanta

// Parts inside contentItem and handle carry ids for their siblings; building them at once is intended.
// qmllint disable deferred-property-id

// Text size and bold text. Nothing is committed before Apply or Reset.
Dialog {
    id: popup

    objectName: "accessibilityPopup"
    // Not drawn (the header is the content's own row); it names the dialog for a screen reader.
    title: "Accessibility Settings"
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: 500
    modal: true
    dim: true
    padding: 24
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    property AccessibilitySettingsForm form: AccessibilitySettingsForm {
        notifier: NotificationService
        settings: AccessibilitySettingsService
    }
    readonly property FocusReturn focusReturn: FocusReturn { popup: popup }
    // Each opening starts from the committed values, with the keyboard on the first setting.
    onAboutToShow: form.reload()
    onOpened: slider.forceActiveFocus(Qt.TabFocusReason)

    T.Overlay.modal: Rectangle { color: "#80000000" }

    background: Item {
        Rectangle {
            anchors.fill: parent
            anchors.topMargin: 3
            anchors.bottomMargin: -3
            radius: 5
            color: "#1F000000"
        }
        Rectangle {
            anchors.fill: parent
            radius: 5
            color: AppTheme.surface
            border.width: 1
            border.color: AppTheme.border
        }
    }
    header: null

    contentItem: ColumnLayout {
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            Icon {
                name: "accessibility"
                size: 24
                color: AppTheme.brand
            }
            StyledText {
                Layout.fillWidth: true
                textStyle: AppTheme.heading3
                text: popup.title
            }
            IconButton {
                objectName: "accessibilityClose"
                iconName: "close"
                caption: "Close"
                onActivated: popup.close()
            }
        }

        StyledText {
            Layout.topMargin: 24
            textStyle: AppTheme.label
            text: "Font Size"
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 16

            Slider {
                id: slider

                objectName: "fontScaleSlider"
                Layout.fillWidth: true
                from: 1.0
                to: 1.5
                stepSize: 0.05
                snapMode: Slider.SnapAlways
                value: popup.form.tempFontScale
                hoverEnabled: true
                Accessible.name: "Font Size"
                onMoved: popup.form.tempFontScale = value

                HoverHandler { cursorShape: Qt.PointingHandCursor }

                background: Item {
                    x: slider.leftPadding
                    y: slider.topPadding + slider.availableHeight / 2 - 2
                    width: slider.availableWidth
                    height: 4

                    Rectangle { anchors.fill: parent; radius: 2; color: AppTheme.border }
                    Rectangle {
                        width: slider.visualPosition * parent.width
                        height: parent.height
                        radius: 2
                        color: AppTheme.brand
                    }
                }
                handle: Rectangle {
                    x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                    y: slider.topPadding + slider.availableHeight / 2 - height / 2
                    width: 18
                    height: 18
                    radius: 9
                    color: AppTheme.brand

                    Rectangle {
                        objectName: "sliderValueLabel"
                        visible: slider.pressed
                        anchors.bottom: parent.top
                        anchors.bottomMargin: 6
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: valueLabel.implicitWidth + 12
                        height: valueLabel.implicitHeight + 6
                        radius: 4
                        color: AppTheme.brand

                        StyledText {
                            id: valueLabel
                            anchors.centerIn: parent
                            textStyle: AppTheme.caption
                            color: "white"
                            text: popup.form.percentText
                        }
                    }
                }
            }

            Rectangle {
                implicitWidth: 100
                implicitHeight: 40
                radius: 5
                color: AppTheme.background

                StyledText {
                    objectName: "percentBox"
                    anchors.centerIn: parent
                    textStyle: AppTheme.label
                    text: popup.form.percentText
                }
            }
        }

        StyledText {
            Layout.topMargin: 4
            textStyle: AppTheme.caption
            text: "Adjust the text size across the application"
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 24

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                StyledText { Layout.fillWidth: true; textStyle: AppTheme.label; text: "Bold Text" }
                StyledText { Layout.fillWidth: true; textStyle: AppTheme.caption; text: "Make all text appear bolder" }
            }

            Switch {
                id: boldSwitch

                objectName: "boldSwitch"
                Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                Layout.preferredWidth: 44
                Layout.preferredHeight: 24
                padding: 0
                checked: popup.form.tempBoldText
                hoverEnabled: true
                Accessible.name: "Bold Text"
                onToggled: popup.form.tempBoldText = checked

                HoverHandler { cursorShape: Qt.PointingHandCursor }

                indicator: Rectangle {
                    implicitWidth: 44
                    implicitHeight: 24
                    x: 0
                    y: 0
                    radius: 12
                    color: boldSwitch.checked ? AppTheme.brand : AppTheme.border
                    Behavior on color { ColorAnimation { duration: 150 } }

                    Rectangle {
                        x: boldSwitch.checked ? parent.width - width - 3 : 3
                        anchors.verticalCenter: parent.verticalCenter
                        width: 18
                        height: 18
                        radius: 9
                        color: "white"
                        Behavior on x { NumberAnimation { duration: 150 } }
                    }
                }
                contentItem: null
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: 24
            implicitHeight: previewColumn.implicitHeight + 32
            radius: 5
            color: AppTheme.background

            ColumnLayout {
                id: previewColumn

                anchors.fill: parent
                anchors.margins: 16
                spacing: 8

                StyledText { textStyle: AppTheme.label; text: "Preview" }
                Text {
                    objectName: "previewText"
                    Layout.fillWidth: true
                    text: "This is how your text will look"
                    color: AppTheme.textPrimary
                    font.family: AppTheme.fontFamily
                    font.pixelSize: popup.form.previewPixelSize
                    font.weight: popup.form.previewWeight
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 24
            spacing: 8

            DialogButton {
                objectName: "accessibilityReset"
                caption: "Reset"
                flat: true
                implicitWidth: Math.max(72, implicitContentWidth + 24)
                onActivated: popup.form.reset()
            }
            DialogButton {
                objectName: "accessibilityCancel"
                caption: "Cancel"
                flat: true
                implicitWidth: Math.max(72, implicitContentWidth + 24)
                onActivated: popup.close()
            }
            DialogButton {
                objectName: "accessibilityApply"
                implicitWidth: 96
                caption: "Apply"
                primary: true
                onActivated: {
                    popup.form.apply()
                    // The shell may have been rebuilt, taking this dialog with it.
                    if (popup) popup.close()
                }
            }
        }

        StyledText {
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 8
            textStyle: AppTheme.caption
            text: "App will restart to apply changes"
        }
    }
}
