import QtQuick
import Orvanta

// What a section shows for its controller's one state: a spinner while loading, the error line with
// "Retry", an empty message, or its content (the children). Objects inside are named after
// `name` ("quizList" gives quizListLoading, quizListError, quizListErrorText, quizListEmpty).
Item {
    id: view

    property int viewState: ViewState.Loading
    property string name
    property string loadingText
    property string errorText
    property string emptyIcon: "inbox"
    property string emptyTitle
    property string emptyText
    property bool retryVisible: true
    // The load was refused because the session has ended: "Sign in again" beside "Retry".
    property bool sessionEnded: false

    signal retry()
    signal signInAgain()

    default property alias content: contentArea.data

    // 1. Loading.
    Column {
        objectName: view.name + "Loading"
        anchors.centerIn: parent
        spacing: 16
        visible: view.viewState === ViewState.Loading

        Spinner {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 40
        }
        StyledText {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: text.length > 0
            textStyle: AppTheme.bodyLight
            text: view.loadingText
        }
    }

    // 2. The load failed.
    Column {
        objectName: view.name + "Error"
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 560)
        spacing: 16
        visible: view.viewState === ViewState.Error

        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "error_outline"
            size: 64
            color: AppTheme.error
        }
        StyledText {
            objectName: view.name + "ErrorText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textStyle: AppTheme.heading3
            color: AppTheme.error
            text: view.errorText
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12

            BrandButton {
                objectName: "retryButton"
                visible: view.retryVisible
                iconName: "refresh"
                caption: "Retry"
                onActivated: view.retry()
            }
            SignInAgainButton {
                visible: view.sessionEnded
                onActivated: view.signInAgain()
            }
        }
    }

    // 3. Nothing to show.
    Column {
        objectName: view.name + "Empty"
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 560)
        spacing: 12
        visible: view.viewState === ViewState.Empty

        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: view.emptyIcon
            size: 72
            color: AppTheme.textSecondary
        }
        StyledText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textStyle: AppTheme.heading3
            text: view.emptyTitle
        }
        StyledText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            visible: text.length > 0
            textStyle: AppTheme.bodyLight
            text: view.emptyText
        }
    }

    // 4. The content.
    Item {
        id: contentArea

        anchors.fill: parent
        visible: view.viewState === ViewState.Content
    }
}
