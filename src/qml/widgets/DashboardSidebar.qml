import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Orvanta

// Parts inside contentItem carry ids for their siblings; building them at once is intended.
// qmllint disable deferred-property-id

// The dashboard's sidebar: the school's mark, the teacher, the four sections, Logout, the
// accessibility settings and Exit, and the developer credit.
Rectangle {
    id: sidebar

    required property TeacherDashboardController controller

    signal logoutRequested()
    signal settingsRequested()
    signal exitRequested()

    // Where the keyboard starts after sign-in.
    function focusFirstEntry() {
        firstEntry.forceActiveFocus(Qt.TabFocusReason)
    }

    color: AppTheme.surface

    Rectangle {
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: AppTheme.border
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        anchors.rightMargin: 17
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            Image {
                id: sidebarLogo

                Layout.preferredWidth: 60
                Layout.preferredHeight: 60
                source: "file:" + Assets.logoPath
                sourceSize.width: 120
                sourceSize.height: 120
                fillMode: Image.PreserveAspectFit
                smooth: true

                Icon {
                    anchors.centerIn: parent
                    visible: sidebarLogo.status === Image.Error
                    name: "school"
                    size: 40
                    color: AppTheme.brand
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                spacing: 2

                StyledText {
                    Layout.fillWidth: true
                    textStyle: AppTheme.label
                    fixedSize: 16
                    fixedWeight: 600
                    text: "Orvanta TEACHER"
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                StyledText {
                    objectName: "versionText"
                    Layout.fillWidth: true
                    textStyle: AppTheme.caption
                    fixedSize: 13
                    fixedWeight: 700
                    text: sidebar.controller.versionText
                }
                // Large text sizes would push the credit past the sidebar: shrink it to fit instead.
                Item {
                    Layout.fillWidth: true
                    implicitHeight: devTag.implicitHeight * devTag.scale

                    DevTag {
                        id: devTag

                        scale: Math.min(1, parent.width / implicitWidth)
                        transformOrigin: Item.TopLeft
                        url: sidebar.controller.devCreditUrl
                        onOpenRequested: sidebar.controller.openDevCredit()
                    }
                }
            }
        }

        SidebarDivider { Layout.leftMargin: 10; Layout.rightMargin: 10 }

        ColumnLayout {
            objectName: "teacherBlock"
            Layout.fillWidth: true
            spacing: 4

            StyledText {
                objectName: "teacherName"
                Layout.fillWidth: true
                textStyle: AppTheme.label
                fixedWeight: 600
                text: sidebar.controller.teacherName
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            StyledText {
                objectName: "teacherDesignation"
                Layout.fillWidth: true
                textStyle: AppTheme.caption
                text: sidebar.controller.teacherDesignation
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            StyledText {
                objectName: "teacherSchool"
                Layout.fillWidth: true
                textStyle: AppTheme.caption
                text: sidebar.controller.teacherSchool
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: 2
            }
            // The count follows the caption on its line while there is room, and the next line
            // where there is not; the caption itself wraps rather than being cut.
            Flow {
                objectName: "contributionsLine"
                Layout.fillWidth: true
                Accessible.role: Accessible.StaticText
                Accessible.name: "Question Contributions: " + sidebar.controller.questionContributions

                StyledText {
                    objectName: "contributionsCaption"
                    width: Math.min(implicitWidth, parent.width)
                    textStyle: AppTheme.caption
                    text: "Question Contributions: "
                    wrapMode: Text.WordWrap
                }
                StyledText {
                    id: contributionCount

                    objectName: "questionContributions"
                    width: Math.min(implicitWidth, parent.width)
                    textStyle: AppTheme.caption
                    fixedWeight: 700
                    color: AppTheme.textPrimary
                    text: sidebar.controller.questionContributions
                    wrapMode: Text.WrapAnywhere
                }
            }
        }

        SidebarDivider {}

        Flickable {
            id: entryScroll

            Layout.fillWidth: true
            Layout.fillHeight: true
            // Room inside the clip for the entries' focus rings.
            Layout.leftMargin: -4
            Layout.rightMargin: -4
            leftMargin: 4
            rightMargin: 4
            topMargin: 4
            bottomMargin: 4
            contentHeight: entries.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            ColumnLayout {
                id: entries

                width: entryScroll.width - 8
                spacing: 4

                // One section shows at a time: to a screen reader, radio buttons in a group.
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Accessible.role: Accessible.Grouping
                    Accessible.name: "Sections"

                    SidebarItem { id: firstEntry; controller: sidebar.controller; sectionKey: Sections.submissionsLog; iconName: "history"; caption: "Submissions Log" }
                    SidebarItem { controller: sidebar.controller; sectionKey: Sections.submitQuestions; iconName: "upload_file"; caption: "Submit Questions" }
                    SidebarItem { controller: sidebar.controller; sectionKey: Sections.setupQuiz; iconName: "quiz"; caption: "Setup Quiz" }
                    SidebarItem { controller: sidebar.controller; sectionKey: Sections.quizResults; iconName: "assessment"; caption: "My Quizzes" }
                }

                SidebarDivider {}

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 4

                    SidebarItem {
                        objectName: "logoutEntry"
                        controller: sidebar.controller
                        Layout.preferredWidth: (parent.width - 8) * 4 / 6
                        iconName: "logout"
                        caption: "Logout"
                        busy: sidebar.controller.isLoggingOut
                        onActivated: sidebar.logoutRequested()
                    }
                    SidebarIconButton {
                        objectName: "accessibilityButton"
                        Layout.preferredWidth: (parent.width - 8) / 6
                        iconName: "settings"
                        caption: "Accessibility"
                        onActivated: sidebar.settingsRequested()
                    }
                    SidebarIconButton {
                        objectName: "exitButton"
                        Layout.preferredWidth: (parent.width - 8) / 6
                        iconName: "power_settings_new"
                        caption: "Exit"
                        destructive: true
                        onActivated: sidebar.exitRequested()
                    }
                }
            }
        }
    }

    component SidebarDivider: Rectangle {
        Layout.fillWidth: true
        Layout.topMargin: 12
        Layout.bottomMargin: 12
        implicitHeight: 1
        color: AppTheme.border
    }

    component SidebarItem: ButtonBase {
        id: item

        required property TeacherDashboardController controller
        property string sectionKey
        property string iconName
        // Reading currentSection makes the binding follow every section change.
        readonly property bool highlighted: item.controller.currentSection.length > 0 && sectionKey.length > 0
                                            && item.controller.isHighlighted(sectionKey)

        objectName: sectionKey ? "entry-" + sectionKey : ""
        Layout.fillWidth: true
        implicitHeight: 44
        focusRadius: 5
        Accessible.role: sectionKey.length > 0 ? Accessible.RadioButton : Accessible.Button
        Accessible.checkable: sectionKey.length > 0
        Accessible.checked: highlighted
        onActivated: if (sectionKey) item.controller.selectSection(sectionKey)

        background: Rectangle {
            radius: 5
            color: item.highlighted ? AppTheme.brandTint10
                 : item.lit ? AppTheme.hover : "transparent"
            Behavior on color { ColorAnimation { duration: 150 } }
        }
        contentItem: Row {
            leftPadding: 12
            spacing: 12

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: item.iconName
                color: item.highlighted ? AppTheme.brand : AppTheme.textPrimary
                Behavior on color { ColorAnimation { duration: 150 } }
            }
            StyledText {
                anchors.verticalCenter: parent.verticalCenter
                width: item.width - 12 - 18 - 24
                textStyle: AppTheme.body
                fixedWeight: item.highlighted ? 600 : 400
                color: item.highlighted ? AppTheme.brand : AppTheme.textPrimary
                text: item.caption
                elide: Text.ElideRight
                maximumLineCount: 1
                Behavior on color { ColorAnimation { duration: 150 } }
            }
        }
    }

    component SidebarIconButton: ButtonBase {
        id: iconButton

        property string iconName
        property bool destructive: false

        Layout.fillWidth: true
        implicitHeight: 44
        focusRadius: 5
        ToolTip.visible: hovered || visualFocus
        ToolTip.text: caption
        ToolTip.delay: 500

        background: Rectangle {
            radius: 5
            color: iconButton.lit ? AppTheme.hover : "transparent"
            Behavior on color { ColorAnimation { duration: 150 } }
        }
        contentItem: Item {
            Icon {
                anchors.centerIn: parent
                name: iconButton.iconName
                color: iconButton.destructive ? AppTheme.error : AppTheme.textPrimary
            }
        }
    }
}
