import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Orvanta

// Parts inside contentItem and handle carry ids for their siblings; building them at once is intended.
// qmllint disable deferred-property-id

// The signed-in teacher's workspace: the sidebar and the current section's screen.
Item {
    id: dashboard

    signal loggedOut()

    objectName: "teacherDashboard"

    property TeacherDashboardController controller: TeacherDashboardController {
        onLoggedOut: dashboard.loggedOut()
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.background
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        DesktopSidebar {
            Layout.preferredWidth: 300
            Layout.fillHeight: true
            controller: dashboard.controller
            onLogoutRequested: logoutDialog.open()
            onSettingsRequested: settingsPopup.open()
            onExitRequested: exitDialog.open()
        }

        Loader {
            id: content

            objectName: "sectionContent"
            Layout.fillWidth: true
            Layout.fillHeight: true
            // A new screen each time the key changes; the same key keeps the screen.
            property string key: dashboard.controller.screenKey
            sourceComponent: dashboard.screenFor(key)
            onKeyChanged: {
                sourceComponent = null
                sourceComponent = dashboard.screenFor(key)
            }
        }
    }

    function screenFor(key) {
        return ({
            "submissions-log": submissionsLogScreen,
            "submit-questions": submitQuestionsScreen,
            "setup-quiz": setupQuizScreen,
            "quiz-results": quizListScreen,
            "quiz-results-details": quizResultsScreen,
            "student-performance": studentPerformanceScreen
        })[key] || submissionsLogScreen
    }

    // The section screens, each created when its key is entered and dropped when another opens.
    Component {
        id: submissionsLogScreen
        SectionPlaceholder { sectionKey: "submissions-log" }
    }
    Component {
        id: submitQuestionsScreen
        SectionPlaceholder { sectionKey: "submit-questions" }
    }
    Component {
        id: setupQuizScreen
        QuizCreateScreen {}
    }
    Component {
        id: quizListScreen
        QuizListScreen {
            onViewResults: (quizData) => dashboard.controller.navigateToQuizResults(quizData)
        }
    }
    Component {
        id: quizResultsScreen
        SectionPlaceholder { sectionKey: "quiz-results-details" }
    }
    Component {
        id: studentPerformanceScreen
        SectionPlaceholder { sectionKey: "student-performance" }
    }

    ConfirmDialog {
        id: logoutDialog

        objectName: "logoutDialog"
        title: "Logout"
        message: "Are you sure you want to logout?"
        confirmText: "Logout"
        onAnswered: (confirmed) => { if (confirmed) dashboard.controller.logout() }
    }

    ConfirmDialog {
        id: exitDialog

        objectName: "exitDialog"
        title: "Exit Application"
        message: "Are you sure you want to exit the application?"
        confirmText: "Exit"
        destructive: true
        onAnswered: (confirmed) => { if (confirmed) dashboard.controller.exitApplication() }
    }

    AccessibilitySettingsPopup {
        id: settingsPopup
    }

    // Until a section's own screen exists it shows its name.
    component SectionPlaceholder: Item {
        id: placeholder

        property string sectionKey

        objectName: "section-" + sectionKey

        StyledText {
            anchors.centerIn: parent
            textStyle: AppTheme.bodyLight
            text: ({
                "submissions-log": "Submissions Log",
                "submit-questions": "Submit Questions",
                "setup-quiz": "Setup Quiz",
                "quiz-results": "My Quizzes",
                "quiz-results-details": "Quiz Results",
                "student-performance": "Student Performance"
            })[placeholder.sectionKey] || ""
        }
    }

    component DesktopSidebar: Rectangle {
        id: sidebar

        required property TeacherDashboardController controller

        signal logoutRequested()
        signal settingsRequested()
        signal exitRequested()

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
                Row {
                    Layout.fillWidth: true
                    StyledText {
                        textStyle: AppTheme.caption
                        text: "Question Contributions: "
                    }
                    StyledText {
                        objectName: "questionContributions"
                        textStyle: AppTheme.caption
                        fixedWeight: 700
                        color: AppTheme.textPrimary
                        text: sidebar.controller.questionContributions
                    }
                }
            }

            SidebarDivider {}

            Flickable {
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentHeight: entries.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                ColumnLayout {
                    id: entries

                    width: parent.width
                    spacing: 4

                    SidebarItem { controller: sidebar.controller; sectionKey: "submissions-log"; iconName: "history"; caption: "Submissions Log" }
                    SidebarItem { controller: sidebar.controller; sectionKey: "submit-questions"; iconName: "upload_file"; caption: "Submit Questions" }
                    SidebarItem { controller: sidebar.controller; sectionKey: "setup-quiz"; iconName: "quiz"; caption: "Setup Quiz" }
                    SidebarItem { controller: sidebar.controller; sectionKey: "quiz-results"; iconName: "assessment"; caption: "My Quizzes" }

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
                            onActivated: sidebar.logoutRequested()
                        }
                        SidebarIconButton {
                            objectName: "accessibilityButton"
                            Layout.preferredWidth: (parent.width - 8) / 6
                            iconName: "settings"
                            tip: "Accessibility"
                            onClicked: sidebar.settingsRequested()
                        }
                        SidebarIconButton {
                            objectName: "exitButton"
                            Layout.preferredWidth: (parent.width - 8) / 6
                            iconName: "power_settings_new"
                            tip: "Exit"
                            destructive: true
                            onClicked: sidebar.exitRequested()
                        }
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

    component SidebarItem: AbstractButton {
        id: item

        required property TeacherDashboardController controller
        property string sectionKey
        property string iconName
        property string caption
        // Reading currentSection makes the binding follow every section change.
        readonly property bool highlighted: item.controller.currentSection.length > 0 && sectionKey.length > 0
                                            && item.controller.isHighlighted(sectionKey)

        signal activated()

        objectName: sectionKey ? "entry-" + sectionKey : ""
        Layout.fillWidth: true
        implicitHeight: 44
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: caption
        onClicked: sectionKey ? item.controller.selectSection(sectionKey) : activated()
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()

        HoverHandler { cursorShape: Qt.PointingHandCursor }

        background: Rectangle {
            radius: 5
            color: item.highlighted ? Qt.rgba(254 / 255, 0, 0, 26 / 255)
                 : item.hovered ? AppTheme.hover : "transparent"
            border.width: item.visualFocus ? 1 : 0
            border.color: AppTheme.brand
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

    component SidebarIconButton: AbstractButton {
        id: iconButton

        property string iconName
        property string tip
        property bool destructive: false

        Layout.fillWidth: true
        implicitHeight: 44
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: tip
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        ToolTip.visible: hovered
        ToolTip.text: tip
        ToolTip.delay: 500

        HoverHandler { cursorShape: Qt.PointingHandCursor }

        background: Rectangle {
            radius: 5
            color: iconButton.hovered ? AppTheme.hover : "transparent"
            border.width: iconButton.visualFocus ? 1 : 0
            border.color: AppTheme.brand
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
