import QtQuick
import QtQuick.Controls.Basic
import Orvanta

// The application shell: the routes and, above them, the notifications. The routes are rebuilt from
// the login screen whenever the committed accessibility values change (history and screen state go;
// the application-wide services, the stored session and the notifications stay).
Item {
    id: appShell

    objectName: "appShell"

    Loader {
        id: shell

        objectName: "shell"
        property string rebuildKey: AccessibilitySettingsService.rebuildKey

        anchors.fill: parent
        sourceComponent: routesComponent
        onRebuildKeyChanged: {
            sourceComponent = null
            sourceComponent = routesComponent
        }
    }

    Component {
        id: routesComponent

        Rectangle {
            id: routes

            // "/login" is home; a login replaces it with "/dashboard" and a logout brings it back.
            property string route: "/login"
            // After "Sign in again": the e-mail the login starts with, and where the dashboard that
            // follows comes back to.
            property string returnEmail
            property var returnTo: ({})

            objectName: "routes"
            color: AppTheme.background

            // Each route's file is read when the route opens, so start-up loads the login alone and
            // none of the screens behind it.
            function show() {
                if (route === "/dashboard") {
                    routeLoader.setSource("screens/TeacherDashboard.qml", { resumeAt: returnTo })
                    returnTo = ({})
                    returnEmail = ""
                } else {
                    routeLoader.setSource("screens/TeacherLogin.qml", { presetEmail: returnEmail })
                }
            }
            onRouteChanged: show()
            Component.onCompleted: show()

            Loader {
                id: routeLoader

                anchors.fill: parent

                Connections {
                    target: routeLoader.item
                    ignoreUnknownSignals: true
                    function onLoginSucceeded() { routes.route = "/dashboard" }
                    function onLoggedOut() { routes.route = "/login" }
                    function onSignInAgainRequested(email, returnTo) {
                        routes.returnEmail = email
                        routes.returnTo = returnTo
                        routes.route = "/login"
                    }
                }
            }
        }
    }

    NotificationOverlay {}
}
