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

            objectName: "routes"
            color: AppTheme.background

            // Each route's file is read when the route opens, so start-up loads the login alone and
            // none of the screens behind it.
            Loader {
                id: routeLoader

                anchors.fill: parent
                source: routes.route === "/dashboard" ? "screens/TeacherDashboard.qml" : "screens/TeacherLogin.qml"

                Connections {
                    target: routeLoader.item
                    ignoreUnknownSignals: true
                    function onLoginSucceeded() { routes.route = "/dashboard" }
                    function onLoggedOut() { routes.route = "/login" }
                }
            }
        }
    }

    NotificationOverlay {}
}
