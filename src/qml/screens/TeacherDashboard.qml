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
    // The server ended the session and the teacher chose to sign in again.
    signal signInAgainRequested(string email, var returnTo)

    // Where to start, after "Sign in again" (the section left then).
    property var resumeAt: ({})

    objectName: "teacherDashboard"

    property TeacherDashboardController controller: TeacherDashboardController {
        authService: AuthService
        session: App.session
        notifier: NotificationService
        devCreditUrl: App.devCreditUrl
        resumeAt: dashboard.resumeAt
        onLoggedOut: dashboard.loggedOut()
        onSignInAgainRequested: (email, returnTo) => dashboard.signInAgainRequested(email, returnTo)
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
            Component.onCompleted: dashboard.showSection(key)
            onKeyChanged: dashboard.showSection(key)

            // What the section screens ask of the dashboard.
            Connections {
                target: content.item
                ignoreUnknownSignals: true
                function onViewResults(quizData) { dashboard.controller.navigateToQuizResults(quizData) }
                function onViewStudentPerformance(studentData) {
                    dashboard.controller.navigateToStudentPerformance(studentData)
                }
                function onSignInAgain() { dashboard.controller.signInAgain() }
                function onBack() {
                    if (content.key === Sections.studentPerformance) {
                        dashboard.controller.navigateBackFromStudentPerformance()
                    } else {
                        dashboard.quizLeft = dashboard.controller.quizData
                        dashboard.controller.navigateToQuizList()
                    }
                }
            }
        }
    }

    // The quiz whose results were left by Back, for the list that shows next.
    property var quizLeft: ({})

    Component.onCompleted: sidebar.focusFirstEntry()

    // Each section's screen is read from its file when the section opens, so the dashboard (and the
    // start-up before it) loads only the screen on show. The results and the performance summary
    // take their navigation map from the dashboard.
    function showSection(key) {
        content.source = ""
        switch (key) {
        case Sections.submitQuestions:
            content.setSource("SubmitQuestionsScreen.qml")
            break
        case Sections.setupQuiz:
            content.setSource("QuizCreateScreen.qml")
            break
        case Sections.quizResults:
            // Back from a quiz's results, the list gives the keyboard to that quiz's card.
            content.setSource("QuizListScreen.qml", { returnTo: quizLeft })
            quizLeft = ({})
            break
        case Sections.quizResultsDetails:
            content.setSource("QuizResultDetailsScreen.qml", { quizData: dashboard.controller.quizData })
            break
        case Sections.studentPerformance:
            content.setSource("StudentPerformanceSummaryScreen.qml", { studentData: dashboard.controller.studentData })
            break
        default:
            content.setSource("SubmissionLogsScreen.qml")
        }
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
