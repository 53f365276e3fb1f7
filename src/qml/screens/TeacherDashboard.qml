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
        authService: AuthService
        devCreditUrl: App.devCreditUrl
        onLoggedOut: dashboard.loggedOut()
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.background
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        DashboardSidebar {
            id: sidebar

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

    Component.onCompleted: sidebar.focusFirstEntry()

    function screenFor(key) {
        switch (key) {
        case Sections.submitQuestions: return submitQuestionsScreen
        case Sections.setupQuiz: return setupQuizScreen
        case Sections.quizResults: return quizListScreen
        case Sections.quizResultsDetails: return quizResultsScreen
        case Sections.studentPerformance: return studentPerformanceScreen
        default: return submissionsLogScreen
        }
    }

    // The section screens, each created when its key is entered and dropped when another opens.
    Component {
        id: submissionsLogScreen
        SubmissionLogsScreen {}
    }
    Component {
        id: submitQuestionsScreen
        SubmitQuestionsScreen {}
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
    // The results and the performance summary take their navigation map from the dashboard. (The
    // file cannot be Bound: a Loader cannot make a component from such a file in Qt 6.4.)
    // qmllint disable unqualified
    Component {
        id: quizResultsScreen
        QuizResultDetailsScreen {
            quizData: dashboard.controller.quizData
            onBack: dashboard.controller.navigateToQuizList()
            onViewStudentPerformance: (studentData) => dashboard.controller.navigateToStudentPerformance(studentData)
        }
    }
    Component {
        id: studentPerformanceScreen
        StudentPerformanceSummaryScreen {
            studentData: dashboard.controller.studentData
            onBack: dashboard.controller.navigateBackFromStudentPerformance()
        }
    }
    // qmllint enable unqualified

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
        property string sectionKey
        property string title

        objectName: "section-" + sectionKey

        StyledText {
            anchors.centerIn: parent
            textStyle: AppTheme.bodyLight
            text: parent.title
        }
    }
}
