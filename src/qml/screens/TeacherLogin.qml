import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Orvanta

// The first screen of every run: e-mail and password, validated on submit.
Item {
    id: screen

    signal loginSucceeded()

    // After "Sign in again": the e-mail of the session that ended, filled in.
    property string presetEmail

    objectName: "teacherLogin"

    property TeacherLoginController form: TeacherLoginController {
        authService: AuthService
        session: App.session
        notifier: NotificationService
        emailHint: App.loginEmailHint
        onLoginSucceeded: screen.loginSucceeded()
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.background
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, card.height + 48)
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        Rectangle {
            id: card

            objectName: "loginCard"
            anchors.centerIn: parent
            width: 440
            height: column.implicitHeight + 64
            color: AppTheme.surface
            radius: 5
            border.width: 1
            border.color: AppTheme.border

            ColumnLayout {
                id: column

                anchors.fill: parent
                anchors.margins: 32
                spacing: 0

                Item {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 120
                    Layout.preferredHeight: 120

                    Image {
                        id: logo

                        anchors.fill: parent
                        source: "file:" + Assets.logoPath
                        sourceSize.width: 240
                        sourceSize.height: 240
                        fillMode: Image.PreserveAspectFit
                        smooth: true
                    }
                    Icon {
                        anchors.centerIn: parent
                        visible: logo.status === Image.Error
                        name: "school"
                        size: 40
                        color: AppTheme.brand
                    }
                }

                StyledText {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 16
                    textStyle: AppTheme.heading2
                    text: "Orvanta"
                }

                StyledText {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 4
                    textStyle: AppTheme.bodyLight
                    text: "TEACHER LOGIN"
                }

                MessageBox {
                    objectName: "sessionEndedNote"
                    Layout.topMargin: 20
                    information: true
                    message: screen.presetEmail.length > 0
                             ? "Your session has ended. Sign in again to carry on where you left off." : ""
                }

                FieldLabel {
                    Layout.topMargin: 32
                    text: "Email Address"
                }

                LoginField {
                    id: emailField

                    objectName: "emailField"
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    iconName: "mail_outline"
                    placeholderText: screen.form.emailHint
                    accessibleName: "Email Address"
                    errorText: screen.form.emailError
                    text: screen.form.email
                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                    onTextEdited: screen.form.email = text
                    onAccepted: passwordField.forceActiveFocus()
                    KeyNavigation.tab: passwordField
                }

                FieldLabel {
                    Layout.topMargin: 20
                    text: "Password"
                }

                LoginField {
                    id: passwordField

                    objectName: "passwordField"
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    iconName: "lock_outline"
                    placeholderText: "Enter your password"
                    accessibleName: "Password"
                    secret: true
                    errorText: screen.form.passwordError
                    text: screen.form.password
                    echoMode: screen.form.passwordHidden ? TextInput.Password : TextInput.Normal
                    trailingIcon: screen.form.passwordHidden ? "visibility" : "visibility_off"
                    trailingName: screen.form.passwordHidden ? "Show password" : "Hide password"
                    onTrailingClicked: screen.form.passwordHidden = !screen.form.passwordHidden
                    onTextEdited: screen.form.password = text
                    onAccepted: screen.submit()
                    KeyNavigation.tab: loginButton
                }

                ButtonBase {
                    id: loginButton

                    objectName: "loginButton"
                    Layout.fillWidth: true
                    Layout.topMargin: 32
                    implicitHeight: 48
                    caption: "Login"
                    focusRadius: 5
                    // Straight back to the password: nothing in between takes the keyboard.
                    KeyNavigation.backtab: passwordField.input
                    enabled: !screen.form.isLoading
                    Accessible.description: screen.form.isLoading ? "Signing in" : ""
                    onActivated: screen.submit()

                    background: Rectangle {
                        radius: 5
                        color: screen.form.isLoading ? Qt.rgba(254 / 255, 0, 0, 0.7)
                             : loginButton.lit ? AppTheme.brandHover : AppTheme.brand
                        Behavior on color { ColorAnimation { duration: 150 } }
                    }
                    contentItem: Item {
                        StyledText {
                            anchors.centerIn: parent
                            visible: !screen.form.isLoading
                            textStyle: AppTheme.label
                            fixedWeight: 600
                            color: "white"
                            text: "Login"
                        }
                        Spinner {
                            objectName: "loginSpinner"
                            anchors.centerIn: parent
                            visible: screen.form.isLoading
                            tone: "white"
                        }
                    }
                }
            }
        }
    }

    Component.onCompleted: {
        if (presetEmail.length > 0) {
            form.email = presetEmail
            passwordField.input.forceActiveFocus()
        } else {
            emailField.forceActiveFocus()
        }
    }

    // A refused sign-in puts the keyboard on the first field in error, whose words are an alert.
    function submit() {
        form.submitLogin()
        if (form.emailError.length > 0)
            emailField.input.forceActiveFocus(Qt.TabFocusReason)
        else if (form.passwordError.length > 0)
            passwordField.input.forceActiveFocus(Qt.TabFocusReason)
    }

    component FieldLabel: StyledText {
        textStyle: AppTheme.label
        fixedWeight: 600
    }

    // A white outlined field with a leading icon, an optional trailing control and its error under it.
    component LoginField: ColumnLayout {
        id: field

        property alias text: input.text
        property alias placeholderText: input.placeholderText
        property alias echoMode: input.echoMode
        property alias inputMethodHints: input.inputMethodHints
        property string iconName
        property string trailingIcon
        property string trailingName
        property string accessibleName
        property string errorText
        // The text is a secret: assistive technology gets bullets, drawn hidden or not.
        property bool secret: false
        readonly property bool hasError: errorText.length > 0

        signal textEdited()
        signal accepted()
        signal trailingClicked()

        readonly property alias input: input

        function forceActiveFocus() { input.forceActiveFocus() }

        spacing: 6

        TextField {
            id: input

            objectName: field.objectName + "Input"
            Layout.fillWidth: true
            implicitHeight: 48
            leftPadding: 44
            rightPadding: field.trailingIcon ? 44 : 14
            hoverEnabled: true
            font.family: AppTheme.fontFamily
            font.pixelSize: AppTheme.body.pixelSize
            font.weight: AppTheme.body.weight
            color: AppTheme.textPrimary
            placeholderTextColor: Qt.rgba(107 / 255, 107 / 255, 107 / 255, 0.5)
            selectByMouse: true
            // Read by the accessibility factory that masks a secret's text.
            readonly property bool secretText: field.secret
            readonly property string secretName: field.accessibleName

            Accessible.name: field.accessibleName
            // The field's error, said by a screen reader with the field.
            Accessible.description: field.errorText
            onTextEdited: field.textEdited()
            onAccepted: field.accepted()

            background: Rectangle {
                radius: 5
                color: AppTheme.surface
                border.width: input.activeFocus ? 2 : 1
                border.color: field.hasError ? AppTheme.error
                            : input.activeFocus ? AppTheme.brand
                            : input.hovered ? AppTheme.textSecondary : AppTheme.border
                Behavior on border.color { ColorAnimation { duration: 150 } }
            }

            Icon {
                x: 14
                anchors.verticalCenter: parent.verticalCenter
                name: field.iconName
                color: input.activeFocus ? AppTheme.brand : AppTheme.textSecondary
            }

            IconButton {
                objectName: field.objectName + "Toggle"
                visible: field.trailingIcon.length > 0
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                width: 30
                height: 30
                // Keeps Tab going from the password to the login button; the toggle is one click.
                focusPolicy: Qt.NoFocus
                iconName: field.trailingIcon
                caption: field.trailingName
                onActivated: field.trailingClicked()
            }
        }

        StyledText {
            objectName: field.objectName + "Error"
            visible: field.hasError
            Layout.fillWidth: true
            textStyle: AppTheme.caption
            color: AppTheme.error
            text: field.errorText
            wrapMode: Text.Wrap
            Accessible.role: Accessible.AlertMessage
        }
    }
}
